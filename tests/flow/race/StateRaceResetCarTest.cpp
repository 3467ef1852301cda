/*
 * Exercises the car reset from its pieces up to the whole state. The helpers for candidate
 * percents, the car's footprint and the occupied check are called directly with hand-placed boxes,
 * without running the state. The later fixtures put the player's car under a straight road,
 * activate the state and run three frames. Two subscriptions copy the announced reset places and
 * the car's pose and velocity at the moment the state is left, and most checks read those copies.
 * Derived fixtures add parked cars or a wrecked opponent to the same scene.
 */
#include "RaceEndFixture.h"

#include "data/gamedata/LevelRecords.h"
#include "race/events/EventOpponentRace.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace zephrin::testing {
namespace {

using engine::Quaternion;
using engine::Vector3;

// ---- Candidate percents --------------------------------------------------------------------------------

struct CandidateCase {
    // The percent handed to CandidatePercents, which may lie outside the 0.3 to 0.7 window.
    double start;
    // Just the opening of the expected list; the count and the last entry pin down the rest
    // without spelling out some forty values.
    std::vector<double> first;
    std::size_t count;
    double last;
};

class CandidatePercentTest : public ::testing::TestWithParam<CandidateCase> {};

TEST_P(CandidatePercentTest, TriesTheStartThenAlternatesOutwardInsideTheWindow) {
    const CandidateCase c = GetParam();
    const std::vector<double> tried = StateRaceResetCar::CandidatePercents(c.start);
    // Stops the test when the list is too short, since the loop below indexes it by the expected
    // entries and back() needs a non-empty list.
    ASSERT_GE(tried.size(), c.first.size());
    for (std::size_t i = 0; i < c.first.size(); ++i) {
        EXPECT_NEAR(tried[i], c.first[i], 1e-9) << "candidate " << i;
    }
    EXPECT_EQ(tried.size(), c.count);
    EXPECT_NEAR(tried.back(), c.last, 1e-9);
}

// With a start of 0.5 each step tries the lower side first, so twenty steps on both sides plus the
// start itself give 41 entries, and the list ends on 0.7 instead of 0.3.
INSTANTIATE_TEST_SUITE_P(
    WatchdogAndButtonResets, CandidatePercentTest,
    ::testing::Values(
        // A watchdog reset at 0.1 is raised to 0.3: 0.29, 0.28, ... are skipped.
        CandidateCase{0.3, {0.3, 0.31, 0.32, 0.33}, 41, 0.7},
        // A button reset at 0.95 starts at 0.7; 0.71, 0.72, ... are skipped (0.7 - 0.4 falls just below 0.3).
        CandidateCase{0.95, {0.7, 0.69, 0.68, 0.67}, 40, 0.31},
        // A button reset at 0.1 tries 0.1 (the first is exempt), then 0.3 upward to 0.7.
        CandidateCase{0.1, {0.1, 0.3, 0.31}, 42, 0.7},
        CandidateCase{0.5, {0.5, 0.49, 0.51, 0.48, 0.52}, 41, 0.7}));

// ---- Footprints -------------------------------------------------------------------------------------------

class FootprintTest : public RaceEndFixture {
protected:
    /// A car with one 2 x 1 x 4 m box collider at the position, facing +Z.
    CarController& BoxCar(Vector3 position, Vector3 size = {2.0f, 1.0f, 4.0f}) {
        engine::GameObject& object = engine::GameObject::Create("BoxCar");
        object.transform().SetPosition(position);
        CarController& car = object.AddComponent<CarController>();
        auto& box = object.AddComponent<engine::BoxCollider>();
        box.SetSize(size);
        // The box is entered in the car's collider list by hand, because this car is a bare
        // component on an empty object.
        car.allColliders.emplace_back(&box);
        return car;
    }
};

TEST_F(FootprintTest, TheFootprintIsTheCarsBoxMovedAndTurnedAsAWhole) {
    CarController& car = BoxCar({0.0f, 0.0f, 0.0f});
    // The pose passed in is a proposed one: the car itself stays at the origin while its footprint
    // is computed at x = 10. Extents are half sizes, so the 2 x 1 x 4 box must give 1, 0.5 and 2.
    const engine::Bounds moved = StateRaceResetCar::CarFootprint(car, {10.0f, 0.0f, 0.0f}, Quaternion::identity);
    EXPECT_NEAR((moved.center() - Vector3(10.0f, 0.0f, 0.0f)).magnitude(), 0.0f, 1e-5f);
    EXPECT_NEAR((moved.extents() - Vector3(1.0f, 0.5f, 2.0f)).magnitude(), 0.0f, 1e-5f);
    // A quarter turn about the vertical axis swaps the half width and the half length, from 1 and
    // 2 to 2 and 1. The tolerance is wider here to allow for rounding in the rotation.
    const engine::Bounds turned =
        StateRaceResetCar::CarFootprint(car, {0.0f, 0.0f, 0.0f}, Quaternion::Euler(0.0f, 90.0f, 0.0f));
    EXPECT_NEAR((turned.extents() - Vector3(2.0f, 0.5f, 1.0f)).magnitude(), 0.0f, 1e-4f);
}

TEST_F(FootprintTest, TriggersAndInactiveCollidersDoNotCount) {
    CarController& car = BoxCar({0.0f, 0.0f, 0.0f});
    // The 50 m trigger is in the collider list like the real box, so counting it would raise the
    // half width from 1 to 25.
    engine::GameObject& trigger = engine::GameObject::Create("Trigger", car.transform());
    auto& box = trigger.AddComponent<engine::BoxCollider>();
    box.SetSize({50.0f, 50.0f, 50.0f});
    box.SetIsTrigger(true);
    car.allColliders.emplace_back(&box);
    const engine::Bounds footprint = StateRaceResetCar::CarFootprint(car, Vector3::zero, Quaternion::identity);
    EXPECT_NEAR(footprint.extents().x, 1.0f, 1e-5f);
}

TEST_F(FootprintTest, BoxesThatOnlyTouchCountAsOccupied) {
    CarController& car = BoxCar({0.0f, 0.0f, 0.0f});
    CarController& other = BoxCar({5.0f, 0.0f, 0.0f});
    // The list holds the tested car as well. Its own box spans x = -1 to 1, clear of both
    // footprints tried below, so the other car alone decides the results.
    const std::vector<CarController*> cars{&car, &other};
    // Car at x = 3 reaches to x = 4, where the other car's box begins.
    const engine::Bounds touching = StateRaceResetCar::CarFootprint(car, {3.0f, 0.0f, 0.0f}, Quaternion::identity);
    EXPECT_TRUE(StateRaceResetCar::IsOccupied(touching, car, cars));
    // One centimetre less and the footprint ends at x = 3.99, short of the other box at 4.
    const engine::Bounds apart = StateRaceResetCar::CarFootprint(car, {2.99f, 0.0f, 0.0f}, Quaternion::identity);
    EXPECT_FALSE(StateRaceResetCar::IsOccupied(apart, car, cars));
    // The same touching footprint is asked about again, so the changed answer can come only from
    // the other car being inactive.
    other.gameObject().SetActive(false);
    EXPECT_FALSE(StateRaceResetCar::IsOccupied(touching, car, cars)) << "inactive cars are ignored";
}

// ---- The reset --------------------------------------------------------------------------------------------

class ResetCarTest : public RaceEndFixture {
protected:
    // Builds the scene shared by the reset tests: three lanes at -6, -2 and 2 m, a straight road
    // and a moving player's car.
    ResetCarTest() {
        auto level = std::make_shared<FreeRideData>();
        level->PassingLanesOffsets = {-2.0f, 2.0f};
        level->OncomingLanesOffsets = {-6.0f};
        context.SelectedFreeRideData = level;
        generator = &AddStraightRoad();
        segment = generator->segments().front();
        const engine::SplineSample under = segment->Evaluate(0.5);
        // The car starts 20 m below the middle of the first segment. Projecting it onto the road
        // gives 0.5, yet a reset moves it far enough that it can't be confused with staying put.
        car = &AddPlayerCar(under.position - under.up * 20.0f);
        car->Rigid = engine::Ref<engine::Rigidbody>(car->gameObject().GetComponent<engine::Rigidbody>());
        // 20 m/s is the speed that the cases below expect to be halved to 10.
        car->Rigid->SetVelocity({0.0f, 0.0f, 20.0f});
        DataRouter::Subscribe(DataType::Race_CarReset, DataRouter::ObserverCallback::FromFunction(
                                                           this,
                                                           [this] {
                                                               resets.push_back(
                                                                   DataRouter::GetData<CarResetPlace>(DataType::Race_CarReset));
                                                           },
                                                           "Resets"));
        DataRouter::Subscribe(DataType::StateRaceResetCar_Deactivated,
                              DataRouter::ObserverCallback::FromFunction(
                                  this,
                                  [this] {
                                      leftAt = car->transform().position();
                                      leftWith = car->Rigid->velocity();
                                  },
                                  "Left"));
    }

