/*
 * Checks near-miss scoring in three layers: the bare rule fed with plain numbers, the detector
 * joined to the message hub and the game context, and the detector on a packaged car whose trigger
 * meets moving bodies. The second fixture inherits the first, so both record the published risk
 * values and counts in the same two vectors. A vehicle's exit is judged by speed and by earlier
 * touches, and a pass that counts goes out as a message and, in some race types, into a result
 * record. The hub is static state, so it is reset around each fixture, and recorders subscribe
 * before a detector is set up.
 */
#include "race/scoring/NearMissJudge.h"
#include "race/scoring/RiskDetector.h"

#include "car/CarController.h"
#include "car/templates/CarTemplate.h"
#include "car/templates/CarTemplateBuilder.h"
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "core/services/GameLayerNames.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/storage/Resources.h"
#include "engine/time/Time.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zephrin {
namespace {

using engine::Vector3;
using Kind = NearMissJudge::Kind;

// The judge takes the player's speed in km/h but the other vehicle's in m/s, so the cases convert:
// 72 km/h becomes 20 m/s.
constexpr float kKmhToMs = 1.0f / 3.6f;

// ---- The rule ----------------------------------------------------------------------------------------

TEST(NearMissJudge, CountsFastEnoughPassesOfUntouchedVehicles) {
    struct Case {
        const char* name;
        float playerKmh;
        // An empty value stands for an object without a body, which is not the same as a body at
        // rest with speed 0.
        std::optional<float> otherMs;
        bool counts;
    };
    // The first number is the minimum player speed and the second the required speed difference,
    // both in km/h. Both limits are inclusive: 60.0 passes the first, and 90 against 60 gives
    // exactly 30 and passes the second.
    const NearMissJudge judge(60.0f, 30.0f);
    // The sign of the other speed is dropped before the subtraction: 120 against -90 leaves 30 and
    // counts, 119 leaves 29 and does not. An overtaking car gives 150 - 200 = -50, so a fast
    // player alone is not enough.
    const Case cases[] = {
        {"parked object without a body, just below the minimum speed", 59.9f, std::nullopt, false},
        {"object without a body at the minimum speed", 60.0f, std::nullopt, true},
        {"car passed exactly the required difference faster", 90.0f, 60.0f * kKmhToMs, true},
        {"car passed a little slower than that", 89.9f, 60.0f * kKmhToMs, false},
        {"oncoming car: its speed counts whatever its direction", 120.0f, -90.0f * kKmhToMs, true},
        {"oncoming car passed too slowly", 119.0f, -90.0f * kKmhToMs, false},
        {"standing car at the minimum speed is far enough behind", 60.0f, 0.0f, true},
        {"fast player, faster car overtaking", 150.0f, 200.0f * kKmhToMs, false},
    };
    for (const Case& c : cases) {
        // Id 7 has not been touched in this judge, so the speeds alone decide the outcome.
        EXPECT_EQ(judge.IsNearMiss(c.playerKmh, 7, c.otherMs), c.counts) << c.name;
    }
}

TEST(NearMissJudge, AVehicleThatTouchedThePlayerNeverCountsUntilItLeavesTheRoad) {
    NearMissJudge judge(60.0f, 30.0f);
    // The kind is given when a touch is stored but not when a pass is judged, so a touch under
    // either kind blocks the id. Id 8 is the control: at the same speed and without a touch it
    // counts.
    judge.Touched(Kind::Traffic, 7);
    judge.Touched(Kind::Opponent, 9);
    EXPECT_FALSE(judge.IsNearMiss(200.0f, 7, 0.0f));
    EXPECT_FALSE(judge.IsNearMiss(200.0f, 9, std::nullopt));
    EXPECT_TRUE(judge.IsNearMiss(200.0f, 8, 0.0f));

    // The two kinds are kept apart: an opponent's departure does not free a traffic car of that id.
    judge.Released(Kind::Opponent, 7);
    EXPECT_FALSE(judge.IsNearMiss(200.0f, 7, 0.0f));
    judge.Released(Kind::Traffic, 7);
    EXPECT_TRUE(judge.IsNearMiss(200.0f, 7, 0.0f)) << "a reused vehicle starts untouched";

    // Id 9 is still held back by its opponent touch, which nothing has released, so only the
    // clearing can make the next check pass.
    judge.Clear();
    EXPECT_TRUE(judge.IsNearMiss(200.0f, 9, 0.0f));
}

// ---- The detector on the hub -------------------------------------------------------------------------

class RiskDetectorTest : public ::testing::Test {
protected:
    // The settings have to be in the context before a detector is made, because set-up takes its
    // two speed limits from them. The recorders are subscribed here too, early enough to hear the
    // count that set-up publishes.
    RiskDetectorTest() {
        DataRouter::ResetForTests();
        context.RaceSettings = std::make_shared<RaceSettings>();
        context.RaceSettings->RiskMinSpeedKMH = 60;
        context.RaceSettings->RiskSpeedDiffKMh = 30;
        for (DataType key : {DataType::RaceFreeRideRisk, DataType::RaceFreeRideRiskCount}) {
            // The key is captured by value because the loop variable is gone when the message
            // arrives. The callback also holds this fixture, so the hub must be reset before the
            // fixture's members are destroyed.
            DataRouter::Subscribe(key, ObserverCallback::FromFunction(this, [this, key] { Heard(key); }, "heard"));
        }
    }
    ~RiskDetectorTest() override { DataRouter::ResetForTests(); }

