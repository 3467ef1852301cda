/*
 * Fills the road with vehicles as the player advances. The level generator's events keep a map of
 * existing segments, and entering one leads through SegmentHandler to a randomly picked
 * configuration whose lanes are filled on a segment further ahead. Each vehicle comes from the
 * pool or is copied from its template, then set up, hooked and activated. Race messages drive the
 * same path for the intro and clear it on restart, end and exit. Lane offsets and the warmed pool
 * have to be ready before the events are hooked.
 */
#include "world/traffic/TrafficController.h"

#include "car/CarController.h"
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "core/utils/MiscUtils.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/level/LevelGenerator.h"
#include "engine/level/LevelSegment.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "world/traffic/TrafficControllerState.h"
#include "world/traffic/TrafficLaneRunner.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace zephrin::traffic_detail {

namespace {

// Fills segment 1 itself, with no shift and without the StartSegmentIndex test. It also marks 1 as
// handled, so driving into segment 1 afterwards spawns nothing more.
void RaceIntroActivated() { SegmentHandler(1, 0); }

void RaceRestartActivated() {
    // With the counters already gone, a freed vehicle that reports leaving its segment finds no
    // counter and changes nothing.
    Reset();
    FreeAllRunners();
}

void RaceExitingActivated() {
    FreeAllRunners();
    Reset();
    // Takes the generator hooks off along with the race messages, which is why they are added
    // again afterwards.
    UnsubscribeRace();
    // The menu road that follows keeps spawning with the race's configuration.
    AddGeneratorEvents();
}

// At race end only segments and counts are forgotten; the vehicles on the road keep driving.
void ResetHandler() { Reset(); }

// Points into the context's race settings, or is null without them; callers must handle null and
// not keep the pointer.
const Traffic* TrafficSettings() {
    const GameContext* context = State().context;
    return context && context->RaceSettings ? &context->RaceSettings->traffic : nullptr;
}

// Drawn anew for each vehicle, so those sharing a lane do not all follow exactly the same line.
float RandomLaneJitter() {
    const Traffic* settings = TrafficSettings();
    return settings ? engine::Random::Range(settings->laneOffsetOffsetMin, settings->laneOffsetOffsetMax) : 0.0f;
}

/// Places one vehicle of a lane: a pooled one moved to the sample, or a new copy of the template.
void SpawnOne(engine::LevelSegment& segment, const std::string& name, float percent, int32_t speed, float offset,
              int32_t lane, bool newAtSample, std::string_view operation) {
    ControllerState& state = State();
    // Fills the shared sample, which both the pooled move and InstantiateTemplate read, so it has
    // to come first.
    segment.Evaluate(percent, state.sample);
    TrafficLaneRunner* runner = nullptr;
    if (auto pooled = state.pool.Take(name, [](const engine::Ref<TrafficLaneRunner>& r) { return r.alive(); })) {
        runner = pooled->Get();
        runner->transform().SetPositionAndRotation(state.sample.position, state.sample.rotation());
    } else {
        runner = InstantiateTemplate(name, newAtSample);
        if (runner == nullptr) {
            engine::Log::Error(std::string(operation) + ": prefab not found " + name);
            return;
        }
    }
    const Traffic* settings = TrafficSettings();
    // Without race settings a default Traffic is passed, so Setup always has a value to work with.
    runner->Setup(segment, percent, speed, name, settings ? *settings : Traffic{}, offset, lane, RandomLaneJitter());
    // The hooks must be on before activation, or segment changes that follow it would miss the
    // counters.
    AttachRunner(*runner);
    runner->gameObject().SetActive(true);
    // Emplace keeps the existing entry when the id is already present; the clash is only logged.
    if (!state.liveRunners.emplace(runner->GetInstanceID(), engine::Ref<TrafficLaneRunner>(runner)).second) {
        engine::Log::Error("TrafficController.SpawnLaneAll: duplicate runner.");
    }
}

// Spawns every listed vehicle, pairing names and start positions by index, with no thinning by
// player speed.
void SpawnLaneAll(engine::LevelSegment& segment, const TrafficLaneData& lane, int32_t speed, float offset,
                  int32_t k) {
    // The shorter list decides: three names with two start positions give two vehicles.
    const std::size_t count = std::min(lane.TemplateName.size(), lane.StartPercent.size());
    for (std::size_t i = 0; i < count; ++i) {
        SpawnOne(segment, lane.TemplateName[i], lane.StartPercent[i], speed, offset, k, false,
                 "TrafficController.SpawnLaneAll");
    }
}

// Draws how many vehicles the lane gets, then picks that many names and start positions
// independently of each other.
void SpawnLaneRandom(engine::LevelSegment& segment, const TrafficLaneData& lane, int32_t speed, float offset,
                     int32_t k) {
    const ControllerState& state = State();
    // An inverted range leaves the lane empty instead of being swapped.
    if (state.randomMax < state.randomMin) {
        engine::Log::Error("TrafficController.SpawnLaneRandom: lane.RandomMin > lane.RandomMax");
        return;
    }
    const auto names = static_cast<int32_t>(lane.TemplateName.size());
    const auto percents = static_cast<int32_t>(lane.StartPercent.size());
    // The upper end of the integer Range is exclusive, so one is added to let randomMax itself be
    // drawn.
    int32_t n = engine::Random::Range(state.randomMin, state.randomMax + 1);
    // For a range of -2 to 3 and a lane with two names and four positions, a draw of 3 becomes 2
    // and a draw of -1 becomes 0. Distinct picks below would be impossible beyond the shorter
    // list.
    n = std::clamp(n, 0, std::min(names, percents));
    n = TrafficController::ScaleCountByPlayerSpeed(n);
    if (n <= 0) {
        return;
    }
    std::vector<int32_t> nameIndices;
    std::vector<int32_t> percentIndices;
    MiscUtils::PickDistinctRandomIndices(nameIndices, n, names);
    // Distinct indices keep two vehicles of one batch from using the same start entry.
    MiscUtils::PickDistinctRandomIndices(percentIndices, n, percents);
    for (int32_t j = 0; j < n; ++j) {
        SpawnOne(segment, lane.TemplateName[static_cast<std::size_t>(nameIndices[static_cast<std::size_t>(j)])],
                 lane.StartPercent[static_cast<std::size_t>(percentIndices[static_cast<std::size_t>(j)])], speed,
                 offset, k, true, "TrafficController.SpawnLaneRandom");
    }
}

void SpawnSegmentLanes(const TrafficSegmentData& configuration, engine::LevelSegment& segment, bool forwardFull,
                       bool reversedFull) {
    const ControllerState& state = State();
    // The index k ties a lane to its offset and its counter slot, so a null lane is skipped but
    // still uses up its number.
    for (std::size_t k = 0; k < configuration.Lanes.size(); ++k) {
        const TrafficLaneData* lane = configuration.Lanes[k].get();
        if (lane == nullptr) {
            continue;
        }
        // Only the sign of the lane's speed matters; the size comes from the state. With 20 in
        // force, a lane of -1 drives at -20; with -20 in force, it drives at 20.
        const int32_t speed = lane->Speed < 0 ? -state.trafficSpeed : state.trafficSpeed;
        // Tested per lane, so a segment that already has forward traffic can still receive its
        // reversed lanes.
        if ((speed < 0 && reversedFull) || (speed >= 0 && forwardFull)) {
            continue;
        }
        // A lane beyond the level's offsets drives on the road's centre line.
        const float offset = k < state.laneOffsets.size() ? state.laneOffsets[k] : 0.0f;
        const auto laneIndex = static_cast<int32_t>(k);
        // No positive maximum means that no random count applies, and the lane's full list is
        // used.
        if (state.randomMax <= 0) {
            SpawnLaneAll(segment, *lane, speed, offset, laneIndex);
        } else {
            SpawnLaneRandom(segment, *lane, speed, offset, laneIndex);
        }
    }
}

}  // namespace

