#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/Ref.h"
#include "engine/tasks/Task.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class LevelSegment;
}

namespace zephrin {

class ReplayCarPlayback;
struct RaceReplayData;

/// Plays the finished race back from its recording, entered from the race-end screen and returning
/// to it. The road is rebuilt from the race's seed and start level; live traffic and the floating
/// origin are suspended; the player's car becomes a puppet of the recorded samples; recorded traffic,
/// opponents, sparks and sounds play again, and the ghost of a drift or tandem race drives again.
///
/// Playback speed is the engine's time scale: the playback rate (RaceSettings::slowmo.timeScale in
/// slow motion, else 1) while playing, 0 while paused. Reaching the end pauses; play at the end
/// starts again from the beginning. A seek freezes the car, rebuilds or extends the road until the
/// segment under the target exists, then puts everything at the target time.
///
/// Road distance is counted along the road as the generator built it for this replay, from its
/// first segment on; each generated segment is tracked as a range of that distance.
class StateRaceReplay {
public:
    StateRaceReplay() = delete;

    /// Real seconds over which playback eases back to its rate when it resumes.
    static constexpr float kResumeEaseSec = 0.15f;
    /// Real seconds between two progress messages.
    static constexpr float kProgressPeriodSec = 0.05f;
    /// Largest step between two samples that counts as driving, m; a longer one is a teleport.
    static constexpr float kMaxDrivenStep = 50.0f;
    /// A distance this close to a segment's range counts as inside it, m.
    static constexpr float kRangeTolerance = 0.001f;
    /// A target this far before the first tracked segment lies behind the road that exists, m.
    static constexpr float kBehindTolerance = 0.01f;
    /// Most tracked segments a seek builds up to.
    static constexpr int32_t kMaxTrackedSegments = 4096;
    /// Real seconds a seek waits for one generated segment, and for a prepared segment.
    static constexpr double kGeneratorTimeoutSec = 20.0;

    /// Road distance range of one generated segment, m from the start of the replay's road.
    struct ReplaySegmentRange {
        engine::Ref<engine::LevelSegment> segment;
        float from = 0.0f;
        float to = 0.0f;
    };

    /// The two recorded samples around a fractional sample index, and the weight of the second.
    struct SampleSpan {
        int32_t i = 0;
        int32_t j = 0;
        float u = 0.0f;
    };

    // ---- Entry and exit ------------------------------------------------------------------------------
    /// `roadDistance`: the player's road distance when the replay was asked for, m (below 0 reads 0).
    /// Plays the recording of GameContext::ReplayRecorder.
    static void Activate(float roadDistance);
    /// Plays the given recording instead of the recorder's (tools and tests).
    static void ActivateWithRecording(float roadDistance, std::shared_ptr<const RaceReplayData> recording);
    /// True from the start of activation to deactivation.
    static bool IsActive();
    /// Stops everything the replay runs, puts the world back and publishes "StateRaceReplay_Deactivated".
    static void Deactivate();
    static void ResetForTests();

    // ---- Playback ------------------------------------------------------------------------------------
    /// The car's input, AI and turn-back enforcer off, engine speed and gear from the recording; its
    /// road projection reset onto it and enabled; audio resumed when `resumeAudio`.
    static void MakeCarReplayDriven(bool resumeAudio);
    /// RaceSettings::slowmo.timeScale in slow motion, else 1.
    static float PlaybackRate();
    /// Stops a running ease; sets `target` at once for a duration of 0 or less, else eases the engine
    /// scale there over `durationSec` of real time.
    static void SetTimeScale(float target, float durationSec);
    static void SetPlaying(bool playing, float easeSec);
    static void SetAudioPlaying(bool playing);
    static void OnPlayPause();
    static void OnSlowmo();
    static void OnSeekBegin();
    /// Seeks to `fraction` (0..1) of the recording, then plays when `resume`; ignored while a seek runs.
    static void StartSeek(float fraction, bool resume);
    static bool IsPlaying();
    static bool IsSlowMotion();
    static bool IsSeeking();
    static bool IsEasing();
    /// The player car's playback; null outside a replay.
    static ReplayCarPlayback* CarPlayback();

    // ---- Recording mapped onto the road ---------------------------------------------------------------
    /// The samples around `time` s: FrameAtTime with the sample interval, the second index clamped
    /// to the last sample of the position track.
    static SampleSpan SpanAt(const RaceReplayData& replay, float time, float sampleInterval);
    /// Road distance of a span, m: the recorded road distances when there is one per position, else
    /// the driven path scaled onto `endRoadDistance`, else `endRoadDistance` × `fraction`.
    static float RoadDistanceAt(const RaceReplayData& replay, const std::vector<float>& pathDistances,
                                float endRoadDistance, SampleSpan span, float fraction);
    static engine::Vector3 PositionAt(const RaceReplayData& replay, SampleSpan span);
    /// Driven path length from the first sample to each sample, m; teleports add nothing.
    static std::vector<float> BuildPathDistances(const RaceReplayData& replay);
    /// For a recording without continuous positions: takes the floating origin's jumps (steps over
    /// 50 m) out of the positions, per axis by `axisFactors`, replacing them with the step the
    /// previous sample's velocity makes. Logs and returns the number of jumps.
    static int32_t NormalizeOriginJumps(RaceReplayData& replay, engine::Vector3 axisFactors,
                                        float sampleInterval);
    /// The same for the running replay's recording and fraction of its duration.
    static float RoadDistanceAt(float fraction);
    static engine::Vector3 PositionAt(float fraction);
    static float EndRoadDistance();
    static const std::vector<float>& PathDistances();

    // ---- Segment tracking ------------------------------------------------------------------------------
    /// Ranges of every segment the generator holds, in order, then follows added and removed segments.
    static void StartSegmentTracking();
    static void AddSegmentRange(engine::LevelSegment& segment);
    static void RemoveSegmentRanges(engine::LevelSegment& segment);
    static void StopSegmentTracking();
    /// The range of a live segment nearest to `distance`, within 0.001 m (the earlier one on a tie);
    /// null when none qualifies.
    static const ReplaySegmentRange* FindSegmentAt(float distance);
    /// The least start of a range with a live segment, else the generated distance.
    static float FirstTrackedDistance();
    static float GeneratedDistance();
    static const std::vector<ReplaySegmentRange>& SegmentRanges();

private:
    static void Subscribe(bool on);
    static void OnExit();
    static void OnSeek();
    static void OnCameraChanged();
    static void OnGeneratorReady();
    static void PublishProgress();
    static void ApplySeek(float fraction);
    static void FreezeCarForSeek();
    static void RestoreCarAfterSeek();
    static void RebuildRoad();
    static void ShowGhost();

    static engine::Task ReplayStartRoutine(std::shared_ptr<const RaceReplayData> given);
    /// The start's steps; each that fails gives up and puts the end screen back.
    static bool BeginLoading(std::shared_ptr<const RaceReplayData> given);
    static engine::Task WaitForRebuiltRoad();
    static engine::Task MakeReplayCars();
    static void StartPlayback();
    static engine::Task ReplayPlaybackRoutine();
    static engine::Task ReplayTimeScaleRoutine(float target, float durationSec);
    static engine::Task ReplaySeekRoutine(float fraction, bool resume);
    static engine::Task ExtendRoadTo(float distance);
    static engine::Task ReplayRoadPreparationRoutine(engine::Ref<engine::LevelSegment> segment);
};

}  // namespace zephrin
