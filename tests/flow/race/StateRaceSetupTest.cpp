/*
 * Tests what race loading puts on the road: the player's car, the opponents and the ghost or
 * replay cars. Player and ghost creation are run as single tasks on the context's task host, while
 * the tests of opponents and of a missing template go through the whole loading. The pool helpers
 * are called directly for counting and drawing opponents. Every test changes the shared context
 * first and then reads the result from it, from the returned values or from captured log lines,
 * since many bad inputs are meant to be logged and survived.
 */
#include "RaceLoadingFixture.h"

#include "car/tires/TiresManager.h"
#include "data/settings_records/DesignerSettings.h"
#include "data/gamedata/OpponentRecords.h"
#include "engine/level/FloatingOrigin.h"
#include "engine/level/LevelSegment.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "flow/race/StateRaceInternal.h"
#include "race/events/EventOpponentRace.h"
#include "race/events/EventTandem.h"
#include "race/scoring/DriftPointsCalculator.h"
#include "race/scoring/ForcePlayerTurnBack.h"
#include "race/scoring/Slipstream.h"
#include "race/scoring/SpeedDetector.h"
#include "race/scoring/TwinDrift.h"
#include "replay/OpponentReplayTrack.h"
#include "world/roads/RoadProjection.h"

#include <set>

namespace zephrin::testing {
namespace {

using engine::LogCapture;
using engine::LogLevel;

class RaceSetupTest : public RaceLoadingFixture {
protected:
    // The tire manager keeps its state outside the fixture, so it is reset on both sides of a
    // test: nothing installed earlier gets in and nothing installed here gets out.
    RaceSetupTest() { TiresManager::ResetForTests(); }
    ~RaceSetupTest() override { TiresManager::ResetForTests(); }

    /// Runs the player creation to its end.
    void CreatePlayer() {
        engine::TaskHandle handle =
            context.TaskHost->StartTask(StateRace::InstantiatePlayer(), "InstantiatePlayer");
        // Creation is a task that may spread over frames; ten frames bound the wait, so a stuck
        // task fails the test instead of hanging it.
        for (int i = 0; i < 10 && handle.IsRunning(); ++i) {
            world.Frame();
        }
        // A failed ASSERT leaves only this helper, not the calling test.
        ASSERT_FALSE(handle.IsRunning());
    }

