/*
 * Tests VirtualCamera as a whole: which rig is live, in what order stages and extensions run, how
 * raw pose and corrections combine, and what happens on a target jump or a copy. Rigs are made
 * inside a fixture world and updated by hand, so a test decides when time passes. NotingExtension
 * sits on a rig as a component and writes each callback into a list owned by the test, which turns
 * call order into a plain comparison of strings.
 */
#include "engine/camerarig/CameraExtension.h"
#include "engine/camerarig/Composer.h"
#include "engine/camerarig/FramingTransposer.h"
#include "engine/camerarig/NoiseStage.h"
#include "engine/camerarig/Recomposer.h"
#include "engine/camerarig/VirtualCamera.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

const char* StageName(CameraStageKind stage) {
    switch (stage) {
        case CameraStageKind::Body:
            return "Body";
        case CameraStageKind::Aim:
            return "Aim";
        case CameraStageKind::Noise:
            return "Noise";
        case CameraStageKind::Finalize:
            return "Finalize";
    }
    // Reached only by a value outside the cases above; it keeps a return on every path.
    return "?";
}

// Notes every call it gets, and can push the state around to show what later stages see.
class NotingExtension : public CameraExtension {
public:
    std::string label;
    // Borrowed from the test and may stay null, in which case calls are not recorded but the
    // Finalize correction still applies.
    std::vector<std::string>* notes = nullptr;
    Vector3 correctionAtFinalize;

    void PrePipelineMutateCameraState(VirtualCamera& /*camera*/, CameraState& /*state*/, float deltaTime) override {
        // Only the sign of the time step is kept: a negative one, meaning a cut, is noted as -1
        // and the rest, 0 included, as 1. That keeps the expected strings free of float
        // formatting.
        Note("Pre " + std::to_string(deltaTime < 0.0f ? -1 : 1));
    }
    void PostPipelineStageCallback(VirtualCamera& /*camera*/, CameraStageKind stage, CameraState& state,
                                   float /*deltaTime*/) override {
        Note(StageName(stage));
        if (stage == CameraStageKind::Finalize) {
            // Added to what is already there, so corrections from earlier stages such as noise
            // survive.
            state.positionCorrection += correctionAtFinalize;
        }
    }
    void OnTargetObjectWarped(Transform* /*target*/, Vector3 /*delta*/) override { Note("Warped"); }
    void ForceCameraPosition(Vector3 /*position*/, Quaternion /*rotation*/) override { Note("Forced"); }

private:
    void Note(const std::string& what) {
        if (notes != nullptr) {
            notes->push_back(label + ":" + what);
        }
    }
};

class VirtualCameraTest : public ::testing::Test {
protected:
    // The priority is set after the component exists, which works because FindLive goes by the
    // priority at the time of the call. The returned reference is valid only while the rig's
    // object lives.
    VirtualCamera& MakeRig(const std::string& name, int32_t priority) {
        auto& rig = GameObject::Create(name).AddComponent<VirtualCamera>();
        rig.priority = priority;
        return rig;
    }

    TestWorld world{1.0 / 60.0};
};

TEST_F(VirtualCameraTest, TheEnabledRigOfHighestPriorityIsLiveAndTheLatestEnabledWinsATie) {
    VirtualCamera& low = MakeRig("Low", 5);
    VirtualCamera& high = MakeRig("High", 20);
    VirtualCamera& tie = MakeRig("Tie", 20);
    EXPECT_EQ(VirtualCamera::FindLive(), &tie) << "enabled after High at the same priority";

    high.SetEnabled(false);
    high.SetEnabled(true);
    // High and Tie both have priority 20, so only the order of enabling decides, and switching
    // High off and on moves it to the end of that order.
    EXPECT_EQ(VirtualCamera::FindLive(), &high) << "enabled again, so now the latest";

    high.priority = 1;
    EXPECT_EQ(VirtualCamera::FindLive(), &tie) << "a priority change counts at once";

    tie.gameObject().SetActive(false);
    // With Tie's object inactive, Low at 5 beats High, which now has 1. An inactive object takes
    // its rig out just as a disabled component does.
    EXPECT_EQ(VirtualCamera::FindLive(), &low);
    Destroy(low.gameObject());
    // The destroyed rig is looked for after a frame has run, so that its destruction has been
    // carried out.
    world.Frame();
    EXPECT_EQ(VirtualCamera::FindLive(), &high);
    high.SetEnabled(false);
    EXPECT_EQ(VirtualCamera::FindLive(), nullptr);
}

