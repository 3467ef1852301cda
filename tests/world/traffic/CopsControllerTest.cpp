/*
 * Sends race messages to the static police controller and checks what it chooses, plans, spawns
 * and removes. Loading picks a configuration, either the level's own or a rare encounter;
 * PrepareRace plans the cars; the intro starts the spawn clock, except for a rare encounter on a
 * map road, which waits for play. End, restart and exit remove the cars, and exit also drops the
 * configuration. The first fixture supplies catalogue, settings and context, the second adds a
 * road, a player and car templates so that cars can arrive. A last test applies the same rules to
 * the game's data.
 */
#include "world/traffic/CopsController.h"

#include "ai/AICarController.h"
#include "ai/OpponentCarFactory.h"
#include "car/CarController.h"
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "data/gamedata/CarData.h"
#include "data/gamedata/GameDataDictExtensions.h"
#include "data/gamedata/GameDataManager.h"
#include "data/gamedata/LevelRecords.h"
#include "data/gamedata/OpponentRecords.h"
#include "data/settings_records/DesignerSettings.h"
#include "data/settings_records/StatesSettings.h"
#include "engine/level/ArcPathGenerator.h"
#include "engine/level/LevelGenerator.h"
#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/random/Random.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/storage/Resources.h"
#include "engine/time/Time.h"
#include "world/traffic/CopFastForward.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zephrin {
namespace {

using engine::Vector3;

// Each spawn delay is a range in seconds for one car. Equal bounds, as in "CopsTwo", make the
// drawn times certain: 10 and 14. "CopsNoDelay" and "CopsNoCars" each lack one thing a valid
// configuration needs but still count as present. "CopsFour" has more ranges than its pool has
// cars, so the number of police follows the ranges, not the pool.
constexpr const char* kCatalogue = R"({
  "TestCopsPool": {"_qvxSchema": "OpponentsPool", "OpponentsCarId": ["CarA", "CarB", "CarC"],
                   "OpponentTuning": ["", "", ""], "OpponentPaint": ["", "", ""]},
  "TestEmptyPool": {"_qvxSchema": "OpponentsPool", "OpponentsCarId": []},
  "CopsTwo": {"_qvxSchema": "Cops", "Torquemult": 1.1, "Pool": "TestCopsPool", "SpawnDelay": [[10, 10], [14, 14]]},
  "CopsNoDelay": {"_qvxSchema": "Cops", "Pool": "TestCopsPool", "SpawnDelay": []},
  "CopsNoCars": {"_qvxSchema": "Cops", "Pool": "TestEmptyPool", "SpawnDelay": [[5, 5]]},
  "CopsFour": {"_qvxSchema": "Cops", "Pool": "TestCopsPool", "SpawnDelay": [[1, 2], [3, 4], [5, 6], [7, 8]]}
})";

/// The controller initialised on a task host over a small catalogue; every level record of the
/// context exists with its own passing lanes, and the rare encounter uses "CopsFour".
class CopsControllerTest : public ::testing::Test {
protected:
    CopsControllerTest() : world(0.1) {
        // Controller, factory and hub keep static state, so it is cleared before this test fills
        // it.
        DataRouter::ResetForTests();
        CopsController::ResetForTests();
        OpponentCarFactory::ResetForTests();
        EXPECT_TRUE(GameDataManager::LoadFromText(kCatalogue));
        settings->CopSettings.rareEncounterConfigKey = "CopsFour";
        settings->CopSettings.respawnDelay = {3.0f, 3.0f};
        settings->CopSettings.despawnDelay = 30.0f;
        // Settings and context are shared with the controller, which looks at them again on later
        // messages; tests therefore change them after Initialize and see the effect at the next
        // race loading.
        context.RaceSettings = settings;
        context.TutorialSettings = std::make_shared<TutorialSettings>();
        context.TaskHost = engine::Ref<engine::Component>(host);
        // Each of these records gets lanes of its own, so the lanes a race ends up with tell which
        // record they were read from.
        context.SelectedFreeRideData = Level<FreeRideData>({1, 2});
        context.SelectedFreeRideNewData = Level<FreeRideNewData>({9, 10});
        context.GlobalMapParams.freeRideLevel = Level<FreeRideGMData>({3, 4});
        context.FreeRideGMData = Level<FreeRideGMData>({5, 6});
        context.SelectedTimeRaceData = Level<TimeRaceData>({7, 8});
        context.SelectedOpponentRaceData = std::make_shared<OpponentRaceData>();
        context.SelectedEnduranceData = std::make_shared<EnduranceData>();
        CopsController::Initialize(context);
        OpponentCarFactory::Initialize(context);
    }
    ~CopsControllerTest() override {
        // The controllers work on the context held by this fixture, so they let go of it here,
        // before the members are destroyed.
        CopsController::ResetForTests();
        OpponentCarFactory::ResetForTests();
        GameDataManager::Reset();
        DataRouter::ResetForTests();
    }

    template <class Record>
    static std::shared_ptr<Record> Level(std::vector<float> lanes) {
        auto level = std::make_shared<Record>();
        level->PassingLanesOffsets = std::move(lanes);
        return level;
    }

