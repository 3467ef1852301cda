#pragma once

#include "engine/level/ISeedableLevelGenerator.h"
#include "engine/level/LevelEvent.h"
#include "engine/level/LevelSequence.h"
#include "engine/level/ProjectionHint.h"
#include "engine/level/SplineSample.h"
#include "engine/random/RandomGenerator.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class FloatingOrigin;
class LevelSegment;
class PathGenerator;

/// The endless-level generator: streams road segments ahead of the object that drives the level and
/// removes them behind it.
///
/// Life cycle: StartGeneration builds the first segments over the following frames (`buildsPerFrame`
/// a frame), then raises the static ready notification and the level-ready callbacks. While ready,
/// entering a segment (LevelSegment::Enter, done by the road projection) keeps `generateAhead`
/// segments built after the entered one, of which the first `activeAhead` are active, and removes
/// the oldest segments behind it once more than `maxSegments` are live. When fewer than
/// `emergencyTriggerAhead` segments are left after the entered one (a car faster than the frame
/// budget), segments are built at once until `emergencyRecoveryAhead` are. StartClear destroys every segment, resets the
/// path generators and raises the static cleared notification one frame later.
///
/// Global percents cover the live list: segment k of n owns [k / n, (k + 1) / n].
class LevelGenerator final : public Component, public ISeedableLevelGenerator {
public:
    LevelGenerator();
    LevelGenerator(const LevelGenerator&) = delete;
    ~LevelGenerator() override;

    std::vector<LevelSequence> sequences;
    /// Sequence the level starts with.
    int32_t startLevelIndex = 0;
    /// Segments kept built after the entered one.
    int32_t generateAhead = 5;
    /// Segments after the entered one that are active (the rest wait inactive).
    int32_t activeAhead = 3;
    /// Largest number of live segments (segments behind the entered one are dropped beyond it).
    int32_t maxSegments = 10;
    /// Segments after the entered one below which more are built at once, in the same frame.
    int32_t emergencyTriggerAhead = 1;
    /// Segments after the entered one that an emergency build goes up to (`generateAhead` at most).
    int32_t emergencyRecoveryAhead = 2;
    /// Segments built per frame while generating normally.
    int32_t buildsPerFrame = 1;
    /// Seek mode (a replay jumping along the road): segments are built while less than
    /// kSeekFrameBudgetSec of real time went into building in this frame, whatever buildsPerFrame says;
    /// the rest waits for the next frame.
    bool seek = false;
    static constexpr double kSeekFrameBudgetSec = 0.008;
    /// Real seconds read for the seek budget; the steady clock when empty (tests give their own).
    std::function<double()> seekClock;
    /// Use the shared path generator even for sequences that bring their own.
    bool ignoreSequencePathGenerators = false;
    /// Physics layer of the road colliders; -1: the layer named "Road" (Default when there is none).
    int32_t roadLayer = -1;

    /// The path generator of sequences without their own (an ArcPathGenerator at first).
    const std::shared_ptr<PathGenerator>& sharedPathGenerator() const { return sharedPath_; }
    void SetSharedPathGenerator(std::shared_ptr<PathGenerator> generator);
    /// Makes the shared path generator the one in use at once (taking over from the current one).
    void RestoreSharedPathGenerator();
    PathGenerator* activePathGenerator() const { return activePath_.get(); }

    /// Raised when a level's first segments are built and active.
    static LevelEvent<>& onReady();
    /// Raised one frame after a clear destroyed every segment and reset the generator.
    static LevelEvent<>& onCleared();
    /// A segment got its spline and road (before it joins the live list).
    LevelEvent<LevelSegment&> onSegmentGenerated;
    /// The road mesh and collider of a segment exist: the place to attach surface detection.
    LevelEvent<LevelSegment&> onSegmentBuilt;
    LevelEvent<LevelSegment&> onSegmentAdded;
    /// A segment left the live list (it is destroyed at the end of the frame).
    LevelEvent<LevelSegment&> onSegmentRemoved;
    LevelEvent<LevelSegment&> onSegmentEntered;

    /// Called once when the level is next ready (at once when it is ready now); returns an id for Cancel.
    int32_t AddLevelReadyCallback(std::function<void()> callback);
    bool CancelLevelReadyCallback(int32_t id);

    bool ready() const { return ready_; }
    /// Building the first segments or clearing.
    bool busy() const { return state_ == State::Generating || state_ == State::Clearing; }

    /// Starts a level (after a pending clear, when one runs). Ignored while a level is running.
    void StartGeneration();
    void StartClear();
    /// Drops the segments after `segment` and goes on generating from its end.
    void RestartFrom(LevelSegment& segment);
    /// Builds one more segment at once; null when it could not be built.
    LevelSegment* BuildOneMoreSegment();
    /// Asks for one more segment at the end of the road, built by a coming Update of the running level
    /// within its frame budget (onSegmentAdded tells when it is there). To make room it drops the oldest
    /// segments, the entered one included: the road is wanted further ahead than anything driven.
    /// A clear or a new level drops requests not yet served.
    void RequestOneMoreSegment() { ++requestedBuilds_; }
    int32_t pendingSegmentRequests() const { return requestedBuilds_; }
    /// The segment is in the live list with its road built.
    bool HoldsBuiltSegment(const LevelSegment& segment) const;

