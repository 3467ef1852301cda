/*
 * Takes vehicles out of traffic and keeps the per-segment counts true while they drive. Hooks
 * attached to a vehicle send its segment changes to the counter of its direction and its free to
 * RunnerFree, which removes it from the live set and pools or destroys it. That happens only while
 * a traffic record is set; without one, RunnerFree just detaches and the caller must destroy the
 * vehicle. The replay functions swap live traffic for puppets taken from the same pool. Live
 * vehicles and their hooks are keyed by the vehicle's instance id.
 */
#include "world/traffic/TrafficController.h"

#include "car/CarController.h"
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "engine/level/LevelSegment.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "world/roads/RoadProjection.h"
#include "world/traffic/TrafficCollisionSparks.h"
#include "world/traffic/TrafficControllerState.h"
#include "world/traffic/TrafficLaneRunner.h"

#include <exception>
#include <string>

namespace zephrin::traffic_detail {

namespace {

/// Squared distance from the player car beyond which a crashed vehicle ahead may be cleared (150 m).
constexpr float kDespawnSqrDistance = 22500.0f;

// A vehicle can still be alive while its object is already marked for destruction; both tests are
// needed so that it is not lent out or destroyed a second time.
bool Usable(const engine::Ref<TrafficLaneRunner>& runner) {
    return runner.alive() && !runner->gameObject().destroyPending();
}

// Releasing a vehicle erases it from the map being walked, which would invalidate the iterator, so
// callers loop over this copy.
std::vector<engine::Ref<TrafficLaneRunner>> Snapshot(const std::map<int32_t, engine::Ref<TrafficLaneRunner>>& set) {
    std::vector<engine::Ref<TrafficLaneRunner>> runners;
    runners.reserve(set.size());
    for (const auto& [id, runner] : set) {
        runners.push_back(runner);
    }
    return runners;
}

// Moves one vehicle from the counter of the segment it left to that of the segment it entered.
// Either pointer may be null, and then only the other half runs. Going from segment 7 to 8 on lane
// 2 adds one to lane 2 of counter 8 and takes one from lane 2 of counter 7.
void CountChange(std::map<int32_t, TrafficLanesCounter>& counters, engine::LevelSegment* entered,
                 engine::LevelSegment* left, const TrafficLaneRunner& runner, std::string_view operation) {
    ControllerState& state = State();
    if (entered != nullptr) {
        auto counter = counters.find(entered->index());
        // The first vehicle on a segment claims a counter from the front of the pool. If none is
        // left, the error is logged and the vehicle goes uncounted there.
        if (counter == counters.end() && !state.counterPool.empty()) {
            counter = counters.emplace(entered->index(), std::move(state.counterPool.front())).first;
            state.counterPool.pop_front();
        }
        if (counter == counters.end()) {
            engine::Log::Error(std::string(operation) + ": entered " + entered->name());
        } else {
            // Both entry and exit use startLane, so the two cancel out as long as it does not
            // change on the way.
            counter->second.Entered(runner.startLane);
        }
    }
    if (left != nullptr) {
        auto counter = counters.find(left->index());
        if (counter != counters.end()) {
            counter->second.Exited(runner.startLane);
            // An emptied counter must leave the map, because SegmentHandler takes its mere
            // presence as a sign that the direction is filled. It is reset first so that its next
            // segment starts at zero.
            if (counter->second.Total() <= 0) {
                counter->second.Reset();
                state.counterPool.push_back(std::move(counter->second));
                counters.erase(counter);
            }
        }
    }
}

/// Frees one vehicle, whatever its own free does: afterwards it is out of the live set. A vehicle
/// that its free left driving is taken out of the traffic by force.
void FreeOne(const engine::Ref<TrafficLaneRunner>& runner, int32_t id) {
    ControllerState& state = State();
    if (Usable(runner)) {
        try {
            runner->Free();
        } catch (const std::exception& error) {
            engine::Log::Error(std::string("TrafficController.FreeAllRunners: ") + error.what());
        }
    }
    // RunnerFree erases the id when a free goes through with a record set. Still finding it here
    // means that the free failed, never reached RunnerFree or had no record.
    if (state.liveRunners.erase(id) == 0) {
        return;  // freed and pooled as usual
    }
    // The object id was stored in the hooks, so the sparks can be released even when the vehicle
    // itself no longer exists.
    if (auto hooks = state.hooks.find(id); hooks != state.hooks.end()) {
        TrafficCollisionSparks::ReleaseVehicle(hooks->second.objectId);
        state.hooks.erase(hooks);
    }
    if (!Usable(runner)) {
        return;
    }
    DetachRunner(*runner);
    if (runner->gameObject().activeSelf()) {
        engine::Log::Error("TrafficController.FreeAllRunners: runner was not freed.");
        runner->gameObject().SetActive(false);
    }
    engine::Destroy(runner->gameObject());
}

}  // namespace

// Detaches first, so a vehicle attached twice does not report each event twice.
void AttachRunner(TrafficLaneRunner& runner) {
    DetachRunner(runner);
    RunnerHooks hooks;
    hooks.changedSegment = runner.onChangedSegment.Add(
        [](engine::LevelSegment* entered, engine::LevelSegment* left, TrafficLaneRunner& changed) {
            RunnerChangedSegment(entered, left, changed);
        });
    hooks.freed = runner.onFree.Add([](TrafficLaneRunner& freed) { RunnerFree(freed); });
    // A single slot that returns an answer, unlike the two events above, which hand back ids for
    // removal.
    runner.onCollision = [](TrafficLaneRunner& hit) { return TrafficController::CanDespawnAfterCollision(hit); };
    // Sparks are keyed by the game object's id, which is kept apart from the runner's own id used
    // as the map key.
    hooks.objectId = runner.gameObject().GetInstanceID();
    State().hooks[runner.GetInstanceID()] = hooks;
}

// Does nothing for a vehicle without hooks, so it may be called repeatedly. RunnerFree calls it
// from inside onFree, so that event has to allow a handler to remove itself during the call.
void DetachRunner(TrafficLaneRunner& runner) {
    ControllerState& state = State();
    auto found = state.hooks.find(runner.GetInstanceID());
    if (found == state.hooks.end()) {
        return;
    }
    runner.onChangedSegment.Remove(found->second.changedSegment);
    runner.onFree.Remove(found->second.freed);
    runner.onCollision = nullptr;
    state.hooks.erase(found);
}

void RunnerChangedSegment(engine::LevelSegment* entered, engine::LevelSegment* left, TrafficLaneRunner& runner) {
    ControllerState& state = State();
    // Zero counts as forward, the same split as in SpawnSegmentLanes. If the sign changed between
    // entry and exit, the exit would go to the other direction's table.
    if (runner.followSpeed >= 0.0f) {
        CountChange(state.forwardCounters, entered, left, runner, "TrafficController.RunnerForwardChangedSegment");
    } else {
        CountChange(state.reversedCounters, entered, left, runner, "TrafficController.RunnerReversedChangedSegment");
    }
}

void RunnerFree(TrafficLaneRunner& runner) {
    DetachRunner(runner);
    ControllerState& state = State();
    if (!state.traffic) {
        return;  // the caller destroys it
    }
    const int32_t id = runner.GetInstanceID();
    // A vehicle missing from the live set is only logged; it is still announced and pooled below.
    if (state.liveRunners.erase(id) == 0) {
        engine::Log::Error("TrafficController.RunnerFree: runner is not active.");
    }
    // Its sparks go back to their pool with it; a pooled vehicle shows none.
    TrafficCollisionSparks::ReleaseVehicle(runner.gameObject().GetInstanceID());
    // Sent before the vehicle is pooled or marked for destruction.
    DataRouter::Publish(DataType::RaceTrafficLaneRunnerDeactivated, engine::Ref<engine::Transform>(runner.transform()));
    PoolOrDestroy(runner);
}

void PoolOrDestroy(TrafficLaneRunner& runner) {
    if (runner.CanBePooled()) {
        // The template name is the queue's key, so prefabName has to be set before a vehicle gets
        // here.
        State().pool.Put(runner.prefabName, engine::Ref<TrafficLaneRunner>(runner));
    } else {
        engine::Destroy(runner.gameObject());
    }
}

// Forgets segments and counts but leaves the vehicles alone. Afterwards SegmentHandler finds no
// segment until SegmentAdded reports new ones.
void Reset() {
    ControllerState& state = State();
    state.segments.clear();
    // Segment indices compare above -1, so a road that starts again from 0 is handled again.
    state.lastHandledSegment = -1;
    for (auto* counters : {&state.forwardCounters, &state.reversedCounters}) {
        for (auto& [index, counter] : *counters) {
            counter.Reset();
            // Counters are moved back before the map is cleared; otherwise the pool would shrink
            // with every reset.
            state.counterPool.push_back(std::move(counter));
        }
        counters->clear();
    }
    for (TrafficLanesCounter& counter : state.counterPool) {
        counter.Reset();
    }
}

// A snapshot, so that a vehicle whose free goes wrong can neither hold the loop forever nor end it
// early: every vehicle leaves the live set.
void FreeAllRunners() {
    // The id is copied beside the Ref, because a vehicle that is already gone could not be asked
    // for it.
    std::vector<std::pair<int32_t, engine::Ref<TrafficLaneRunner>>> live(State().liveRunners.begin(),
                                                                         State().liveRunners.end());
    for (const auto& [id, runner] : live) {
        FreeOne(runner, id);
    }
}

// Its callers run it without a traffic record, so RunnerFree does not pool a vehicle that is about
// to be destroyed here.
void DestroyAllRunners() {
    ControllerState& state = State();
    for (engine::Ref<TrafficLaneRunner>& runner : Snapshot(state.liveRunners)) {
        if (!Usable(runner)) {
            continue;
        }
        try {
            runner->Free();
        } catch (const std::exception& error) {
            engine::Log::Error(std::string("TrafficController.DestroyAllRunners: ") + error.what());
        }
        // Has an effect only when Free threw before its own detach; otherwise the hooks are
        // already gone.
        DetachRunner(*runner);
        TrafficCollisionSparks::ReleaseVehicle(runner->gameObject().GetInstanceID());
        if (Usable(runner)) {
            engine::Destroy(runner->gameObject());
        }
    }
    // Without a record RunnerFree leaves the entries in place, so the whole set is emptied here.
    state.liveRunners.clear();
    state.hooks.clear();
}

void DestroyPool() {
    State().pool.Clear([](engine::Ref<TrafficLaneRunner>& runner) {
        if (Usable(runner)) {
            engine::Destroy(runner->gameObject());
        }
    });
}

void ClearTraffic() {
    ControllerState& state = State();
    // Must come before the vehicles are destroyed, or their frees would put them into the pool.
    state.traffic.reset();
    state.laneOffsets.clear();
    DestroyAllRunners();
    DestroyPool();
    Reset();
    UnsubscribeRace();
}

}  // namespace zephrin::traffic_detail

