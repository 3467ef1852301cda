#pragma once

#include "car/CarCrashDamage.h"
#include "car/CarSurfaceDamage.h"
#include "car/tuning/GhostTuning.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"
#include "replay/ChunkedSampleBuffer.h"
#include "replay/OpponentReplayTrack.h"
#include "replay/RaceReplayData.h"
#include "replay/ReplayEffectEvent.h"
#include "replay/ReplayRotation.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class FloatingOrigin;
}

namespace zephrin {

class CarController;
class ReplayOpponentSource;
class RoadProjection;
class TrafficLaneRunner;

/// Records one race, once per physics step: the player car every 1/30 s, traffic and opponents
/// every 1/15 s, and effect, crash and paint-mark events as they happen. Positions are kept
/// continuous across floating-origin shifts. Owned by the race; the context holds a handle.
///
/// BuildReplay hands out a shared, immutable record (cached until the next change), so the replay
/// and the ghost save on its worker can hold it while recording goes on.
class RaceReplayRecorder final : public engine::Object {
public:
    static constexpr float kPlayerInterval = 1.0f / 30.0f;
    static constexpr float kTrafficInterval = 1.0f / 15.0f;
    static constexpr double MaxSeconds = 600.0;
    /// Traffic and opponent samples (a new track counts as 256).
    static constexpr int32_t MaxSamples = 1048576;
    /// Also the limit of the player's crash events.
    static constexpr int32_t MaxEffectEvents = 8192;
    /// Paint-mark snapshots of the player and the opponents together.
    static constexpr int32_t MaxSurfaceEvents = 4096;

    /// Registers for the floating origin's shifts (the one in the scene, if any).
    RaceReplayRecorder(CarController& car, std::string carKey, std::vector<int32_t> customizationItemIds,
                       GhostTuning tuning);
    ~RaceReplayRecorder() override;
    RaceReplayRecorder(const RaceReplayRecorder&) = delete;
    RaceReplayRecorder& operator=(const RaceReplayRecorder&) = delete;

    /// On: listens to effect events and the player car's crash and paint changes, and records the
    /// current crash state and marks at once. Off: stops listening. Nothing happens when unchanged.
    void SetCapturing(bool capturing);
    bool IsCapturing() const { return capturing_; }
    /// Stays full until Reset.
    bool IsFull() const { return full_ || time_ > MaxSeconds; }
    bool HasFrames() const { return timestamps_.Count() > 0; }
    /// One physics step of recording.
    void RecordStep();
    /// The recording so far (cached until something changes).
    std::shared_ptr<const RaceReplayData> BuildReplay() const;
    /// Forgets everything recorded; keeps capturing if it was.
    void Reset();
    /// Stops capturing, forgets everything and lets go of the car and the floating origin.
    void Dispose();

    /// An effect event as the effect recorder reports it (position in the current world frame).
    void OnEffectRecorded(const ReplayEffectEvent& event);

    /// Seconds recorded.
    double RecordingTime() const { return time_; }
    /// Traffic and opponent samples counted against MaxSamples.
    int32_t SampleCount() const { return sampleCounter_; }
    /// Sum of the floating-origin shifts since construction or Reset.
    engine::Vector3 OriginOffset() const { return originOffset_; }

private:
    /// One traffic vehicle's life: a new one starts whenever the pool reuses the vehicle.
    struct TrafficTrackRecorder {
        std::string templateName;
        int32_t spawnGeneration = 0;
        ChunkedSampleBuffer<float> times;
        ChunkedSampleBuffer<engine::Vector3> relativePositions;
        ChunkedSampleBuffer<ReplayRotation> rotations;
        /// Only when the vehicle had a trailer when the track began.
        std::unique_ptr<ChunkedSampleBuffer<engine::Vector3>> trailerRelativePositions;
        std::unique_ptr<ChunkedSampleBuffer<ReplayRotation>> trailerRotations;
    };
    struct LiveTraffic {
        int32_t vehicleId = 0;
        bool seen = false;
        TrafficTrackRecorder track;
    };
    /// One opponent car's life: a new one starts whenever its source is reconfigured.
    struct OpponentTrackRecorder {
        int32_t revision = 0;
        /// Car, tuning and look copied from the source; samples and events are added at build.
        OpponentReplayTrack track;
        ChunkedSampleBuffer<float> times;
        ChunkedSampleBuffer<OpponentReplaySample> samples;
        std::vector<CarCrashDamage::ReplayEvent> crashEvents;
        std::vector<CarSurfaceDamage::ReplayEvent> surfaceEvents;
        engine::Ref<CarSurfaceDamage> surfaceDamage;
        int32_t lastMarksRevision = 0;
        bool lastMarksRevisionValid = false;
    };
    struct LiveOpponent {
        engine::Ref<ReplayOpponentSource> source;
        OpponentTrackRecorder track;
    };

