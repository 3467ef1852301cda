/*
 * Checks how a rig's distance, tracked offset and tilt are driven from field of view and car
 * speed, and how the rig's own values come back. PrePipeline takes a baseline when it first finds
 * a car, then writes over the live values. Losing the car, switching modes, disabling or
 * RestoreBaseline puts the baseline back.
 */
#include "camera/extensions/RaceFramingCurves.h"
#include "car/CarController.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

namespace zephrin {
namespace {

using engine::AnimationCurve;

TEST(RaceFramingCurves, EvaluateClampedHoldsTheEndKeysAndFallsBackWithoutKeys) {
    // The line falls from 2 at 0.7 to 0.01 at 1.1, so halfway, at 0.9, it gives (2 + 0.01) / 2 =
    // 1.005.
    const AnimationCurve line = AnimationCurve::Linear(0.7f, 2.0f, 1.1f, 0.01f);
    struct Case {
        float x, expected;
    };
    for (const Case& c :
         {Case{0.2f, 2.0f}, Case{0.7f, 2.0f}, Case{0.9f, 1.005f}, Case{1.1f, 0.01f}, Case{3.0f, 0.01f}}) {
        EXPECT_NEAR(RaceFramingCurves::EvaluateClamped(line, c.x, -1.0f), c.expected, 1e-4f) << c.x;
    }
    EXPECT_EQ(RaceFramingCurves::EvaluateClamped(AnimationCurve{}, 0.9f, 7.5f), 7.5f);
}

/// A chase rig's live values and a car to follow.
class RaceFramingCurvesTest : public ::testing::Test {
protected:
    // The target is a child of the car, so the controller has to be found through the target's
    // parents. The values start as distance 6, offset -1 and tilt 3, which later tests expect
    // back.
    RaceFramingCurvesTest() {
        engine::GameObject& carObject = engine::GameObject::Create("Car");
        car = &carObject.AddComponent<CarController>();
        // The rig follows a point on the car's body, below the controller's object.
        target = &engine::GameObject::Create("CameraPoint", carObject.transform()).transform();
        curves = &engine::GameObject::Create("Rig").AddComponent<RaceFramingCurves>();
        values = {6.0f, -1.0f, 3.0f};
    }

    engine::TestWorld world;
    CarController* car = nullptr;
    engine::Transform* target = nullptr;
    RaceFramingCurves* curves = nullptr;
    RigFramingValues values;
};

TEST_F(RaceFramingCurvesTest, FitsDistanceToTheFieldOfViewAndTiltToSpeed) {
    car->speed = -55.0f;  // reversing counts by its size
    curves->PrePipeline(values, target, 0.9f);
    EXPECT_NEAR(values.cameraDistance, 1.005f, 1e-4f);
    EXPECT_NEAR(values.tilt, 5.5f, 1e-3f);
    EXPECT_EQ(values.trackedOffsetZ, -1.0f) << "distance mode leaves the offset alone";
    // 5.0 lies past the last key, so the end value 0.01 holds.
    curves->PrePipeline(values, target, 5.0f);
    EXPECT_NEAR(values.cameraDistance, 0.01f, 1e-5f) << "never below a centimetre";
}

TEST_F(RaceFramingCurvesTest, LosingTheCarRestoresTheRigsOwnDistanceAndTilt) {
    car->speed = 110.0f;
    curves->PrePipeline(values, target, 0.7f);
    ASSERT_NEAR(values.cameraDistance, 2.0f, 1e-4f);
    ASSERT_NEAR(values.tilt, 1.0f, 1e-4f);
    engine::Transform& bare = engine::GameObject::Create("NoCar").transform();
    // No controller is found from this transform, so the call undoes the earlier changes and drops
    // the baseline.
    curves->PrePipeline(values, &bare, 0.7f);
    EXPECT_EQ(values.cameraDistance, 6.0f);
    EXPECT_EQ(values.tilt, 3.0f);
    EXPECT_FALSE(curves->captured());
    // Back on a car: the baseline is taken again from the rig's own values.
    values.cameraDistance = 9.0f;
    curves->PrePipeline(values, target, 0.7f);
    // No values are passed here: the component writes back to the object given to its last
    // PrePipeline. It restores 9, not the 6 of the first baseline.
    curves->SetEnabled(false);
    EXPECT_EQ(values.cameraDistance, 9.0f) << "disabling restores too";
    EXPECT_EQ(values.tilt, 3.0f);
}

TEST_F(RaceFramingCurvesTest, SwitchingModesRestoresWhatTheOldModeChanged) {
    // With the speed tilt off, the tilt must keep the rig's 3 while the distance is still driven.
    curves->applySpeedTilt = false;
    curves->PrePipeline(values, target, 0.7f);
    ASSERT_NEAR(values.cameraDistance, 2.0f, 1e-4f);
    EXPECT_EQ(values.tilt, 3.0f);
    curves->useTrackedOffsetInsteadOfDistance = true;
    // The old mode's change is undone in the same call that applies the new one, so the two never
    // add up.
    curves->PrePipeline(values, target, 0.7f);
    EXPECT_EQ(values.cameraDistance, 6.0f) << "the distance goes back when the offset takes over";
    EXPECT_NEAR(values.trackedOffsetZ, -3.5f, 1e-5f);
    curves->RestoreBaseline();
    EXPECT_EQ(values.trackedOffsetZ, -1.0f);
}

}  // namespace
}  // namespace zephrin