    static std::shared_ptr<CopsData> Cops(const std::string& key) {
        std::shared_ptr<CopsData> record;
        // An empty key stands for a level without police and gives a null record. An unknown key
        // also gives null but fails the test, so a typing mistake in a case doesn't pass as "no
        // police".
        if (!key.empty()) {
            EXPECT_TRUE(GameDataDictExtensions::TryGetCustom(GameDataManager::Data(), key, record)) << key;
        }
        return record;
    }

    /// Gives every level record of the context that police configuration.
    void SetLevelCops(const std::shared_ptr<CopsData>& cops) {
        context.SelectedFreeRideData->Cops = cops;
        context.SelectedFreeRideNewData->Cops = cops;
        context.GlobalMapParams.freeRideLevel->Cops = cops;
        context.FreeRideGMData->Cops = cops;
        context.SelectedTimeRaceData->Cops = cops;
        context.SelectedOpponentRaceData->Cops = cops;
        context.SelectedEnduranceData->Cops = cops;
    }

    void SetRareChance(float percent) {
        settings->CopSettings.rareFreeRideChancePercent = percent;
        settings->CopSettings.rareFreeRideGMChancePercent = percent;
        settings->CopSettings.rareOpponentRaceChancePercent = percent;
    }

    /// Race loading: the configuration is chosen on the loading message.
    void LoadRace(RaceType type, const std::string& levelCops) {
        // Race type and records have to be in place before the message, because the choice is made
        // while it is being published.
        context.RaceType = type;
        SetLevelCops(Cops(levelCops));
        DataRouter::Publish(DataType::StateRaceLoading_Activated, 0);
    }

    // An empty string means that no configuration is chosen, which lets the tables write "no
    // police" as "".
    static std::string ConfigKey() {
        return CopsController::Config() != nullptr ? CopsController::Config()->Key : std::string{};
    }

    engine::TestWorld world;
    engine::LogCapture log;
    engine::CallRecorder& host = engine::GameObject::Create("Host").AddComponent<engine::CallRecorder>("Host", false);
    std::shared_ptr<RaceSettings> settings = std::make_shared<RaceSettings>();
    GameContext context;
};

TEST_F(CopsControllerTest, ValidAndPresentConfigurations) {
    const auto named = [](std::string key, bool pool, std::vector<std::string> cars, int delays) {
        auto record = std::make_shared<CopsData>();
        record->Key = std::move(key);
        if (pool) {
            record->Pool = std::make_shared<OpponentsPoolData>();
            record->Pool->OpponentsCarId = std::move(cars);
        }
        record->SpawnDelay.assign(static_cast<std::size_t>(delays), engine::Vector2(1, 2));
        return record;
    };
    struct Case {
        const char* name;
        std::shared_ptr<CopsData> record;
        bool valid;
        bool present;
    };
    // The rows differ from the complete one in a single point each. Present needs a record, a key
    // other than the text "null" and a pool; valid also needs a key that isn't empty, at least one
    // car in the pool and at least one spawn time.
    const Case cases[] = {
        {"complete", named("Cops", true, {"CarA"}, 1), true, true},
        {"no record", nullptr, false, false},
        {"key null", named("null", true, {"CarA"}, 1), false, false},
        {"empty key", named("", true, {"CarA"}, 1), false, true},
        {"no pool", named("Cops", false, {}, 1), false, false},
        {"pool without cars", named("Cops", true, {}, 1), false, true},
        {"no spawn time", named("Cops", true, {"CarA"}, 0), false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CopsController::IsValidConfig(c.record.get()), c.valid) << c.name;
        EXPECT_EQ(CopsController::IsPresentConfig(c.record.get()), c.present) << c.name;
    }
}

