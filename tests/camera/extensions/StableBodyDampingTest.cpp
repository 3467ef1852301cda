/*
 * Drives a moving target at 30, 60 and 120 frames a second and checks that the correction from
 * StableBodyDamping makes the camera trail it along one path. The 60-frame run is the reference,
 * since there the correction has to be zero. Drive feeds the component by hand from a small model
 * stage and writes the correction back into it, while DriveRig lets a VirtualCamera run it as an
 * extension. The remaining tests hand in single frames to check when the stored history may be
 * used, and check the scalar formula by itself.
 */
#include "camera/extensions/StableBodyDamping.h"
#include "engine/camerarig/FramingTransposer.h"
#include "engine/camerarig/VirtualCamera.h"
#include "engine/math/MathUtil.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zephrin {
namespace {

using engine::Quaternion;
using engine::Vector3;

/// A framing body stage with the plain one-step damping law, exact only at 1/60 s: each frame the
/// camera's lag behind its wanted position becomes (lag + movement)·e^(−k·dt), k = ln 100 / damping.
struct OneStepBodyStage {
    // Seconds until 1 % of a lag is left: with k = ln 100 / damping, e^(−k·damping) is 1/100
    // whatever the damping.
    float damping = 1.0f;
    float distance = 8.0f;
    Vector3 camera;
    Vector3 lag;
    Vector3 previousWanted;
    bool started = false;

