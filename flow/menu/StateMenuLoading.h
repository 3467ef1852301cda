#pragma once

#include "engine/level/SplineSample.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Ref.h"
#include "engine/tasks/Task.h"
#include "flow/menu/MenuStateId.h"

#include <cstdint>

namespace engine {
class LevelSegment;
}

namespace zephrin {

class AICarController;

/// The first state of every stay in the menu: makes sure a road exists, puts the current slot's car
/// on it as the AI-driven menu car, dresses it, points cameras and scenery at it, then hands over to
/// the hub (or, after a race chosen on the global map, to the flight into the map).
/// At game start it builds the road level driven last; after a race it keeps the race road, puts
/// the car near its end and moves it onto the first segments generated afterwards.
class StateMenuLoading {
public:
    static constexpr MenuStateId kId = MenuStateId::Loading;

    StateMenuLoading() = delete;
    /// Start-up routine: waits one frame.
    static engine::Task Initialize();
    static void Activate(bool fromRace);
    static bool IsActive();
    /// Set by the road generator's ready notification.
    static bool RoadReady();
    /// Where the car stands at game start: the generated path at the designer's share, on lane 1 when
    /// there are two or more passing lanes, lifted by the designer's height.
    static engine::Vector3 MenuSpawnPosition();
    static void ResetForTests();

private:
    static void Deactivate();
    static void OnRoadReady();
    static engine::Task Loading();
    static engine::Task ReturnFromRaceRoutine();
    static void SpawnOnRaceRoad();
    static void PlaceOnSegment(engine::LevelSegment& segment, double percent);
    static void Finish();
    static void StartSegmentWatch();
    static void StopSegmentWatch();
    /// Logs once when the generator has stopped without producing what a wait needs.
    static void ReportStalledGenerator(const char* waitingFor);

    static inline bool active_ = false;
    static inline bool roadReady_ = false;
    static inline int32_t readyHandler_ = 0;
    static inline int32_t segmentHandler_ = 0;
    static inline engine::Ref<engine::LevelSegment> arrivedSegment_;
    static inline engine::Ref<AICarController> menuAi_;
    static inline bool stallReported_ = false;
    static inline engine::TaskHandle routine_{};
    // Reused for every evaluation and physics-step wait, so that the routines allocate nothing per frame.
    static inline engine::SplineSample sample_{};
    static inline engine::WaitForFixedUpdate nextPhysicsStep_{};
};

}  // namespace zephrin