    template <class T>
    bool PlayerHas() const {
        // The car reference is tested first, so a failed creation reads as a missing component
        // instead of being dereferenced.
        return context.PlayerCar && context.PlayerCar->gameObject().GetComponent<T>() != nullptr;
    }
};

// ---- The player car ------------------------------------------------------------------------------

TEST_F(RaceSetupTest, PlayerCarGetsTheRaceComponentsOfItsRaceKind) {
    struct Case {
        RaceType type;
        bool driftScorer;
        bool twinDrift;
        bool speedDetector;
    };
    // The table has three rules in it: the four free ride kinds get the speed detector, only
    // Tandem gets the twin drift scorer, and only TimeRace goes without the drift scorer.
    const std::vector<Case> cases = {
        {RaceType::FreeRide, true, false, true},      {RaceType::FreeRideGM, true, false, true},
        {RaceType::FreeRideNew, true, false, true},   {RaceType::FreeRideGMTest, true, false, true},
        {RaceType::SinglePlayer, true, false, false}, {RaceType::OpponentRace, true, false, false},
        {RaceType::Endurance, true, false, false},    {RaceType::Tandem, true, true, false},
        {RaceType::TimeRace, false, false, false},
    };
    for (const Case& c : cases) {
        const std::string label(RaceTypeName(c.type));
        context.RaceType = c.type;
        // Each pass creates another car in the same context, so the checks go through
        // context.PlayerCar to reach the newest one.
        CreatePlayer();
        ASSERT_TRUE(context.PlayerCar) << label;
        EXPECT_EQ(PlayerHas<DriftPointsCalculator>(), c.driftScorer) << label;
        EXPECT_EQ(PlayerHas<TwinDrift>(), c.twinDrift) << label;
        EXPECT_EQ(PlayerHas<SpeedDetector>(), c.speedDetector) << label;
        EXPECT_TRUE(PlayerHas<ForcePlayerTurnBack>()) << label;
        // Slipstream depends on the car settings being there, not on the race kind, so the
        // expectation follows the context.
        EXPECT_TRUE(PlayerHas<Slipstream>() == (context.CarSettings != nullptr)) << label;
        ASSERT_TRUE(context.ProjectedPlayer) << label;
        // Compares the objects themselves: a projection left on the car of the pass before would
        // be set but wrong.
        EXPECT_EQ(&context.ProjectedPlayer->gameObject(), &context.PlayerCar->gameObject()) << label;
    }
}

TEST_F(RaceSetupTest, PlayerCarWaitsAtTheSpawnPositionKinematicAndWithoutControl) {
    context.RaceType = RaceType::FreeRideGMTest;
    // The setting has x = 0, while the car is expected at x = 3. Height and distance come straight
    // from the setting; the sideways place doesn't.
    context.RaceSettings->RacePlayerSpawnPosition = {0.0f, 1.0f, 6.0f};
    CreatePlayer();
    ASSERT_TRUE(context.PlayerCar);
    const CarController& car = *context.PlayerCar;
    EXPECT_EQ(car.transform().position(), engine::Vector3(3.0f, 1.0f, 6.0f));
    ASSERT_TRUE(car.Rigid);
    EXPECT_TRUE(car.Rigid->isKinematic());
    EXPECT_FALSE(car.canControl);
    EXPECT_FALSE(car.enabled());
}

// The player's suspension thumps take the designer's settings; without car settings the car keeps
// its sources silent rather than reading settings that are not there.
TEST_F(RaceSetupTest, PlayerCarTakesTheDesignersWheelHitSoundSettings) {
    context.RaceType = RaceType::FreeRideGMTest;
    if (!context.CarSettings) {
        context.CarSettings = std::make_shared<CarSettings>();
    }
    // An odd value that a default would hardly match, so finding it on the car shows that the
    // settings really arrived.
    context.CarSettings->wheelHitForceSound.forceSettings.maxVolumeForce = 12345.0f;
    CreatePlayer();
    ASSERT_TRUE(context.PlayerCar);
    ASSERT_TRUE(context.PlayerCar->wheelHitForceSound);
    EXPECT_EQ(context.PlayerCar->wheelHitForceSound->forceSettings.maxVolumeForce, 12345.0f);
    // One sound source per wheel, compared with the car's own wheel list instead of a fixed
    // number.
    EXPECT_EQ(context.PlayerCar->wheelHitSources.size(), context.PlayerCar->allWheels.size());

    context.CarSettings = nullptr;
    CreatePlayer();
    ASSERT_TRUE(context.PlayerCar);
    EXPECT_FALSE(context.PlayerCar->wheelHitForceSound);
}

// The origin follows the newest player car; every car still in the world moves with a shift, once.
TEST_F(RaceSetupTest, TheOriginFollowsTheNewestPlayerCarAndEveryCarMovesWithIt) {
    auto& origin = engine::GameObject::Create("Origin").AddComponent<engine::FloatingOrigin>();
    context.FloatingOrigin = engine::Ref<engine::FloatingOrigin>(origin);
    CreatePlayer();
    CarController& first = *context.PlayerCar;
    EXPECT_EQ(origin.target(), &first.transform());
    // The first car stays in the world, so its reference can still be read after the second
    // creation.
    CreatePlayer();  // a restart's new car
    CarController& second = *context.PlayerCar;
    EXPECT_EQ(origin.target(), &second.transform());
    const engine::Vector3 firstBefore = first.Rigid->position();
    const engine::Vector3 secondBefore = second.Rigid->position();
    // Shifting the origin by +100 moves positions by -100. A first car left out would stay where
    // it was, and a car moved twice would end up at -200.
    origin.Shift({100.0f, 0.0f, 0.0f});
    EXPECT_EQ(second.Rigid->position(), secondBefore - engine::Vector3(100.0f, 0.0f, 0.0f));
    EXPECT_EQ(first.Rigid->position(), firstBefore - engine::Vector3(100.0f, 0.0f, 0.0f));
}

TEST_F(RaceSetupTest, MissingTireFallsBackToTheInstalledTireWithAWarning) {
    context.RaceType = RaceType::FreeRide;
    // The key with an empty value is enough to make the tire known; the last part of this test
    // relies on that.
    context.TireData["TireStreet"] = nullptr;
    struct Case {
        const char* label;
        std::string slotTire;
        const char* warning;
    };
    // The fallback in both warnings is an empty id, because the fixture's reset leaves no tire
    // installed.
    const std::vector<Case> cases = {
        {"empty id", "", "Race.InstantiatePlayer: tire '' was not found. Falling back to installed tire ''."},
        {"id missing from the tire table", "TireMoon",
         "Race.InstantiatePlayer: tire 'TireMoon' was not found. Falling back to installed tire ''."},
    };
    for (const Case& c : cases) {
        context.PlayerData->CarSlots[0]->SetTireId(c.slotTire);
        // A fresh capture for each case, so a warning from an earlier creation can't satisfy the
        // check.
        LogCapture capture;
        CreatePlayer();
        EXPECT_TRUE(capture.Has(LogLevel::Warning, c.warning)) << c.label;
    }
    context.PlayerData->CarSlots[0]->SetTireId("TireStreet");
    LogCapture capture;
    CreatePlayer();
    EXPECT_FALSE(capture.Contains(LogLevel::Warning, "was not found. Falling back")) << "a known tire";
}

TEST_F(RaceSetupTest, EventSpecialCarRacesOnItsOwnSlotAndTheRaceKindsTire) {
    AddCar("Special");
    auto event = std::make_shared<EventTandem>();
    event->specialCarIndex = 0;
    event->specialCarId = "Special";
    context.RaceFromEvent = true;
    context.SelectedEvent = event;
    // The event is a tandem event but the race kind is an opponent race; the expected tire follows
    // the race kind.
    context.RaceType = RaceType::OpponentRace;
    context.TireData["TireSuperRacing"] = nullptr;
    LogCapture capture;
    CreatePlayer();
    ASSERT_TRUE(context.PlayerCar);
    // Searching backwards from position 0 matches only at the start, so this is a prefix test that
    // allows a suffix on the object's name.
    EXPECT_EQ(context.PlayerCar->gameObject().name().rfind("Special", 0), 0u);
    ASSERT_NE(context.EventSpecialCarSlot, nullptr);
    EXPECT_EQ(context.EventSpecialCarSlot->Car, context.CarData["Special"]);
    // The tire manager has to report the tire of the event car's slot, not that of the player's
    // own slot.
    EXPECT_EQ(TiresManager::InstalledTireId(), "TireSuperRacing") << "installed through the temporary slot";
    // The event names a car but no paint or tuning. Both gaps end in a warning, and the car is
    // still created.
    EXPECT_TRUE(capture.Has(LogLevel::Warning, "Race.InstantiateEventSpecialCar: Paint not applied."));
    EXPECT_TRUE(capture.Has(LogLevel::Warning, "Race.InstantiateEventSpecialCar: Tuning not applied."));
}

TEST_F(RaceSetupTest, TutorialCarThatCannotBeBuiltFallsBackToTheSlotsCar) {
    context.RaceType = RaceType::Tutorial;
    // An id that no car has; creation is expected to warn and go on with the car from the current
    // slot.
    context.TutorialSettings->carId = "Nowhere";
    LogCapture capture;
    CreatePlayer();
    ASSERT_TRUE(context.PlayerCar) << "loading does not wait for a car that does not exist";
    EXPECT_EQ(context.PlayerCar->gameObject().name().rfind("TestCar", 0), 0u);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "tutorial car 'Nowhere' could not be created"));
}