TEST_F(VirtualCameraTest, StagesRunInOrderWithEveryExtensionCalledAfterEachOfThemInComponentOrder) {
    std::vector<std::string> notes;
    VirtualCamera& rig = MakeRig("Rig", 10);
    auto& first = rig.gameObject().AddComponent<NotingExtension>();
    first.label = "A";
    first.notes = &notes;
    auto& second = rig.gameObject().AddComponent<NotingExtension>();
    second.label = "B";
    second.notes = &notes;
    auto& off = rig.gameObject().AddComponent<NotingExtension>();
    off.label = "Off";
    off.notes = &notes;
    off.SetEnabled(false);
    // No stages at all: the callbacks still come at each stage's place.
    rig.UpdateCameraState(Vector3::up, 0.1f);
    // Two enabled extensions with one Pre call and four stage calls each make ten notes. The
    // disabled one adds none, and the 0.1 passed in arrives as a negative step.
    EXPECT_EQ(notes, (std::vector<std::string>{"A:Pre -1", "B:Pre -1", "A:Body", "B:Body", "A:Aim", "B:Aim", "A:Noise",
                                               "B:Noise", "A:Finalize", "B:Finalize"}))
        << "the first update has no valid previous state, so it has no time step";
    EXPECT_TRUE(rig.PreviousStateIsValid);

    notes.clear();
    world.Frame();
    rig.UpdateCameraState(Vector3::up, 0.1f);
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes.front(), "A:Pre 1");

    notes.clear();
    auto* target = &GameObject::Create("Car").transform();
    // The warp call names the transform that jumped, so the rig is first made to follow it.
    rig.Follow = Ref<Transform>(target);
    rig.OnTargetObjectWarped(target, Vector3(1, 0, 0));
    rig.ForceCameraPosition(Vector3(0, 2, 0), Quaternion::identity);
    EXPECT_EQ(notes, (std::vector<std::string>{"A:Warped", "B:Warped", "A:Forced", "B:Forced"}));
}

TEST_F(VirtualCameraTest, FinalPoseIsRawPlusCorrectionsAndTheObjectKeepsTheRawPose) {
    VirtualCamera& rig = MakeRig("Rig", 10);
    rig.transform().SetPosition(Vector3(1, 2, 3));
    auto& extension = rig.gameObject().AddComponent<NotingExtension>();
    extension.correctionAtFinalize = Vector3(0, 0.5f, 0);
    auto& noise = rig.SetStage(NoiseStage{});
    // With the position noise at zero, the extension is the only source of a position correction,
    // so the final height must be exactly 2 + 0.5. The rig has no body stage and takes its raw
    // position from its object.
    noise.positionAmplitude = Vector3::zero;
    noise.orientationAmplitude = Vector3(0, 0, 10);
    rig.UpdateCameraState(Vector3::up, -1.0f);
    const CameraState& state = rig.State();
    EXPECT_EQ(state.rawPosition, Vector3(1, 2, 3));
    EXPECT_EQ(state.FinalPosition(), Vector3(1, 2.5f, 3));
    EXPECT_EQ(state.FinalOrientation(), state.rawOrientation * state.orientationCorrection);
    // If the corrected pose were written back to the object, the next update would start from it
    // and the correction would pile up, from 2.5 to 3 and so on.
    EXPECT_EQ(rig.transform().position(), Vector3(1, 2, 3)) << "corrections are for the shown view only";

    noise.amplitudeGain = 0.0f;
    rig.UpdateCameraState(Vector3::up, -1.0f);
    EXPECT_EQ(rig.State().orientationCorrection, Quaternion::identity) << "a noise gain of 0 adds nothing";
}

TEST_F(VirtualCameraTest, AWarpedTargetCarriesTheRigWithoutADampingTrail) {
    Transform& car = GameObject::Create("Car").transform();
    VirtualCamera& rig = MakeRig("Rig", 10);
    rig.Follow = Ref<Transform>(&car);
    auto& body = rig.SetStage(FramingTransposer{});
    body.cameraDistance = 8.0f;
    body.xDamping = body.yDamping = body.zDamping = 1.0f;
    // The first update is a cut and has no lag. In the four that follow the car gains 0.5 m per
    // frame, 30 m/s, and the damped camera falls behind.
    for (int frame = 0; frame < 5; ++frame) {
        world.Frame();
        car.SetPosition(car.position() + Vector3(0, 0, 0.5f));
        rig.UpdateCameraState(Vector3::up, 1.0f / 60.0f);
    }
    const Vector3 lagBefore = rig.State().rawPosition - car.position();

    const Vector3 jump(0, 0, 500);
    car.SetPosition(car.position() + jump);
    // The delta must equal the distance the target was moved. The rig shifts its own pose and its
    // remembered state by it, so the body does not see 500 m of travel to damp away.
    rig.OnTargetObjectWarped(&car, jump);
    EXPECT_EQ(rig.transform().position(), rig.State().rawPosition) << "the rig's object moved with the jump";
    world.Frame();
    // A step of 0 lets no damping time pass, so a difference in the lag could come only from the
    // jump.
    rig.UpdateCameraState(Vector3::up, 0.0f);
    const Vector3 lagAfter = rig.State().rawPosition - car.position();
    EXPECT_NEAR((lagAfter - lagBefore).magnitude(), 0.0f, 1e-3f) << "the same lag as before the jump";
}

