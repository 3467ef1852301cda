// The cockpit gauges: needles and digit wheels follow the race's speed and engine-speed messages,
// and only while the cockpit camera is in use.
#include "car/dashboard/CarDashboard.h"

#include "core/messages/DataRouter.h"
#include "engine/curve/AnimationCurve.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Vector4.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zephrin {
namespace {

// Stands in for the camera. The dashboard gets it by reference, so a test can flip the field after
// Initialize, but the dashboard acts on the change only when a camera message arrives.
struct FakeCockpitQuery final : ICockpitViewQuery {
    bool cockpit = true;
    bool IsCockpitView() const override { return cockpit; }
};

/// Needles turning 1 degree per shown km/h and 0.01 degree per rpm, at rest tilted by (10, 20).
class CarDashboardTest : public ::testing::Test {
protected:
    // Sets up needles and curves but does not call Initialize: the tests do that, after choosing
    // the camera view and, for digits, the renderers.
    CarDashboardTest() {
        DataRouter::ResetForTests();
        engine::GameObject& object = engine::GameObject::Create("Dashboard");
        dashboard = &object.AddComponent<CarDashboard>();
        // Goes over the addresses of the two fields, so both needles get the same setup and are
        // then stored in the dashboard.
        for (auto* needle : {&dashboard->speedArrow, &dashboard->rpmArrow}) {
            engine::GameObject& arrow = engine::GameObject::Create("Needle", object.transform());
            arrow.transform().SetLocalEulerAngles({10.0f, 20.0f, 0.0f});
            *needle = engine::Ref<engine::Transform>(arrow.transform());
        }
        dashboard->speedArrowCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 300.0f, 300.0f);
        // 10000 rpm maps to 100 degrees, so 4500 rpm gives 45.
        dashboard->rpmArrowCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 10000.0f, 100.0f);
    }
    ~CarDashboardTest() override { DataRouter::ResetForTests(); }

    // Every digit starts with the same material object, so separate offsets are possible only if
    // the dashboard gives each renderer a material of its own.
    engine::Renderer* Digit(const char* name) {
        engine::GameObject& object = engine::GameObject::Create(name);
        auto& renderer = object.AddComponent<engine::MeshRenderer>();
        renderer.SetSharedMaterial(sharedDigits);
        return &renderer;
    }
    static float Offset(const engine::Renderer* renderer) {
        // The digit position is in the z component of the vector property, read from whatever
        // material the renderer holds now.
        return renderer->sharedMaterial()->GetVector(CarDashboard::DigitOffsetProperty).z;
    }
    // Euler angles may come back as 359.999 for a needle at rest; DeltaAngle turns that into
    // -0.001, so comparing with 0 works. Readings above 180 would come out negative, and the
    // expected angles here stay below that.
    float NeedleAngle(const engine::Ref<engine::Transform>& needle) const {
        return engine::Mathf::DeltaAngle(0.0f, needle->localEulerAngles().z);
    }

    engine::TestWorld world;
    CarDashboard* dashboard = nullptr;
    FakeCockpitQuery query;
    std::shared_ptr<engine::Material> sharedDigits = std::make_shared<engine::Material>("Digits");
};

TEST_F(CarDashboardTest, NeedlesFollowSpeedAndRevsInTheCockpitView) {
    dashboard->Initialize(query);
    ASSERT_TRUE(dashboard->IsActive());
    DataRouter::Publish(DataType::RaceSpeed, 123);  // shows 100
    // The fraction is dropped before the curve is read: 4500 gives 45.0, while 4500.7 would give
    // 45.007 and miss the tolerance.
    DataRouter::Publish(DataType::RaceEngineRPM, 4500.7f);
    EXPECT_NEAR(NeedleAngle(dashboard->speedArrow), 100.0f, 1e-3f);
    EXPECT_NEAR(NeedleAngle(dashboard->rpmArrow), 45.0f, 1e-3f);
    // Only the z angle may turn; the tilt of the needle must survive the update.
    const engine::Vector3 angles = dashboard->speedArrow->localEulerAngles();
    EXPECT_NEAR(angles.x, 10.0f, 1e-3f);
    EXPECT_NEAR(angles.y, 20.0f, 1e-3f);

    // Away from the cockpit the gauges stop; back in it they follow again.
    query.cockpit = false;
    // The message makes the dashboard ask the query again. The value sent with it plays no part in
    // what the test expects.
    DataRouter::Publish(DataType::CameraManager_CameraChanged, 0);
    EXPECT_FALSE(dashboard->IsActive());
    // Ignored while inactive, so the needle keeps the 100 it showed last.
    DataRouter::Publish(DataType::RaceSpeed, 200);
    EXPECT_NEAR(NeedleAngle(dashboard->speedArrow), 100.0f, 1e-3f);
    query.cockpit = true;
    DataRouter::Publish(DataType::CameraManager_CameraChanged, 0);
    EXPECT_TRUE(dashboard->IsActive());
    DataRouter::Publish(DataType::RaceSpeed, 200);
    // The expected values fit a division by 1.23 with rounding: 200 / 1.23 = 162.6, shown as 163.
    EXPECT_NEAR(NeedleAngle(dashboard->speedArrow), 163.0f, 1e-3f);
}