TEST_F(RaceSetupTest, CurrentSlotWithoutATemplateLeavesNoCarAndLoadingSaysSo) {
    // Without any template nothing remains to fall back on, unlike the tutorial case above.
    context.CarTemplates.clear();
    LogCapture capture;
    StateRace::Activate();
    // Runs well past the failure, so a loading that wrongly carried on would have had frames in
    // which to do so.
    world.Frame(30);
    EXPECT_FALSE(context.PlayerCar);
    EXPECT_FALSE(StateRaceLoaded::IsActive());
    EXPECT_TRUE(
        capture.Has(LogLevel::Error, "Race.InstantiatePlayer: car template 'TestCar' was not found."));
    EXPECT_TRUE(
        capture.Has(LogLevel::Error, "RaceLoading: the player car could not be created; loading stopped."));
}

// ---- Opponents of an opponent race ---------------------------------------------------------------

std::shared_ptr<OpponentsPoolData> Pool(int32_t cars, int32_t tunings, int32_t paints, bool randomPaint,
                                        engine::Vector2 minMax) {
    auto pool = std::make_shared<OpponentsPoolData>();
    for (int32_t i = 0; i < cars; ++i) {
        pool->OpponentsCarId.push_back("TestCar");
    }
    // Tunings and paints are default entries; just their number matters to these tests.
    pool->OpponentTuning.resize(static_cast<std::size_t>(tunings));
    pool->OpponentPaint.resize(static_cast<std::size_t>(paints));
    pool->randomPaint = randomPaint;
    pool->MinMaxSpawn = minMax;
    return pool;
}

