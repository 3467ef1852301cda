#pragma once

#include "engine/tasks/Task.h"

#include <vector>

namespace engine {
class LevelGenerator;
class LevelSegment;
}  // namespace engine

namespace zephrin {

/// The driving state: the player controls the car and the race's rule object watches the race
/// until it publishes the race type's result. Play also leads to the pause, the in-race tire screen
/// and the reset-car state, slows the game on the last-but-one generated segment and puts back a
/// car that has fallen below the road.
class StateRacePlay {
public:
    StateRacePlay() = delete;

    /// Game speed while the player drives on the last-but-one generated segment.
    static constexpr float kNearRoadEndTimeScale = 0.65f;

    /// `afterIntro` is true when coming from the intro, false when resuming.
    static void Activate(bool afterIntro);
    static bool IsActive();

    /// The road level's passing (or oncoming) lane offsets, m.
    static std::vector<float> GetLaneOffsets(bool oncoming);
    /// Hands both lane lists and whether the race has traffic to the camera director.
    static void SendRoadLanesToCamera();
    /// 0.65 when `entered` is the second-to-last live segment of the generator, else 1.
    static float TimeScaleOnEntering(const engine::LevelGenerator& generator,
                                     const engine::LevelSegment& entered);

    static engine::Task FastForwardResetRoutine();
    /// Checks the car every 0.1 s of game time; hands over to StateRaceResetCar when it fell through.
    static engine::Task FallBelowRoadWatchdogRoutine();

    static void ResetForTests();

private:
    static void Deactivate();
    static void SetSubscriptions(bool subscribe);
    static void OnPause();
    static void OnTire();
    static void OnRaceResult();
    static void OnPlayerAIHotkey();
    static void OnResetCar();
    static void OnSegmentEntered(engine::LevelSegment& segment);
};

}  // namespace zephrin
