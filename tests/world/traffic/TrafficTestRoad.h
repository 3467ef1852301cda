/*
 * Sets up a straight road, vehicle templates and an initialised traffic controller, so that tests
 * can load a ride and inspect the vehicles it puts on the road. Lane and Traffic1 make the ride's
 * traffic data, which LoadFreeRide stores in the context before it announces the loading state and
 * builds the road. Tests then look at the result through Live and LiveOn, or put a player car on a
 * segment with PlacePlayer. The controller, the message router and the sparks keep static state,
 * so the fixture resets all three in its constructor and destructor. The context must be filled
 * before the controller is initialised, and a road must be built before a segment is looked up.
 */
#pragma once

#include "car/CarController.h"
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "data/gamedata/LevelRecords.h"
#include "data/gamedata/TrafficRecords.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/level/LevelGenerator.h"
#include "engine/level/LevelSegment.h"
#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tests/world/traffic/TrafficRunnerTestRoad.h"
#include "world/roads/RoadProjection.h"
#include "world/traffic/TrafficCollisionSparks.h"
#include "world/traffic/TrafficController.h"
#include "world/traffic/TrafficLaneRunner.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zephrin::testing {

inline std::shared_ptr<TrafficLaneData> Lane(int32_t speed, std::vector<float> percents, std::vector<std::string> names) {
    auto lane = std::make_shared<TrafficLaneData>();
    lane->Speed = speed;
    lane->StartPercent = std::move(percents);
    lane->TemplateName = std::move(names);
    return lane;
}

/// One segment configuration of the given lanes; lane k drives at offset k of the level's lists.
inline std::shared_ptr<TrafficData> Traffic1(std::vector<std::shared_ptr<TrafficLaneData>> lanes, int32_t shift = 1,
                                             int32_t startIndex = 0) {
    // The result holds exactly one segment configuration, whatever shift and start index are
    // given; tests that need more have to add to Segments themselves.
    auto segment = std::make_shared<TrafficSegmentData>();
    segment->Lanes = std::move(lanes);
    auto traffic = std::make_shared<TrafficData>();
    traffic->SegmentShift = shift;
    traffic->StartSegmentIndex = startIndex;
    traffic->Segments = {segment};
    return traffic;
}

/// A straight road of 50 m segments (none dropped behind), four traffic templates, and the traffic
/// controller initialised on the context. Static state is wiped before and after.
class TrafficTestRoad : public ::testing::Test {
protected:
    TrafficTestRoad() {
        // Resets come first, so that nothing an earlier test left behind can react to the objects
        // created below.
        DataRouter::ResetForTests();
        TrafficController::ResetForTests();
        TrafficCollisionSparks::ResetForTests();
        host = &engine::GameObject::Create("Host").AddComponent<engine::CallRecorder>("Host", false);
        context.TaskHost = engine::Ref<engine::Component>(host);
        context.RaceSettings = std::make_shared<RaceSettings>();
        // With both ends of the range at zero, a value drawn from it can only be zero, and tests
        // can compare vehicles with the plain lane offsets.
        context.RaceSettings->traffic.laneOffsetOffsetMin = 0.0f;
        context.RaceSettings->traffic.laneOffsetOffsetMax = 0.0f;
        context.MenuSettings = std::make_shared<MenuSettings>();
        // The map key and prefabName are the same string, so the names given to Lane have to be
        // among these four to find a template.
        for (const char* name : {"Sedan", "Hatch", "Van", "Truck"}) {
            engine::GameObject& vehicle = engine::GameObject::CreateTemplate(name);
            auto& runner = vehicle.AddComponent<TrafficLaneRunner>();
            runner.prefabName = name;
            context.TrafficTemplates[name] = engine::Ref<TrafficLaneRunner>(runner);
        }
        generator = &CreateStraightRoad(8);
        generator->buildsPerFrame = 4;
        context.LevelGenerator = engine::Ref<engine::LevelGenerator>(generator);
        // Started only now, because the context passed in must already hold the settings, the
        // templates and the generator. The frames after it give the task time to get through its
        // waits before the test body starts.
        host->StartTask(TrafficController::Initialize(context));
        world.Frame(11);
    }
    ~TrafficTestRoad() override {
        DataRouter::ResetForTests();
        TrafficController::ResetForTests();
        TrafficCollisionSparks::ResetForTests();
    }

    // The payload is a plain zero, so whatever a subscriber needs to know about the ride must be
    // in the context before the message goes out.
    static void Send(DataType key) { DataRouter::Publish(key, int32_t{0}); }