TEST_F(CopsControllerTest, EachRaceKindTakesItsConfigurationOrARareEncounter) {
    struct Case {
        const char* name;
        RaceType type;
        const char* levelCops;
        float rareChance;
        bool delivery;
        bool fromEvent;
        const char* expected;  // "" = no police
        bool rare;
        std::vector<float> lanes;
    };
    // Chances of 100 and 0 percent make the draw certain. Free rides and opponent races want a
    // valid configuration and otherwise may turn to the rare one, opponent races only outside
    // events. Endurance wants a valid one and has no substitute. New free ride, tutorial and time
    // race take one that is merely present. A map road uses its own only during a delivery and
    // otherwise depends on the rare chance. The three kinds at the end have no police at all.
    const Case cases[] = {
        {"free ride, valid: never rare", RaceType::FreeRide, "CopsTwo", 100, false, false, "CopsTwo", false, {1, 2}},
        {"free ride, broken, 100 %", RaceType::FreeRide, "CopsNoDelay", 100, false, false, "CopsFour", true, {1, 2}},
        {"free ride, broken, 150 % counts as 100", RaceType::FreeRide, "CopsNoDelay", 150, false, false, "CopsFour",
         true, {1, 2}},
        {"free ride, broken, 0 %", RaceType::FreeRide, "CopsNoDelay", 0, false, false, "", false, {}},
        {"free ride, none, below 0 %", RaceType::FreeRide, "", -10, false, false, "", false, {}},
        {"new free ride: present is enough", RaceType::FreeRideNew, "CopsNoDelay", 100, false, false, "CopsNoDelay",
         false, {9, 10}},
        {"new free ride, none: never rare", RaceType::FreeRideNew, "", 100, false, false, "", false, {}},
        {"map road with a delivery", RaceType::FreeRideGM, "CopsNoCars", 0, true, false, "CopsNoCars", false, {3, 4}},
        {"map road without a delivery, 0 %", RaceType::FreeRideGM, "CopsTwo", 0, false, false, "", false, {}},
        {"map road without a delivery, 100 %", RaceType::FreeRideGM, "CopsTwo", 100, false, false, "CopsFour", true,
         {3, 4}},
        {"tutorial: the tutorial road's police", RaceType::Tutorial, "CopsNoDelay", 100, false, false, "CopsNoDelay",
         false, {5, 6}},
        {"opponent race, valid", RaceType::OpponentRace, "CopsTwo", 0, false, false, "CopsTwo", false, {3, 4}},
        {"opponent race, broken, 100 %", RaceType::OpponentRace, "CopsNoDelay", 100, false, false, "CopsFour", true,
         {3, 4}},
        {"opponent race from an event: never rare", RaceType::OpponentRace, "CopsNoDelay", 100, false, true, "", false,
         {}},
        {"endurance, valid", RaceType::Endurance, "CopsTwo", 0, false, false, "CopsTwo", false, {3, 4}},
        {"endurance needs a valid one", RaceType::Endurance, "CopsNoDelay", 100, false, false, "", false, {}},
        {"time race, present", RaceType::TimeRace, "CopsNoCars", 0, false, false, "CopsNoCars", false, {7, 8}},
        {"single-player drift", RaceType::SinglePlayer, "CopsTwo", 100, false, false, "", false, {}},
        {"tandem", RaceType::Tandem, "CopsTwo", 100, false, false, "", false, {}},
        {"map test road", RaceType::FreeRideGMTest, "CopsTwo", 100, false, false, "", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetRareChance(c.rareChance);
        context.DeliveryActive = c.delivery;
        context.RaceFromEvent = c.fromEvent;
        LoadRace(c.type, c.levelCops);
        EXPECT_EQ(ConfigKey(), c.expected);
        EXPECT_EQ(CopsController::RareEncounter(), c.rare);
        EXPECT_EQ(CopsController::CopLanes(), c.lanes);
        // Publish reports whether anyone listened, so the return value shows whether the
        // controller subscribed to the intro for this race.
        EXPECT_EQ(DataRouter::Publish(DataType::StateRaceIntro_Activated, 0), !std::string(c.expected).empty())
            << "only a race with police listens to the intro";
        // Leaving the race also ends the subscriptions of this case, so the next row starts from
        // nothing.
        DataRouter::Publish(DataType::StateRaceExiting_Activated, 0);
        EXPECT_EQ(CopsController::Config(), nullptr) << "race exit drops the configuration";
    }
    // The new free ride and the tutorial accept "CopsNoDelay" as present, reach the intro with it
    // and log one error each when no spawn time can be drawn. The other rows naming it either
    // replace or reject it and log nothing.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u) << "only the two configurations without spawn times";
}

TEST_F(CopsControllerTest, AnInvalidRareRecordIsLoggedWithItsKeyAndBringsNoPolice) {
    SetRareChance(100);
    // Three ways for the rare record to be unusable: it exists but has no spawn times, it isn't in
    // the catalogue, or no key is set. The message ends with the key in each case, even when that
    // is empty.
    for (const char* key : {"CopsNoDelay", "NoSuchCops", ""}) {
        SCOPED_TRACE(key);
        log.Clear();
        settings->CopSettings.rareEncounterConfigKey = key;
        LoadRace(RaceType::FreeRide, "");
        EXPECT_EQ(CopsController::Config(), nullptr);
        EXPECT_FALSE(CopsController::RareEncounter());
        EXPECT_TRUE(log.Has(engine::LogLevel::Error,
                            std::string("CopsController.TryUseRareEncounter: invalid CopsData ") + key));
    }
}

TEST_F(CopsControllerTest, PlanningPoliceCarsLeavesTheGlobalRandomSequenceUnchanged) {
    const auto nextDraws = [] {
        std::vector<float> draws;
        for (int i = 0; i < 8; ++i) {
            draws.push_back(engine::Random::value());
        }
        return draws;
    };
    engine::Random::InitState(1234);
    // The eight draws that follow the seed when there is no police are the yardstick; planning
    // must not use up or change one of them.
    const std::vector<float> withoutPolice = nextDraws();

    engine::Random::InitState(1234);
    const engine::Random::State atPlanning = engine::Random::GetState();
    LoadRace(RaceType::FreeRide, "CopsFour");
    CopsController::PrepareRace();
    // The count covers all four cars of the configuration, while only the first two are picked
    // beforehand.
    EXPECT_EQ(CopsController::PlannedCount(), 4);
    ASSERT_EQ(CopsController::PlannedCars().size(), 2u) << "two police cars are planned in advance";
    EXPECT_EQ(engine::Random::GetState(), atPlanning);
    EXPECT_EQ(nextDraws(), withoutPolice);

    // Replays the planning: a separate generator starts from the state saved before loading, and
    // its first two draws from the pool of three cars must equal the planned ones. The match also
    // shows that neither loading nor planning made another draw first.
    engine::RandomGenerator copy;
    copy.SetState(atPlanning);
    const int32_t first = copy.Range(0, 3);
    const int32_t second = copy.Range(0, 3);
    EXPECT_EQ(CopsController::PlannedCars()[0], first) << "the police draw from their own copy of the state";
    EXPECT_EQ(CopsController::PlannedCars()[1], second);
}

TEST_F(CopsControllerTest, ARareEncounterPlansItsScheduledCountAtLeastOne) {
    SetRareChance(100);
    for (const int scheduled : {0, 1, 3, 9}) {
        SCOPED_TRACE(scheduled);
        settings->CopSettings.rareScheduledCopCount = scheduled;
        LoadRace(RaceType::FreeRide, "");
        ASSERT_TRUE(CopsController::RareEncounter());
        // The setting is kept between one and the number of spawn ranges in "CopsFour": 0 becomes
        // 1, 3 stays 3 and 9 becomes 4.
        EXPECT_EQ(CopsController::PlannedCopCount(), std::min(std::max(scheduled, 1), 4));
    }
    // The setting still holds 9 here, but it applies to rare encounters only; a level's own
    // configuration goes by its spawn ranges.
    LoadRace(RaceType::FreeRide, "CopsFour");
    EXPECT_EQ(CopsController::PlannedCopCount(), 4) << "a level's own configuration plans all its cars";
}

TEST_F(CopsControllerTest, ARareEncounterOnAMapRoadDrawsFromItsOwnOrderedNonNegativeRange) {
    struct Case {
        engine::Vector2 setting;
        float lo;
        float hi;
    };
    SetRareChance(100);
    settings->CopSettings.rareScheduledCopCount = 4;
    // The bounds are put in order and negative ones raised to 0: (30, 10) becomes 10 to 30, (-5,
    // 3) becomes 0 to 3, and (-8, -2) shrinks to 0 and 0, so all cars are due at once.
    for (const Case& c : {Case{{30, 10}, 10, 30}, Case{{-5, 3}, 0, 3}, Case{{-8, -2}, 0, 0}}) {
        SCOPED_TRACE(c.setting.x);
        settings->CopSettings.rareFreeRideGMSpawnDelay = c.setting;
        LoadRace(RaceType::FreeRideGM, "");
        ASSERT_TRUE(CopsController::IsRareFreeRideGM());
        // In "CopsFour" the range at index 2 is 5 to 6, so this result can only come from the
        // map-road setting, which replaces the ranges of the single cars.
        EXPECT_EQ(CopsController::SpawnDelayRange(2), engine::Vector2(c.lo, c.hi));
        DataRouter::Publish(DataType::StateRaceIntro_Activated, 0);
        EXPECT_FALSE(CopsController::Spawning()) << "its clock waits for play";
        // Only now are the four times drawn and the spawning started; after the intro the
        // controller was still idle.
        DataRouter::Publish(DataType::StateRacePlay_Activated, 0);
        ASSERT_TRUE(CopsController::Spawning());
        ASSERT_EQ(CopsController::SpawnDelays().size(), 4u);
        for (const float time : CopsController::SpawnDelays()) {
            EXPECT_GE(time, c.lo);
            EXPECT_LE(time, c.hi);
        }
        DataRouter::Publish(DataType::StateRaceExiting_Activated, 0);
    }
}

TEST_F(CopsControllerTest, SpawnTimesAreSortedAndATutorialMovesTheFirstToItsOwnTime) {
    // One record serves all cases and is changed between loadings, so each loading message has to
    // come after the new ranges are set.
    const auto cops = std::make_shared<CopsData>();
    cops->Key = "CopsTutorial";
    cops->Pool = Cops("CopsTwo")->Pool;
    struct Case {
        std::vector<engine::Vector2> drawn;
        float firstSec;
        std::vector<float> expected;
    };
    // The times are sorted, moved together so that the first lands on the tutorial's time, and
    // only then raised to 0. First case: 20 and 12 become 12 and 20, then both move by -7 to 5 and
    // 13. Second case: 12 and 20 move by -14 to -2 and 6, which gives 0 and 6. Raising -2 to 0
    // before the move would give 0 and 8 instead.
    for (const Case& c : {Case{{{20, 20}, {12, 12}}, 5.0f, {5, 13}}, Case{{{12, 12}, {20, 20}}, -2.0f, {0, 6}}}) {
        SCOPED_TRACE(c.firstSec);
        cops->SpawnDelay = c.drawn;
        context.TutorialSettings->copsFirstSpawnDelaySecs = c.firstSec;
        context.RaceType = RaceType::Tutorial;
        SetLevelCops(cops);
        DataRouter::Publish(DataType::StateRaceLoading_Activated, 0);
        ASSERT_TRUE(CopsController::GenerateSpawnDelays());
        EXPECT_EQ(CopsController::SpawnDelays(), c.expected);
    }
    // The record still holds the ranges of the second case, so the plain 12 and 20 show that
    // neither the move nor the tutorial's time reaches a free ride.
    context.RaceType = RaceType::FreeRide;
    DataRouter::Publish(DataType::StateRaceLoading_Activated, 0);
    ASSERT_TRUE(CopsController::GenerateSpawnDelays());
    EXPECT_EQ(CopsController::SpawnDelays(), (std::vector<float>{12, 20})) << "other races keep the drawn times";
}

TEST_F(CopsControllerTest, AConfigurationWithoutSpawnTimesSchedulesNothing) {
    // A new free ride accepts a configuration that is merely present, so the missing spawn times
    // are noticed only when the intro tries to schedule the cars.
    LoadRace(RaceType::FreeRideNew, "CopsNoDelay");
    ASSERT_EQ(ConfigKey(), "CopsNoDelay");
    CopsController::PrepareRace();
    DataRouter::Publish(DataType::StateRaceIntro_Activated, 0);
    EXPECT_FALSE(CopsController::Spawning());
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "CopsController.GenerateSpawnDelays: SpawnDelay.Count == 0."));
}

