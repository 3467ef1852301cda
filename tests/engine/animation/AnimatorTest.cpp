/*
 * Checks that an animator moves its normalised time on with the frames and hands the clip's values
 * to the callbacks bound to its properties. The fixture binds a float and a colour that write into
 * its own fields, and the tests then drive the animator through world frames or through Play and
 * Evaluate. Time advances by the step times speed over the clip's length.
 */
#include "engine/animation/Animator.h"

#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"

#include <gtest/gtest.h>

#include <memory>

namespace engine {
namespace {

class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() {
        auto day = std::make_shared<AnimationClip>();
        day->length = 24.0f;
        day->SetCurve("sun.intensity", AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f));
        day->SetColorCurves("Tint", AnimationCurve::Constant(0, 1, 0.1f),
                            AnimationCurve::Constant(0, 1, 0.2f), AnimationCurve::Constant(0, 1, 0.3f),
                            AnimationCurve::Constant(0, 1, 0.4f));
        clip = day;
        animator.clip = clip;
        animator.BindFloat("sun.intensity", [this](float value) { intensity = value; });
        animator.BindColor("Tint", [this](Color value) { tint = value; });
    }

    // Members are initialised in the order they are declared, so the world exists before the game
    // object below is created in it.
    TestWorld world{0.25};
    std::shared_ptr<const AnimationClip> clip;
    Animator& animator = GameObject::Create("Sky").AddComponent<Animator>();
    // The curve stays between 0 and 1, so -1 means that no callback has written yet.
    float intensity = -1.0f;
    Color tint;
};

TEST_F(AnimatorTest, FramesMoveTheTimeOnBySpeedOverLengthAndFeedTheBoundProperties) {
    animator.speed = 2.0f;
    world.Frame(3);  // 0.75 s at speed 2 of a 24 s clip
    EXPECT_NEAR(animator.normalizedTime(), 1.5 / 24.0, 1e-7);
    EXPECT_NEAR(intensity, 0.0625f, 1e-5f);
    EXPECT_EQ(tint, Color(0.1f, 0.2f, 0.3f, 0.4f));
}

TEST_F(AnimatorTest, PlayJumpsAndAZeroStepShowsTheNewTimeAtOnce) {
    animator.speed = 0.0f;
    animator.Play(2.75);
    EXPECT_FLOAT_EQ(intensity, -1.0f) << "nothing is written before the evaluation";
    // The stored time keeps its whole passes, 2.75, and only the lookup wraps it to 0.75.
    animator.Evaluate(0.0f);
    EXPECT_NEAR(intensity, 0.75f, 1e-5f) << "the third pass, three quarters in";
    world.Frame(4);
    EXPECT_DOUBLE_EQ(animator.normalizedTime(), 2.75) << "speed 0 holds the time";
}

TEST_F(AnimatorTest, UnboundOrUnknownPropertiesAreLeftAlone) {
    float range = 7.0f;
    const int32_t id = animator.BindFloat("light.range", [&range](float value) { range = value; });
    animator.Play(0.5);
    animator.Evaluate(0.0f);
    EXPECT_FLOAT_EQ(range, 7.0f) << "the clip has no such curve";
    // The fixture's own two bindings remain after this one is removed.
    animator.Unbind(id);
    EXPECT_EQ(animator.bindingCount(), 2u);
    animator.clip = nullptr;
    intensity = -1.0f;
    animator.Evaluate(1.0f);
    EXPECT_FLOAT_EQ(intensity, -1.0f) << "no clip, nothing to hand out";
}

}  // namespace
}  // namespace engine