// The usable count is the smallest of the three lists, so 5 cars, 3 tunings and 5 paints give 3.
// With random paint the paint list no longer limits it: 5, 5 and 2 give 5.
TEST_F(RaceSetupTest, UsablePoolEntriesNeedACarATuningAndUnlessDrawnAPaint) {
    struct Case {
        int32_t cars, tunings, paints;
        bool randomPaint;
        int32_t usable;
    };
    const std::vector<Case> cases = {
        {5, 5, 5, false, 5}, {5, 3, 5, false, 3}, {5, 5, 2, false, 2},
        {5, 5, 2, true, 5},  {0, 4, 4, false, 0},
    };
    for (const Case& c : cases) {
        const auto pool = Pool(c.cars, c.tunings, c.paints, c.randomPaint, {1.0f, 1.0f});
        EXPECT_EQ(race_detail::UsablePoolCount(*pool), c.usable)
            << c.cars << " cars, " << c.tunings << " tunings, " << c.paints << " paints";
    }
}

TEST_F(RaceSetupTest, OpponentCountRoundsTheSpawnBoundsHalfToEvenAndStaysInsideThePool) {
    struct Case {
        engine::Vector2 minMax;
        int32_t usable;
        int32_t low, high;
    };
    const std::vector<Case> cases = {
        {{2.5f, 4.5f}, 8, 2, 4},                            // halves to even: 2 and 4
        {{4.5f, 2.5f}, 8, 2, 4},                            // bounds in either order
        {{3.5f, 3.5f}, 8, 4, 4},  {{2.5f, 4.5f}, 3, 2, 3},  // never more than the configured entries
        {{-3.0f, 0.4f}, 8, 0, 0},                           // raised to at least 0
    };
    for (const Case& c : cases) {
        const auto pool = Pool(c.usable, c.usable, c.usable, false, c.minMax);
        std::set<int32_t> counts;
        // The count is drawn anew each time, so sixty draws make it very likely that both ends of
        // the range turn up.
        for (int draw = 0; draw < 60; ++draw) {
            const std::vector<int32_t> indexes = race_detail::ChooseOpponentIndexes(context, *pool, c.usable);
            counts.insert(static_cast<int32_t>(indexes.size()));
            // A set drops repeats, so equal sizes mean that no pool entry was drawn twice for the
            // same race.
            const std::set<int32_t> distinct(indexes.begin(), indexes.end());
            EXPECT_EQ(distinct.size(), indexes.size());
            for (int32_t index : indexes) {
                EXPECT_GE(index, 0);
                EXPECT_LT(index, c.usable);
            }
        }
        // The set is sorted: its first entry is the fewest opponents drawn and its last the most.
        // Bounds of 2.5 and 4.5 with only three usable entries must give 2 and 3.
        EXPECT_EQ(*counts.begin(), c.low) << c.minMax.x << ".." << c.minMax.y;
        EXPECT_EQ(*counts.rbegin(), c.high) << c.minMax.x << ".." << c.minMax.y;
    }
}

