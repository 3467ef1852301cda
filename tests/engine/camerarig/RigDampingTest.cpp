#include "engine/camerarig/CameraBrain.h"
#include "engine/camerarig/Damper.h"
#include "engine/camerarig/FramingTransposer.h"
#include "engine/camerarig/VirtualCamera.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

// A car-like anchor: stands for 0.1 s (so both runs start from rest), then 20 m/s ahead while weaving
// and bobbing.
Vector3 AnchorAt(float time) {
    const float t = Mathf::Max(time - 0.1f, 0.0f);
    return Vector3(6.0f * Mathf::Sin(1.3f * t), 0.8f * Mathf::Sin(2.1f * t), 20.0f * t);
}

class PathMover : public Component {
public:
    void Update() override { transform().SetPosition(AnchorAt(Time::time())); }
};

// Camera positions at every 1/30 s over three seconds, run at `framesPerSecond`.
std::vector<Vector3> ChasePath(int framesPerSecond, bool frameRateIndependent) {
    TestWorld world(1.0 / framesPerSecond);
    Transform& anchor = GameObject::Create("Car").transform();
    anchor.gameObject().AddComponent<PathMover>();
    GameObject& main = GameObject::Create("Main Camera");
    main.AddComponent<Camera>();
    main.AddComponent<CameraBrain>();
    auto& rig = GameObject::Create("Chase").AddComponent<VirtualCamera>();
    rig.Follow = Ref<Transform>(&anchor);
    auto& body = rig.SetStage(FramingTransposer{});
    body.cameraDistance = 7.0f;
    body.xDamping = 0.6f;
    body.yDamping = 0.3f;
    body.zDamping = 1.0f;
    body.unlimitedSoftZone = true;
    body.frameRateIndependentDamping = frameRateIndependent;

    std::vector<Vector3> path;
    const int perSample = framesPerSecond / 30;
    for (int frame = 1; frame <= framesPerSecond * 3; ++frame) {
        world.Frame();
        if (frame % perSample == 0) {
            path.push_back(main.transform().position());
        }
    }
    return path;
}

float LargestGap(const std::vector<Vector3>& a, const std::vector<Vector3>& b) {
    float largest = 0.0f;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        largest = Mathf::Max(largest, (a[i] - b[i]).magnitude());
    }
    return largest;
}

TEST(RigDamping, TheSameAnchorPathAt30And120FramesASecondGivesTheSameCameraPath) {
    const std::vector<Vector3> slow = ChasePath(30, true);
    const std::vector<Vector3> fast = ChasePath(120, true);
    ASSERT_EQ(slow.size(), 90u);
    ASSERT_EQ(fast.size(), 90u);
    EXPECT_LT(LargestGap(slow, fast), 0.05f);
    EXPECT_GT((slow.back() - AnchorAt(3.0f)).magnitude(), 7.5f) << "the camera does lag behind its 7 m distance";

    // The plain one-step law is what this guards against: it drifts by a quarter metre here.
    EXPECT_GT(LargestGap(ChasePath(30, false), ChasePath(120, false)), 0.2f);
}

TEST(RigDamping, TheLawMatchesTheOneStepLawAtSixtyFramesASecondAndHoldsStillWhenTimeStands) {
    const float h = Damper::Decay(0.8f, 1.0f / 60.0f);
    EXPECT_NEAR(Damper::MovementResidual(0.8f, 1.0f / 60.0f), h, 1e-6f);
    EXPECT_NEAR(Damper::Step(0.3f, 0.2f, 0.8f, 1.0f / 60.0f), Damper::StepSingle(0.3f, 0.2f, 0.8f, 1.0f / 60.0f), 1e-6f);
    // A damping time is the time to 1 % of a still lag.
    EXPECT_NEAR(Damper::Step(1.0f, 0.0f, 0.8f, 0.8f), 0.01f, 1e-5f);
    EXPECT_EQ(Damper::Step(0.3f, 0.2f, 0.8f, 0.0f), 0.5f) << "paused time: the movement stays as lag";
    EXPECT_EQ(Damper::Step(0.3f, 0.2f, 0.8f, -1.0f), 0.0f) << "no time step: no lag";
    EXPECT_EQ(Damper::Step(0.3f, 0.2f, 0.0f, 0.1f), 0.0f) << "no damping: no lag";
    EXPECT_GE(Damper::MovementResidual(1e6f, 0.5f), 0.0f);
    EXPECT_LE(Damper::MovementResidual(1e6f, 0.5f), 1.0f);
}

}  // namespace
}  // namespace engine
