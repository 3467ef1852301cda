/*
 * Checks what the camera director does to the picture: the field of view of the active camera
 * type, motion blur and the graphics filter. A type's updater reads its curve, multiplies in nitro
 * and either the player's setting or the confiner factor, and moves that type's lens. The director
 * listens to messages for nitro, confiner and speed changes, and their effect stays until another
 * message or a camera switch replaces it, so the order of steps within a test matters.
 */
#include "DirectorFixture.h"

#include "camera/components/RectTransformConfiner.h"
#include "data/settings/SettingsController.h"
#include "engine/render/Camera.h"
#include "engine/render/ColorCorrectionRamp.h"
#include "engine/render/PostProcessLayer.h"
#include "engine/render/PostProcessProfile.h"
#include "engine/render/PostProcessVolume.h"

#include <gtest/gtest.h>

namespace zephrin {
namespace {

using testing::DirectorFixture;
using T = CamTypes;

class FovTest : public DirectorFixture {
protected:
    /// The lens a type's updater moves.
    float& LensOf(T type) {
        // Returned by reference because the tests also write the starting value. Types without a
        // rig of their own here, such as Fixed, Cockpit and Wheel, use the main camera's lens.
        switch (type) {
            case T::Orbit:
                return director->orbitRig->lens.fieldOfView;
            case T::RigRace:
                return director->raceRig->lens.fieldOfView;
            case T::RigRace2:
                return director->race2Rig->lens.fieldOfView;
            case T::RigFollowTarget:
                return director->followTargetRig->lens.fieldOfView;
            default:
                return director->Cam->fieldOfView;
        }
    }

