/*
 * Builds a small map in a test world and drives its controllers without the game's own boot. The
 * constructor clears the static state and the store, fills the context and the event group
 * records, and calls BuildScene, which makes a new container with points, roads and distance
 * tables. A test then calls one of the Start methods, which run the controllers' Initialize tasks
 * on the host over a number of frames, and acts through Pass and the message helpers. The records,
 * player, store and clock outlive a scene, which is what lets Restart imitate closing and
 * reopening the game.
 */
#pragma once

#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "data/gamedata/GlobalMapRecords.h"
#include "data/gamedata/LevelRecords.h"
#include "data/gamedata/PlayerData.h"
#include "data/prefs/CryptoPlayerPrefs.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/camerarig/VirtualCamera.h"
#include "engine/math/Quaternion.h"
#include "engine/platform/FakeBootClock.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "race/globalmap/GlobalMapContainer.h"
#include "race/globalmap/GlobalMapController.h"
#include "race/globalmap/GlobalMapDeliveryController.h"
#include "race/globalmap/GlobalMapEventController.h"
#include "race/globalmap/GlobalMapLineRenderer.h"
#include "race/globalmap/GlobalMapPoint.h"
#include "race/globalmap/GlobalMapRewardController.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace zephrin {

/// A five-point ring map: Point0 - Point1 - Point2 - Point3 - Point4 - Point0, 100 m apart on the
/// ground, each road a line from the lower to the higher index (the last runs Point4 -> Point0).
/// Points 0..2 belong to event group 1, points 3 and 4 to group 2. The player stands on Point0.
class GlobalMapFixture : public ::testing::Test {
protected:
    // The split into groups in BuildScene and the numbers the tests expect assume five points, so
    // changing this means changing them too.
    static constexpr int kPoints = 5;

    // The member initializers below have already made the world, host and clock when this body
    // runs. BuildScene comes last because it reads the context and the group records.
    GlobalMapFixture() {
        ResetStatics();
        CryptoPlayerPrefs::DeleteAll();
        engine::BootClock::SetCurrent(clock);

        context.TaskHost = engine::Ref<engine::Component>(host);
        context.MenuSettings = menu;
        context.PlayerData = player;
        player->SetGlobalMapPointIdCurrent("Point0");
        menu->GlobalMapGoldRewardChancePercent = 0.0f;

        // Ids start at 1 and vector positions at 0: groups[0] is the group with Id 1.
        for (int g = 1; g <= 2; ++g) {
            auto group = std::make_shared<GlobalMapEventGroupData>();
            group->Key = "Group" + std::to_string(g);
            group->Id = g;
            group->Chance = 100;
            // The interval and both durations are in minutes, while the groups store seconds: 10
            // becomes 600 and 5 becomes 300. Equal bounds take chance out of the event's length.
            group->Interval = 10;
            group->DurationMin = 5;
            group->DurationMax = 5;
            group->EventRandom = std::make_shared<GlobalMapEventRandomData>();
            auto level = std::make_shared<TimeRaceData>();
            level->Key = "TR" + std::to_string(g);
            group->EventRandom->TimeRaceConfigs.push_back(level);
            // The time race has the one level and the one weight set here; tests that want another
            // kind of race change this record.
            group->EventRandom->TimeRaceChance = 1;
            groups.push_back(group);
        }
        BuildScene();
    }
    // The body runs before the members are destroyed, so the controllers let go of their state
    // while the world, context and scene still exist.
    ~GlobalMapFixture() override {
        ResetStatics();
        CryptoPlayerPrefs::DeleteAll();
        engine::BootClock::SetCurrent(nullptr);
    }

    // The controllers and the router keep their state in statics, which would otherwise carry over
    // from one test to the next. The store and the clock are left alone on purpose of Restart,
    // which needs both to survive.
    static void ResetStatics() {
        DataRouter::ResetForTests();
        GlobalMapController::ResetForTests();
        GlobalMapRewardController::ResetForTests();
        GlobalMapDeliveryController::ResetForTests();
        GlobalMapEventController::ResetForTests();
    }

    static std::string Id(int i) { return "Point" + std::to_string(i); }
    // The order of the numbers matters: the closing road is Road40, not Road04.
    static std::string RoadId(int a, int b) { return "Road" + std::to_string(a) + std::to_string(b); }