/// A race on a straight road of 100 m segments with the player at its start, three police cars
/// that copy one template, and a recorder of what the police announce.
class CopsRaceTest : public CopsControllerTest {
protected:
    CopsRaceTest() {
        // The road is generated over several frames, and the cars need it for their place, so the
        // constructor runs frames until the generator is ready, 100 at most, and only then hands
        // it to the context.
        auto& level = engine::GameObject::Create("Level").AddComponent<engine::LevelGenerator>();
        level.SetSharedPathGenerator(std::make_shared<engine::ArcPathGenerator>());
        level.generateAhead = 5;
        level.maxSegments = 8;
        engine::LevelSequence sequence;
        engine::SegmentTemplate segment;
        segment.length = 100.0f;
        segment.lanes = {{0.0f, 1}};
        sequence.templates.push_back(segment);
        level.sequences.push_back(sequence);
        level.StartGeneration();
        for (int i = 0; i < 100 && !level.ready(); ++i) {
            world.Frame();
        }
        EXPECT_TRUE(level.ready());
        generator = &level;
        context.LevelGenerator = engine::Ref<engine::LevelGenerator>(level);

        player = &MakeCar("Player", true);
        player->transform().SetPosition({0.0f, 0.0f, 10.0f});
        // The body is placed together with the transform, so both agree from the first frame. The
        // start at z = 10 is the base for the arrival positions checked later.
        player->Rigid->SetPosition({0.0f, 0.0f, 10.0f});
        context.PlayerCar = engine::Ref<CarController>(*player);
        // The police are later expected at x = 6, the second of these offsets.
        context.PassingLanesOffsets = {2.0f, 6.0f};

        CarController& copTemplate = MakeCar("CopTemplate", false);
        // All three cars of the pool get records naming this one template, so whichever car is
        // drawn can be built.
        context.CarTemplates["CopTemplate"] = engine::Ref<CarController>(copTemplate);
        for (const char* key : {"CarA", "CarB", "CarC"}) {
            auto record = std::make_shared<CarData>();
            record->Key = key;
            record->TemplateName = "CopTemplate";
            context.CarData[key] = record;
        }
        settings->CopSettings.spawnAheadDistance = 120.0f;
        Record(DataType::Race_Cop_Spawened, "spawned");
        Record(DataType::Race_Cop_Despawened, "despawned");
        Record(DataType::RaceOpponentDeactivated, "deactivated");
        DataRouter::Subscribe(DataType::Race_Cop_Spawened, ObserverCallback::FromFunction(&spawnTimes, [this] {
            spawnTimes.push_back(engine::Time::time());
            // Time and position are taken while the announcement is being published, since the car
            // drives on afterwards and its position would no longer be the place of arrival.
            auto ai = DataRouter::GetData<engine::Ref<AICarController>>(DataType::Race_Cop_Spawened);
            spawnPositions.push_back(ai->transform().position());
        }, "spawn times"));
    }

