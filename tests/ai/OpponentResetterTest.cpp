/*
 * Checks when OpponentResetter puts an opponent car back on the road, and where. The fixture
 * starts a real free ride, which settles the lane offset, then builds the cars and sets the
 * driver's distance and road sample by hand. Setup hands the resetter its car and driver; after
 * that, frames of the test world advance its stuck time and its checks. A reset shows as the car
 * leaving kStuckAt for the spot ResetPosition works out from the road sample and the lane offset,
 * so the race must be started before that spot means anything.
 */
#include "ai/AICarController.h"
#include "ai/OpponentResetter.h"
#include "car/CarController.h"
#include "car/CarCrashDamage.h"
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "data/gamedata/LevelRecords.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/level/SplineSample.h"
#include "engine/log/Log.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "flow/race/StateRace.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zephrin {
namespace {

using engine::Quaternion;
using engine::Vector3;

struct HubReset {
    // Both the hub and StateRace keep process-wide state. The destructor clears them in the
    // reverse order, so the race is taken down while the hub is still in place.
    HubReset() {
        DataRouter::ResetForTests();
        StateRace::ResetForTests();
    }
    ~HubReset() {
        StateRace::ResetForTests();
        DataRouter::ResetForTests();
    }
};

/// A free ride whose start lane is 5 m right of the road's centre, a player car heading along +Z and
/// an opponent standing still off the road, with a resetter added. The opponent's driver is off, so
/// its road distance and road sample stay as the test puts them: the sample lies on a road turned 30
/// degrees to the right. Frames are 0.02 s.
class OpponentResetterTest : public ::testing::Test {
protected:
    OpponentResetterTest() {
        StartFreeRide();
        player = &MakeCar("Player");
        opponent = &MakeCar("Opponent");
        opponent->transform().SetPositionAndRotation(kStuckAt, Quaternion::identity);
        // The body holds a position beside the transform's, so wherever these tests place the car
        // they set both.
        opponent->Rigid->SetPosition(kStuckAt);
        driver = &opponent->gameObject().AddComponent<AICarController>();
        driver->SetEnabled(false);
        driver->playerCC = engine::Ref<CarController>(player);
        // Negative means behind the player. 60 m is past the 50 m from which a stuck car is put
        // back.
        driver->distanceFromPlayer = -60.0f;
        sample.position = {4, 0.2f, -58};
        // A turned road makes its right differ from the world's X axis, so a reset that ignored
        // the road's direction would land in the wrong place.
        sample.forward = Quaternion::Euler(0.0f, 30.0f, 0.0f) * Vector3::forward;
        driver->SetRoadSample(sample);
        resetter = &opponent->gameObject().AddComponent<OpponentResetter>();
    }

    void StartFreeRide() {
        engine::GameObject& host = engine::GameObject::Create("Operational");
        context.TaskHost = engine::Ref<engine::Component>(&host.AddComponent<engine::CallRecorder>("Host", false));
        context.RaceSettings = std::make_shared<RaceSettings>();
        context.RaceType = RaceType::FreeRide;
        context.SelectedFreeRideData = std::make_shared<FreeRideData>();
        // Of the offsets 2 and 5 the start lane comes out as 5, which the check at the end
        // confirms before a test relies on it.
        context.SelectedFreeRideData->PassingLanesOffsets = {2.0f, 5.0f};
        const engine::TaskHandle handle = context.TaskHost->StartTask(StateRace::Initialize(context));
        // The initialisation is a task that may span frames. The loop stops as soon as it is done
        // and gives up after three frames instead of hanging.
        for (int i = 0; i < 3 && handle.IsRunning(); ++i) {
            world.Frame();
        }
        EXPECT_FLOAT_EQ(StateRace::PlayerLaneOffset(), 5.0f);
    }
    static CarController& MakeCar(const std::string& name) {
        engine::GameObject& object = engine::GameObject::Create(name);
        // There is no ground under these cars. With gravity on they would fall, and a moving car
        // does not count as stuck.
        object.AddComponent<engine::Rigidbody>().SetUseGravity(false);
        return object.AddComponent<CarController>();
    }
    // Lane offset to the road's right, then 1 m up. With the road turned 30 degrees its right is
    // about (0.87, 0, -0.5), so 5 m of it added to (4, 0.2, -58) gives roughly (8.33, 1.2, -60.5).
    Vector3 ResetPosition() const {
        return sample.position + sample.right() * StateRace::PlayerLaneOffset() + Vector3(0, 1, 0);
    }
    // True for any move of more than 1 cm, wherever the car went; PutBack below is true only
    // within 1 mm of the expected spot.
    bool Moved() const { return (opponent->transform().position() - kStuckAt).magnitude() > 0.01f; }
    bool PutBack() const { return (opponent->transform().position() - ResetPosition()).magnitude() < 1e-3f; }
    // The added half rounds to the nearest frame. Without it 2.9 / 0.02 could come out just under
    // 145 and lose a frame.
    void RunSeconds(float seconds) { world.Frame(static_cast<int>(seconds / 0.02f + 0.5f)); }