    // Makes a whole new scene and points the container and the context at it. It does not destroy
    // the previous scene, so callers do that first. The group records are reused, and changes a
    // test made to them stay in force.
    void BuildScene() {
        engine::GameObject& root = engine::GameObject::Create("Map");
        container = &root.AddComponent<GlobalMapContainer>();
        context.GlobalMapContainer = engine::Ref<GlobalMapContainer>(*container);
        engine::GameObject& target = engine::GameObject::Create("CameraTarget", root.transform());
        target.transform().SetLocalPosition(engine::Vector3(0, 100, 0));
        container->transCameraTarget = engine::Ref<engine::Transform>(target.transform());
        engine::GameObject& camera = engine::GameObject::Create("ScrollCamera", root.transform());
        camera.transform().SetRotation(engine::Quaternion::Euler(engine::Vector3(60, 0, 0)));
        container->camScroll = engine::Ref<engine::VirtualCamera>(camera.AddComponent<engine::VirtualCamera>());
        engine::GameObject& selected = engine::GameObject::Create("SelectedRoad", root.transform());
        selected.AddComponent<engine::LineRenderer>();
        auto& selectedLine = selected.AddComponent<GlobalMapLineRenderer>();
        // The references that a scene would normally hold are wired by hand, here and for the
        // roads.
        selectedLine.renderer = engine::Ref<engine::LineRenderer>(*selected.GetComponent<engine::LineRenderer>());
        container->lineRendererSelected = engine::Ref<GlobalMapLineRenderer>(selectedLine);

        for (int i = 0; i < kPoints; ++i) {
            engine::GameObject& object = engine::GameObject::Create(Id(i), root.transform());
            // The points lie on a straight line from x = 0 to x = 400. The ring exists only in the
            // roads and the distance tables.
            object.transform().SetLocalPosition(engine::Vector3(100.0f * static_cast<float>(i), 0, 0));
            auto& point = object.AddComponent<GlobalMapPoint>();
            point.selectedScale = 1.5f;
            // A point's position in this list equals the number in its id. Point, IndexOf and the
            // distance tables rely on that.
            container->points.emplace_back(point);
            auto record = std::make_shared<GlobalMapPointData>();
            record->Key = Id(i);
            record->EventGroup = groups[i < 3 ? 0 : 1];
            container->pointsData[Id(i)] = record;
        }
        // Roads come after all the points, because AddRoad reads the positions of both ends.
        for (int i = 0; i < kPoints; ++i) {
            const int a = i;
            const int b = (i + 1) % kPoints;
            // The two conditions pass the lower index first. For i = 4 the ends 4 and 0 become (0,
            // 4) with reversed set, so AddRoad makes the road from 4 to 0.
            AddRoad(std::min(a, b) == a ? a : b, std::min(a, b) == a ? b : a, i == kPoints - 1);
        }
        for (int g = 0; g < 2; ++g) {
            container->eventGroupsData[groups[static_cast<std::size_t>(g)]->Id] = groups[static_cast<std::size_t>(g)];
        }
        FillDistances();
    }

    /// A road between a and b; `reversed` draws its line from b to a.
    void AddRoad(int a, int b, bool reversed) {
        const int from = reversed ? b : a;
        const int to = reversed ? a : b;
        engine::GameObject& object = engine::GameObject::Create(RoadId(from, to), container->transform());
        auto& renderer = object.AddComponent<engine::LineRenderer>();
        // The positions are taken once, so moving a point later does not move the line.
        renderer.positions = {Point(from).transform().position(), Point(to).transform().position()};
        auto& line = object.AddComponent<GlobalMapLineRenderer>();
        line.renderer = engine::Ref<engine::LineRenderer>(renderer);
        line.from = engine::Ref<GlobalMapPoint>(Point(from));
        line.to = engine::Ref<GlobalMapPoint>(Point(to));
        container->roads.emplace_back(line);
        object.SetActive(false);  // the map shows a road once one of its ends is visited
        auto road = std::make_shared<GlobalMapRoadData>();
        // The record's key equals the game object's name, which ties the road in the scene to its
        // data.
        road->Key = RoadId(from, to);
        road->FreeRideGM = std::make_shared<FreeRideGMData>();
        road->FreeRideGM->Key = "FR" + RoadId(from, to);
        road->FreeRideGM->GoalDistance = 1500;
        container->roadsData[road->Key] = road;
    }

    /// Every point's road-distance table, by a search over the ring.
    void FillDistances() {
        for (int i = 0; i < kPoints; ++i) {
            // The index is a distance in roads, and each entry lists the points at that distance;
            // entry 0 holds the point itself.
            std::vector<DistanceData> table(kPoints);
            for (int j = 0; j < kPoints; ++j) {
                // The shorter way round wins. From Point0 to Point4 the two ways are 4 and 1, so
                // the distance is 1.
                const int around = std::min((j - i + kPoints) % kPoints, (i - j + kPoints) % kPoints);
                table[static_cast<std::size_t>(around)].points.push_back(j);
            }
            // On a ring of five no point is more than 2 roads away, so entries 3 and 4 are
            // dropped. Point0 ends up with {0}, {1, 4}, {2, 3}.
            while (!table.empty() && table.back().points.empty()) {
                table.pop_back();
            }
            Point(i).distancesToPoints = table;
        }
    }