    /// Where a reset on the segment at the percent puts the car.
    Vector3 PoseAt(double percent) const {
        // Computes the expected place separately from the state: the road point, the lane offset
        // along the road's right, and 1 m up along the world's vertical axis, not the road's.
        const engine::SplineSample sample = segment->Evaluate(percent);
        return sample.position + sample.right() * StateRace::PlayerLaneOffset() + Vector3(0.0f, 1.0f, 0.0f);
    }

    engine::LevelGenerator* generator = nullptr;
    engine::LevelSegment* segment = nullptr;
    CarController* car = nullptr;
    // One entry per reset message. Opponents are announced too, so a run that also recovers an
    // opponent yields two.
    std::vector<CarResetPlace> resets;
    /// The car's pose and velocity when the state was left, before play moves it on.
    Vector3 leftAt;
    Vector3 leftWith;
};

struct ResetCase {
    // Chooses whether Activate gets the segment or a null pointer, which leaves the place to be
    // found from the car.
    bool watchdog;
    double percentOnSegment;
    // Expected speed in m/s when the state is left, out of the 20 the car had before.
    float keptSpeed;
};

class ResetCarPathTest : public ResetCarTest, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(ResetCarPathTest, PutsTheCarOnThePlayersLaneAndResumesPlay) {
    const ResetCase reset = GetParam();
    // Both cases pass 0.1, but it matters only with a segment, where it is raised to 0.3. Without
    // one the car's own projection at 0.5 is used and the 0.1 leaves no trace.
    StateRaceResetCar::Activate(reset.watchdog ? segment : nullptr, 0.1);
    // Time stands still as soon as Activate returns, before any frame has run; the last check
    // makes sure that it runs again afterwards.
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    world.Frame(3);