// Returns an inactive copy, or null without a context or template. Nothing here records it, so the
// caller has to pool it or add it to a set.
TrafficLaneRunner* InstantiateTemplate(const std::string& name, bool atSample) {
    ControllerState& state = State();
    if (state.context == nullptr) {
        return nullptr;
    }
    auto found = state.context->TrafficTemplates.find(name);
    if (found == state.context->TrafficTemplates.end() || !found->second) {
        return nullptr;
    }
    // Asking for the sample requires that the caller has evaluated it just before; otherwise the
    // copy appears at the origin.
    const engine::Vector3 position = atSample ? state.sample.position : engine::Vector3::zero;
    const engine::Quaternion rotation = atSample ? state.sample.rotation() : engine::Quaternion::identity;
    TrafficLaneRunner& runner = engine::Instantiate(*found->second, position, rotation);
    runner.skidmarks = state.context->Skidmarks;
    // A generator already set on the template is left alone.
    if (!runner.generator) {
        runner.generator = state.context->LevelGenerator;
    }
    // Vehicles are configured while inactive, then switched on.
    runner.gameObject().SetActive(false);
    return &runner;
}

void AddGeneratorEvents() {
    ControllerState& state = State();
    engine::LevelGenerator* generator = state.context ? state.context->LevelGenerator.Get() : nullptr;
    // An id of 0 means not hooked. Calling again for the same generator changes nothing, while a
    // different one causes the old hooks to be removed first.
    if (generator == nullptr || (state.eventsGenerator.Get() == generator && state.addedId != 0)) {
        return;
    }
    RemoveGeneratorEvents();
    state.eventsGenerator = engine::Ref<engine::LevelGenerator>(generator);
    state.addedId = generator->onSegmentAdded.Add([](engine::LevelSegment& segment) { SegmentAdded(segment); });
    state.removedId = generator->onSegmentRemoved.Add([](engine::LevelSegment& segment) { SegmentRemoved(segment); });
    state.enteredId = generator->onSegmentEntered.Add([](engine::LevelSegment& segment) { SegmentEntered(segment); });
}