    void Heard(DataType key) {
        // The callback gets no argument, so the value is read back from the hub under the key that
        // fired. Both keys carry int32_t, and the type asked for has to match the published one.
        const int32_t value = DataRouter::GetData<int32_t>(key);
        (key == DataType::RaceFreeRideRisk ? risks : counts).push_back(value);
    }

    // Puts a new detector on an object of its own. Setup copies nothing back to the caller but
    // does publish a count of 0, so clear the recorders before calling this if earlier values
    // should not show.
    RiskDetector& MakeDetector(int32_t riskValue) {
        auto& detector = engine::GameObject::Create("Risk").AddComponent<RiskDetector>();
        detector.Setup(riskValue, context);
        return detector;
    }

    // Wraps the transform in the reference type that the touch and deactivation messages carry as
    // their payload.
    static engine::Ref<engine::Transform> Vehicle(const char* name) {
        return engine::Ref<engine::Transform>(engine::GameObject::Create(name).transform());
    }

    // Declared first so that it exists before the context and outlives it, as the context's
    // references point to objects living in this world.
    engine::TestWorld world;
    GameContext context;
    std::vector<int32_t> risks;
    std::vector<int32_t> counts;
};

TEST_F(RiskDetectorTest, EachNearMissPaysTheRiskValueAndCountsInTheFreeRideRecordOfTheRaceType) {
    struct Case {
        RaceType type;
        // Points at the counter in the context that has to rise, or is null for a race type that
        // keeps no free ride record.
        int32_t* counter;
    };
    const Case cases[] = {
        {RaceType::FreeRide, &context.FreeRideResult.Risks},
        {RaceType::FreeRideGM, &context.FreeRideGMResult.Risks},
        {RaceType::FreeRideNew, &context.FreeRideNewResult.Risks},
        {RaceType::FreeRideGMTest, nullptr},
        {RaceType::Tutorial, nullptr},
    };
    for (const Case& c : cases) {
        const std::string label(RaceTypeName(c.type));
        context.RaceType = c.type;
        // One context serves the whole loop, so the three records are emptied to show that only
        // the counter of the current type moves.
        context.FreeRideResult.Reset();
        context.FreeRideGMResult.Reset();
        context.FreeRideNewResult.Reset();
        risks.clear();
        counts.clear();
        RiskDetector& detector = MakeDetector(25);
        EXPECT_EQ(counts, std::vector<int32_t>{0}) << label << ": set-up announces an empty count";
        // The first two passes count, one against a standing body (100 - 0 is at least 30) and one
        // against an object without a body. The third fails the 60 km/h minimum and must add
        // neither a payment nor a count.
        EXPECT_TRUE(detector.VehicleLeft(100.0f, 1, 0.0f)) << label;
        EXPECT_TRUE(detector.VehicleLeft(100.0f, 2, std::nullopt)) << label;
        EXPECT_FALSE(detector.VehicleLeft(50.0f, 3, std::nullopt)) << label;
        EXPECT_EQ(risks, (std::vector<int32_t>{25, 25})) << label;
        if (c.counter != nullptr) {
            EXPECT_EQ(*c.counter, 2) << label;
            EXPECT_EQ(counts, (std::vector<int32_t>{0, 1, 2})) << label;
        } else {
            EXPECT_EQ(context.FreeRideResult.Risks + context.FreeRideGMResult.Risks + context.FreeRideNewResult.Risks, 0)
                << label;
            // Without a record the risk value is still paid and a count still announced after each
            // near miss, but that count stays at 0.
            EXPECT_EQ(counts, (std::vector<int32_t>{0, 0, 0})) << label;
        }
        // The detector is removed before the next round makes another, so that two of them are not
        // listening to the hub together.
        engine::DestroyImmediate(detector.gameObject());
    }
}

TEST_F(RiskDetectorTest, TouchMessagesHoldAVehicleBackAndDeactivationsFreeIt) {
    RiskDetector& detector = MakeDetector(10);
    const auto traffic = Vehicle("Traffic car");
    const auto opponent = Vehicle("Opponent car");
    // The ids are those of the transforms, not of their game objects. The detector has to derive
    // the same id from the published transform, or the touch would not match the later exit.
    const int32_t trafficId = traffic->GetInstanceID();
    const int32_t opponentId = opponent->GetInstanceID();

    DataRouter::Publish(DataType::RaceTrafficLaneRunnerPlayerCollision, traffic);
    DataRouter::Publish(DataType::RaceOpponentPlayerCollision, opponent);
    EXPECT_FALSE(detector.VehicleLeft(150.0f, trafficId, 0.0f)) << "touched before it was passed";
    EXPECT_FALSE(detector.VehicleLeft(150.0f, opponentId, 0.0f));

    // Leaving the road lifts the block, so the same ids at the same speeds now count. Each kind
    // has its own deactivation message.
    DataRouter::Publish(DataType::RaceTrafficLaneRunnerDeactivated, traffic);
    DataRouter::Publish(DataType::RaceOpponentDeactivated, opponent);
    EXPECT_TRUE(detector.VehicleLeft(150.0f, trafficId, 0.0f));
    EXPECT_TRUE(detector.VehicleLeft(150.0f, opponentId, 0.0f));

    // A destroyed detector listens no more.
    engine::DestroyImmediate(detector.gameObject());
    // A false return means that no observer took the message. One touch key and one deactivation
    // key are tried, one for each kind of vehicle.
    EXPECT_FALSE(DataRouter::Publish(DataType::RaceTrafficLaneRunnerPlayerCollision, traffic));
    EXPECT_FALSE(DataRouter::Publish(DataType::RaceOpponentDeactivated, opponent));
}

TEST_F(RiskDetectorTest, MissingRaceSettingsAreLoggedAndTheDefaultSpeedsApply) {
    // The capture has to be in place before the detector is made, because the error is logged
    // during set-up.
    engine::LogCapture log;
    context.RaceSettings.reset();
    RiskDetector& detector = MakeDetector(10);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "RiskDetector: no race settings"));
    // The expected limits come from a default-built settings object, so this test keeps working
    // when the defaults change.
    const RaceSettings defaults;
    EXPECT_FLOAT_EQ(detector.judge().minSpeedKmh(), static_cast<float>(defaults.RiskMinSpeedKMH));
    EXPECT_FLOAT_EQ(detector.judge().speedDiffKmh(), static_cast<float>(defaults.RiskSpeedDiffKMh));
}

