/*
 * Follows a slipstream reduction to the two places where it can take effect. With the physical
 * drive model switched off, it is subtracted from the rigid body's own drag, which the first test
 * reads back directly. The packaged car leaves that drag at 0, so there the effect shows only in
 * the speed reached, and the second test compares two full runs. Both runs share the static
 * message router, which is reset around each of them.
 */
#include "car/CarController.h"
#include "car/templates/CarTemplate.h"
#include "car/templates/CarTemplateBuilder.h"
#include "car/testing/FlatTestGround.h"
#include "core/messages/DataRouter.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/TestWorld.h"
#include "engine/storage/Resources.h"
#include "engine/time/Time.h"

#include "CarControllerTestSupport.h"

#include <gtest/gtest.h>

namespace zephrin {
namespace {

// The expected drag is the body drag less the reduction, with both the reduction and the result
// held at 0 or above: 0.05 - 0.01 = 0.04, while 0.05 - 0.2 ends at 0. The rows share one car, but
// each sets both values, so none depends on the row before.
TEST(CarControllerBody, TheSlipstreamReductionComesOffTheTunedBodyDrag) {
    testing::BareCar bare;
    bare.Template().gameObject().AddComponent<engine::Rigidbody>().SetDrag(0.05f);
    bare.Template().usePhysicalDriveAndDrag = false;
    CarController& car = bare.Spawn();
    struct Case {
        const char* name;
        float bodyDrag;
        float reduction;
        float rigidDrag;
    };
    const Case cases[] = {
        {"behind a leader", 0.05f, 0.01f, 0.04f},
        {"tuned while following: the reduction stays", 0.08f, 0.01f, 0.07f},
        {"out of the slipstream", 0.08f, 0.0f, 0.08f},
        {"a negative reduction counts as none", 0.08f, -0.5f, 0.08f},
        {"a reduction beyond the drag leaves none", 0.05f, 0.2f, 0.0f},
    };
    for (const Case& c : cases) {
        car.SetBodyDrag(c.bodyDrag);
        car.SetDragReduction(c.reduction);
        EXPECT_FLOAT_EQ(car.Rigid->drag(), c.rigidDrag) << c.name;
    }
}

/// Top-of-the-gears speed of the packaged car after 20 s of full throttle on the flat road, with the given
/// slipstream reduction from the start. The car models its body drag as air drag (the rigid body's own
/// drag is 0), so the reduction has to come off the air drag.
float SpeedAfterFullThrottle(float reduction, float& rigidDrag) {
    DataRouter::ResetForTests();
    engine::TestWorld world;
    engine::Resources::SetRoot(ZEPHRIN_SOURCE_DIR "/assets");
    engine::Time::SetFixedDeltaTime(0.02f);
    FlatTestGround::Create();
    engine::GameObject& carTemplate =
        CarTemplateBuilder::BuildTemplate(CarTemplate::Load("Kestrel").value_or(CarTemplate{}));
    // Starts far back because the car drives towards +z: even at 70 m/s, 20 s cover 1400 m, which
    // ends before z = 0.
    CarController& car = CarTemplateBuilder::Spawn(carTemplate, {0.0f, 0.2f, -1800.0f});
    car.SetControls(Controls::SteeringWheel);
    // Three seconds for the car to settle and its engine to start before the throttle opens.
    world.Frame(150);
    car.SetDragReduction(reduction);
    rigidDrag = car.Rigid->drag();
    car.ctrAcceleration = 1.0f;
    world.Frame(1000);
    const float speedKmh = car.Rigid->velocity().magnitude() * 3.6f;
    DataRouter::ResetForTests();
    return speedKmh;
}

TEST(CarControllerBody, ACarInTheSlipstreamMeetsLessAirAndRunsFaster) {
    // Starts at -1, a value the check for 0 would reject, so the run must really have written it.
    // The second run overwrites the first one's result, so the check concerns the drafting car.
    float rigidDrag = -1.0f;
    const float alone = SpeedAfterFullThrottle(0.0f, rigidDrag);
    const float drafting = SpeedAfterFullThrottle(0.008f, rigidDrag);
    EXPECT_EQ(rigidDrag, 0.0f) << "the air drag takes the reduction, not the rigid body";
    // Guards the comparison below: two cars that hardly moved would say nothing about air drag.
    EXPECT_GT(alone, 100.0f);
    EXPECT_GT(drafting, alone + 1.0f) << "a quarter less drag at speed";
}

}  // namespace
}  // namespace zephrin
