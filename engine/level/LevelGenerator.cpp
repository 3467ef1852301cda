/*
 * Streams road segments through a small state machine that Update advances. Generating builds
 * until the opening stretch stands, Running keeps road ahead of the entered segment and serves
 * requests, and Clearing ends on the Update after StartClear. The live list runs from oldest to
 * newest, so removing the front lowers every position by one; positions are therefore looked up
 * afresh through EnteredPosition. A failed build sets a flag that stops further building in Update
 * until a new level or RestartFrom resets it.
 */
#include "engine/level/LevelGenerator.h"

#include "engine/level/ArcPathGenerator.h"
#include "engine/level/FloatingOrigin.h"
#include "engine/level/LevelSegment.h"
#include "engine/level/SeedableRandomizer.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include "engine/time/Time.h"

#include <algorithm>
#include <chrono>

namespace engine {

LevelGenerator::LevelGenerator() : sharedPath_(std::make_shared<ArcPathGenerator>()) {}

LevelGenerator::~LevelGenerator() = default;

// The function-local static is shared by all generators and exists from the first call, so
// handlers can be added before any generator does. They are not told which one raised it.
LevelEvent<>& LevelGenerator::onReady() {
    static LevelEvent<> event;
    return event;
}

LevelEvent<>& LevelGenerator::onCleared() {
    static LevelEvent<> event;
    return event;
}

void LevelGenerator::SetSharedPathGenerator(std::shared_ptr<PathGenerator> generator) {
    sharedPath_ = generator ? std::move(generator) : std::make_shared<ArcPathGenerator>();
}

void LevelGenerator::RestoreSharedPathGenerator() {
    if (activePath_ == sharedPath_) {
        return;
    }
    sharedPath_->Initialize(*this);
    // The old path must still be held here, because the shared one takes over from it; activePath_
    // is replaced only afterwards.
    sharedPath_->ContinueFrom(activePath_.get());
    activePath_ = sharedPath_;
}

// An id of 0 means nothing was stored: the callback was empty or has already run. Stored ids start
// at 1.
int32_t LevelGenerator::AddLevelReadyCallback(std::function<void()> callback) {
    if (!callback) {
        return 0;
    }
    if (ready_) {
        callback();
        return 0;
    }
    const int32_t id = nextCallbackId_++;
    readyCallbacks_.emplace_back(id, std::move(callback));
    return id;
}

bool LevelGenerator::CancelLevelReadyCallback(int32_t id) {
    return std::erase_if(readyCallbacks_, [id](const auto& entry) { return entry.first == id; }) > 0;
}

void LevelGenerator::StartGeneration() {
    if (state_ == State::Clearing) {
        startAfterClear_ = true;
        return;
    }
    if (state_ != State::Idle) {
        Log::Warning("LevelGenerator.StartGeneration: a level is already running.");
        return;
    }
    BeginLevel();
}

void LevelGenerator::BeginLevel() {
    runningIndex_ = 0;
    requestedBuilds_ = 0;
    builtInSequence_ = 0;
    failed_ = false;
    entered_.Reset();
    // Out-of-range starts are clamped: index 7 with three sequences gives 2, and an empty list
    // gives 0.
    sequenceIndex_ =
        sequences.empty() ? 0 : std::clamp(startLevelIndex, 0, static_cast<int32_t>(sequences.size()) - 1);
    for (auto& sequence : sequences) {
        if (sequence.randomizer) {
            sequence.randomizer->Restart();
        }
    }
    if (useFixedSeed_) {
        random_.InitState(fixedSeed_);
    }
    state_ = State::Generating;
}

void LevelGenerator::StartClear() {
    while (!segments_.empty()) {
        RemoveFront();
    }
    if (activePath_) {
        activePath_->Reset();
    }
    activePath_.reset();
    entered_.Reset();
    ready_ = false;
    runningIndex_ = 0;
    requestedBuilds_ = 0;
    // A clear cancels an earlier queued start, so a restart calls StartClear first and
    // StartGeneration second. Ready callbacks still waiting are kept for the next level.
    startAfterClear_ = false;
    state_ = State::Clearing;
}

void LevelGenerator::FinishClear() {
    // Idle is set before the event so that a cleared handler can call StartGeneration and have it
    // begin at once.
    state_ = State::Idle;
    onCleared().Raise();
    if (startAfterClear_) {
        startAfterClear_ = false;
        BeginLevel();
    }
}

void LevelGenerator::RestartFrom(LevelSegment& segment) {
    const int32_t position = PositionOf(segment);
    if (position < 0) {
        Log::Warning("LevelGenerator.RestartFrom: the segment is not part of the level.");
        return;
    }
    while (segmentCount() > position + 1) {
        LevelSegment* last = segments_.back();
        segments_.pop_back();
        onSegmentRemoved.Raise(*last);
        Destroy(last->gameObject());
    }
    // The next segment was just removed; without this reset, travel along the links would still
    // lead onto it.
    segment.next_.Reset();
    if (entered_.Get() == nullptr) {
        entered_ = Ref<LevelSegment>(segment);
    }
    if (activePath_) {
        activePath_->RestartAt(segment);
    }
    failed_ = false;
}

void LevelGenerator::Update() {
    switch (state_) {
        case State::Generating:
            StepGenerating();
            break;
        case State::Running:
            MaintainAhead();
            ServeRequests();
            break;
        case State::Clearing:
            FinishClear();
            break;
        case State::Idle:
            break;
    }
}

void LevelGenerator::StepGenerating() {
    // The opening stretch is the first segment plus generateAhead, capped by maxSegments: 5 and 10
    // give 6, while 5 and 4 give 4.
    const int32_t wanted = std::max(1, std::min(generateAhead + 1, std::max(1, maxSegments)));
    int32_t count = std::max(1, buildsPerFrame);
    while (segmentCount() < wanted && !failed_ && BuildAllowed(count)) {
        BuildSegmentTimed();
    }
    if (failed_) {
        state_ = State::Idle;
        return;
    }
    if (segmentCount() >= wanted) {
        BecomeReady();
    }
}

void LevelGenerator::BecomeReady() {
    state_ = State::Running;
    ready_ = true;
    UpdateActivation();
    onReady().Raise();
    // The list is moved out before the calls, so a callback that clears the level and adds a new
    // callback does not alter the list being walked.
    auto callbacks = std::move(readyCallbacks_);
    readyCallbacks_.clear();
    for (auto& entry : callbacks) {
        entry.second();
    }
}

void LevelGenerator::NotifyEntered(LevelSegment& segment) {
    if (PositionOf(segment) < 0) {
        return;
    }
    entered_ = Ref<LevelSegment>(segment);
    onSegmentEntered.Raise(segment);
    if (state_ == State::Running) {
        MaintainAhead();
    }
}

int32_t LevelGenerator::EnteredPosition() const {
    const LevelSegment* entered = entered_.Get();
    // No entered segment, or one no longer in the list, counts as position 0.
    return entered ? std::max(0, PositionOf(*entered)) : 0;
}

void LevelGenerator::MaintainAhead() {
    RemoveBehind();
    int32_t count = buildsPerFrame;
    // With six live segments and generateAhead 5, entering position 1 leaves four ahead, so one
    // more is built.
    while (!failed_ && segmentCount() - 1 - EnteredPosition() < generateAhead && BuildAllowed(count)) {
        if (segmentCount() >= maxSegments && EnteredPosition() == 0) {
            break;  // nothing behind to make room
        }
        BuildSegmentTimed();
        RemoveBehind();
    }
    BuildEmergency();
    UpdateActivation();
}

void LevelGenerator::BuildEmergency() {
    // An emergency only catches up with the normal road ahead; it never builds beyond it.
    const int32_t recovery = std::min(emergencyRecoveryAhead, generateAhead);
    const int32_t trigger = std::min(emergencyTriggerAhead, recovery);
    const auto segmentsAhead = [this] { return segmentCount() - 1 - EnteredPosition(); };
    if (failed_ || segments_.empty() || segmentsAhead() >= trigger) {
        return;
    }
    // This ignores buildsPerFrame and the seek budget. With trigger 1 and recovery 2, nothing left
    // ahead means two builds, while one left means none; the guard bounds the loop.
    for (int32_t guard = 0; guard < 256 && !failed_ && segmentsAhead() < recovery; ++guard) {
        if (BuildSegment() == nullptr) {
            break;
        }
        RemoveBehind();
    }
}

void LevelGenerator::RemoveBehind() {
    // Stops at the entered segment, so the list can stay above maxSegments when nothing lies
    // behind it.
    while (segmentCount() > std::max(1, maxSegments) && EnteredPosition() > 0) {
        RemoveFront();
    }
}

void LevelGenerator::RemoveFront() {
    LevelSegment* first = segments_.front();
    segments_.erase(segments_.begin());
    if (LevelSegment* after = first->next()) {
        after->previous_.Reset();
    }
    // Handlers run after the segment left the list but before Destroy, so they can still use it.
    onSegmentRemoved.Raise(*first);
    Destroy(first->gameObject());
}

void LevelGenerator::ForgetSegment(LevelSegment& segment) {
    const auto found = std::find(segments_.begin(), segments_.end(), &segment);
    // A segment already taken out by RemoveFront or RestartFrom is not found here, so its removal
    // is not announced twice.
    if (found != segments_.end()) {
        segments_.erase(found);
        onSegmentRemoved.Raise(segment);
    }
}

void LevelGenerator::UpdateActivation() {
    const int32_t entered = EnteredPosition();
    for (int32_t position = 0; position < segmentCount(); ++position) {
        GameObject& object = segments_[static_cast<std::size_t>(position)]->gameObject();
        // Segments behind the entered one stay active too: entered 2 with activeAhead 3 activates
        // positions 0 to 5.
        const bool active = position <= entered + std::max(0, activeAhead);
        if (object.activeSelf() != active) {
            object.SetActive(active);
        }
    }
}

bool LevelGenerator::BuildAllowed(int32_t& count) {
    if (!seek) {
        return count-- > 0;
    }
    StartSeekFrame();
    // The budget is checked before a build, not during it, so the last build of a frame may run
    // past it.
    return seekSpentSec_ < kSeekFrameBudgetSec;
}

void LevelGenerator::StartSeekFrame() {
    const int64_t frame = Time::frameCount();
    if (frame != seekFrame_) {
        seekFrame_ = frame;
        seekSpentSec_ = 0.0;
    }
}

double LevelGenerator::SeekClockNow() const {
    if (seekClock) {
        return seekClock();
    }
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

LevelSegment* LevelGenerator::BuildSegmentTimed() {
    if (!seek) {
        return BuildSegment();
    }
    StartSeekFrame();
    const double began = SeekClockNow();
    LevelSegment* built = BuildSegment();
    seekSpentSec_ += std::max(0.0, SeekClockNow() - began);
    return built;
}

void LevelGenerator::ServeRequests() {
    int32_t count = std::max(1, buildsPerFrame);
    bool served = false;
    while (requestedBuilds_ > 0 && !failed_ && BuildAllowed(count)) {
        // The request is used up even if the build fails. Room is made first, but one segment is
        // always kept for the new one to follow.
        --requestedBuilds_;
        while (segmentCount() >= std::max(1, maxSegments) && segmentCount() > 1) {
            RemoveFront();
        }
        BuildSegmentTimed();
        served = true;
    }
    if (served) {
        UpdateActivation();
    }
}

LevelSegment* LevelGenerator::BuildOneMoreSegment() {
    if (segmentCount() >= std::max(1, maxSegments) && EnteredPosition() > 0) {
        RemoveFront();
    }
    LevelSegment* built = BuildSegment();
    UpdateActivation();
    return built;
}

void LevelGenerator::SeedRandomizer(int32_t seed) {
    LevelSequence* sequence = CurrentSequence();
    if (sequence == nullptr) {
        return;
    }
    // The cast gives null for a missing randomizer as well as for another kind, so both are
    // skipped.
    if (auto* seedable = dynamic_cast<SeedableRandomizer*>(sequence->randomizer.get())) {
        seedable->SetSeed(seed);
    }
}

void LevelGenerator::SetFixedSeed(int32_t seed) {
    useFixedSeed_ = true;
    fixedSeed_ = seed;
    random_.InitState(seed);
}

void LevelGenerator::SetFloatingOrigin(FloatingOrigin* origin) {
    if (FloatingOrigin* old = floatingOrigin_.Get()) {
        // The handler captures this generator, so it has to be removed before the origin is
        // swapped; OnDestroy relies on that by passing null.
        old->RemoveHandler(originHandler_);
    }
    floatingOrigin_ = Ref<FloatingOrigin>(origin);
    originHandler_ = origin ? origin->AddHandler([this](Vector3 shift) { OnOriginShift(shift); }) : 0;
}

void LevelGenerator::OnOriginShift(Vector3 shift) {
    for (LevelSegment* segment : segments_) {
        Transform& moved = segment->transform();
        // Segments are moved here, so one that was also registered with the origin would move
        // twice.
        moved.SetPosition(moved.position() - shift);
    }
    if (activePath_) {
        activePath_->OnOriginShift(shift);
    }
}

void LevelGenerator::OnDestroy() {
    SetFloatingOrigin(nullptr);
    for (LevelSegment* segment : segments_) {
        // The segments are not destroyed here; they only lose their link back to this generator.
        segment->generator_.Reset();
    }
    segments_.clear();
}

}  // namespace engine
