#pragma once

// Shared by the controller's files only.

#include "data/gamedata/TrafficRecords.h"
#include "engine/level/SplineSample.h"
#include "engine/pool/KeyedPool.h"
#include "engine/scene/Ref.h"
#include "world/traffic/TrafficLanesCounter.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace engine {
class LevelGenerator;
class LevelSegment;
}  // namespace engine

namespace zephrin {

class GameContext;
class TrafficLaneRunner;

namespace traffic_detail {

/// The handler ids a live vehicle carries for the controller.
struct RunnerHooks {
    int32_t changedSegment = 0;
    int32_t freed = 0;
    /// The vehicle's object id, the key of its sparks.
    int32_t objectId = 0;
};

struct ControllerState {
    GameContext* context = nullptr;
    std::shared_ptr<TrafficData> traffic;
    int32_t lastHandledSegment = -1;
    std::map<int32_t, engine::Ref<engine::LevelSegment>> segments;
    engine::KeyedPool<std::string, engine::Ref<TrafficLaneRunner>> pool;
    std::map<int32_t, TrafficLanesCounter> forwardCounters;
    std::map<int32_t, TrafficLanesCounter> reversedCounters;
    /// By instance id, so iteration order is creation order.
    std::map<int32_t, engine::Ref<TrafficLaneRunner>> liveRunners;
    std::map<int32_t, RunnerHooks> hooks;
    std::map<int32_t, engine::Ref<TrafficLaneRunner>> replayRunners;
    bool suspended = false;
    engine::SplineSample sample;
    int32_t randomMin = 0;
    int32_t randomMax = 0;
    std::deque<TrafficLanesCounter> counterPool;
    std::vector<float> laneOffsets;
    std::vector<float> passingLanes;
    std::vector<float> oncomingLanes;
    int32_t trafficSpeed = 0;
    std::set<std::string> warmedNames;
    bool trafficActive = false;

    engine::Ref<engine::LevelGenerator> eventsGenerator;
    int32_t addedId = 0;
    int32_t removedId = 0;
    int32_t enteredId = 0;
    bool loadingSubscribed = false;
};

ControllerState& State();

bool HasSegments(const ControllerState& state);
/// Generator events (added, removed, entered) on the context's generator; adding twice is harmless.
void AddGeneratorEvents();
void RemoveGeneratorEvents();
void SubscribeRace();
void UnsubscribeRace();

void BuildLaneOffsets();
void WarmUpPool();
void SegmentAdded(engine::LevelSegment& segment);
void SegmentRemoved(engine::LevelSegment& segment);
void SegmentEntered(engine::LevelSegment& segment);
void SegmentHandler(int32_t index, int32_t shift);

void RunnerChangedSegment(engine::LevelSegment* entered, engine::LevelSegment* left, TrafficLaneRunner& runner);
void RunnerFree(TrafficLaneRunner& runner);
void AttachRunner(TrafficLaneRunner& runner);
void DetachRunner(TrafficLaneRunner& runner);
/// Parks a freed vehicle in its template's queue, or destroys it when it cannot be pooled.
void PoolOrDestroy(TrafficLaneRunner& runner);
/// A new vehicle of the template with the shared skid marks; null when the template is unknown.
TrafficLaneRunner* InstantiateTemplate(const std::string& name, bool atSample);

void Reset();
void FreeAllRunners();
void DestroyAllRunners();
void DestroyPool();
void ClearTraffic();

}  // namespace traffic_detail
}  // namespace zephrin