    /// A bare car: a body without gravity and a car controller that stays off (nothing drives it).
    static CarController& MakeCar(const std::string& name, bool live) {
        // A template only serves to be copied, while a live car, such as the player, stands in the
        // scene at once.
        engine::GameObject& object = live ? engine::GameObject::Create(name) : engine::GameObject::CreateTemplate(name);
        object.AddComponent<engine::Rigidbody>().SetUseGravity(false);
        CarController& car = object.AddComponent<CarController>();
        car.SetEnabled(false);
        return car;
    }

    // Stores the label of each message in one shared list, so a test can compare the order of
    // different announcements as well as their number.
    void Record(DataType key, std::string label) {
        DataRouter::Subscribe(key, ObserverCallback::FromFunction(&events, [this, label] { events.push_back(label); },
                                                                  label));
    }

    void RunUntil(float seconds) {
        // Stops a thousandth early, so rounding in the summed 0.1 s steps doesn't cost an extra
        // frame.
        while (engine::Time::time() < seconds - 1e-3f) {
            world.Frame();
        }
    }

    std::vector<AICarController*> LiveCops() const {
        std::vector<AICarController*> cops;
        // The controller's list can hold references whose car is gone or not there yet; those are
        // left out, so the size of the result is the number of cars that exist.
        for (const auto& cop : CopsController::ActiveCops()) {
            if (cop) {
                cops.push_back(cop.Get());
            }
        }
        return cops;
    }

