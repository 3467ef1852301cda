#include "car/wheels/BrakeCaliperStableFix.h"

#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace zephrin {
namespace {

using engine::Quaternion;
using engine::Vector3;

float AngleBetween(Quaternion a, Quaternion b) {
    const float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2.0f * std::acos(std::min(dot, 1.0f)) * 57.29578f;
}

struct FollowCase {
    const char* name;
    /// The caliper sits under the wheel model and finds it by itself.
    bool childOfWheel;
};

class BrakeCaliperStableFixTest : public ::testing::TestWithParam<FollowCase> {};

// The caliper keeps its place and its turn relative to the wheel model however the model moves,
// whether it is told the model or takes its parent.
TEST_P(BrakeCaliperStableFixTest, FollowsTheWheelModelAtItsOffset) {
    engine::TestWorld world{0.02};
    engine::GameObject& wheel = engine::GameObject::Create("WheelModel");
    wheel.transform().SetPositionAndRotation({1.0f, 0.3f, 2.0f}, Quaternion::Euler(0.0f, 10.0f, 0.0f));
    engine::GameObject& caliperObject =
        GetParam().childOfWheel ? engine::GameObject::Create("Caliper", wheel.transform()) : engine::GameObject::Create("Caliper");
    const Quaternion caliperTurn = Quaternion::Euler(0.0f, 10.0f, 0.0f) * Quaternion::Euler(0.0f, 0.0f, 40.0f);
    caliperObject.transform().SetRotation(caliperTurn);
    auto& caliper = caliperObject.AddComponent<BrakeCaliperStableFix>();
    if (!GetParam().childOfWheel) {
        caliper.wheelVisual = &wheel.transform();
    }
    caliper.localOffset = {0.1f, 0.05f, 0.0f};
    world.Frame();

    // Steered and spun, and moved along the road.
    const Quaternion r = Quaternion::Euler(0.0f, 35.0f, 0.0f) * Quaternion::Euler(70.0f, 0.0f, 0.0f);
    wheel.transform().SetPositionAndRotation({4.0f, 0.3f, 9.0f}, r);
    world.Frame();
    const Vector3 expected = Vector3(4.0f, 0.3f, 9.0f) + r * caliper.localOffset;
    EXPECT_LT((caliperObject.transform().position() - expected).magnitude(), 1e-4f);
    const Quaternion turnOnTheWheel = Quaternion::Inverse(Quaternion::Euler(0.0f, 10.0f, 0.0f)) * caliperTurn;
    EXPECT_LT(AngleBetween(caliperObject.transform().rotation(), r * turnOnTheWheel), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Wheels, BrakeCaliperStableFixTest,
                         ::testing::Values(FollowCase{"told", false}, FollowCase{"parent", true}),
                         [](const ::testing::TestParamInfo<FollowCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace zephrin
