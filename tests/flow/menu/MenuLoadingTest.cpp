/*
 * Exercises the loading state that readies the menu, on its two paths. At game start it builds a
 * road from the level name and seed stored in preferences and then spawns the car; after a race it
 * spawns the car on the race road at once and moves it when new segments arrive. The tests add the
 * road themselves, unstarted with AddRoad or finished with StartRoadAndWait. Car positions are
 * recomputed from the generator's spline as a share of the path, a lane offset to the right and a
 * lift of 0.5. Preferences must be written before StateMenu::Activate starts the loading.
 */
#include "MenuTestSupport.h"

#include "data/gamedata/LevelRecords.h"
#include "data/prefs/CryptoPlayerPrefs.h"
#include "engine/level/LevelSegment.h"
#include "engine/log/Log.h"
#include "engine/scene/Transform.h"
#include "world/roads/RoadProjection.h"
#include "world/sky/DayNightCycle.h"

namespace zephrin {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::Vector3;
using testing::MenuFixture;

// The numbers can be followed into the first test's checks: environment index 3 comes back in
// SetupRace(3), 40 as the height of the sky sphere and 5 as the upper traffic limit.
constexpr const char* kMenuLevels = R"json({
  "TrafficMenu": {"_qvxSchema": "Traffic"},
  "GM Hills": {"_qvxSchema": "FreeRideGM", "GenerationLevelIndex": 0, "EnvironmentConfigIndex": 3,
               "SkylightSpereY": 40.0, "PassingLanesOffsets": [-1.5, 1.5, 4.5], "OncomingLanesOffsets": [-6.0],
               "Traffic": "TrafficMenu", "TrafficRandomMin": 2, "TrafficRandomMax": 5}
})json";

void ExpectNear(Vector3 actual, Vector3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

class MenuLoading : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        ASSERT_TRUE(GameDataManager::LoadFromText(kMenuLevels));
        AddPlayer({{"CarA", "TemplateA"}});
        sky = &engine::GameObject::Create("Sky").AddComponent<DayNightCycle>();
        context.DayCycle = engine::Ref<DayNightCycle>(sky);
    }

    DayNightCycle* sky = nullptr;
};

// What the traffic controller would read when the lane and traffic fields are announced as set.
struct TrafficSnapshot {
    // The defaults, no lanes, false and -1, differ from what the level sets, so a snapshot taken
    // too early fails the checks.
    std::vector<float> passing;
    bool traffic = false;
    int32_t randomMax = -1;
};

TEST_F(MenuLoading, AtGameStartTheStoredRoadLevelIsBuiltBeforeTheCarAndTheHubAppear) {
    CryptoPlayerPrefs::SetString("FreeRideGMLastConfig", "GM Hills");
    CryptoPlayerPrefs::SetInt("FreeRideGMLastConfigSeed", 77);
    engine::LevelGenerator& generator = AddRoad();
    // Stays empty if the message is never published, which the has_value check catches. The
    // callback copies the context at the moment of the message, since values read after loading
    // would not show whether they were set in time.
    std::optional<TrafficSnapshot> seen;
    DataRouter::Subscribe(DataType::StateMenuLoading_TrafficSettingsSet,
                          ObserverCallback::FromFunction(&seen, [&] {
                              seen = TrafficSnapshot{context.PassingLanesOffsets, context.TrafficData != nullptr,
                                                     context.TrafficRandomMax};
                              EXPECT_FALSE(generator.busy()) << "announced before the road is started";
                          }, "Traffic"));

    StateMenu::Activate(false);
    // The road grows ahead of the car once it drives it: the spawn point is read as the car appears.
    ASSERT_TRUE(FramesUntil([this] { return static_cast<bool>(context.PlayerCar); }));
    const engine::SplineSample at = generator.Evaluate(0.5);
    CarController* car = context.PlayerCar.Get();
    // The share 0.5 is the middle of the path, and lane 1 of {-1.5, 1.5, 4.5} gives the 1.5 to the
    // right.
    ExpectNear(car->transform().position(), at.position + at.right() * 1.5f + Vector3(0.0f, 0.5f, 0.0f), "spawn");
    EXPECT_EQ(car->transform().rotation(), engine::Quaternion::identity);
    ASSERT_TRUE(FramesUntil([] { return StateMenuIdle::IsActive(); }));

    EXPECT_EQ(TakeMessages(),
              "StateMenu_Activated StateMenuLoading_Activated(false) StateMenuLoading_TrafficSettingsSet "
              "StateMenu_Loading_WheelType StateMenuLoading_Deactivated StateMenuIdle_Activated");
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->passing, (std::vector<float>{-1.5f, 1.5f, 4.5f}));
    EXPECT_TRUE(seen->traffic);
    EXPECT_EQ(seen->randomMax, 5);
    EXPECT_EQ(context.OncomingLanesOffsets, (std::vector<float>{-6.0f}));
    EXPECT_EQ(context.TrafficRandomMin, 2);
    EXPECT_EQ(generator.fixedSeed(), 77);
    EXPECT_EQ(environment.calls, (std::vector<std::string>{"SetupRace(3)"}));
    EXPECT_FLOAT_EQ(sky->transSphere->localPosition().y, 40.0f);
    EXPECT_FALSE(sky->Random);

    // The car stands at the designer's share of the path, on lane 1, lifted, facing the identity way.
    ASSERT_EQ(context.PlayerCar.Get(), car);
    EXPECT_TRUE(car->AIController);
    ASSERT_TRUE(car->Rigid);
    ExpectNear(car->Rigid->velocity(), car->transform().forward() * (car->Startspeed / 13.0f), "entry speed");
    EXPECT_EQ(ActiveStates(), "Idle");
}