    engine::LevelGenerator* generator = nullptr;
    CarController* player = nullptr;
    std::vector<std::string> events;
    std::vector<float> spawnTimes;
    std::vector<Vector3> spawnPositions;
};

TEST_F(CopsRaceTest, PoliceCarsArriveAtTheirTimesOnThePlayersLaneAndLeaveAtTheRaceEnd) {
    LoadRace(RaceType::FreeRide, "CopsTwo");
    CopsController::PrepareRace();
    // Spawn times count from the intro, not from loading, so this moment is the zero point for the
    // checks below.
    const float introAt = engine::Time::time();
    DataRouter::Publish(DataType::StateRaceIntro_Activated, 0);
    ASSERT_EQ(CopsController::SpawnDelays(), (std::vector<float>{10, 14}));

    RunUntil(introAt + 9.9f);
    EXPECT_TRUE(LiveCops().empty());
    // The car appears on a frame boundary that rounding can move, so the loop waits for it frame
    // by frame and gives up at 11 s, long before the second car is due.
    while (LiveCops().empty() && engine::Time::time() < introAt + 11.0f) {
        world.Frame();
    }
    ASSERT_EQ(LiveCops().size(), 1u);
    const engine::Rigidbody& firstBody = *LiveCops()[0]->GetComponent<CarController>()->Rigid;
    for (int frame = 0; frame < 5 && firstBody.velocity().magnitude() == 0.0f; ++frame) {
        world.Frame();  // the start speed comes with the car's last spawn step
    }
    // The minimum speed behind a standing player, within what the driver allows before the next bend.
    EXPECT_NEAR(firstBody.velocity().magnitude(), LiveCops()[0]->ClampSpeed(10.0f), 0.05f);
    EXPECT_GT(firstBody.velocity().magnitude(), 0.0f);
    RunUntil(introAt + 20.0f);
    ASSERT_EQ(spawnTimes.size(), 2u);
    // The tolerance is one frame of 0.1 s plus a little rounding.
    EXPECT_NEAR(spawnTimes[0] - introAt, 10.0f, 0.11f);
    // The next wait starts once the car is complete, two frames after its announcement.
    EXPECT_NEAR(spawnTimes[1] - spawnTimes[0], 4.5f + 0.2f, 0.11f) << "the gap is drawn, plus half a second";

    const auto cops = LiveCops();
    ASSERT_EQ(cops.size(), 2u);
    // A reference that turns empty when its object is destroyed, unlike the plain pointers in the
    // list; it is checked after the race has ended.
    const engine::Ref<AICarController> firstCop(cops[0]);
    for (const Vector3& at : spawnPositions) {
        EXPECT_NEAR(at.x, 6.0f, 0.05f) << "on the player's lane";
        EXPECT_NEAR(at.y, settings->OpponentSpawnShiftY, 0.05f);
        // The player stands at z = 10, so 120 m ahead is 130. The oldest segment runs from 0 to
        // 100, so its middle is 50.
        EXPECT_TRUE(std::abs(at.z - 130.0f) < 0.5f || std::abs(at.z - 50.0f) < 0.5f)
            << "120 m ahead of the player or mid-way along the oldest segment; z = " << at.z;
    }
    for (AICarController* cop : cops) {
        EXPECT_TRUE(cop->cop);
        EXPECT_EQ(cop->gameObject().name(), "Cop");
        EXPECT_TRUE(cop->gameObject().activeSelf());
        // Having a despawn time means that the car was registered with the fast-forward when it
        // arrived.
        float until = 0.0f;
        EXPECT_TRUE(CopsController::FastForward()->TryGetDespawnTime(*cop, until));
    }
    EXPECT_EQ(CopsController::PlannedCount(), 0);

    events.clear();
    DataRouter::Publish(DataType::StateRaceEnd_Activated, 0);
    // The race end only announces that both cars are deactivated. The despawn message belongs to
    // cars that are taken out during a race and must be absent here.
    EXPECT_EQ(events, (std::vector<std::string>{"deactivated", "deactivated"}));
    EXPECT_TRUE(CopsController::ActiveCops().empty());
    EXPECT_FALSE(CopsController::Spawning());
    // The list is emptied at once, but the objects themselves need a frame to go.
    world.Frame();
    EXPECT_FALSE(firstCop) << "the police cars are destroyed";
    EXPECT_EQ(ConfigKey(), "CopsTwo") << "the race end keeps the configuration for a restart";
}