    GlobalMapPoint& Point(int i) const { return *container->points[static_cast<std::size_t>(i)]; }
    // Finds a road by its object's name, inactive roads included, and throws for an unknown name
    // so that a mistyped id does not go unnoticed.
    GlobalMapLineRenderer& Road(const std::string& id) const {
        for (const auto& line : container->roads) {
            if (line->gameObject().name() == id) {
                return *line;
            }
        }
        throw std::runtime_error("no road " + id);
    }
    // Gives -1 for an id that no point has.
    int IndexOf(const std::string& id) const {
        for (int i = 0; i < kPoints; ++i) {
            if (Point(i).Id() == id) {
                return i;
            }
        }
        return -1;
    }

    /// The map controller's start-up as the boot runs it (the rewards inside it).
    void StartMap() {
        // Initialize runs as a task across frames, so the frames that follow are part of the
        // start-up; checks belong after them.
        host.StartTask(GlobalMapController::Initialize(*container, context));
        world.Frame(10);
    }
    void StartDeliveries() {
        host.StartTask(GlobalMapDeliveryController::Initialize(*container, context));
        // The number of frames grows with the number of deliveries: a count of 3 gives 9 frames.
        world.Frame(2 * menu->DeliveryEventsCount + 3);
    }
    /// Both, and the event groups after them.
    void StartAll(bool events = false) {
        // Event groups start last, after the map and the deliveries, and only on request, so other
        // tests run without their timers.
        StartMap();
        StartDeliveries();
        if (events) {
            host.StartTask(GlobalMapEventController::Initialize(*container, context));
            world.Frame(4);
        }
    }
    /// The game is closed and started again on a fresh scene: the store, the player and the clock stay.
    void Restart(bool events = false) {
        // The statics are reset while the old scene still exists, and the old container is
        // destroyed before BuildScene overwrites the pointer to it.
        ResetStatics();
        engine::DestroyImmediate(container->gameObject());
        BuildScene();
        StartAll(events);
    }
    /// Time passes while the game runs: the device's uptime and the game's real time alike.
    void Pass(double seconds) {
        // The uptime moves first, so that the long frame already sees the new time. Pass(601)
        // takes the clock from 5000 to 5601 in a single frame of 601 seconds.
        clock->Advance(seconds);
        world.SetFrameInterval(seconds);
        world.Frame(1);
        // The usual frame length is restored, or each later frame would pass the same long time
        // again. One ordinary frame then runs before the test checks anything.
        world.SetFrameInterval(1.0 / 60.0);
        world.Frame(1);
    }

    /// The map screen opens as the map state opens it.
    static void ShowMap() {
        // Opening takes three messages in this order, while closing takes one.
        DataRouter::Publish(DataType::StateMenuGlobalMap_TransitionIn_Activated, int32_t{0});
        DataRouter::Publish(DataType::StateMenuGlobalMap_Activated, int32_t{0});
        DataRouter::Publish(DataType::StateMenuGlobalMap_Activated_2, int32_t{0});
    }
    static void HideMap() { DataRouter::Publish(DataType::StateMenuGlobalMap_Deactivated, int32_t{0}); }
    static void Tap(const std::string& id) { DataRouter::Publish(DataType::GlobalMap_PointPointerDown, id); }

    /// A road race to the target ends with that distance.
    void FinishRoadRace(int32_t distance) {
        // The distance has to be in the context before the message goes out, since the message
        // itself carries only the race type.
        context.FreeRideGMResult.Distance = distance;
        DataRouter::Publish(DataType::StateRaceEnd_Activated, RaceType::FreeRideGM);
    }

    // Declared first, so the world is made before the host object and destroyed after the other
    // members.
    engine::TestWorld world;
    engine::GameObject& hostObject = engine::GameObject::Create("Host");
    // The component serves only as the host on which the start-up tasks run.
    engine::Component& host = hostObject.AddComponent<engine::CallRecorder>("Host", false);
    // Tests count from this uptime of 5000 seconds, so their expected start times change with it.
    std::shared_ptr<engine::FakeBootClock> clock = std::make_shared<engine::FakeBootClock>(5000.0);
    std::shared_ptr<MenuSettings> menu = std::make_shared<MenuSettings>();
    std::shared_ptr<PlayerData> player = std::make_shared<PlayerData>();
    std::vector<std::shared_ptr<GlobalMapEventGroupData>> groups;
    GameContext context;
    // Not owned: it points into the current scene and is replaced by each BuildScene.
    GlobalMapContainer* container = nullptr;
};

}  // namespace zephrin
