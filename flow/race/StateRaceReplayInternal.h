#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Ref.h"
#include "engine/tasks/Task.h"
#include "flow/race/StateRaceReplay.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class AudioListener;
class LevelGenerator;
}  // namespace engine

namespace zephrin {

class GameContext;
class ReplayOpponentsPlayback;
class ReplaySoundEvents;
class ReplayTrafficPlayback;
class RoadProjection;

namespace replay_detail {

/// The static fields of StateRaceReplay, shared by the files its implementation spreads over.
struct ReplayStateFields {
    bool active = false;
    engine::TaskHandle startRoutine{};
    engine::TaskHandle playbackRoutine{};
    std::unique_ptr<ReplayCarPlayback> carPlayback;
    std::unique_ptr<ReplayTrafficPlayback> trafficPlayback;
    std::unique_ptr<ReplayOpponentsPlayback> opponentsPlayback;
    std::unique_ptr<ReplaySoundEvents> soundEvents;
    std::shared_ptr<const RaceReplayData> replay;
    bool generatorReady = false;
    int32_t readyHandlerId = 0;
    bool playing = false;
    bool slowMotion = false;
    /// Physics step length at activation, s: the recording's sample interval.
    float savedFixedDeltaTime = 0.02f;
    /// Real seconds since the last progress message.
    float progressTimer = 0.0f;
    engine::TaskHandle easeRoutine{};
    engine::TaskHandle seekRoutine{};
    engine::TaskHandle preparationRoutine{};
    bool resumeAfterSeek = false;
    std::vector<float> pathDistances;
    bool originWasEnabled = false;
    bool originDisabled = false;
    engine::Ref<engine::AudioListener> listener;
    engine::AudioVelocityUpdateMode listenerVelocityMode = engine::AudioVelocityUpdateMode::Auto;
    float endRoadDistance = 0.0f;
    std::vector<StateRaceReplay::ReplaySegmentRange> segmentRanges;
    float generatedDistance = 0.0f;
    /// The generator whose added and removed notifications the tracking follows.
    engine::Ref<engine::LevelGenerator> trackedGenerator;
    int32_t trackAddedId = 0;
    int32_t trackRemovedId = 0;
    /// The temporary segment-added handler of a seek that extends the road, and its generator.
    engine::Ref<engine::LevelGenerator> segmentAddedGenerator;
    int32_t segmentAddedHandler = 0;
    /// Segments the temporary handler has seen arrive.
    int32_t segmentsArrived = 0;
    engine::Ref<RoadProjection> projection;
    bool projectionWasEnabled = false;
    engine::Ref<engine::Rigidbody> carBody;
    engine::RigidbodyInterpolation savedInterpolation = engine::RigidbodyInterpolation::None;
    bool savedKinematic = false;
    bool carFrozen = false;
    engine::Ref<engine::LevelGenerator> seekGenerator;
};

ReplayStateFields& ReplayState();

GameContext* Context();
engine::LevelGenerator* Generator();
/// The sound setting.
bool SoundOn();
/// Engine time scale at once, leaving the race's base and override alone.
void SetEngineScale(float scale);
/// No generator, or one that neither builds nor is ready (a failed build stopped it).
bool RoadStopped(const engine::LevelGenerator* generator);
/// Removes the seek's temporary segment-added handler when one is registered.
void RemoveSegmentAddedHandler();

}  // namespace replay_detail
}  // namespace zephrin
