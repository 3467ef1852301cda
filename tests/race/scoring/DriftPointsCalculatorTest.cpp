/*
 * Checks how the scoring component turns router messages and trigger contacts into changes of its
 * scorer. Car() builds a sliding box body that carries the component; a test then publishes
 * play-state, collision or coefficient messages, or steps the world so that the body crosses
 * triggers, and reads the result from the component and its scorer. The router and the physics
 * settings are reached through static calls and would outlive a test, so the fixture resets both
 * before and after each one.
 */
#include "core/messages/DataRouter.h"
#include "data/gamedata/DriftPointsRecords.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "race/scoring/DPBonusCollision.h"
#include "race/scoring/DriftPointsCalculator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zephrin {
namespace {

using engine::GameObject;
using engine::LogLevel;
using engine::Vector3;

/// A scorer on a bare body (no car, so it never drifts): what the component does with the race's
/// messages and the road's triggers.
class DriftPointsCalculatorTest : public ::testing::Test {
protected:
    DriftPointsCalculatorTest() {
        DataRouter::ResetForTests();
        engine::Physics::ResetSettings();
        // Matches the 0.02 s step given to `world`, which is already constructed when this body
        // runs.
        engine::Time::SetFixedDeltaTime(0.02f);
    }
    ~DriftPointsCalculatorTest() override {
        engine::Physics::ResetSettings();
        DataRouter::ResetForTests();
    }

    /// A box body sliding along +X at 5 m/s, carrying the scorer.
    DriftPointsCalculator& Car(bool configured = true) {
        GameObject& car = GameObject::Create("Car");
        car.AddComponent<engine::BoxCollider>().SetSize(Vector3(0.5f, 0.5f, 0.5f));
        auto& body = car.AddComponent<engine::Rigidbody>();
        body.SetUseGravity(false);
        body.SetVelocity(Vector3(5, 0, 0));
        engine::LogCapture quiet;  // no catalogue here: the bonus records are missing
        auto& calculator = car.AddComponent<DriftPointsCalculator>();
        if (configured) {
            // The 5 and the 2 are the smallest normal speed that pauses scoring and the length of
            // that pause: a hit at 5 m/s starts a timeout with a limit of 2, a hit at 4 does not.
            calculator.Configure(std::make_shared<DPCalculatorConfigData>(), engine::AnimationCurve(), 5.0f, 2.0f,
                                 false, false);
        }
        return calculator;
    }

    static engine::BoxCollider& Trigger(Vector3 position, std::string name, std::string tag = {}) {
        GameObject& object = GameObject::Create(std::move(name));
        object.transform().SetPosition(position);
        if (!tag.empty()) {
            object.SetTag(tag);
        }
        auto& box = object.AddComponent<engine::BoxCollider>();
        box.SetIsTrigger(true);
        // Reaches half a metre either side of its position along X, so the 0.5 m wide car touches
        // a trigger at x = 2 from about x = 1.25 to 2.75.
        box.SetSize(Vector3(1.0f, 2.0f, 2.0f));
        return box;
    }

    // A single contact whose normal opposes the velocity. Their dot product is -normalSpeed, so
    // the size of the product has to count, not its sign.
    static engine::Collision Hit(float normalSpeed) {
        engine::Collision collision;
        collision.relativeVelocity = Vector3(normalSpeed, 0, 0);
        engine::ContactPoint contact;
        contact.normal = Vector3(-1, 0, 0);
        collision.contacts.push_back(contact);
        return collision;
    }