TEST_F(RaceSetupTest, EventOpponentListIsUsedAndItsIndexesOutsideThePoolAreDropped) {
    auto event = std::make_shared<EventOpponentRace>();
    event->opponentIndexes = {2, 0, 7, -1};
    context.RaceFromEvent = true;
    context.SelectedEvent = event;
    const auto pool = Pool(3, 3, 3, false, {1.0f, 1.0f});
    LogCapture capture;
    // The entries 7 and -1 lie outside the three usable ones and cost one error each, while 2 and
    // 0 stay in the event's order. Two opponents come out although the spawn bounds say one, so a
    // list from the event overrides the draw.
    EXPECT_EQ(race_detail::ChooseOpponentIndexes(context, *pool, 3), (std::vector<int32_t>{2, 0}));
    EXPECT_EQ(capture.Count(LogLevel::Error), 2u);
}

TEST_F(RaceSetupTest, OpponentsLineUpAheadOfThePlayerOnItsLaneOneOffsetApartPerRowPosition) {
    context.RaceType = RaceType::OpponentRace;
    context.SelectedOpponentRaceData->OpponentsPool = Pool(3, 3, 3, false, {3.0f, 3.0f});
    StateRace::Activate();
    ASSERT_TRUE(LoadUntilLoaded());
    const RaceSettings& settings = *context.RaceSettings;
    const auto& race = *context.SelectedOpponentRaceData;
    const auto& pool = *race.OpponentsPool;
    engine::SplineSample start;
    // Distances are measured from the player's place projected onto the road, not from the car's
    // raw position.
    ASSERT_TRUE(generator->Project(context.PlayerCar->transform().position(), start));
    const float lane = StateRace::PlayerLaneOffset();
    // Asking for places 0 and 2 without 1 shows that the distance depends on the place in the row
    // alone, not on how many cars were created before.
    for (int32_t position : {0, 2}) {
        const OpponentSpawnRequest request =
            race_detail::OpponentRequest(context, race, pool, position, 0, context.CarData["TestCar"]);
        engine::SplineSample at;
        ASSERT_TRUE(generator->Project(request.position, at));
        // Length along the road between the two percents, not the straight line between the
        // positions.
        const double ahead = generator->CalculateLength(start.percent, at.percent);
        EXPECT_NEAR(
            ahead, settings.OpponentFirstSpawnDistance + settings.OpponentSpawnDistanceOffset * position, 0.5)
            << "row position " << position << " (a skipped car leaves its place empty)";
        // The offset from the road point is split: its share along the road's right is the lane,
        // and its y is the spawn height.
        const engine::Vector3 beside = request.position - at.position;
        EXPECT_NEAR(engine::Vector3::Dot(beside, at.right()), lane, 0.05) << "on the player's lane";
        EXPECT_NEAR(beside.y, settings.OpponentSpawnShiftY, 0.2);
        EXPECT_TRUE(request.launch);
        EXPECT_FLOAT_EQ(request.launchMinimumSpeed, 10.0f);
        EXPECT_EQ(request.spawnId, 0);
        EXPECT_FALSE(request.prepared);
    }
}

TEST_F(RaceSetupTest, OpponentPoolProblemsAreLoggedAndTheRaceGoesOnWithoutOpponents) {
    struct Case {
        const char* label;
        std::shared_ptr<OpponentsPoolData> pool;
        const char* logged;
    };
    auto unknownCar = Pool(2, 2, 2, false, {2.0f, 2.0f});
    // Only the first of two entries is unknown, but the bounds ask for both, so it is drawn
    // whatever the order.
    unknownCar->OpponentsCarId[0] = "Nobody";
    // Random paint lifts the limit set by the paint list but still needs something to draw from:
    // two cars and two tunings with no paint count as an empty pool.
    const std::vector<Case> cases = {
        {"no pool", nullptr, "Race.InstantiateOpponentRaceOpponents: пул соперников не настроен."},
        {"no configured entry", Pool(2, 0, 2, false, {1.0f, 1.0f}),
         "Race.InstantiateOpponentRaceOpponents: в пуле нет полностью настроенных соперников."},
        {"random paint without paints", Pool(2, 2, 0, true, {1.0f, 1.0f}),
         "Race.InstantiateOpponentRaceOpponents: в пуле нет полностью настроенных соперников."},
        {"unknown car", unknownCar, "Race.InstantiateOpponentRaceOpponents: машина не найдена Nobody"},
    };
    context.RaceType = RaceType::OpponentRace;
    for (const Case& c : cases) {
        context.SelectedOpponentRaceData->OpponentsPool = c.pool;
        // Each case starts loading from scratch: the race state is reset first and is then given
        // the context again.
        StateRace::ResetForTests();
        RaceContextForTests(context);
        LogCapture capture;
        StateRace::Activate();
        // Loading must still finish: a broken pool costs the race its opponents, not its start.
        ASSERT_TRUE(LoadUntilLoaded()) << c.label;
        EXPECT_TRUE(capture.Has(LogLevel::Error, c.logged)) << c.label;
        // Takes the loaded state back and clears the road, with two frames for the clearing, so
        // the next case has to load again and can't pass on this one's result.
        StateRaceLoaded::ResetForTests();
        generator->StartClear();
        world.Frame(2);
    }
}

