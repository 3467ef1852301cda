/*
 * Moves the whole replay to a chosen fraction of its length, generating road where the target has
 * none. StartSeek runs one routine, which freezes the car, finds or builds the segment under the
 * target and waits for it to be ready. ApplySeek then places the car and brings ghost, traffic,
 * opponents, sound and cameras to the same time. The routine spans many frames, so it holds
 * segments by reference and fetches the generator again after waiting. Success and failure both
 * end in the same restore, end message and SetPlaying.
 */
#include "flow/race/StateRaceReplay.h"

#include "camera/CamManager.h"
#include "car/CarController.h"
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "engine/level/LevelGenerator.h"
#include "engine/level/LevelSegment.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "flow/race/RaceTaskHost.h"
#include "flow/race/StateRaceReplayInternal.h"
#include "replay/ReplayCarPlayback.h"
#include "replay/ReplayOpponentsPlayback.h"
#include "replay/ReplaySoundEvents.h"
#include "replay/ReplayTrafficPlayback.h"
#include "world/roads/RoadProjection.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace zephrin {

using namespace replay_detail;

namespace {

/// Invariant text with a fixed number of decimals ("0.0", "F2").
std::string Fixed(float value, int decimals) {
    // A float has at most 39 digits before the point, so 64 bytes also hold the sign and the one
    // or two decimals asked for here. to_chars adds no terminator, hence the string is built from
    // two pointers.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

std::string AbortText(float target, float generated, engine::Vector3 position) {
    return "Replay seek aborted: no active road segment exists under the target ghost position. "
           "targetRoadDistance=" +
           Fixed(target, 1) + ", generatedRoadDistance=" + Fixed(generated, 1) + ", targetPosition=(" +
           Fixed(position.x, 2) + ", " + Fixed(position.y, 2) + ", " + Fixed(position.z, 2) + ")";
}

/// Real seconds since `since`, on the engine's clock.
double RealSecondsSince(double since) {
    return engine::Time::realtimeSinceStartup() - since;
}

void Publish(DataType key) {
    DataRouter::Publish(key, int32_t{0});
}

CarController* PlayerCar() {
    GameContext* context = Context();
    return context != nullptr ? context->PlayerCar.Get() : nullptr;
}

}  // namespace

// ---- Starting a seek ---------------------------------------------------------------------------------

void StateRaceReplay::StartSeek(float fraction, bool resume) {
    ReplayStateFields& s = ReplayState();
    if (!s.active || IsSeeking()) {
        return;  // seeks are not queued
    }
    // std::clamp would let NaN through, so a fraction that is not finite becomes 0. A value of 1.4
    // becomes 1.
    const float clamped = std::isfinite(fraction) ? std::clamp(fraction, 0.0f, 1.0f) : 0.0f;
    s.seekRoutine = RaceTaskHost::Start(ReplaySeekRoutine(clamped, resume), "ReplaySeekRoutine");
}

bool StateRaceReplay::IsSeeking() {
    return ReplayState().seekRoutine.IsRunning();
}

// ---- The seek ------------------------------------------------------------------------------------------

engine::Task StateRaceReplay::ReplaySeekRoutine(float fraction, bool resume) {
    ReplayStateFields& s = ReplayState();
    // An ease left running would overwrite the scale set below.
    RaceTaskHost::Stop(s.easeRoutine);
    s.playing = false;
    // Engine time runs at normal speed during the seek, even if OnSeekBegin had stopped it. The
    // replay stays put because the playing flag is off and the car is frozen.
    SetEngineScale(1.0f);
    SetAudioPlaying(false);
    FreezeCarForSeek();
    Publish(DataType::Race_ReplaySeekLoad_Start);
    co_await engine::NextFrame{};

    engine::LevelGenerator* generator = Generator();
    // Remembered so that RestoreCarAfterSeek clears the seek flag on this same generator, even if
    // the current one changes meanwhile.
    s.seekGenerator = engine::Ref<engine::LevelGenerator>(generator);
    if (generator != nullptr) {
        generator->seek = true;
    }
    const float target = RoadDistanceAt(fraction);
    const engine::Vector3 position = PositionAt(fraction);
    const ReplaySegmentRange* found = FindSegmentAt(target);
    // Copied out of the range because segmentRanges can change during the waits below, which would
    // leave the pointer dangling.
    engine::Ref<engine::LevelSegment> segment = found != nullptr ? found->segment : engine::Ref<engine::LevelSegment>{};

    if (!segment) {
        if (target < FirstTrackedDistance() - kBehindTolerance) {
            // The target lies behind the road that still exists: the road is built again from its start.
            StopSegmentTracking();
            RebuildRoad();
            // The wait also ends if RoadStopped reports true, so a road that stops before it is
            // ready does not hold the seek here.
            while (!s.generatorReady && !RoadStopped(Generator())) {
                co_await engine::NextFrame{};
            }
            // Tracking begins again only now, so the distances count from 0 over the rebuilt
            // segments.
            StartSegmentTracking();
        }
        // Returns without asking for anything when the road already reaches the target; after a
        // rebuild it usually has to add segments.
        co_await ExtendRoadTo(target);
        found = FindSegmentAt(target);
        segment = found != nullptr ? found->segment : engine::Ref<engine::LevelSegment>{};
    }
    if (segment) {
        co_await ReplayRoadPreparationRoutine(segment);
    }

    generator = Generator();
    engine::LevelSegment* ready = segment.Get();
    // The preparation may have timed out, so its condition is tested again before the car is
    // moved.
    if (ready != nullptr && generator != nullptr && generator->HoldsBuiltSegment(*ready)) {
        ApplySeek(fraction);
        co_await engine::NextFrame{};
    } else {
        engine::Log::Error(AbortText(target, s.generatedDistance, position));
    }
    // The body gets its saved physics settings back before SetPlaying can let time and audio run
    // again.
    RestoreCarAfterSeek();
    Publish(DataType::Race_ReplaySeekLoad_End);
    SetPlaying(resume, 0.0f);
    // IsSeeking stays true up to this point, which keeps the playback loop from advancing and new
    // seeks from starting.
    s.seekRoutine = {};
}

engine::Task StateRaceReplay::ExtendRoadTo(float distance) {
    ReplayStateFields& s = ReplayState();
    // Segments already tracked count towards kMaxTrackedSegments, so the limit covers the whole
    // list and not just this request.
    auto obtained = static_cast<int32_t>(s.segmentRanges.size());
    while (distance > s.generatedDistance && obtained < kMaxTrackedSegments) {
        engine::LevelGenerator* generator = Generator();
        if (generator == nullptr) {
            co_return;
        }
        RemoveSegmentAddedHandler();
        s.segmentsArrived = 0;
        s.segmentAddedGenerator = engine::Ref<engine::LevelGenerator>(*generator);
        // This handler only counts arrivals. generatedDistance grows through the tracking handler,
        // so segment tracking must be on or the loop would not get nearer its target.
        s.segmentAddedHandler = generator->onSegmentAdded.Add([](engine::LevelSegment&) { ++ReplayState().segmentsArrived; });
        generator->RequestOneMoreSegment();
        const double asked = engine::Time::realtimeSinceStartup();
        // Real time is used, so the timeout does not depend on the engine scale.
        while (s.segmentsArrived == 0 && RealSecondsSince(asked) < kGeneratorTimeoutSec) {
            co_await engine::NextFrame{};
        }
        RemoveSegmentAddedHandler();
        if (s.segmentsArrived == 0) {
            engine::Log::Warning("Replay seek stopped because the next road segment could not be generated.");
            co_return;
        }
        // One request may bring several segments, and each counts towards the limit.
        obtained += s.segmentsArrived;
    }
}

engine::Task StateRaceReplay::ReplayRoadPreparationRoutine(engine::Ref<engine::LevelSegment> segment) {
    if (engine::LevelSegment* entered = segment.Get()) {
        entered->Enter();
    }
    // The reference is to the routine's own parameter, which lives in the coroutine frame and so
    // stays valid across the waits.
    const auto prepared = [&segment] {
        const engine::LevelGenerator* generator = Generator();
        const engine::LevelSegment* target = segment.Get();
        return generator != nullptr && target != nullptr && generator->HoldsBuiltSegment(*target);
    };
    const double started = engine::Time::realtimeSinceStartup();
    while (!prepared() && RealSecondsSince(started) < kGeneratorTimeoutSec) {
        co_await engine::NextFrame{};
    }
    // A timeout is only logged; the calling routine makes the same test and abandons the seek.
    if (!prepared()) {
        engine::Log::Warning("Replay seek road preparation timed out.");
    }
}

// ---- Holding the car -------------------------------------------------------------------------------------

void StateRaceReplay::FreezeCarForSeek() {
    ReplayStateFields& s = ReplayState();
    GameContext* context = Context();
    if (context == nullptr) {
        return;
    }
    if (RoadProjection* projection = context->ProjectedPlayer.Get()) {
        s.projection = engine::Ref<RoadProjection>(*projection);
        // The settings are saved before they are changed, so the restore returns what was there
        // and not a fixed default.
        s.projectionWasEnabled = projection->enabled();
        projection->SetEnabled(false);
    }
    CarController* car = PlayerCar();
    engine::Rigidbody* body = car != nullptr ? car->Rigid.Get() : nullptr;
    if (body != nullptr) {
        s.carBody = engine::Ref<engine::Rigidbody>(*body);
        s.savedInterpolation = body->interpolation();
        s.savedKinematic = body->isKinematic();
        body->SetInterpolation(engine::RigidbodyInterpolation::None);
        body->SetIsKinematic(true);
    }
    // Marks the saved values as valid. Without a context it stays false, and the restore then
    // leaves body and projection alone.
    s.carFrozen = true;
}

void StateRaceReplay::RestoreCarAfterSeek() {
    ReplayStateFields& s = ReplayState();
    // Done whether or not the car was frozen, because the flag is set separately from the freeze.
    if (engine::LevelGenerator* generator = s.seekGenerator.Get()) {
        generator->seek = false;
    }
    s.seekGenerator.Reset();
    if (s.carFrozen) {
        if (engine::Rigidbody* body = s.carBody.Get()) {
            body->SetIsKinematic(s.savedKinematic);
            body->SetInterpolation(s.savedInterpolation);
        }
        if (RoadProjection* projection = s.projection.Get()) {
            projection->SetEnabled(s.projectionWasEnabled);
        }
    }
    s.carBody.Reset();
    s.projection.Reset();
    s.carFrozen = false;
}

// ---- Putting everything at the target -------------------------------------------------------------------

void StateRaceReplay::ApplySeek(float fraction) {
    ReplayStateFields& s = ReplayState();
    GameContext* context = Context();
    CarController* car = PlayerCar();
    if (context == nullptr || car == nullptr || !s.carPlayback) {
        return;
    }
    // Taken before the playback moves the car, since the cameras need the length of the jump.
    const engine::Vector3 before = car->transform().position();
    s.carPlayback->SeekNormalized(fraction, true);
    if (engine::Rigidbody* body = car->Rigid.Get()) {
        // The playback seek has moved the transform; the rigid body must take the same pose or
        // physics would still hold the old one.
        body->SetPosition(car->transform().position());
        body->SetRotation(car->transform().rotation());
    }
    engine::PhysicsWorld::Default().SyncTransforms();
    car->ResetWheelEffects();

    if (RoadProjection* projection = context->ProjectedPlayer.Get()) {
        // The projection was disabled by FreezeCarForSeek, so it is brought up to date by hand
        // here.
        projection->ResetToTarget();
        projection->ForceProject();
    }

    // Read back after the seek, so everything below uses the time the car playback really landed
    // on.
    const float t = s.carPlayback->ElapsedTime();
    if (ReplayCarPlayback* ghost = context->ReplayPlayback.Get()) {
        ghost->SeekTo(t, true);
    }
    if (s.trafficPlayback) {
        s.trafficPlayback->Seek(t);
    }
    if (s.opponentsPlayback) {
        s.opponentsPlayback->AdvanceTo(t, true);
    }
    if (s.soundEvents) {
        s.soundEvents->Seek(t);
    }
    if (CamManager* cameras = context->CamManager.Get()) {
        cameras->OnCarWarped(car->transform().position() - before);
    }
    // Sends the new position at once instead of waiting for the loop's next period.
    PublishProgress();
}

}  // namespace zephrin