TEST_F(CopsRaceTest, ARestartClearsThePoliceAndSchedulesAnewFromTheIntro) {
    LoadRace(RaceType::FreeRide, "CopsTwo");
    CopsController::PrepareRace();
    DataRouter::Publish(DataType::StateRaceIntro_Activated, 0);
    // At 11 s the first car is there and the second is still being waited for, so the restart has
    // to remove a car and also stop a running schedule.
    RunUntil(engine::Time::time() + 11.0f);
    ASSERT_EQ(LiveCops().size(), 1u);

    DataRouter::Publish(DataType::StateRaceRestart_Activated, 0);
    EXPECT_TRUE(LiveCops().empty());
    EXPECT_FALSE(CopsController::Spawning());
    // Times and planned cars are dropped as well, so the next intro has to plan again by itself;
    // PrepareRace isn't called a second time.
    EXPECT_TRUE(CopsController::SpawnDelays().empty());
    EXPECT_TRUE(CopsController::PlannedCars().empty());

    const float introAt = engine::Time::time();
    DataRouter::Publish(DataType::StateRaceIntro_Activated, 0);
    EXPECT_TRUE(CopsController::Spawning());
    RunUntil(introAt + 20.0f);
    EXPECT_EQ(LiveCops().size(), 2u) << "both police cars of the plan come again";

    // Unlike a restart, the exit also ends the subscription to the intro, so the same message that
    // started the police above now does nothing.
    DataRouter::Publish(DataType::StateRaceExiting_Activated, 0);
    EXPECT_TRUE(LiveCops().empty());
    DataRouter::Publish(DataType::StateRaceIntro_Activated, 0);
    EXPECT_FALSE(CopsController::Spawning()) << "after the exit the intro is no longer heard";
}

TEST_F(CopsRaceTest, ASpentPoliceCarIsDespawnedAndAReplacementArrivesAfterTheRespawnDelay) {
    LoadRace(RaceType::FreeRide, "CopsTwo");
    CopsController::PrepareRace();
    DataRouter::Publish(DataType::StateRaceIntro_Activated, 0);
    RunUntil(engine::Time::time() + 11.0f);
    ASSERT_EQ(LiveCops().size(), 1u);
    AICarController* first = LiveCops()[0];

    bool jumped = false;
    const auto fallBehind = [&] {
        DataRouter::Publish(DataType::Race_Cop_FastForward,
                            CopFastForwardRequest{engine::Ref<AICarController>(first), [&jumped] { jumped = true; }});
    };
    fallBehind();
    EXPECT_TRUE(jumped) << "young: it jumps ahead";

    // The first car arrived at about 10 s and has a lifetime of 30 s, so at about 41 s it is
    // spent. The second arrived near 14.7 s and still has time left, so only the first one can be
    // replaced.
    RunUntil(engine::Time::time() + 30.0f);
    ASSERT_EQ(spawnTimes.size(), 2u) << "the second scheduled car came meanwhile";
    events.clear();
    jumped = false;
    fallBehind();
    EXPECT_FALSE(jumped);
    // A car taken out during the race is first deactivated and then announced as despawned, in
    // that order.
    EXPECT_EQ(events, (std::vector<std::string>{"deactivated", "despawned"}));
    EXPECT_EQ(LiveCops().size(), 1u);
    // The replacement is drawn at the moment of the despawn, not when the delay is over, so it is
    // already waiting in the plan.
    EXPECT_EQ(CopsController::PlannedCars().size(), 1u) << "a replacement car is planned";

    const float despawnedAt = engine::Time::time();
    // The respawn delay is exactly 3 s here; the extra 0.2 s leaves room for the frame on which
    // the car appears.
    RunUntil(despawnedAt + 3.2f);
    ASSERT_EQ(spawnTimes.size(), 3u);
    EXPECT_NEAR(spawnTimes[2] - despawnedAt, 3.0f, 0.11f);
    EXPECT_EQ(LiveCops().size(), 2u);
    EXPECT_TRUE(CopsController::PlannedCars().empty()) << "the replacement used the planned car";
}

TEST_F(CopsRaceTest, PoliceOfAMapRoadArePreparedOutOfSightAndUsedWhenTheyArrive) {
    // Without a delivery a map road ignores its own configuration, and there would be no cars to
    // prepare.
    context.DeliveryActive = true;
    LoadRace(RaceType::FreeRideGM, "CopsTwo");
    CopsController::PrepareRace();
    bool prepared = false;
    // The flag comes in as a reference parameter, not as a capture, and is kept by the task while
    // it waits between frames. Flag and lambda both live in the test body, which doesn't go on
    // until the task has set the flag.
    auto prepare = [](bool& done) -> engine::Task {
        co_await CopsController::PreloadSoundsRoutine();
        co_await CopsController::PrepareCopsRoutine();
        done = true;
    };
    host.StartTask(prepare(prepared));
    for (int frame = 0; frame < 20 && !prepared; ++frame) {
        world.Frame();  // each prepared car takes a few frames
    }
    ASSERT_TRUE(prepared);
    ASSERT_EQ(CopsController::PreparedIds().size(), 2u);
    std::vector<CarController*> parked;
    for (std::size_t i = 0; i < 2; ++i) {
        CarController* car = OpponentCarFactory::Parked(CopsController::PreparedIds()[i]);
        ASSERT_NE(car, nullptr);
        EXPECT_FALSE(car->gameObject().activeSelf());
        const Vector3 at = car->transform().position();
        // Parked cars hang 1000 m up, inactive, and stand 20 m apart along x, at -20 and -40, so
        // they don't overlap.
        EXPECT_NEAR(at.y, 1000.0f, 1e-3f);
        EXPECT_NEAR(at.x, -20.0f * static_cast<float>(i + 1), 1e-3f);
        parked.push_back(car);
    }
    EXPECT_TRUE(spawnTimes.empty()) << "a parked car is not announced";

    DataRouter::Publish(DataType::StateRaceIntro_Activated, 0);
    // Only the first car is due within 11 s, so the second one is still parked when the race ends
    // and shows what happens to unused cars.
    RunUntil(engine::Time::time() + 11.0f);
    const auto cops = LiveCops();
    ASSERT_EQ(cops.size(), 1u);
    // The same object is expected, which shows that the parked car was brought down and switched
    // on and that no new one was built from the template.
    EXPECT_EQ(cops[0]->GetComponent<CarController>(), parked[0]) << "the first parked car arrives";
    EXPECT_TRUE(parked[0]->gameObject().activeSelf());
    EXPECT_LT(cops[0]->transform().position().y, 10.0f);

    DataRouter::Publish(DataType::StateRaceEnd_Activated, 0);
    EXPECT_EQ(OpponentCarFactory::Parked(2), nullptr) << "the unused parked car is destroyed";
}