TEST_F(MenuLoading, AMissingStoredLevelIsLoggedAndTheMenuRoadComesFromLevelZeroWithoutTraffic) {
    CryptoPlayerPrefs::SetString("FreeRideGMLastConfig", "GM Nowhere");
    CryptoPlayerPrefs::SetInt("FreeRideGMLastConfigSeed", 77);
    engine::LevelGenerator& generator = AddRoad();
    // Level index, lanes and traffic get values first, so that a reset can be told from something
    // left alone: the index goes from 4 to 0 and the traffic to null, while the lanes stay. The
    // stored seed 77 is not applied either once its level is not found.
    generator.startLevelIndex = 4;
    context.PassingLanesOffsets = {-3.0f, 3.0f};
    context.TrafficData = std::make_shared<TrafficData>();
    LogCapture log;
    StateMenu::Activate(false);
    ASSERT_TRUE(FramesUntil([] { return StateMenuIdle::IsActive(); }));

    EXPECT_TRUE(log.Has(LogLevel::Error, "MenuLoading.Loading: не найден уровень GM Nowhere"));
    EXPECT_EQ(context.TrafficData, nullptr);
    EXPECT_EQ(context.PassingLanesOffsets, (std::vector<float>{-3.0f, 3.0f})) << "the lanes keep what they held";
    EXPECT_EQ(generator.startLevelIndex, 0);
    EXPECT_EQ(generator.fixedSeed(), 0);
    EXPECT_EQ(environment.calls, (std::vector<std::string>{"SetupMenu"}));
}

// The wait for the road has no limit, but a generator that cannot build it must not leave the game
// waiting in silence.
TEST_F(MenuLoading, AGeneratorThatCannotBuildTheMenuRoadIsReportedOnceWhileTheWaitGoesOn) {
    CryptoPlayerPrefs::SetString("FreeRideGMLastConfig", "GM Hills");
    engine::LevelGenerator& generator = AddRoad();
    // With no sequences the generator has nothing to build from, so it stops with an error and the
    // road never becomes ready.
    generator.sequences.clear();
    LogCapture log;
    StateMenu::Activate(false);
    // FramesUntil would not help here, as the wait never ends. Thirty frames are enough to see
    // that the menu's line comes once, no car is spawned and the state stays Loading.
    world().Frame(30);
    EXPECT_EQ(log.Count(LogLevel::Error), 2u) << "the generator's own line and the menu's";
    EXPECT_TRUE(log.Has(LogLevel::Error,
                        "MenuLoading: the road generator stopped without a road; still waiting for the menu road."));
    EXPECT_EQ(ActiveStates(), "Loading");
    EXPECT_EQ(context.PlayerCar.Get(), nullptr);
}

TEST_F(MenuLoading, TheMenuCarTakesLaneOneOnlyWhenThereAreTwoOrMorePassingLanes) {
    struct Case {
        std::vector<float> lanes;
        float offset;
    };
    engine::LevelGenerator& generator = StartRoadAndWait();
    const engine::SplineSample at = generator.Evaluate(0.5);
    // Fewer than two lanes leave no index 1: none gives offset 0, and a single lane gives that
    // lane, 3. From two lanes on index 1 is taken, which is 2 in {-2, 2} and 1 in {-4, 1, 6}.
    for (const Case& c : {Case{{}, 0.0f}, Case{{3.0f}, 3.0f}, Case{{-2.0f, 2.0f}, 2.0f}, Case{{-4.0f, 1.0f, 6.0f}, 1.0f}}) {
        context.PassingLanesOffsets = c.lanes;
        ExpectNear(StateMenuLoading::MenuSpawnPosition(), at.position + at.right() * c.offset + Vector3(0.0f, 0.5f, 0.0f),
                   std::to_string(c.lanes.size()).c_str());
    }
}

struct AfterRaceCase {
    // Decides where loading hands over: to the idle screen, or to the flight into the global map.
    bool globalRaceSelected;
    const char* handOver;
};