    /// Where the lens settles from 60 degrees with a flat curve of 50.
    float Settled(T type) {
        // Flat over the whole input range, so acceleration and speed cannot change the result and
        // only the factors under test remain.
        const auto flat = engine::AnimationCurve::Linear(-1.0f, 50.0f, 1.0f, 50.0f);
        for (engine::AnimationCurve* curve :
             {&director->fixedFov, &director->orbitFov, &director->cockpitFov, &director->wheelFov,
              &director->raceRigFov, &director->followTargetRigFov}) {
            *curve = flat;
        }
        director->SwitchCamera(type, true);
        // Set after the switch, so that switching cannot overwrite the starting value.
        LensOf(type) = 60.0f;
        // A rate this high brings the lens to its target in the single 0.1 s step below, within
        // the 1e-3 the callers allow.
        director->fovLerpT = 1000.0f;
        director->StepFov(0.1f);
        return LensOf(type);
    }
};

TEST_F(FovTest, NitroRaisesEveryUpdatersTargetAndTheOrbitTakesTheConfinerFactor) {
    AttachCar();
    for (const T type :
         {T::Fixed, T::Orbit, T::Cockpit, T::Wheel, T::RigRace, T::RigRace2, T::RigFollowTarget}) {
        SCOPED_TRACE(ToString(type));
        // Nitro stays on from the previous round of the loop, so it has to be ended before the
        // plain value is measured.
        DataRouter::Publish(DataType::Race_NitroDeactivated, int32_t{0});
        EXPECT_NEAR(Settled(type), 50.0f * (type == T::Orbit ? 1.0f : SettingsController::FOV()), 1e-3f);
        DataRouter::Publish(DataType::Race_NitroActivated, 1.2f);
        // The factor 1.2 turns 50 into 60. The orbit ignores the player's setting, the other types
        // multiply it in.
        EXPECT_NEAR(Settled(type), 60.0f * (type == T::Orbit ? 1.0f : SettingsController::FOV()), 1e-3f);
    }
    DataRouter::Publish(DataType::UI_Confiner_RectChanged, ConfinerRect{std::nullopt, 0.5f});
    // Nitro is still active from the loop's last round: 50 * 1.2 * 0.5 = 30.
    EXPECT_NEAR(Settled(T::Orbit), 30.0f, 1e-3f);
    EXPECT_NEAR(Settled(T::Fixed), 60.0f * SettingsController::FOV(), 1e-3f) << "only the orbit takes it";
}

TEST_F(FovTest, TheRoadsideAndSequenceCamerasHaveNoUpdater) {
    AttachCar();
    for (const T type : {T::Handheld, T::RigIntro}) {
        director->SwitchCamera(type, true);
        EXPECT_EQ(director->fovUpdater(), CamManager::FovUpdater::None);
        // The same message raises the input under RigRace below, so a zero here shows that these
        // types do not react, not that the message has no effect.
        DataRouter::Publish(DataType::RaceSpeedDelta, 5.0f);
        EXPECT_EQ(director->fovInput(), 0.0f) << "nobody listens to the speed";
    }
    director->SwitchCamera(T::RigRace, true);
    DataRouter::Publish(DataType::RaceSpeedDelta, 5.0f);
    EXPECT_GT(director->fovInput(), 0.0f);
    director->SwitchCamera(T::RigRace2, true);
    EXPECT_EQ(director->fovInput(), 0.0f) << "every set-up starts the input again";
}

TEST_F(FovTest, ASpeedingCarWithoutAccelerationSettlesOnTheCurvesEnd) {
    AttachCar();
    // With no acceleration the input is 0, where this curve reads 55. Speed 150 is past the
    // influence curve's last key, so the weight is 1 and the floor lifts the target to 70.
    director->raceRigFov = engine::AnimationCurve::Linear(-1.0f, 40.0f, 1.0f, 70.0f);
    director->speedFovInfluence = engine::AnimationCurve::Linear(0.0f, 0.0f, 100.0f, 1.0f);
    director->SwitchCamera(T::RigRace, true);
    car->speed = 150.0f;
    // Enough frames for the lens to ease onto its target; what remains must fit in the 0.5
    // tolerance.
    for (int i = 0; i < 400; ++i) {
        world.Frame();
    }
    EXPECT_NEAR(director->raceRig->lens.fieldOfView, 70.0f * SettingsController::FOV(), 0.5f);
}

TEST_F(FovTest, MotionBlurOffClearsTheMotionVectorsOfTheMainCamera) {
    ASSERT_NE(director->postProcessVolume->profile, nullptr) << "the filter was applied at start";
    auto* blur = director->postProcessVolume->profile->TryGetSettings<engine::MotionBlur>();
    ASSERT_NE(blur, nullptr);
    // Both bits are set so that the test can tell clearing one from clearing the whole mask.
    director->Cam->depthTextureMode = engine::kDepthTextureDepth | engine::kDepthTextureMotionVectors;
    director->SetMotionBlur(true);
    EXPECT_TRUE(blur->enabled.value);
    EXPECT_NE(director->Cam->depthTextureMode & engine::kDepthTextureMotionVectors, 0);
    director->SetMotionBlur(false);
    EXPECT_FALSE(blur->enabled.value);
    EXPECT_EQ(director->Cam->depthTextureMode, engine::kDepthTextureDepth) << "only the motion-vector bit";

    auto* layer = director->GetComponent<engine::PostProcessLayer>();
    ASSERT_NE(layer, nullptr);
    layer->antialiasingMode = engine::PostProcessLayer::Antialiasing::TemporalAntialiasing;
    // Put back by hand, since switching motion blur off has just cleared it; the render must now
    // leave it alone.
    director->Cam->depthTextureMode |= engine::kDepthTextureMotionVectors;
    director->Cam->Render();
    EXPECT_NE(director->Cam->depthTextureMode & engine::kDepthTextureMotionVectors, 0)
        << "temporal anti-aliasing needs them";
    layer->antialiasingMode = engine::PostProcessLayer::Antialiasing::None;
    // Rendering goes by the stored setting, so the clearing is checked only when that setting is
    // off.
    if (!SettingsController::MotionBlur()) {
        director->Cam->Render();
        EXPECT_EQ(director->Cam->depthTextureMode & engine::kDepthTextureMotionVectors, 0)
            << "cleared again before the render";
    }
}

TEST_F(FovTest, TheGraphicsFilterUsesOneCopyPerProfileAndNeverTouchesTheSources) {
    // Held for the whole test, so that the later comparison is with the same object and not with a
    // new copy.
    const auto first = director->postProcessVolume->profile;
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, director->cinematicProfile);
    EXPECT_NE(first, director->realisticProfile);
    director->ApplyGraphicsFilter();
    EXPECT_EQ(director->postProcessVolume->profile, first) << "made once and reused";
    // The copy has its vignette switched on while the source still has no override, so the filter
    // wrote to the copy only.
    EXPECT_FALSE(director->cinematicProfile->TryGetSettings<engine::Vignette>()->enabled.overrideState);
    EXPECT_TRUE(first->TryGetSettings<engine::Vignette>()->enabled.value);

    // With the volume reference emptied, applying the filter must log an error and return instead
    // of using the missing volume.
    director->postProcessVolume = {};
    director->ApplyGraphicsFilter();
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Error, "CamManager: graphics filter references are not assigned."));
}

}  // namespace
}  // namespace zephrin