TEST_F(CopsRaceTest, APoliceCarWhoseCarRecordIsMissingIsSkipped) {
    // The pool still names its three cars, but no record exists for them, so both scheduled
    // arrivals find nothing to build. Each one must count as done without an announcement or an
    // error, or the schedule would wait for a car that can't come.
    context.CarData.clear();
    LoadRace(RaceType::FreeRide, "CopsTwo");
    CopsController::PrepareRace();
    DataRouter::Publish(DataType::StateRaceIntro_Activated, 0);
    // 20 s go past both scheduled times, so each of the two cars has had its turn.
    RunUntil(engine::Time::time() + 20.0f);
    EXPECT_TRUE(spawnTimes.empty());
    EXPECT_EQ(CopsController::PlannedCount(), 0) << "the skipped cars still count as gone";
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

/// Every shipped race level names police its race kind accepts, and the rare encounter and the police
/// sounds are there.
TEST(ShippedPoliceTest, LevelsRareEncounterAndSoundsAreUsable) {
    // This test has no fixture, so it sets the resource folder and clears the data manager itself,
    // and undoes both once they are no longer needed.
    engine::Resources::SetRoot(ZEPHRIN_SOURCE_DIR "/assets");
    GameDataManager::Reset();
    ASSERT_TRUE(GameDataManager::Init("qvx_data_enc"));
    const StatesSettings settings = StatesSettings::Load();
    engine::Resources::SetRoot({});
    const auto& data = GameDataManager::Data();

    // Race kinds that accept only a valid configuration, and those for which a present one will do.
    const auto check = [&data](std::string_view schema, bool mustBeValid) {
        std::vector<std::string> keys;
        ASSERT_TRUE(GameDataManager::GetAllKeysBySchema(schema, keys)) << schema;
        for (const std::string& key : keys) {
            const auto& cops = data[key]["Cops"];
            // A level can say that it has no police by leaving out a text value or by writing the
            // word "null"; both are accepted and skipped.
            if (!cops.is_string() || cops.get<std::string>() == "null") {
                continue;  // a level without police
            }
            std::shared_ptr<CopsData> record;
            ASSERT_TRUE(GameDataDictExtensions::TryGetCustom(data, cops.get<std::string>(), record)) << key;
            // Uses the controller's own two tests, so the data is measured by the same rule that
            // decides at race loading.
            EXPECT_TRUE(mustBeValid ? CopsController::IsValidConfig(record.get())
                                    : CopsController::IsPresentConfig(record.get()))
                << key;
            // A car without a record is skipped without an error during a race, so a wrong name in
            // the pool would show only as missing police; here it fails with the name of the
            // level.
            for (const std::string& car : record->Pool->OpponentsCarId) {
                EXPECT_TRUE(data.contains(car)) << key << " names the unknown car " << car;
            }
        }
    };
    // The flags follow the choice at race loading: these three kinds reject a configuration that
    // is merely present, and the three below accept it.
    check("FreeRide", true);
    check("OpponentRace", true);
    check("Endurance", true);
    check("FreeRideNew", false);
    check("FreeRideGM", false);
    check("TimeRace", false);

    const CopSettings& cops = settings.RaceSettings->CopSettings;
    std::shared_ptr<CopsData> rare;
    ASSERT_TRUE(GameDataDictExtensions::TryGetCustom(data, cops.rareEncounterConfigKey, rare));
    // The rare record replaces a level's own configuration and is used only if valid, so being
    // present isn't enough here.
    EXPECT_TRUE(CopsController::IsValidConfig(rare.get()));
    for (const ClipList* clips : {&cops.copSounds.clipSpawn, &cops.copSounds.clipDespawn, &cops.copSounds.clipBrake,
                                  &cops.copSounds.clipCutOff}) {
        EXPECT_FALSE(clips->empty());
    }
    EXPECT_GT(cops.copSounds.waitSpawn, 0.0f);
    EXPECT_GT(cops.despawnDelay, 0.0f);
    // The delay is a range, and its lower bound must not lie above its upper one.
    EXPECT_LE(cops.respawnDelay.x, cops.respawnDelay.y);
    GameDataManager::Reset();
}

}  // namespace
}  // namespace zephrin