void RemoveGeneratorEvents() {
    ControllerState& state = State();
    // The Ref gives null once the generator is gone; then there is nothing to remove and only the
    // ids are cleared.
    if (engine::LevelGenerator* generator = state.eventsGenerator.Get()) {
        generator->onSegmentAdded.Remove(state.addedId);
        generator->onSegmentRemoved.Remove(state.removedId);
        generator->onSegmentEntered.Remove(state.enteredId);
    }
    state.eventsGenerator.Reset();
    state.addedId = state.removedId = state.enteredId = 0;
}

// Has to list the same four handlers as UnsubscribeRace, or one of them would go on firing after
// the race.
void SubscribeRace() {
    DataRouter::Subscribe(DataType::StateRaceExiting_Activated, ObserverCallback::Bind<&RaceExitingActivated>());
    DataRouter::Subscribe(DataType::StateRaceEnd_Activated, ObserverCallback::Bind<&ResetHandler>());
    DataRouter::Subscribe(DataType::StateRaceRestart_Activated, ObserverCallback::Bind<&RaceRestartActivated>());
    DataRouter::Subscribe(DataType::StateRaceIntro_Activated, ObserverCallback::Bind<&RaceIntroActivated>());
    AddGeneratorEvents();
}

// RaceExitingActivated calls this while its own message is being delivered, so the router has to
// allow unsubscribing from within a handler.
void UnsubscribeRace() {
    DataRouter::Unsubscribe(DataType::StateRaceExiting_Activated, ObserverCallback::Bind<&RaceExitingActivated>());
    DataRouter::Unsubscribe(DataType::StateRaceEnd_Activated, ObserverCallback::Bind<&ResetHandler>());
    DataRouter::Unsubscribe(DataType::StateRaceRestart_Activated, ObserverCallback::Bind<&RaceRestartActivated>());
    DataRouter::Unsubscribe(DataType::StateRaceIntro_Activated, ObserverCallback::Bind<&RaceIntroActivated>());
    RemoveGeneratorEvents();
}

// Oncoming lanes come first, so the lanes in the record must follow that order. With oncoming -6
// and -2 and passing 2 and 6, lane 2 gets offset 2.
void BuildLaneOffsets() {
    ControllerState& state = State();
    state.laneOffsets.insert(state.laneOffsets.end(), state.oncomingLanes.begin(), state.oncomingLanes.end());
    state.laneOffsets.insert(state.laneOffsets.end(), state.passingLanes.begin(), state.passingLanes.end());
}

// Makes one idle vehicle per distinct template ahead of time, so the first spawns need fewer new
// copies. Needs a traffic record, which callers check through HasSegments.
void WarmUpPool() {
    ControllerState& state = State();
    state.warmedNames.clear();
    const auto& configurations = state.traffic->Segments;
    // Only the first two configurations are warmed; templates found only in later ones are copied
    // when first needed.
    const std::size_t warmed = std::min<std::size_t>(configurations.size(), 2);
    for (std::size_t c = 0; c < warmed; ++c) {
        if (!configurations[c]) {
            continue;
        }
        for (const auto& lane : configurations[c]->Lanes) {
            for (const std::string& name : lane ? lane->TemplateName : TextList{}) {
                // A name goes into the set before the copy is tried, so a missing template is
                // reported once per warm-up, not once per lane.
                if (!state.warmedNames.insert(name).second) {
                    continue;
                }
                TrafficLaneRunner* runner = InstantiateTemplate(name, false);
                if (runner == nullptr) {
                    engine::Log::Error("TrafficController.WarmUpPool: prefab not found " + name);
                    continue;
                }
                state.pool.Put(name, engine::Ref<TrafficLaneRunner>(runner));
            }
        }
    }
    // All idle counters are prepared with the lane count of the first configuration, or with 0 if
    // that entry is null.
    const TrafficSegmentData* first = configurations.empty() ? nullptr : configurations.front().get();
    const auto laneCount = first ? static_cast<int32_t>(first->Lanes.size()) : 0;
    for (TrafficLanesCounter& counter : state.counterPool) {
        counter.Prepare(laneCount);
    }
}