    void Run(Vector3 target, float dt) {
        const Vector3 wanted = target - Vector3::forward * distance;
        if (!started) {
            camera = previousWanted = wanted;
            started = true;
            return;
        }
        const float h = std::exp(-std::log(100.0f) / damping * dt);
        // The movement is added before the decay, so it is damped over the whole step, which makes
        // the settled lag depend on dt. At 12 m/s and damping 1 it is 0.4·0.8577/0.1423 ≈ 2.41 m
        // at 30 frames a second, 2.51 m at 60 and 2.56 m at 120.
        lag = (lag + (wanted - previousWanted)) * h;
        previousWanted = wanted;
        camera = wanted - lag;
    }
    /// The camera was moved: the stage takes the new position as its own.
    void Force(Vector3 position) {
        camera = position;
        // Run has already stored this frame's wanted position in previousWanted, so the lag is
        // measured from the current one. Moving the camera back by 0.01 m makes the lag 0.01 m
        // longer, and the next Run damps that.
        lag = previousWanted - position;
    }
};

struct DampedRun {
    std::vector<Vector3> cameraAtSharedTimes;
    Vector3 lastLag;
};

/// Target path: 12 m/s along x, accelerating along z; samples every 1/30 s.
DampedRun Drive(int framesPerSecond, bool corrected, float seconds = 3.0f) {
    engine::TestWorld world;
    engine::Transform& target = engine::GameObject::Create("Target").transform();
    StableBodyDamping& damping = engine::GameObject::Create("Rig").AddComponent<StableBodyDamping>();
    OneStepBodyStage stage;
    const float dt = 1.0f / static_cast<float>(framesPerSecond);
    const int frames = static_cast<int>(std::lround(seconds * framesPerSecond));
    // The frame rate must be a multiple of 30. At 30, 60 and 120 every 1st, 2nd and 4th frame is
    // kept, so equal indices mean equal times and index 30 is at one second.
    const int sampleEvery = framesPerSecond / 30;
    DampedRun run;
    for (int i = 0; i <= frames; ++i) {
        const float t = static_cast<float>(i) * dt;
        target.SetPosition({12.0f * t, 0.0f, 2.0f * t * t});
        stage.Run(target.position(), dt);
        if (corrected) {
            StableBodyFrame frame;
            frame.dt = dt;
            frame.followTarget = &target;
            frame.trackedPoint = target.position();
            frame.rawPosition = stage.camera;
            frame.rawOrientation = Quaternion::identity;
            frame.cameraDistance = stage.distance;
            frame.damping = {stage.damping, stage.damping, stage.damping};
            const Vector3 correction = damping.PostBodyStage(frame);
            // A zero correction skips Force, whose subtraction could round the lag slightly
            // differently. At 60 frames a second the corrected run then takes the same steps as
            // the plain one.
            if (correction != Vector3::zero) {
                stage.Force(stage.camera + correction);
            }
        }
        if (i % sampleEvery == 0) {
            run.cameraAtSharedTimes.push_back(stage.camera);
        }
    }
    run.lastLag = stage.lag;
    return run;
}

// The same target path at 30, 60 and 120 frames a second leaves the camera on the same path;
// without the correction the lag depends on the frame length.
TEST(StableBodyDamping, CameraPathIsTheSameAtEveryFrameLength) {
    const DampedRun reference = Drive(60, true);
    for (int fps : {30, 120}) {
        const DampedRun corrected = Drive(fps, true);
        const DampedRun plain = Drive(fps, false);
        ASSERT_EQ(corrected.cameraAtSharedTimes.size(), reference.cameraAtSharedTimes.size());
        float worstCorrected = 0.0f;
        float worstPlain = 0.0f;
        // Skip the first second, while the lag builds up from a standing start.
        for (std::size_t i = 30; i < reference.cameraAtSharedTimes.size(); ++i) {
            worstCorrected =
                std::max(worstCorrected,
                         (corrected.cameraAtSharedTimes[i] - reference.cameraAtSharedTimes[i]).magnitude());
            worstPlain = std::max(
                worstPlain, (plain.cameraAtSharedTimes[i] - reference.cameraAtSharedTimes[i]).magnitude());
        }
        EXPECT_LT(worstCorrected, 0.01f) << fps;
        // The uncorrected gap must be clearly larger, or a target path that hardly shows the
        // frame-rate effect would pass without proving anything.
        EXPECT_GT(worstPlain, 4.0f * worstCorrected + 0.05f) << fps << ": the uncorrected stage must differ";
    }
}

TEST(StableBodyDamping, AFrameOfExactlyOneSixtiethGetsNoCorrection) {
    const DampedRun plain = Drive(60, false);
    const DampedRun corrected = Drive(60, true);
    for (std::size_t i = 0; i < plain.cameraAtSharedTimes.size(); ++i) {
        EXPECT_EQ(plain.cameraAtSharedTimes[i], corrected.cameraAtSharedTimes[i]);
    }
}

/// The rig's own framing stage on its plain one-step law, with and without the extension.
std::vector<Vector3> DriveRig(int framesPerSecond, bool withExtension,
                              bool frameRateIndependentStage = false) {
    // A rig updates once per frame with a time step: every update gets a frame of its own.
    engine::TestWorld world(1.0 / framesPerSecond);
    engine::Transform& target = engine::GameObject::Create("Target").transform();
    engine::GameObject& rig = engine::GameObject::Create("Rig");
    auto& camera = rig.AddComponent<engine::VirtualCamera>();
    engine::FramingTransposer body;
    body.cameraDistance = 8.0f;
    body.unlimitedSoftZone = true;
    body.frameRateIndependentDamping = frameRateIndependentStage;
    camera.SetStage(body);
    camera.Follow = &target;
    if (withExtension) {
        rig.AddComponent<StableBodyDamping>();
    }
    const float dt = 1.0f / static_cast<float>(framesPerSecond);
    const int frames = 3 * framesPerSecond;
    std::vector<Vector3> path;
    for (int i = 0; i <= frames; ++i) {
        const float t = static_cast<float>(i) * dt;
        target.SetPosition({12.0f * t, 0.5f * t, 2.0f * t * t});
        world.Frame();
        camera.UpdateCameraState(Vector3::up, dt);
        if (i % (framesPerSecond / 30) == 0) {
            path.push_back(camera.State().FinalPosition());
        }
    }
    return path;
}

// Largest distance between samples of equal index, from index 30 on, which leaves out the first
// second of build-up. It ends with the shorter path and gives 0 when either has 30 samples or
// fewer.
float WorstGap(const std::vector<Vector3>& a, const std::vector<Vector3>& b) {
    float worst = 0.0f;
    for (std::size_t i = 30; i < a.size() && i < b.size(); ++i) {
        worst = std::max(worst, (a[i] - b[i]).magnitude());
    }
    return worst;
}

TEST(StableBodyDamping, TheRigsPlainStageTrailsTheSameAtEveryFrameLength) {
    const std::vector<Vector3> reference = DriveRig(60, true);
    for (int fps : {30, 120}) {
        const float corrected = WorstGap(DriveRig(fps, true), reference);
        const float plain = WorstGap(DriveRig(fps, false), reference);
        EXPECT_LT(corrected, 0.02f) << fps;
        EXPECT_GT(plain, 4.0f * corrected + 0.05f) << fps;
    }
    // A stage that is frame-rate independent already gets no second correction.
    EXPECT_EQ(DriveRig(30, true, true), DriveRig(30, false, true));
}

class StableBodyDampingFrames : public ::testing::Test {
protected:
    // The members, world included, are constructed before this body creates its objects.
    // previousStateValid and eligible keep their defaults, with which the tests expect a
    // correction from the second frame on.
    StableBodyDampingFrames() {
        target = &engine::GameObject::Create("Target").transform();
        damping = &engine::GameObject::Create("Rig").AddComponent<StableBodyDamping>();
        frame.dt = 1.0f / 30.0f;
        frame.followTarget = target;
        frame.cameraDistance = 8.0f;
        frame.damping = {1.0f, 1.0f, 1.0f};
        frame.rawPosition = {0.0f, 0.0f, -8.0f};
    }
    // Plays one frame of 1/30 s. The 8 m set back along z equals cameraDistance, so x is the only
    // axis with a lag to correct.
    Vector3 Next(Vector3 point) {
        frame.trackedPoint = point;
        // The camera trails the point by half a metre sideways.
        frame.rawPosition = point + Vector3{-0.5f, 0.0f, -8.0f};
        return damping->PostBodyStage(frame);
    }