    engine::TestWorld world{0.02};
};

TEST_F(DriftPointsCalculatorTest, ScoresOnlyBetweenPlayStartAndPlayEndAndAnnouncesAZeroTotalWhenCreated) {
    // Starts at -1 so that the expected 0 can only come from a message. The subscription precedes
    // Car() because the total is published during creation.
    float announced = -1.0f;
    DataRouter::Subscribe(DataType::RaceDriftPoints,
                          ObserverCallback::FromFunction(
                              this, [&] { announced = DataRouter::GetData<float>(DataType::RaceDriftPoints); },
                              "total"));
    DriftPointsCalculator& calculator = Car();
    EXPECT_FLOAT_EQ(announced, 0.0f);
    EXPECT_FALSE(calculator.enabled());
    DataRouter::Publish(DataType::StateRacePlay_Activated, true);
    EXPECT_TRUE(calculator.enabled());
    DataRouter::Publish(DataType::StateRacePlay_Deactivated, int32_t{0});
    EXPECT_FALSE(calculator.enabled());
}

TEST_F(DriftPointsCalculatorTest, WithoutAConfigurationPlayStartIsLoggedAndScoringStaysOff) {
    DriftPointsCalculator& calculator = Car(false);
    // Opened after Car(), so it holds what play start logs and not the missing-record errors of
    // creation.
    engine::LogCapture log;
    DataRouter::Publish(DataType::StateRacePlay_Activated, true);
    EXPECT_TRUE(log.Has(LogLevel::Error, "DriftPointsCalculator.Start: config is null."));
    EXPECT_FALSE(calculator.enabled());
    EXPECT_FLOAT_EQ(calculator.TotalPoints(), 0.0f);
}

TEST_F(DriftPointsCalculatorTest, MissingBonusRecordsAreLoggedOnceEachWhenCreated) {
    // Built by hand because Car() holds a log capture of its own while it adds the component. The
    // five errors stand for the big angle, big drift, jump, close-to-wall and collision records.
    GameObject& car = GameObject::Create("Car");
    engine::LogCapture log;
    car.AddComponent<DriftPointsCalculator>();
    EXPECT_EQ(log.Count(LogLevel::Error), 5u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'DPBonusCloseToWall' was not found"));
}

TEST_F(DriftPointsCalculatorTest, AHardPlayerCollisionPausesScoringOnlyWhilePlaying) {
    DriftPointsCalculator& calculator = Car();
    // 9 m/s is well above the minimum of 5, so this hit is ignored because of the play state and
    // not because it is weak.
    DataRouter::Publish(DataType::Player_Collision, Hit(9.0f));
    EXPECT_EQ(calculator.Scorer().Phase(), DriftPhase::Idle) << "before play";
    DataRouter::Publish(DataType::StateRacePlay_Activated, true);
    DataRouter::Publish(DataType::Player_Collision, Hit(4.0f));
    EXPECT_EQ(calculator.Scorer().Phase(), DriftPhase::Idle) << "soft";
    DataRouter::Publish(DataType::Player_Collision, Hit(5.0f));
    EXPECT_EQ(calculator.Scorer().Phase(), DriftPhase::Timeout);
    EXPECT_FLOAT_EQ(calculator.Scorer().TimeoutState().limit(), 2.0f);
}

TEST_F(DriftPointsCalculatorTest, KeepsTheExternalCoefficientPublishedOnTheHub) {
    DriftPointsCalculator& calculator = Car();
    // Published before play starts: the coefficient is taken over even while the component is
    // disabled.
    DataRouter::Publish(DataType::RaceDPExternalKoeff1, 1.75f);
    EXPECT_FLOAT_EQ(calculator.Scorer().ExternalKoeff(), 1.75f);
    calculator.Reset();
    EXPECT_FLOAT_EQ(calculator.Scorer().ExternalKoeff(), 1.0f);
}

TEST_F(DriftPointsCalculatorTest, TracksTheCloseToWallTriggerItDrivesThroughAndIgnoresOtherTriggers) {
    DriftPointsCalculator& calculator = Car();
    engine::BoxCollider& wall = Trigger(Vector3(2, 0, 0), "WallLeft0", std::string(DriftPointsCalculator::kWallTag));
    Trigger(Vector3(5, 0, 0), "Sign");
    DataRouter::Publish(DataType::StateRacePlay_Activated, true);
    bool seenInside = false;
    // At 5 m/s the body moves 0.1 m per step, so 60 steps carry it about 6 m, through the wall at
    // x = 2 and then the untagged sign at x = 5. Checking inside the loop catches a sign taken for
    // a wall.
    for (int i = 0; i < 60; ++i) {
        world.FixedStep();
        const int32_t current = calculator.Scorer().CurrentWall();
        EXPECT_TRUE(current == -1 || current == wall.GetInstanceID()) << current;
        seenInside = seenInside || current == wall.GetInstanceID();
    }
    EXPECT_TRUE(seenInside);
    EXPECT_EQ(calculator.Scorer().CurrentWall(), -1) << "left behind";
}

TEST_F(DriftPointsCalculatorTest, ABonusTriggerIsUsedUpByTheFirstCarWithAScorerEvenWhenNothingIsPaid) {
    DriftPointsCalculator& calculator = Car();
    auto& bonus = Trigger(Vector3(2, 0, 0), "Bonus").gameObject().AddComponent<DPBonusCollision>();
    // A crate without a scorer slides through another bonus trigger, 5 m aside.
    auto& passedByCrate = Trigger(Vector3(2, 0, 5), "Bonus2").gameObject().AddComponent<DPBonusCollision>();
    GameObject& crate = GameObject::Create("Crate");
    // The triggers reach 1 m either side along Z, so the 5 m offset keeps the car and the crate
    // out of each other's trigger.
    crate.transform().SetPosition(Vector3(0, 0, 5));
    crate.AddComponent<engine::BoxCollider>().SetSize(Vector3(0.5f, 0.5f, 0.5f));
    auto& crateBody = crate.AddComponent<engine::Rigidbody>();
    crateBody.SetUseGravity(false);
    crateBody.SetVelocity(Vector3(5, 0, 0));
    DataRouter::Publish(DataType::StateRacePlay_Activated, true);
    for (int i = 0; i < 60; ++i) world.FixedStep();
    // Beyond x = 2.75 the crate has left the trigger behind, so an unused bonus means the crate
    // was ignored, not that it never arrived.
    EXPECT_GT(crate.transform().position().x, 3.0f);
    EXPECT_TRUE(bonus.used());
    EXPECT_FALSE(passedByCrate.used());
    EXPECT_FLOAT_EQ(calculator.TotalPoints(), 0.0f) << "not drifting";
}

}  // namespace
}  // namespace zephrin