TEST_F(MenuLoading, AfterARaceTheCarIsPutNearTheRaceRoadsEndThenOnTheSecondNewSegment) {
    const std::vector<AfterRaceCase> cases = {
        {false, "StateMenuLoading_Deactivated StateMenuIdle_Activated"},
        {true,
         "StateMenuLoading_Deactivated StateMenuGlobalMap_TransitionIn_Activated "
         "StateMenuGlobalMap_TransitionIn_Deactivated StateMenuGlobalMap_Activated StateMenuGlobalMap_Activated_2"},
    };
    for (const AfterRaceCase& c : cases) {
        FreshMenu();
        context.LevelGenerator = {};
        context.CarTemplates["TemplateA"]->Startspeed = 0.0f;  // stands still wherever it is put
        engine::LevelGenerator& generator = StartRoadAndWait();
        ASSERT_TRUE(generator.ready());
        context.PassingLanesOffsets = {-2.0f, 2.0f};
        context.GlobalMapParams.globalRaceSelected = c.globalRaceSelected;
        const int32_t count = generator.segmentCount();
        // The car is first placed on the segment before the last, index count - 2, at 0.7 of its
        // length. With three segments that is index 1, so the road's first segment is not used.
        ASSERT_GE(count, 3);
        const engine::SplineSample nearEnd = generator.GetSegment(count - 2)->Evaluate(0.7);

        StateMenu::Activate(true);
        // No frame has run yet: after a race the car is spawned within Activate, on the existing
        // road, whereas at game start it has to wait for the road.
        CarController* car = context.PlayerCar.Get();
        ASSERT_NE(car, nullptr);
        // Here the test alone decides when segments arrive (the car's own projection would build them).
        engine::DestroyImmediate(*car->GetComponent<RoadProjection>());
        ExpectNear(car->transform().position(), nearEnd.position + nearEnd.right() * 2.0f + Vector3(0.0f, 0.5f, 0.0f),
                   "on the race road");
        EXPECT_EQ(TakeMessages(), "StateMenu_Activated StateMenuLoading_Activated(true) StateMenu_Loading_WheelType");

        world().Frame(3);
        generator.BuildOneMoreSegment();  // the first new segment only arms the wait
        world().Frame(2);
        // The car is moved onto this segment, not the first new one, at 0.2 of its length. The
        // lane offset there is the race's PlayerLaneOffset rather than the menu's lane 1.
        engine::LevelSegment* second = generator.BuildOneMoreSegment();
        ASSERT_NE(second, nullptr);
        world().Frame(3);
        const engine::SplineSample onNew = second->Evaluate(0.2);
        ExpectNear(car->transform().position(),
                   onNew.position + onNew.right() * StateRace::PlayerLaneOffset() + Vector3(0.0f, 0.5f, 0.0f),
                   "on the new segment");
        EXPECT_EQ(TakeMessages(), "") << "still loading until two more segments arrive";

        // Two further segments end the loading, so four new ones are needed: the first arms the
        // wait, the second receives the car, and the third and fourth let it finish.
        generator.BuildOneMoreSegment();
        world().Frame(2);
        generator.BuildOneMoreSegment();
        world().Frame(3);
        EXPECT_EQ(TakeMessages(), c.handOver) << c.globalRaceSelected;
        EXPECT_EQ(context.PlayerCar.Get(), car);
        // The road is destroyed before the next case starts its own, so that two generators do not
        // stand side by side.
        Destroy(generator.gameObject());
        world().Frame();
    }
}

TEST_F(MenuLoading, OnlyAfterTheTutorialTheGarageOpensAtTheTutorialsTimeOfDay) {
    struct Case {
        RaceType lastRace;
        float hoursAfter;
    };
    for (const Case c : {Case{RaceType::Tutorial, 9.5f}, Case{RaceType::FreeRide, 12.0f}}) {
        FreshMenu();
        context.LevelGenerator = {};
        AddRoad();
        auto tutorial = std::make_shared<TutorialSettings>();
        tutorial->menuDayTimeAfterIntro = 9.5f;
        context.TutorialSettings = tutorial;
        context.RaceType = c.lastRace;
        // The clock starts at 12 in both cases. After the tutorial it is moved to
        // menuDayTimeAfterIntro, 9.5; after a free ride the same setting is present but not
        // applied, so 12 remains.
        sky->SetTimeOfDay(12.0f);
        StateMenu::Activate(false);
        ASSERT_TRUE(FramesUntil([] { return StateMenuIdle::IsActive(); }));
        EXPECT_NEAR(sky->GetTimeOfDay(), c.hoursAfter, 0.05f) << RaceTypeName(c.lastRace) << " (time passes while loading)";
        Destroy(context.LevelGenerator->gameObject());
        world().Frame();
    }
}

// Nothing but the menu car drives the road after a race: its road projection must enter the segments
// for the generator to build the new ones the loading waits for.
TEST_F(MenuLoading, AfterARaceTheMenuCarsOwnProjectionBringsTheNewSegments) {
    StartRoadAndWait();
    context.PassingLanesOffsets = {-2.0f, 2.0f};
    StateMenu::Activate(true);
    // RoadProjection is left on the car here, so the segments come from its driving and not from
    // BuildOneMoreSegment. The limit of 400 frames leaves the car time to cover that distance.
    ASSERT_TRUE(FramesUntil([] { return StateMenuIdle::IsActive(); }, 400));
    ASSERT_TRUE(context.ProjectedPlayer);
    EXPECT_EQ(&context.ProjectedPlayer->gameObject(), &context.PlayerCar->gameObject());
}

}  // namespace
}  // namespace zephrin