    static constexpr Vector3 kStuckAt{20, 0, -62};
    HubReset hub;
    engine::TestWorld world;
    GameContext context;
    CarController* player = nullptr;
    CarController* opponent = nullptr;
    AICarController* driver = nullptr;
    OpponentResetter* resetter = nullptr;
    engine::SplineSample sample;
};

TEST_F(OpponentResetterTest, StuckFarBehindGoesBackOnTheRoadInTheStartLaneAtTheFirstCheckAfterThreeSeconds) {
    resetter->Setup(*opponent, *driver);
    RunSeconds(2.9f);
    EXPECT_FALSE(Moved());
    EXPECT_GT(resetter->stuckTime(), 2.8f);
    // Brings the total to 3.1 s, which leaves room for the check at 3 s and the physics step after
    // it.
    RunSeconds(0.2f);
    ASSERT_TRUE(Moved()) << "checked at 3 s, put back at the next physics step";
    EXPECT_NEAR((opponent->transform().position() - ResetPosition()).magnitude(), 0.0f, 1e-4f);
    EXPECT_NEAR(Quaternion::Angle(opponent->transform().rotation(), sample.rotation()), 0.0f, 0.01f);
    EXPECT_LT(resetter->stuckTime(), 0.2f) << "the wait starts again";
}

// One reason at a time why a stuck car must be left alone. A false player means the driver has no
// player car to refer to.
struct StayCase {
    const char* name;
    float distanceFromPlayer;
    Vector3 opponentForward;
    bool wrecked;
    bool player;
};

TEST_F(OpponentResetterTest, CarsThatAreNotFarBehindWreckedTurnedAwayOrWithoutAPlayerStayWhereTheyAre) {
    // The player heads along +Z, so the dot product is simply the z of opponentForward: (0.8, 0,
    // -0.6) is a unit vector and gives -0.6.
    const StayCase cases[] = {
        {"40 m behind", -40.0f, Vector3::forward, false, true},
        {"49 m behind", -49.0f, Vector3::forward, false, true},
        {"ahead of the player", 30.0f, Vector3::forward, false, true},
        {"wrecked", -60.0f, Vector3::forward, true, true},
        {"turned against the player (dot -0.6)", -60.0f, {0.8f, 0.0f, -0.6f}, false, true},
        {"no player car", -60.0f, Vector3::forward, false, false},
    };
    auto& damage = opponent->gameObject().AddComponent<CarCrashDamage>();
    opponent->SetCrashDamage(&damage);
    engine::LogCapture log;
    for (const StayCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Quaternion facing = Quaternion::LookRotation(c.opponentForward, Vector3::up);
        opponent->transform().SetPositionAndRotation(kStuckAt, facing);
        opponent->Rigid->SetPosition(kStuckAt);
        opponent->Rigid->SetRotation(facing);
        driver->distanceFromPlayer = c.distanceFromPlayer;
        driver->playerCC = c.player ? engine::Ref<CarController>(player) : engine::Ref<CarController>();
        damage.state.wrecked = c.wrecked;

        resetter->Setup(*opponent, *driver);
        RunSeconds(6.5f);  // long enough for the check to find it stuck
        EXPECT_FALSE(Moved());
        EXPECT_GT(resetter->stuckTime(), 6.4f) << "a refused reset keeps counting";
        EXPECT_TRUE(resetter->checking());
    }
    // Refusing is an ordinary outcome and stays silent, even with no player car.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

TEST_F(OpponentResetterTest, ExactlyFiftyMetresBehindOrTurnedLessThanAwayIsStillPutBack) {
    // The other side of both limits: exactly 50 m is already far enough, and a dot of -0.4 is
    // still accepted where -0.6 was refused.
    const struct {
        const char* name;
        float distanceFromPlayer;
        Vector3 opponentForward;
    } cases[] = {
        {"exactly 50 m behind", -50.0f, Vector3::forward},
        {"turned a little against the player (dot -0.4)", -60.0f, {0.9165f, 0.0f, -0.4f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Quaternion facing = Quaternion::LookRotation(c.opponentForward, Vector3::up);
        opponent->transform().SetPositionAndRotation(kStuckAt, facing);
        opponent->Rigid->SetPosition(kStuckAt);
        opponent->Rigid->SetRotation(facing);
        driver->distanceFromPlayer = c.distanceFromPlayer;
        resetter->Setup(*opponent, *driver);
        RunSeconds(3.1f);
        EXPECT_TRUE(PutBack());
        resetter->SetEnabled(false);  // the next case starts its own checks
        resetter->SetEnabled(true);
    }
}

TEST_F(OpponentResetterTest, ACarThatMovesIsNotStuck) {
    resetter->Setup(*opponent, *driver);
    RunSeconds(2.0f);
    opponent->Rigid->SetVelocity({0, 0, 1});  // 3.6 km/h
    RunSeconds(0.1f);
    EXPECT_EQ(resetter->stuckTime(), 0.0f);
    opponent->Rigid->SetVelocity(Vector3::zero);
    // Motion ended at 2.1 s, so at the 3 s check the car has stood for only about 0.9 s. The run
    // ends at 3.6 s with 1.5 s counted.
    RunSeconds(1.5f);  // the check at 3 s finds it stuck for less than 3 s
    // Moved would not do here: 0.1 s at 1 m/s has already carried the car about 10 cm from
    // kStuckAt.
    EXPECT_FALSE(PutBack());
    EXPECT_NEAR(resetter->stuckTime(), 1.5f, 0.05f);
}

TEST_F(OpponentResetterTest, ChecksRunOnlyWhileEnabledAfterSetUp) {
    EXPECT_FALSE(resetter->checking()) << "not set up yet";
    resetter->SetEnabled(false);
    resetter->Setup(*opponent, *driver);
    EXPECT_FALSE(resetter->checking()) << "disabled";
    RunSeconds(4.0f);
    EXPECT_EQ(resetter->stuckTime(), 0.0f) << "no counting while disabled";
    EXPECT_FALSE(Moved());

    // Enabling is enough to begin, since the Setup made while disabled is remembered.
    resetter->SetEnabled(true);
    EXPECT_TRUE(resetter->checking());
    RunSeconds(3.1f);
    EXPECT_TRUE(PutBack());

    resetter->SetEnabled(false);
    EXPECT_FALSE(resetter->checking());
}

TEST_F(OpponentResetterTest, APreparedCarStartsCheckingWhenItComesOnTheRoad) {
    // Setup on an inactive object starts nothing; activating the object later does, with no second
    // Setup.
    opponent->gameObject().SetActive(false);
    resetter->Setup(*opponent, *driver);
    EXPECT_FALSE(resetter->checking());
    opponent->gameObject().SetActive(true);
    EXPECT_TRUE(resetter->checking());
}

// Nothing stops a car that leaves the road over its edge: once it is well below its road sample it
// is put back at once, wherever the player is, still going along the road but no longer falling.
TEST_F(OpponentResetterTest, ACarFallenOffTheRoadIsPutBackAtOnceGoingAlongTheRoad) {
    resetter->Setup(*opponent, *driver);
    driver->distanceFromPlayer = 30.0f;  // ahead: the stuck rule would never move it
    // 9 m under the sample is tolerated and 30 m is not, so the limit for a fall lies between
    // them.
    const Vector3 below = sample.position - Vector3(0, 9.0f, 0);
    opponent->transform().SetPosition(below);
    opponent->Rigid->SetPosition(below);
    opponent->Rigid->SetVelocity(Vector3::zero);
    RunSeconds(0.1f);
    EXPECT_FALSE(PutBack()) << "9 m under the road is not yet fallen";

    const Vector3 fallen = sample.position - Vector3(0, 30.0f, 0);
    opponent->transform().SetPosition(fallen);
    opponent->Rigid->SetPosition(fallen);
    // 30 and 40 make a level speed of 50 m/s, with 150 m/s of fall on top. Afterwards the speed
    // must equal kRecoveredMaxSpeed.
    opponent->Rigid->SetVelocity({30, -150, 40});
    opponent->Rigid->SetAngularVelocity({1, 2, 3});
    // One frame is enough: a fall does not wait for the 3 s of the stuck rule.
    world.Frame();
    ASSERT_TRUE(PutBack());
    const Vector3 velocity = opponent->Rigid->velocity();
    EXPECT_NEAR(velocity.magnitude(), OpponentResetter::kRecoveredMaxSpeed, 1e-3f);
    // The sample's forward is level, so a dot of 1 also proves that no downward part is left.
    EXPECT_NEAR(Vector3::Dot(velocity.normalized(), sample.forward), 1.0f, 1e-4f);
    EXPECT_EQ(opponent->Rigid->angularVelocity(), Vector3::zero);
}

}  // namespace
}  // namespace zephrin