// ---- The packaged car's risk trigger -----------------------------------------------------------------

/// The player's packaged car hanging still in the air (no gravity, controller off so its speed reading is
/// the test's), and vehicles driven past it through the near-miss trigger.
class RiskTriggerTest : public RiskDetectorTest {
protected:
    // The base constructor has already prepared the hub and the settings. The resource root must
    // be set before the template is loaded, and the car must be spawned before it can take a
    // detector.
    RiskTriggerTest() {
        engine::Resources::SetRoot(ZEPHRIN_SOURCE_DIR "/assets");
        engine::Time::SetFixedDeltaTime(0.02f);
        carTemplate = &CarTemplateBuilder::BuildTemplate(CarTemplate::Load("Kestrel").value_or(CarTemplate{}));
        car = &CarTemplateBuilder::Spawn(*carTemplate, {0.0f, 5.0f, 0.0f});
        car->Rigid->SetUseGravity(false);
        car->SetEnabled(false);
        context.PlayerCar = engine::Ref<CarController>(*car);
        // In this race type near misses are counted in FreeRideResult, the record that the tests
        // below read.
        context.RaceType = RaceType::FreeRide;
        engine::Ref<RiskDetector> detector;
        EXPECT_TRUE(car->TryAddRiskDetector(detector));
        detector->Setup(40, context);
        // Drops the 0 announced by set-up so that the recorder starts empty.
        counts.clear();
    }