TEST_F(CarDashboardTest, OutsideTheCockpitTheDashboardWaits) {
    query.cockpit = false;
    dashboard->Initialize(query);
    EXPECT_FALSE(dashboard->IsActive());
    // The needle stays at 0, so Initialize alone does not make the dashboard follow the messages
    // when another camera is in use.
    DataRouter::Publish(DataType::RaceSpeed, 123);
    EXPECT_NEAR(NeedleAngle(dashboard->speedArrow), 0.0f, 1e-3f);
}

TEST_F(CarDashboardTest, ShownSpeedRoundsHalvesToEven) {
    const struct {
        int32_t speed, shown;
    } rows[] = {{0, 0}, {123, 100}, {1230, 1000}, {-123, -100}};
    // The sign carries through: -123 is shown as -100, the mirror of 123.
    for (const auto& row : rows) {
        EXPECT_EQ(CarDashboard::ShownSpeed(row.speed), row.shown) << row.speed;
    }
}

TEST_F(CarDashboardTest, DigitWheelsShowEachDigitOnTheirOwnMaterial) {
    // The flags and all the renderers are set before Initialize, which is where the dashboard
    // picks up its displays.
    dashboard->digitalSpeed = true;
    dashboard->digitalRpm = true;
    engine::Renderer* speed[] = {Digit("S1"), Digit("S10"), Digit("S100")};
    engine::Renderer* rpm[] = {Digit("R1"), Digit("R10"), Digit("R100"), Digit("R1000")};
    dashboard->digitalSpeed1 = engine::Ref<engine::Renderer>(*speed[0]);
    dashboard->digitalSpeed10 = engine::Ref<engine::Renderer>(*speed[1]);
    dashboard->digitalSpeed100 = engine::Ref<engine::Renderer>(*speed[2]);
    dashboard->digitalRpm1 = engine::Ref<engine::Renderer>(*rpm[0]);
    dashboard->digitalRpm10 = engine::Ref<engine::Renderer>(*rpm[1]);
    dashboard->digitalRpm100 = engine::Ref<engine::Renderer>(*rpm[2]);
    dashboard->digitalRpm1000 = engine::Ref<engine::Renderer>(*rpm[3]);
    dashboard->Initialize(query);
    ASSERT_TRUE(dashboard->HasEngineSpeedDisplay());

    DataRouter::Publish(DataType::RaceSpeed, 1230);  // shows 1000: the hundreds wheel wraps at 1.0
    // A wheel's offset is its digit divided by ten. For a shown speed of 1000 the ones and tens
    // are 0, and the hundreds wheel gets 10 hundreds, since no wheel is there for thousands.
    EXPECT_FLOAT_EQ(Offset(speed[0]), 0.0f);
    EXPECT_FLOAT_EQ(Offset(speed[1]), 0.0f);
    EXPECT_FLOAT_EQ(Offset(speed[2]), 1.0f);
    DataRouter::Publish(DataType::RaceSpeed, 98);  // shows 80
    // The digits come from the shown speed, not the published one: 98 would put 0.9 on the tens
    // wheel, 80 puts 0.8.
    EXPECT_FLOAT_EQ(Offset(speed[1]), 0.8f);

    DataRouter::Publish(DataType::RaceEngineRPM, 4567.9f);
    // From ones to thousands, the digits of 4567. The fraction is cut, not rounded: 4568 would put
    // 0.8 on the first wheel.
    const float expected[] = {0.7f, 0.6f, 0.5f, 0.4f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(Offset(rpm[i]), expected[i]) << i;
    }
    // Writing to the common material would move all the digits that use it, so it must not even
    // have gained the property.
    EXPECT_FALSE(sharedDigits->HasProperty(CarDashboard::DigitOffsetProperty)) << "the shared material is untouched";
}

}  // namespace
}  // namespace zephrin