// ---- Ghosts and the replay's cars ----------------------------------------------------------------

TEST_F(RaceSetupTest, TandemGhostIndexOutsideTheBuiltInRecordingsIsLoggedAndNoRecordingsAtAllIsNot) {
    context.RaceType = RaceType::Tandem;
    // Two recordings have the indexes 0 and 1, so the index 2 set below is the first one past the
    // end.
    context.TandemGhostAssets = std::make_shared<std::vector<std::string>>(2);
    context.SelectedTandemData->GhostIndex = 2;
    LogCapture capture;
    engine::TaskHandle handle =
        context.TaskHost->StartTask(StateRace::InstantiateRaceGhost(false, 1.0f), "InstantiateRaceGhost");
    world.Frame(3);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_TRUE(capture.Has(LogLevel::Error, "Race.InstantiateTandemGhost: wrong index of ghost 2"));
    EXPECT_FALSE(context.GhostCar);

    // The index stays at 2 and is still out of range; only the empty list changes, which turns the
    // error into an information line.
    context.TandemGhostAssets = std::make_shared<std::vector<std::string>>();
    // Drops the first part's error, which the count of zero below would otherwise include.
    capture.Clear();
    handle =
        context.TaskHost->StartTask(StateRace::InstantiateRaceGhost(false, 1.0f), "InstantiateRaceGhost");
    world.Frame(3);
    EXPECT_EQ(capture.Count(LogLevel::Error), 0u) << "no packaged recordings is not bad data";
    EXPECT_TRUE(capture.Has(LogLevel::Info, "Race.InstantiateTandemGhost: no built-in ghost recordings."));
    EXPECT_FALSE(context.GhostCar);
}

TEST_F(RaceSetupTest, ReplayOpponentCarIsAnInactivePuppetWithoutPhysicsContacts) {
    OpponentReplayTrack track;
    track.carData = context.CarData["TestCar"];
    // The track carries nothing but the car data, so that alone must be enough to build the
    // puppet.
    const engine::Ref<CarController> car = StateRace::CreateReplayOpponentCar(track);
    ASSERT_TRUE(car);
    EXPECT_FALSE(car->gameObject().activeSelf());
    EXPECT_TRUE(car->AIController);
    EXPECT_TRUE(car->ExternalRpm);
    EXPECT_TRUE(car->NotPlayer);
    EXPECT_FALSE(car->canControl);
    EXPECT_TRUE(car->engineRunning);
    EXPECT_TRUE(car->enabled());
    ASSERT_TRUE(car->Rigid);
    // The body is kept, but without gravity it doesn't fall when the replay places the car.
    EXPECT_FALSE(car->Rigid->useGravity());
    for (auto* collider : car->gameObject().GetComponentsInChildren<engine::Collider>(true)) {
        // Wheel colliders are left out of the check; every other collider has to be off so that
        // the puppet can't touch the cars around it.
        if (dynamic_cast<engine::WheelCollider*>(collider) == nullptr) {
            EXPECT_FALSE(collider->enabled()) << collider->gameObject().name();
        }
    }
    // A track without car data gives back an empty reference, which the caller has to test before
    // use.
    track.carData = nullptr;
    EXPECT_FALSE(StateRace::CreateReplayOpponentCar(track));
}

}  // namespace
}  // namespace zephrin::testing
