#pragma once

#include "RaceLoadingFixture.h"
#include "RacePlayFixture.h"

#include "core/messages/DataRouter.h"
#include "engine/level/FloatingOrigin.h"
#include "engine/level/LevelGenerator.h"
#include "engine/level/LevelSegment.h"
#include "engine/log/Log.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "flow/race/StateRaceEnd.h"
#include "flow/race/StateRaceReplay.h"
#include "replay/ChunkedSampleBuffer.h"
#include "replay/RaceReplayData.h"
#include "replay/ReplayCarPlayback.h"
#include "replay/ReplayRotation.h"

#include <memory>
#include <optional>
#include <vector>

namespace zephrin::testing {

/// The player's samples of a recording, one per 1/30 s from time 0.
struct RecordingShape {
    std::vector<engine::Vector3> positions;
    /// Empty: no road distance track.
    std::vector<float> roadDistances;
    bool withTimestamps = true;
    /// Empty: no velocity track.
    std::vector<engine::Vector3> velocities;
    bool originCompensated = true;
};

inline constexpr float kSampleSec = 1.0f / 30.0f;

inline RaceReplayData MakeRecording(const RecordingShape& shape) {
    RaceReplayData data;
    const auto count = static_cast<int32_t>(shape.positions.size());
    data.frameCount = count;
    data.originCompensated = shape.originCompensated;
    data.positions = ChunkedSampleArray<engine::Vector3>::FromArray(shape.positions);
    data.rotations = ChunkedSampleArray<ReplayRotation>::FromArray(
        std::vector<ReplayRotation>(shape.positions.size(), ReplayRotation::FromQuaternion(engine::Quaternion::identity)));
    if (shape.withTimestamps) {
        std::vector<float> times;
        for (int32_t k = 0; k < count; ++k) {
            times.push_back(static_cast<float>(k) * kSampleSec);
        }
        data.timestamps = ChunkedSampleArray<float>::FromArray(std::move(times));
    }
    if (!shape.roadDistances.empty()) {
        data.roadDistances = ChunkedSampleArray<float>::FromArray(shape.roadDistances);
    }
    if (!shape.velocities.empty()) {
        data.velocities = ChunkedSampleArray<engine::Vector3>::FromArray(shape.velocities);
    }
    return data;
}

/// A drive straight along +Z at `speed` m/s for `seconds`, its road distance the distance driven.
inline std::shared_ptr<const RaceReplayData> StraightDrive(float seconds, float speed) {
    RecordingShape shape;
    const auto samples = static_cast<int32_t>(seconds / kSampleSec + 0.5f) + 1;
    for (int32_t k = 0; k < samples; ++k) {
        const float z = speed * static_cast<float>(k) * kSampleSec;
        shape.positions.emplace_back(0.0f, 0.0f, z);
        shape.roadDistances.push_back(z);
    }
    return std::make_shared<const RaceReplayData>(MakeRecording(shape));
}

/// A car standing still for `seconds`: without road distances and driven path, a seek fraction
/// maps straight onto the end road distance.
inline std::shared_ptr<const RaceReplayData> StandingStill(float seconds, engine::Vector3 at) {
    RecordingShape shape;
    const auto samples = static_cast<int32_t>(seconds / kSampleSec + 0.5f) + 1;
    shape.positions.assign(static_cast<std::size_t>(samples), at);
    return std::make_shared<const RaceReplayData>(MakeRecording(shape));
}

/// The last value a message carried, and how many times it came.
template <class T>
struct MessageValues {
    explicit MessageValues(DataType key) {
        DataRouter::Subscribe(key, DataRouter::ObserverCallback::FromFunction(
                                       this, [this, key] { values.push_back(DataRouter::GetData<T>(key)); },
                                       "MessageValues"));
    }
    T Last() const { return values.empty() ? T{} : values.back(); }
    std::vector<T> values;
};

/// The messages of the replay and of the end screen around it.
inline const std::vector<DataType>& ReplayMessages() {
    static const std::vector<DataType> keys = {
        DataType::StateRaceEnd_Activated,    DataType::StateRaceEnd_Deactivated,
        DataType::Race_ReplayLoad_Start,     DataType::StateRaceReplay_Activated,
        DataType::StateRaceReplay_Deactivated, DataType::Race_ReplaySeekLoad_Start,
        DataType::Race_ReplaySeekLoad_End,
    };
    return keys;
}

/// A race on the loading fixture's road and car, ready for a replay: the race machine's seed and
/// start level set, a floating origin in the context, every state the replay meets reset.
class RaceReplayFixture : public RaceLoadingFixture {
protected:
    RaceReplayFixture() {
        StateRaceReplay::ResetForTests();
        StateRaceEnd::ResetForTests();
        context.RaceType = RaceType::FreeRide;
        StateRace::Seed = 77;
        StateRace::StartLevel = 1;
        origin = &engine::GameObject::Create("Origin").AddComponent<engine::FloatingOrigin>();
        context.FloatingOrigin = engine::Ref<engine::FloatingOrigin>(origin);
    }
    ~RaceReplayFixture() override {
        DataRouter::ResetForTests();  // the tests' message logs are gone before the replay is stopped
        StateRaceReplay::ResetForTests();
        StateRaceEnd::ResetForTests();
    }

    /// Starts the replay of `recording` and runs frames until it plays; false when it never did.
    bool StartReplay(std::shared_ptr<const RaceReplayData> recording, float roadDistance = 0.0f) {
        StateRaceReplay::ActivateWithRecording(roadDistance, std::move(recording));
        return RunUntilPlaying();
    }

    bool RunUntilPlaying(int maxFrames = 300) {
        for (int i = 0; i < maxFrames && !(StateRaceReplay::IsActive() && StateRaceReplay::CarPlayback()); ++i) {
            world.Frame();
        }
        return StateRaceReplay::IsActive() && StateRaceReplay::CarPlayback() != nullptr;
    }

    /// Runs frames until the running seek has ended; false when it still runs after `maxFrames`.
    bool RunUntilSeekEnds(int maxFrames = 3000) {
        for (int i = 0; i < maxFrames && StateRaceReplay::IsSeeking(); ++i) {
            world.Frame();
        }
        return !StateRaceReplay::IsSeeking();
    }

    /// A seek as the timeline sends it: grabbed, then let go at `fraction`.
    static void DragTo(float fraction) {
        Send(DataType::UI_RaceReplaySeekBegin);
        DataRouter::Publish(DataType::UI_RaceReplaySeek, fraction);
    }

    static void Send(DataType key) { DataRouter::Publish(key, int32_t{0}); }

    static float Elapsed() {
        const ReplayCarPlayback* playback = StateRaceReplay::CarPlayback();
        return playback != nullptr ? playback->ElapsedTime() : -1.0f;
    }

    engine::FloatingOrigin* origin = nullptr;
    engine::LogCapture logs;
};

}  // namespace zephrin::testing