    EXPECT_NEAR((leftAt - PoseAt(reset.percentOnSegment)).magnitude(), 0.0f, 1e-3f);
    EXPECT_NEAR(leftWith.magnitude(), reset.keptSpeed, 1e-3f);
    // A car at standstill has no direction to compare, so the heading is checked only when some
    // speed was kept.
    if (reset.keptSpeed > 0.0f) {
        EXPECT_NEAR(Vector3::Dot(leftWith, car->transform().forward()), reset.keptSpeed, 1e-3f) << "along the road";
    }
    ASSERT_EQ(resets.size(), 1u);
    EXPECT_EQ(resets[0].segment.Get(), segment);
    EXPECT_EQ(resets[0].lane, 2) << "lane 1 counted after the one oncoming lane";
    EXPECT_FLOAT_EQ(resets[0].laneOffset, 2.0f);
    EXPECT_FLOAT_EQ(resets[0].laneHalfWidth, 2.0f) << "lanes at -6, -2 and 2 m: 4 m apart at the narrowest";
    EXPECT_FALSE(StateRaceResetCar::IsActive());
    EXPECT_TRUE(StateRacePlay::IsActive());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(WatchdogAndButton, ResetCarPathTest,
                         ::testing::Values(ResetCase{true, 0.3, 0.0f},   // raised into the window, from standstill
                                           ResetCase{false, 0.5, 10.0f}  // where the car is, half its speed
                                           ));

TEST_F(ResetCarTest, WithEveryCandidateBlockedTheCarStaysAndPlayResumes) {
    engine::GameObject& blocker = engine::GameObject::Create("Blocker");
    blocker.transform().SetPosition(segment->Evaluate(0.5).position);
    CarController& wall = blocker.AddComponent<CarController>();
    auto& box = blocker.AddComponent<engine::BoxCollider>();
    // The box reaches 100 m along the road and 30 m sideways from the middle of the 50 m segment,
    // so it covers the lane at every candidate percent.
    box.SetSize({60.0f, 60.0f, 200.0f});
    wall.allColliders.emplace_back(&box);
    const Vector3 before = car->transform().position();

    StateRaceResetCar::Activate(segment, 0.5);
    world.Frame(3);
    EXPECT_TRUE(logs.Has(engine::LogLevel::Warning,
                         "RaceResetCar: no unoccupied recovery position on the selected road segment."));
    EXPECT_NEAR((leftAt - before).magnitude(), 0.0f, 1e-4f);
    // A reset that finds no place announces none, although the state still ends and play goes on.
    EXPECT_TRUE(resets.empty());
    EXPECT_TRUE(StateRacePlay::IsActive());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(ResetCarTest, ARecoverySegmentNoLongerOnTheRoadFallsBackToProjectingTheCar) {
    engine::GameObject& stray = engine::GameObject::Create("Stray");
    // This segment sits on an object of its own and was never among the generator's segments, so
    // the announced place must name the road's segment under the car instead.
    auto& gone = stray.AddComponent<engine::LevelSegment>();
    StateRaceResetCar::Activate(&gone, 0.5);
    world.Frame(3);
    ASSERT_EQ(resets.size(), 1u);
    EXPECT_EQ(resets[0].segment.Get(), segment);
}

// A car stuck against a parked car is put back on its lane; right behind that car it would only be
// stuck again, and reset again, for as long as the car stays parked. A car driving on is no hold-up.
struct ParkedCarCase {
    const char* name;
    float laneOffset;                  // m right of the road's centre
    std::vector<float> metresAlong;    // where the cars are, m along the 50 m segment
    // Where on the segment the first accepted candidate lies; 0.5 means the car goes back exactly
    // where it projects.
    double expectedPercent;
    float speed = 0.0f;                // m/s along the road
};

class ParkedCarAheadTest : public ResetCarTest, public ::testing::WithParamInterface<ParkedCarCase> {
protected:
    void Park(float laneOffset, float metresAlong, float speed) {
        // Turns metres into a percent of the 50 m segment: 31 m becomes 0.62.
        const engine::SplineSample at = segment->Evaluate(metresAlong / 50.0);
        engine::GameObject& object = engine::GameObject::Create("Parked");
        object.transform().SetPositionAndRotation(at.position + at.right() * laneOffset, at.rotation());
        CarController& parked = object.AddComponent<CarController>();
        auto& box = object.AddComponent<engine::BoxCollider>();
        box.SetSize({2.0f, 1.0f, 4.0f});
        parked.allColliders.emplace_back(&box);
        // A standing car is left without any body, so the reset also has to deal with cars whose
        // Rigid is empty.
        if (speed > 0.0f) {
            auto& body = object.AddComponent<engine::Rigidbody>();
            // Without gravity the driving car keeps its height on the road instead of sinking
            // while the frames run.
            body.SetUseGravity(false);
            body.SetPosition(object.transform().position());
            body.SetVelocity(at.forward * speed);
            parked.Rigid = engine::Ref<engine::Rigidbody>(&body);
        }
    }
};

TEST_P(ParkedCarAheadTest, TheCarIsNotPutBackRightBehindAParkedCarOnItsLane) {
    const ParkedCarCase c = GetParam();
    for (float along : c.metresAlong) {
        Park(c.laneOffset, along, c.speed);
    }
    // The search starts at 25 m and each 0.01 step is 0.5 m. A car parked at 31 m has its box from
    // 29 to 33 m, so 0.66 still lies on its front edge and 0.67 is just past it. That is the 17th
    // step upward, reached before the 19th step downward at 0.31.
    StateRaceResetCar::Activate(nullptr, 0.0);  // the car is at half the segment
    world.Frame(3);
    ASSERT_EQ(resets.size(), 1u);
    EXPECT_NEAR((leftAt - PoseAt(c.expectedPercent)).magnitude(), 0.0f, 1e-3f)
        << "put back " << Vector3::Dot(leftAt - PoseAt(0.5), segment->Evaluate(0.5).forward) << " m from half the segment";
}

// The two moving cases enclose the speed limit for a hold-up without fixing it: 1.5 m/s still
// counts as parked, 10 m/s doesn't. In the queue even the end of the window, 35 m, has a car 7 m
// ahead.
INSTANTIATE_TEST_SUITE_P(
    Lanes, ParkedCarAheadTest,
    ::testing::Values(
        // 6 m ahead: the first place past its footprint ahead of it (8.5 m) comes before the first
        // 15 m behind it (9.5 m back).
        ParkedCarCase{"OnTheLaneAhead", 2.0f, {31.0f}, 0.67},
        ParkedCarCase{"OnTheNextLaneAhead", -2.0f, {31.0f}, 0.5},
        ParkedCarCase{"OnTheLaneBehind", 2.0f, {19.0f}, 0.5},
        ParkedCarCase{"CrawlingOnTheLaneAhead", 2.0f, {31.0f}, 0.67, 1.5f},
        ParkedCarCase{"DrivingOnAlongTheLaneAhead", 2.0f, {31.0f}, 0.5, 10.0f},
        // Every place in the window has a car close ahead: the car goes to the first one not
        // occupied, as if nothing stood ahead.
        ParkedCarCase{"AQueueAlongTheLane", 2.0f, {12.0f, 22.0f, 32.0f, 42.0f}, 0.5}),
    [](const ::testing::TestParamInfo<ParkedCarCase>& param) { return std::string(param.param.name); });

struct OpponentRecoveryCase {
    bool eventRace;
    bool opponentRecovered;
};

class WreckedOpponentTest : public ResetCarTest, public ::testing::WithParamInterface<OpponentRecoveryCase> {
protected:
    static void Wreck(CarController& target) {
        // Marks the car as wrecked directly, without playing out a crash.
        auto& damage = target.gameObject().AddComponent<CarCrashDamage>();
        damage.state.wrecked = true;
        target.SetCrashDamage(&damage);
    }
};

TEST_P(WreckedOpponentTest, WreckedOpponentsComeBackOnlyInAnEventOpponentRace) {
    context.RaceType = RaceType::OpponentRace;
    context.RaceFromEvent = GetParam().eventRace;
    context.SelectedEvent = std::make_shared<EventOpponentRace>();
    context.GlobalMapParams.freeRideLevel = std::make_shared<FreeRideGMData>();
    // These are the same three lanes as in the fixture's free ride data, now set on the global
    // map's level as well.
    context.GlobalMapParams.freeRideLevel->PassingLanesOffsets = {-2.0f, 2.0f};
    context.GlobalMapParams.freeRideLevel->OncomingLanesOffsets = {-6.0f};
    // The player's car is wrecked in both cases and is always put back, which accounts for the one
    // reset expected even when the opponent stays.
    Wreck(*car);
    CarController& opponent = AddOpponent("Opponent");
    // The opponent gets the next segment, away from the player's reset place, and also starts 20 m
    // below the road.
    const engine::SplineSample ahead = generator->segments()[1]->Evaluate(0.5);
    opponent.transform().SetPosition(ahead.position - ahead.up * 20.0f);
    auto& body = opponent.gameObject().AddComponent<engine::Rigidbody>();
    body.SetUseGravity(false);
    body.SetPosition(opponent.transform().position());
    body.SetVelocity({0.0f, 0.0f, 8.0f});
    opponent.Rigid = engine::Ref<engine::Rigidbody>(&body);
    Wreck(opponent);
    const Vector3 start = opponent.transform().position();

    StateRaceResetCar::Activate(nullptr, 0.0);
    world.Frame(3);
    // A recovery lifts the opponent by about 20 m, so 5 m tells it apart from the little it can
    // roll at 8 m/s in three frames.
    const bool moved = (opponent.transform().position() - start).magnitude() > 5.0f;
    EXPECT_EQ(moved, GetParam().opponentRecovered);
    EXPECT_EQ(resets.size(), GetParam().opponentRecovered ? 2u : 1u);
    if (GetParam().opponentRecovered) {
        EXPECT_NEAR(body.velocity().magnitude(), 4.0f, 1e-3f) << "half its speed";
    }
}

INSTANTIATE_TEST_SUITE_P(EventAndFreeOpponentRaces, WreckedOpponentTest,
                         ::testing::Values(OpponentRecoveryCase{true, true}, OpponentRecoveryCase{false, false}));

}  // namespace
}  // namespace zephrin::testing