    /// A free ride on `traffic` with that count range and speed, loaded, its road built.
    void LoadFreeRide(std::shared_ptr<TrafficData> traffic, int32_t min, int32_t max, int32_t speed = 17) {
        auto level = std::make_shared<FreeRideData>();
        level->Traffic = std::move(traffic);
        level->TrafficRandomMin = min;
        level->TrafficRandomMax = max;
        level->TrafficSpeed = speed;
        // The signs put oncoming and passing lanes on opposite sides of the centre line; together
        // the two lists give three offsets.
        level->OncomingLanesOffsets = {-1.8f};
        level->PassingLanesOffsets = {1.8f, 5.4f};
        context.RaceType = RaceType::FreeRide;
        context.SelectedFreeRideData = level;
        // The race type and the level are set above, before this message, and the road is built
        // after it, so segments appear when the ride is already known.
        Send(DataType::StateRaceLoading_Activated);
        BuildRoad();
    }

    // Steps the world until the generator reports ready. The limit of 100 frames turns a stalled
    // build into a failed assertion instead of an endless loop. The assertion leaves only this
    // function, so the caller still goes on.
    void BuildRoad() {
        generator->StartGeneration();
        for (int i = 0; i < 100 && !generator->ready(); ++i) {
            world.Frame();
        }
        ASSERT_TRUE(generator->ready());
    }

    /// Announces every live segment again, as a road rebuilt after a restart, an exit or a replay would.
    void ReannounceSegments() const {
        // The same segment objects are raised a second time, without any being built or removed,
        // so subscribers meet segments they may already have handled.
        for (engine::LevelSegment* segment : generator->segments()) {
            generator->onSegmentAdded.Raise(*segment);
        }
    }

    /// The live segment of that running index.
    engine::LevelSegment& Segment(int32_t index) const {
        // Searches by running index, which need not equal the position in the list. A missing
        // index throws, so the test fails here with the number in the message and not later on a
        // bad reference.
        for (engine::LevelSegment* segment : generator->segments()) {
            if (segment->index() == index) {
                return *segment;
            }
        }
        throw std::out_of_range("no segment " + std::to_string(index));
    }

    static std::vector<TrafficLaneRunner*> Live() {
        // The controller fills a list of references, and the raw pointers taken from it are good
        // only while those vehicles exist; fetch the list again after frames that may remove some.
        std::vector<engine::Ref<TrafficLaneRunner>> runners;
        TrafficController::GetActiveRunners(runners);
        std::vector<TrafficLaneRunner*> live;
        for (auto& runner : runners) {
            live.push_back(runner.Get());
        }
        return live;
    }

    /// Live vehicles whose start segment is that one.
    static std::vector<TrafficLaneRunner*> LiveOn(const engine::LevelSegment& segment) {
        std::vector<TrafficLaneRunner*> on;
        for (TrafficLaneRunner* runner : Live()) {
            // Compares the segment a vehicle started on by address, so one that has since driven
            // onto the next segment still counts here.
            if (runner->startSegment() == &segment) {
                on.push_back(runner);
            }
        }
        return on;
    }

    /// The player car with its road projection, standing on the road `metres` from its start.
    /// Mind that its car controller drives nothing here: the body is kinematic.
    CarController& PlacePlayer(float metres) {
        // The car is created on the first call only; later calls move the same one, so references
        // to it stay good.
        if (player == nullptr) {
            engine::GameObject& object = engine::GameObject::Create("PlayerCar");
            auto& body = object.AddComponent<engine::Rigidbody>();
            body.SetUseGravity(false);
            body.SetIsKinematic(true);
            player = &object.AddComponent<CarController>();
            player->Rigid = engine::Ref<engine::Rigidbody>(body);
            projection = &object.AddComponent<RoadProjection>();
            projection->levelGenerator = engine::Ref<engine::LevelGenerator>(generator);
            context.PlayerCar = engine::Ref<CarController>(player);
            context.ProjectedPlayer = engine::Ref<RoadProjection>(projection);
        }
        // Segments are 50 m long: 120 m gives index 2, and (120 - 100) / 50 = 0.4 of the way along
        // it. The segment must be live, or the lookup throws.
        const auto index = static_cast<int32_t>(metres / 50.0f);
        const engine::Vector3 position = Segment(index).Evaluate((metres - 50.0f * static_cast<float>(index)) / 50.0f).position;
        // Transform and body are both moved so that they agree without a physics step. The
        // projection is refreshed last because it has to work from the new position, and tests may
        // read it before the next frame.
        player->transform().SetPosition(position);
        player->Rigid->SetPosition(position);
        projection->ForceProject();
        return *player;
    }

    // Members are built in order of declaration and destroyed in reverse, so the world exists
    // before the constructor creates objects in it and outlasts the resets in the destructor.
    engine::TestWorld world;
    GameContext context;
    engine::CallRecorder* host = nullptr;
    engine::LevelGenerator* generator = nullptr;
    CarController* player = nullptr;
    RoadProjection* projection = nullptr;
};

}  // namespace zephrin::testing