    /// A car-sized body on `layer`, `sideM` to the right, from 10 m ahead backwards at `speedKmh`.
    engine::Rigidbody& DriveBy(const char* layer, float sideM, float speedKmh) {
        engine::GameObject& object = engine::GameObject::Create("Vehicle");
        object.SetLayer(GameLayerNames::NameToLayer(layer));
        // The box is centred at a height of 5.9 m and is 1.2 m high, so it spans 5.3 to 6.5 m,
        // beside the car hanging at 5 m.
        object.transform().SetPosition({sideM, 5.9f, 10.0f});
        object.AddComponent<engine::BoxCollider>().SetSize({1.8f, 1.2f, 4.3f});
        auto& body = object.AddComponent<engine::Rigidbody>();
        body.SetUseGravity(false);
        // The player's car stands still in the world, so the other body does all the moving. Its
        // real velocity is also the speed the judge sees, while the player's speed is only the
        // number set by the test.
        body.SetVelocity({0.0f, 0.0f, -speedKmh * kKmhToMs});
        return body;
    }

    engine::GameObject* carTemplate = nullptr;
    CarController* car = nullptr;
};

TEST_F(RiskTriggerTest, OnlyOtherVehiclesPassedCloseAndFastEnoughAreNearMisses) {
    struct Case {
        const char* name;
        const char* layer;
        float sideM;
        float playerKmh;
        float otherKmh;
        int32_t risks;
    };
    // The body is 1.8 m wide: a car 2.6 m to the side leaves 0.8 m between them, one 4 m aside 2.2 m.
    const Case cases[] = {
        {"traffic car passed 0.8 m aside, 38 km/h faster", "AiVehicle", 2.6f, 110.0f, 72.0f, 1},
        {"the same car passed only 28 km/h faster", "AiVehicle", 2.6f, 100.0f, 72.0f, 0},
        {"traffic car 2.2 m aside never enters the trigger", "AiVehicle", 4.0f, 110.0f, 72.0f, 0},
        {"a car on the traffic layer counts too", "Traffic", 2.6f, 110.0f, 72.0f, 1},
        {"something on the road layer is no vehicle", "Road", 2.6f, 110.0f, 72.0f, 0},
        {"player below the minimum speed, overtaken by a faster car", "AiVehicle", 2.6f, 55.0f, 72.0f, 0},
    };
    for (const Case& c : cases) {
        context.FreeRideResult.Reset();
        risks.clear();
        // The speed has to be set before the frames run, because the pass is judged when the body
        // leaves the trigger. With 110 against 72 the difference is 38 and counts; with 100 it is
        // 28 and does not.
        car->speed = c.playerKmh;
        engine::Rigidbody& other = DriveBy(c.layer, c.sideM, c.otherKmh);
        world.Frame(60);  // 20 m/s for 1.2 s: from 10 m ahead to 14 m behind
        // Proves that the body really went past; otherwise an expected 0 could come from a vehicle
        // that never got there.
        EXPECT_LT(other.position().z, -8.0f) << c.name;
        EXPECT_EQ(context.FreeRideResult.Risks, c.risks) << c.name;
        EXPECT_EQ(static_cast<int32_t>(risks.size()), c.risks) << c.name;
        engine::DestroyImmediate(other.gameObject());
    }
}

TEST_F(RiskTriggerTest, ACarThatTouchedThePlayerBeforeLeavingIsNoNearMiss) {
    car->speed = 110.0f;
    engine::Rigidbody& other = DriveBy("AiVehicle", 2.6f, 72.0f);
    // After 20 frames, or 0.4 s at 20 m/s, the body has moved 8 m and its centre is 2 m ahead of
    // the car, so the touch arrives before the exit. The other 40 frames finish the same pass that
    // counts once in the test above.
    world.Frame(20);
    DataRouter::Publish(DataType::RaceTrafficLaneRunnerPlayerCollision, engine::Ref<engine::Transform>(other.transform()));
    world.Frame(40);
    EXPECT_EQ(context.FreeRideResult.Risks, 0);
}

}  // namespace
}  // namespace zephrin