    void ClearRecording();
    void Changed() { cached_.reset(); }

    void RecordPlayerSample();
    void RecordTraffic();
    void RecordOpponents();

    void Subscribe();
    void Unsubscribe();
    void OnOriginShift(engine::Vector3 shift);
    void OnCrashStateChanged(const CarCrashDamage::State& state);
    void OnMarksChanged();
    /// The player's current marks as a surface event, when they changed since the last one.
    void RecordPlayerMarks();

    engine::Ref<CarController> car_;
    engine::Ref<CarCrashDamage> crashDamage_;
    engine::Ref<CarSurfaceDamage> surfaceDamage_;
    engine::Ref<RoadProjection> projection_;
    engine::Ref<engine::FloatingOrigin> origin_;
    int32_t originHandler_ = 0;
    uint64_t effectHandler_ = 0;
    int32_t crashHandler_ = 0;
    int32_t marksHandler_ = 0;

    std::string carKey_;
    std::vector<int32_t> customizationItemIds_;
    GhostTuning tuning_;

    bool capturing_ = false;
    double time_ = 0.0;
    double eventTime_ = 0.0;
    double nextPlayerTime_ = 0.0;
    double nextTrafficTime_ = 0.0;
    double nextOpponentTime_ = 0.0;
    int32_t sampleCounter_ = 0;
    bool full_ = false;
    engine::Vector3 originOffset_;

    ChunkedSampleBuffer<float> timestamps_;
    ChunkedSampleBuffer<engine::Vector3> positions_;
    ChunkedSampleBuffer<ReplayRotation> rotations_;
    ChunkedSampleBuffer<float> roadDistances_;
    ChunkedSampleBuffer<engine::Vector3> velocities_;
    ChunkedSampleBuffer<engine::Vector3> angularVelocities_;
    ChunkedSampleBuffer<float> steer_;
    ChunkedSampleBuffer<float> brake_;
    ChunkedSampleBuffer<float> gas_;
    ChunkedSampleBuffer<int32_t> gear_;
    ChunkedSampleBuffer<float> rpm_;
    ChunkedSampleBuffer<float> handbrake_;

    ChunkedSampleBuffer<ReplayEffectEvent> effectEvents_;
    std::vector<CarCrashDamage::ReplayEvent> crashEvents_;
    std::vector<CarSurfaceDamage::ReplayEvent> surfaceEvents_;
    /// Paint snapshots of the player and the opponents.
    int32_t surfaceEventCount_ = 0;
    int32_t lastMarksRevision_ = 0;
    bool lastMarksRevisionValid_ = false;

    /// In order of their first sample.
    std::vector<LiveTraffic> liveTraffic_;
    std::vector<TrafficTrackRecorder> finishedTraffic_;
    std::vector<LiveOpponent> liveOpponents_;
    std::vector<OpponentTrackRecorder> finishedOpponents_;

    mutable std::shared_ptr<const RaceReplayData> cached_;
};

}  // namespace zephrin