TEST_F(VirtualCameraTest, ACopyHasItsOwnStagesAndTheExtensionsButNotTheirRecords) {
    GameObject& source = GameObject::Create("RigCameraIntro");
    auto& rig = source.AddComponent<VirtualCamera>();
    rig.priority = 7;
    rig.lens.fieldOfView = 42.0f;
    // SetStage returns the stage held by the rig, so values set through the reference take effect
    // there.
    rig.SetStage(Composer{}).lookaheadTime = 0.5f;
    rig.SetStage(NoiseStage{}).amplitudeGain = 2.0f;
    auto& recomposer = source.AddComponent<Recomposer>();
    recomposer.tilt = 3.0f;
    // GetExtraState hands out a reference to a record kept for this extension and this camera, so
    // the 5 stays stored until it is read back at the end.
    recomposer.GetExtraState<int>(rig) = 5;

    GameObject& copy = Instantiate(source, source.transform());
    auto* copied = copy.GetComponent<VirtualCamera>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->priority, 7);
    EXPECT_EQ(copied->lens.fieldOfView, 42.0f);
    ASSERT_NE(copied->GetStage<Composer>(), nullptr);
    ASSERT_NE(copied->GetStage<NoiseStage>(), nullptr);
    // Changing the copy and then reading the source shows that stages are duplicated rather than
    // shared. Shared ones would make the source read 0 as well.
    copied->GetStage<Composer>()->lookaheadTime = 0.0f;
    copied->GetStage<NoiseStage>()->amplitudeGain = 0.0f;
    EXPECT_EQ(rig.GetStage<Composer>()->lookaheadTime, 0.5f) << "the original keeps its own stage";
    EXPECT_EQ(rig.GetStage<NoiseStage>()->amplitudeGain, 2.0f);
    // A stage the source does not have stays empty in the copy.
    EXPECT_EQ(copied->GetStage(CameraStageKind::Body), nullptr);

    auto* copiedRecomposer = copy.GetComponent<Recomposer>();
    ASSERT_NE(copiedRecomposer, nullptr);
    EXPECT_EQ(copiedRecomposer->tilt, 3.0f);
    EXPECT_EQ(copiedRecomposer->GetExtraState<int>(*copied), 0) << "records are per camera and start afresh";
    EXPECT_EQ(recomposer.GetExtraState<int>(rig), 5);
}

TEST_F(VirtualCameraTest, TheRecomposerTiltsAfterTheAimAndZoomsTheLens) {
    Transform& car = GameObject::Create("Car").transform();
    // Straight ahead of the rig, so the aim alone gives a forward of +z and the whole 10 degrees
    // must come from the tilt. Were the tilt applied before the aim, the Composer would turn the
    // view back to the car.
    car.SetPosition(Vector3(0, 0, 10));
    VirtualCamera& rig = MakeRig("Rig", 10);
    rig.LookAt = Ref<Transform>(&car);
    rig.SetStage(Composer{});
    auto& recomposer = rig.gameObject().AddComponent<Recomposer>();
    recomposer.tilt = 10.0f;
    recomposer.zoomScale = 0.5f;
    rig.UpdateCameraState(Vector3::up, -1.0f);
    const Vector3 forward = rig.State().FinalOrientation() * Vector3::forward;
    EXPECT_NEAR(Vector3::Angle(forward, Vector3::forward), 10.0f, 0.01f);
    EXPECT_LT(forward.y, 0.0f) << "a positive tilt looks down";
    // The zoom scales the lens in the state, 60 * 0.5 = 30. Scaling the rig's own lens would halve
    // the view again on each update.
    EXPECT_FLOAT_EQ(rig.State().lens.fieldOfView, 30.0f);
    EXPECT_FLOAT_EQ(rig.lens.fieldOfView, 60.0f) << "the rig's own lens is untouched";
}

}  // namespace
}  // namespace engine