void SegmentAdded(engine::LevelSegment& segment) {
    // A repeated index keeps the segment stored first and logs the clash.
    if (!State().segments.emplace(segment.index(), engine::Ref<engine::LevelSegment>(segment)).second) {
        engine::Log::Error("TrafficController.SegmentAdded: " + std::to_string(segment.index()));
    }
}

void SegmentRemoved(engine::LevelSegment& segment) { State().segments.erase(segment.index()); }

void SegmentEntered(engine::LevelSegment& segment) {
    const ControllerState& state = State();
    if (!state.traffic) {
        return;
    }
    // Each index is handled once, and only moving forward. With a start index of 2 and a shift of
    // 3, entering segment 2 fills segment 5; entering 2 again does nothing, and entering 3 fills
    // 6.
    if (segment.index() >= state.traffic->StartSegmentIndex && state.lastHandledSegment < segment.index()) {
        SegmentHandler(segment.index(), state.traffic->SegmentShift);
    }
}

void SegmentHandler(int32_t index, int32_t shift) {
    ControllerState& state = State();
    // Set before the search, so a target that is missing or fails is not tried again for this
    // index.
    state.lastHandledSegment = index;
    try {
        auto found = state.segments.find(index + shift);
        if (found == state.segments.end() || !found->second || !HasSegments(state)) {
            return;
        }
        // A counter exists while vehicles of that direction are counted on the segment, and its
        // presence blocks a second batch. If only forward is present, just the reversed lanes are
        // filled.
        const bool forwardFull = state.forwardCounters.contains(found->first);
        const bool reversedFull = state.reversedCounters.contains(found->first);
        if (forwardFull && reversedFull) {
            return;
        }
        const auto& configurations = state.traffic->Segments;
        // The upper bound is exclusive, so the pick is a valid index; HasSegments has already
        // ruled out an empty list.
        const int32_t pick = engine::Random::Range(0, static_cast<int32_t>(configurations.size()));
        const TrafficSegmentData* configuration = configurations[static_cast<std::size_t>(pick)].get();
        if (configuration != nullptr) {
            SpawnSegmentLanes(*configuration, *found->second, forwardFull, reversedFull);
        }
    } catch (const std::exception& error) {
        // Vehicles placed before the exception stay on the road and in the live set.
        engine::Log::Error(std::string("TrafficController.SegmentHandler: ") + error.what());
    }
}

}  // namespace zephrin::traffic_detail

namespace zephrin {

// The count comes back unchanged in endurance races, and when there is no player car, no settings
// or an empty curve. The result is never above the count passed in.
int32_t TrafficController::ScaleCountByPlayerSpeed(int32_t count) {
    const traffic_detail::ControllerState& state = traffic_detail::State();
    if (count <= 0 || state.context == nullptr || state.context->RaceType == RaceType::Endurance) {
        return count;
    }
    const CarController* car = state.context->PlayerCar.Get();
    const Traffic* settings = traffic_detail::TrafficSettings();
    if (car == nullptr || settings == nullptr || settings->spawnDensityByPlayerSpeed.length() == 0) {
        return count;
    }
    float density = settings->spawnDensityByPlayerSpeed.Evaluate(car->speed);
    // Written as a negated test so that NaN becomes 0 along with negative values.
    if (!(density > 0.0f)) {
        density = 0.0f;
    }
    if (density >= 1.0f) {
        return count;
    }
    const float scaled = density * static_cast<float>(count);
    auto whole = static_cast<int32_t>(std::floor(scaled));
    // The fraction is the chance of one more vehicle, which keeps the average right. A count of 3
    // at density 0.5 gives 1.5, so 1 or 2 vehicles with equal chance; simply rounding down would
    // give too few over time.
    if (engine::Random::value() < scaled - static_cast<float>(whole)) {
        ++whole;
    }
    return std::min(whole, count);
}

}  // namespace zephrin