    engine::TestWorld world;
    engine::Transform* target = nullptr;
    StableBodyDamping* damping = nullptr;
    StableBodyFrame frame;
};

// The steps depend on each other, because each Next call works with the history left by the calls
// before it. The point moves 1 m each time, so a zero result means a refusal and not a lack of
// movement.
TEST_F(StableBodyDampingFrames, NeedsAValidPreviousFrameOfTheSameTarget) {
    EXPECT_EQ(Next({0.0f, 0.0f, 0.0f}), Vector3::zero) << "the first frame has nothing to compare";
    EXPECT_NE(Next({1.0f, 0.0f, 0.0f}), Vector3::zero);
    frame.previousStateValid = false;
    EXPECT_EQ(Next({2.0f, 0.0f, 0.0f}), Vector3::zero);
    frame.previousStateValid = true;
    frame.eligible = false;
    EXPECT_EQ(Next({3.0f, 0.0f, 0.0f}), Vector3::zero);
    frame.eligible = true;
    EXPECT_EQ(Next({4.0f, 0.0f, 0.0f}), Vector3::zero) << "an ineligible frame cleared the history";
    engine::Transform& other = engine::GameObject::Create("Other").transform();
    frame.followTarget = &other;
    EXPECT_EQ(Next({5.0f, 0.0f, 0.0f}), Vector3::zero) << "a new target";
    EXPECT_NE(Next({6.0f, 0.0f, 0.0f}), Vector3::zero);
    damping->OnForceCameraPosition();
    EXPECT_EQ(Next({7.0f, 0.0f, 0.0f}), Vector3::zero) << "a forced position";
}

TEST_F(StableBodyDampingFrames, AWarpOfTheTargetIsNoMovement) {
    Next({0.0f, 0.0f, 0.0f});
    const Vector3 moved = Next({1.0f, 0.0f, 0.0f});
    const Vector3 jump{500.0f, 0.0f, -300.0f};
    // The stored point has to shift by the jump as well. It goes from x = 1 to 501, and the next
    // point at 502 is 1 m further on; unshifted, the movement would read as 501 m.
    damping->OnTargetObjectWarped(target, jump);
    const Vector3 afterWarp = Next(Vector3{2.0f, 0.0f, 0.0f} + jump);
    EXPECT_NEAR(afterWarp.x, moved.x, 1e-3f) << "only the 1 m of real movement counts";
    EXPECT_NEAR(afterWarp.z, 0.0f, 1e-4f);
}

TEST(StableBodyDampingCompensation, CasesOfTheBand) {
    struct Case {
        const char* name;
        float movement, damping, dt, offset, low, high;
        float expected;
    };
    const float k = std::log(100.0f);
    const float h30 = std::exp(-k / 30.0f);
    // Multiplied by the movement, the second term is (1 − h30) times the settled lag of the 1/60 s
    // law. The two terms are about 0.8577 and 0.8919, which makes c30 about −0.0137 m for a
    // movement of 0.4 m. With a step of 1/60 s they would be equal and cancel out.
    const float c30 = (h30 - (1.0f - h30) * (1.0f / 60.0f) / ((std::exp(k / 60.0f) - 1.0f) / 30.0f)) * 0.4f;
    // The "no time" row needs a cutoff above zero: at dt = 0.00005 the formula alone would still
    // give about 0.015 m. The "inside the band" row gives 0 because its offset 0.5 lies between 0
    // and 1.
    const Case cases[] = {
        {"no damping", 0.4f, 0.00005f, 1.0f / 30.0f, 1.0f, 0.0f, 0.0f, 0.0f},
        {"no time", 0.4f, 1.0f, 0.00005f, 1.0f, 0.0f, 0.0f, 0.0f},
        {"inside the band", 0.4f, 1.0f, 1.0f / 30.0f, 0.5f, 0.0f, 1.0f, 0.0f},
        {"above the band", 0.4f, 1.0f, 1.0f / 30.0f, 1.0f, 0.0f, 0.0f, std::min(c30, 1.0f)},
        {"never past the band", 0.4f, 1.0f, 1.0f / 30.0f, 0.001f, 0.0f, 0.0f, std::min(c30, 0.001f)},
        {"below the band", -0.4f, 1.0f, 1.0f / 30.0f, -1.0f, 0.0f, 0.0f, std::max(-c30, -1.0f)},
        {"at one sixtieth", 0.4f, 1.0f, 1.0f / 60.0f, 1.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(StableBodyDamping::Compensation(c.movement, c.damping, c.dt, c.offset, c.low, c.high),
                    c.expected, 1e-5f)
            << c.name;
    }
    EXPECT_NE(c30, 0.0f);
}

}  // namespace
}  // namespace zephrin