namespace zephrin {

using traffic_detail::ControllerState;
using traffic_detail::State;

// Every doubt, an exception included, answers false, so the vehicle stays on the road.
bool TrafficController::CanDespawnAfterCollision(TrafficLaneRunner& runner) {
    const ControllerState& state = State();
    try {
        const engine::LevelSegment* segment = runner.currentSegment();
        const GameContext* context = state.context;
        if (segment == nullptr || context == nullptr) {
            return false;
        }
        const RoadProjection* projection = context->ProjectedPlayer.Get();
        const engine::LevelSegment* playerSegment = projection ? projection->currentSegment() : nullptr;
        const CarController* car = context->PlayerCar.Get();
        // An equal index also refuses: with the player on segment 5, only vehicles on 6 or later
        // qualify.
        if (playerSegment == nullptr || car == nullptr || playerSegment->index() >= segment->index()) {
            return false;
        }
        const engine::Vector3 apart = runner.transform().position() - car->transform().position();
        // Squares are compared, which saves a root: 160 m gives 25600 and passes, 140 m gives
        // 19600 and does not.
        return apart.sqrMagnitude() >= traffic_detail::kDespawnSqrDistance;
    } catch (const std::exception&) {
        return false;
    }
}

void TrafficController::SuspendForReplay() {
    ControllerState& state = State();
    if (state.suspended) {
        return;
    }
    state.suspended = true;
    traffic_detail::UnsubscribeRace();
    // With a record the vehicles can go to the pool, where the replay can borrow them. Without one
    // RunnerFree does not pool, so they are destroyed.
    if (state.traffic) {
        traffic_detail::FreeAllRunners();
    } else {
        traffic_detail::DestroyAllRunners();
    }
    traffic_detail::Reset();
}

void TrafficController::ResumeAfterReplay() {
    ControllerState& state = State();
    if (!state.suspended) {
        return;
    }
    for (engine::Ref<TrafficLaneRunner>& runner : traffic_detail::Snapshot(state.replayRunners)) {
        ReleaseReplayRunner(runner.Get());
    }
    // Entries whose vehicle has gone give a null pointer, which ReleaseReplayRunner ignores, so
    // they are dropped here.
    state.replayRunners.clear();
    state.suspended = false;
    if (traffic_detail::HasSegments(state) && state.randomMax > 0) {
        traffic_detail::SubscribeRace();
    }
}

// A puppet gets no hooks and does not join the live set, so it is neither counted on segments nor
// touched by FreeAllRunners.
TrafficLaneRunner* TrafficController::AcquireReplayRunner(const std::string& templateName) {
    ControllerState& state = State();
    TrafficLaneRunner* runner = nullptr;
    if (auto pooled = state.pool.Take(templateName, traffic_detail::Usable)) {
        runner = pooled->Get();
    } else {
        runner = traffic_detail::InstantiateTemplate(templateName, false);
    }
    if (runner == nullptr) {
        engine::Log::Warning("Traffic replay prefab not found: " + templateName);
        return nullptr;
    }
    // Lets PoolOrDestroy return a newly made copy to the right template's queue later.
    runner->prefabName = templateName;
    runner->gameObject().SetActive(true);
    runner->FreezeForReplay();
    state.replayRunners[runner->GetInstanceID()] = engine::Ref<TrafficLaneRunner>(runner);
    return runner;
}

void TrafficController::ReleaseReplayRunner(TrafficLaneRunner* runner) {
    if (runner == nullptr) {
        return;
    }
    State().replayRunners.erase(runner->GetInstanceID());
    runner->UnfreezeFromReplay();
    // Pooled vehicles wait inactive; SpawnOne and AcquireReplayRunner switch them on again.
    runner->gameObject().SetActive(false);
    traffic_detail::PoolOrDestroy(*runner);
}

}  // namespace zephrin
