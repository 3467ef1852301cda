#include "engine/camerarig/CameraBrain.h"
#include "engine/camerarig/Composer.h"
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

struct ChaseSample {
    Vector3 position;
    Vector3 forward;
};

// Camera poses at every 1/30 s over three seconds, run at `framesPerSecond`.
std::vector<ChaseSample> ChasePath(int framesPerSecond, bool frameRateIndependent, bool withAim) {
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
    body.trackedObjectOffset = withAim ? Vector3(0, 2, -3) : Vector3::zero;
    body.xDamping = 0.6f;
    body.yDamping = 0.3f;
    body.zDamping = 1.0f;
    body.unlimitedSoftZone = true;
    body.frameRateIndependentDamping = frameRateIndependent;
    // The aim looks a little above the car and damps its turns; the camera settles on the line
    // through the two tracked points, looking slightly down.
    if (withAim) {
        rig.LookAt = Ref<Transform>(&anchor);
        auto& aim = rig.SetStage(Composer{});
        aim.trackedObjectOffset = Vector3(0, 1, 0);
        aim.horizontalDamping = 0.5f;
        aim.verticalDamping = 0.25f;
    }

    std::vector<ChaseSample> path;
    const int perSample = framesPerSecond / 30;
    for (int frame = 1; frame <= framesPerSecond * 3; ++frame) {
        world.Frame();
        if (frame % perSample == 0) {
            path.push_back({main.transform().position(), main.transform().forward()});
        }
    }
    return path;
}

float LargestGap(const std::vector<ChaseSample>& a, const std::vector<ChaseSample>& b) {
    float largest = 0.0f;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        largest = Mathf::Max(largest, (a[i].position - b[i].position).magnitude());
    }
    return largest;
}

float LargestTurn(const std::vector<ChaseSample>& a, const std::vector<ChaseSample>& b) {
    float largest = 0.0f;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        largest = Mathf::Max(largest, Vector3::Angle(a[i].forward, b[i].forward));
    }
    return largest;
}

TEST(RigDamping, TheSameAnchorPathAt30And120FramesASecondGivesTheSameCameraPath) {
    const std::vector<ChaseSample> slow = ChasePath(30, true, false);
    const std::vector<ChaseSample> fast = ChasePath(120, true, false);
    ASSERT_EQ(slow.size(), 90u);
    ASSERT_EQ(fast.size(), 90u);
    EXPECT_LT(LargestGap(slow, fast), 0.05f);
    EXPECT_GT((slow.back().position - AnchorAt(3.0f)).magnitude(), 7.5f) << "the camera does lag behind its 7 m distance";

    // The plain one-step law is what this guards against: it drifts by a quarter metre here.
    EXPECT_GT(LargestGap(ChasePath(30, false, false), ChasePath(120, false, false)), 0.2f);

    // With an aim as well: body and aim are made to agree within each frame (and a cut starts both
    // runs from the settled shot), so the weaving chase still keeps to a few centimetres.
    const std::vector<ChaseSample> aimedSlow = ChasePath(30, true, true);
    const std::vector<ChaseSample> aimedFast = ChasePath(120, true, true);
    EXPECT_LT((aimedSlow.front().position - aimedFast.front().position).magnitude(), 0.03f);
    EXPECT_LT(LargestGap(aimedSlow, aimedFast), 0.1f);
    EXPECT_LT(LargestTurn(aimedSlow, aimedFast), 0.5f) << "degrees";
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