    /// Seeds the current sequence's randomizer when it is a SeedableRandomizer; else nothing.
    void SeedRandomizer(int32_t seed) override;
    /// Fixed seed for the generator's own random source, applied now and at every start.
    void SetFixedSeed(int32_t seed) override;
    bool useFixedSeed() const { return useFixedSeed_; }
    int32_t fixedSeed() const { return fixedSeed_; }
    RandomGenerator& random() { return random_; }
    int32_t currentSequenceIndex() const { return sequenceIndex_; }

    /// Live segments, oldest first.
    const std::vector<LevelSegment*>& segments() const { return segments_; }
    int32_t segmentCount() const { return static_cast<int32_t>(segments_.size()); }
    /// The segment at a position of the live list, or null.
    LevelSegment* GetSegment(int32_t position) const;
    /// Position in the live list, or -1.
    int32_t PositionOf(const LevelSegment& segment) const;
    LevelSegment* enteredSegment() const;
    /// Metres of road after the entered segment (after the first one when none was entered).
    double RoadAhead() const;

    /// Projects a world point onto the nearest live segment; the sample's percent is global.
    /// False (sample untouched) when there is no segment. Checks every chord of every built segment:
    /// the reference answer, for one-off queries.
    bool Project(Vector3 point, SplineSample& result, bool accurate = false) const;
    /// The same answer, for objects projected every step: starts on the hint's segment and chord (or,
    /// with the hint lost, on the segment whose bounds are nearest) and skips every segment and chord
    /// group whose bounds lie farther than the nearest sample found so far. The hint gets the answer.
    bool Project(Vector3 point, SplineSample& result, ProjectionHint& hint, bool accurate = false) const;
    /// scaled = global x count; index = floor(scaled) clamped to the list; local = scaled - index.
    void GlobalToLocalPercent(double global, int32_t& index, double& local) const;
    double LocalToGlobalPercent(int32_t index, double local) const;
    SplineSample Evaluate(double global) const;
    /// Travels over the live segments; see RoadSpline::Travel.
    double Travel(double from, double distance, int direction, double& travelled) const;
    /// Metres of road between two global percents.
    double CalculateLength(double from, double to) const;

    /// Registers with a floating origin so that its shifts move the road (null: detach).
    void SetFloatingOrigin(FloatingOrigin* origin);
    /// Moves every segment by -shift and tells the path generator.
    void OnOriginShift(Vector3 shift);

    void Update() override;
    void OnDestroy() override;

private:
    friend class LevelSegment;
    enum class State { Idle, Generating, Running, Clearing };

    void NotifyEntered(LevelSegment& segment);
    void ForgetSegment(LevelSegment& segment);
    void BeginLevel();
    void StepGenerating();
    void FinishClear();
    void MaintainAhead();
    /// One more build allowed in this frame: by `count` normally, by real time spent in seek mode.
    bool BuildAllowed(int32_t& count);
    /// Starts counting the seek budget afresh when a new frame has begun.
    void StartSeekFrame();
    double SeekClockNow() const;
    /// BuildSegment, its real time counted against the seek budget in seek mode.
    LevelSegment* BuildSegmentTimed();
    void ServeRequests();
    void BuildEmergency();
    void RemoveBehind();
    void RemoveFront();
    void UpdateActivation();
    void BecomeReady();
    int32_t EnteredPosition() const;
    int32_t HintPosition(const ProjectionHint& hint) const;
    int32_t NearestBoundsPosition(Vector3 point) const;

    LevelSequence* CurrentSequence();
    int32_t ChooseTemplate(LevelSequence& sequence);
    void AdvanceSequence();
    PathGenerator& SelectPathGenerator(LevelSequence& sequence);
    LevelSegment* BuildSegment();
    void GeneratePoints(PathGenerator& path, LevelSegment& segment, LevelSegment* previous);
    void BuildRoad(LevelSegment& segment);
    int32_t ResolveRoadLayer() const;

    State state_ = State::Idle;
    bool ready_ = false;
    bool startAfterClear_ = false;
    bool failed_ = false;
    std::vector<LevelSegment*> segments_;
    Ref<LevelSegment> entered_;
    int32_t runningIndex_ = 0;
    int32_t sequenceIndex_ = 0;
    int32_t builtInSequence_ = 0;
    std::shared_ptr<PathGenerator> sharedPath_;
    std::shared_ptr<PathGenerator> activePath_;
    RandomGenerator random_;
    bool useFixedSeed_ = false;
    int32_t fixedSeed_ = 0;
    int32_t requestedBuilds_ = 0;
    /// Frame whose seek budget seekSpentSec_ counts.
    int64_t seekFrame_ = -1;
    double seekSpentSec_ = 0.0;
    std::vector<std::pair<int32_t, std::function<void()>>> readyCallbacks_;
    int32_t nextCallbackId_ = 1;
    Ref<FloatingOrigin> floatingOrigin_;
    int32_t originHandler_ = 0;
};

}  // namespace engine
