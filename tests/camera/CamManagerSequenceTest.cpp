/*
 * Drives the camera director through whole race flows, from loading to the photo orbit, and checks
 * after the steps which camera type is current. Control enters as state messages published on the
 * static DataRouter and as direct calls on the director, while the fixture records the types the
 * director publishes back. The order of the steps matters, since each one builds on the state left
 * by those before it. Time advances by running frames, so a delay is checked by running a little
 * less and then a little more than its limit.
 */
#include "DirectorFixture.h"

#include "core/messages/RaceType.h"
#include "engine/camerarig/PovAim.h"
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

namespace zephrin {
namespace {

using testing::DirectorFixture;
using T = CamTypes;

class SequenceTest : public DirectorFixture {
protected:
    // Runs the given time as frames of 0.02 s. The quotient is rounded, not cut, because a value
    // such as 0.3f / 0.02f may land just below 15 and would then lose a frame.
    void Frames(float seconds) {
        const int count = static_cast<int>(std::lround(seconds / 0.02f));
        for (int i = 0; i < count; ++i) {
            world.Frame();
        }
    }
    // The height is the cosine of the roll angle: -0.6 gives about 127 degrees, 0.3 about 73, and
    // 1 stands upright. The clamp keeps the argument inside the domain of acos, which returns NaN
    // beyond it.
    void Roll(float up) {
        // Turned about the car's forward axis until its up has that height.
        const float degrees = std::acos(std::clamp(up, -1.0f, 1.0f)) * 57.29578f;
        car->transform().SetRotation(engine::Quaternion::Euler({0.0f, 0.0f, degrees}));
    }
    // Needs an attached car, as car is null until AttachCar has run.
    CarCrashDamage& Damage() { return *car->CrashDamage(); }
};

TEST_F(SequenceTest, ARaceFromLoadingToThePostFinishPhotoOrbit) {
    AttachCar();
    // Loaded: every rig at the car, the intro rig shown.
    DataRouter::Publish(DataType::StateRaceLoaded_Activated, RaceType::FreeRide);
    EXPECT_EQ(director->currentType(), T::RigIntro);
    const engine::Vector3 introPoint(8.0f, 2.0f, 30.0f);
    director->PlaceRaceIntroCamera(introPoint);
    world.Frame();
    EXPECT_NEAR(engine::Vector3::Distance(director->Cam->transform().position(), introPoint), 0.0f, 1e-3f)
        << "the intro shot is a cut";

    // Intro blend to the race camera, then play.
    DataRouter::Publish(DataType::StateRaceIntro_CameraBlend, int32_t{0});
    EXPECT_EQ(director->currentType(), T::RigRace);
    // The brain takes up the newly shown rig when a frame runs, so the blend is checked after this
    // frame and not right after the publish.
    world.Frame();
    EXPECT_TRUE(director->brain->IsBlending()) << "the brain blends from the intro rig";
    // The bool is true when play starts and false when it resumes after a pause, as it does
    // further down.
    DataRouter::Publish(DataType::StateRacePlay_Activated, true);
    Frames(2.0f);
    EXPECT_EQ(director->currentType(), T::RigRace);
    EXPECT_EQ(StoredChoice(), -1) << "the game's switches are not the player's";

    // Roll: the upside-down camera for at least 2 s, until the car is upright.
    Roll(-0.6f);
    world.Frame();
    EXPECT_EQ(director->currentType(), T::RigFollowTarget);
    EXPECT_TRUE(director->overrideActive());
    Frames(0.4f);
    Roll(1.0f);
    // 0.4 s and 1.0 s make 1.4 s, still inside the hold although the car is already upright. The
    // 0.8 s that follow make 2.2 s and let the override end.
    Frames(1.0f);
    EXPECT_EQ(director->currentType(), T::RigFollowTarget) << "held for 2 s";
    Frames(0.8f);
    EXPECT_EQ(director->currentType(), T::RigRace);
    EXPECT_FALSE(director->overrideActive());

    // Wreck: the crash camera 0.2 s later.
    Damage().state.wrecked = true;  // the test's car is switched off, so it cannot crash by itself
    // 0.1 s lies inside the 0.2 s delay; with the next 0.16 s the total of 0.26 s lies past it.
    Frames(0.1f);
    EXPECT_EQ(director->currentType(), T::RigRace);
    Frames(0.16f);
    EXPECT_EQ(director->currentType(), T::RigCrash);
    EXPECT_TRUE(director->crashRig->enabled());

    // Pause shows the photo orbit; resuming while still wrecked shows the crash camera again.
    DataRouter::Publish(DataType::StateRacePlay_Deactivated, int32_t{0});
    DataRouter::Publish(DataType::StateRacePause_Activated, int32_t{0});
    EXPECT_EQ(director->currentType(), T::PhotoOrbit);
    // The crash state outlives the pause, which is why the resume goes to RigCrash and not to
    // RigRace.
    EXPECT_TRUE(director->crashCameraActive());
    DataRouter::Publish(DataType::StateRacePlay_Activated, false);
    EXPECT_EQ(director->currentType(), T::RigCrash);

    // A repair returns to the camera before the wreck.
    Damage().Repair();
    world.Frame();
    EXPECT_EQ(director->currentType(), T::RigRace);
    EXPECT_FALSE(director->crashCameraActive());

    // Post-finish: time nearly stops, the blend to the photo orbit runs on real time.
    Frames(2.0f);
    TimeScaleControl::SetEngineScale(0.01f);
    DataRouter::Publish(DataType::StateRacePlay_Deactivated, int32_t{0});
    DataRouter::Publish(DataType::StateRacePostFinish_Activated, int32_t{0});
    EXPECT_EQ(director->currentType(), T::PhotoOrbit);
    EXPECT_TRUE(director->brain->IgnoreTimeScale);
    world.Frame();
    ASSERT_TRUE(director->brain->IsBlending());
    // At a scale of 0.01 a blend of, say, 2 s would gain only 0.022 s of game time in these
    // frames, so it can finish here only if it runs on real time.
    Frames(director->brain->blendDuration() + 0.2f);
    EXPECT_FALSE(director->brain->IsBlending()) << "done in real time although game time has almost stopped";
    world.Frame();
    EXPECT_FALSE(director->brain->IgnoreTimeScale) << "the brain's own setting is back";

    // The start of play finds RigRace already shown and adds no second entry, while the pause and
    // resume during the wreck appear as PhotoOrbit and RigCrash.
    EXPECT_EQ(changed, (std::vector<T>{T::RigIntro, T::RigRace, T::RigFollowTarget, T::RigRace, T::RigCrash,
                                       T::PhotoOrbit, T::RigCrash, T::RigRace, T::PhotoOrbit}));
}

// An up of 0.3 is a roll of about 73 degrees: no longer upside down, but not upright enough to let
// go. After 4 s the 2 s hold is long over, so it is the angle that keeps the override.
TEST_F(SequenceTest, ACarThatStaysOnItsSideKeepsTheUpsideDownCamera) {
    AttachCar();
    director->SwitchCamera(T::RigRace2, true);
    director->OnPlayActivated(true);
    Roll(-0.6f);
    world.Frame();
    Roll(0.3f);
    Frames(4.0f);
    EXPECT_EQ(director->currentType(), T::RigFollowTarget);
    director->NextCamera();
    EXPECT_EQ(director->currentType(), T::RigFollowTarget) << "the player waits for the override";
    Roll(1.0f);
    world.Frame();
    // The type from before the override comes back, so the NextCamera call made meanwhile was
    // dropped and not queued.
    EXPECT_EQ(director->currentType(), T::RigRace2);
}

// RigIntro is not a race type, so even a car on its roof, with an up of -1 or 180 degrees, starts
// no override.
TEST_F(SequenceTest, NoUpsideDownCameraOutsideTheRaceTypes) {
    AttachCar();
    director->SwitchCamera(T::RigIntro, true);
    director->OnPlayActivated(true);
    Roll(-1.0f);
    Frames(0.5f);
    EXPECT_EQ(director->currentType(), T::RigIntro);
    EXPECT_FALSE(director->overrideActive());
}

// ChooseInitialRaceCamera reads the preference written just before it and keeps Cockpit although
// this car has none. The resume then moves on to the next type in the order, Wheel, and stores it
// like a choice of the player.
TEST_F(SequenceTest, AResumedPlayTakesTheNextCameraWhenTheChosenOneIsGoneAndStoresIt) {
    AttachCar({.cockpit = false});
    engine::PlayerPrefs::SetInt(SettingsKeys::RaceCamera, static_cast<int32_t>(T::Cockpit));
    director->ChooseInitialRaceCamera();
    DataRouter::Publish(DataType::StateRacePause_Activated, int32_t{0});
    DataRouter::Publish(DataType::StateRacePlay_Activated, false);
    EXPECT_EQ(director->currentType(), T::Wheel);
    EXPECT_EQ(StoredChoice(), static_cast<int32_t>(T::Wheel));
}

TEST_F(SequenceTest, PhotoModeTellsOfTurnsAboveFiveDegreesAtMostEveryThirdOfASecond) {
    AttachCar();
    int published = 0;
    // The callback refers to a local variable, so this type must not be published once the test
    // body has returned; TearDown then resets the router.
    DataRouter::Subscribe(DataType::PhotoCamera_PovChanged,
                          ObserverCallback::FromFunction(
                              &published, [&published] { ++published; }, "pov"));
    auto* pov = director->photoOrbitRig->GetStage<engine::PovAim>();
    ASSERT_NE(pov, nullptr);
    // Set before the photo state starts, so that 20 is the angle later turns are measured from.
    pov->horizontalAxis.value = 20.0f;
    DataRouter::Publish(DataType::StateRacePhoto_Activated, int32_t{0});
    pov->horizontalAxis.value = 24.0f;
    Frames(1.0f);
    EXPECT_EQ(published, 0) << "4 degrees is no turn";
    // Both axes pass the limit in the same frame. One message comes within 0.3 s, before a third
    // of a second is over, and the second has come by 1 s.
    pov->horizontalAxis.value = 40.0f;
    pov->verticalAxis.value = 30.0f;
    Frames(0.3f);
    EXPECT_EQ(published, 1) << "one axis per wait";
    Frames(0.7f);
    EXPECT_EQ(published, 2);
    DataRouter::Publish(DataType::StateRacePhoto_Deactivated, int32_t{0});
    // A further 50 degrees stay silent because the photo state has ended.
    pov->horizontalAxis.value = 90.0f;
    Frames(1.0f);
    EXPECT_EQ(published, 2);
}

TEST_F(SequenceTest, TheMenuShotCutsToTheCarThenBlendsToTheOrbit) {
    AttachCar();
    // Without a hold the shot lasts one frame before the blend begins. The current type is Orbit
    // from the start; the intro rig is merely shown first under that type.
    director->menuIntroCameraHoldDuration = 0.0f;
    director->StartMenuIntro();
    EXPECT_EQ(director->currentType(), T::Orbit);
    engine::VirtualCamera* intro = director->MenuIntroRig();
    ASSERT_NE(intro, nullptr);
    EXPECT_TRUE(intro->enabled());
    world.Frame();
    const engine::Vector3 start = car->transform().TransformPoint(director->menuIntroCameraLocalOffset);
    EXPECT_NEAR(engine::Vector3::Distance(director->Cam->transform().position(), start), 0.0f, 1e-3f)
        << "one frame of the intro shot";
    EXPECT_FLOAT_EQ(director->Cam->fieldOfView, director->menuIntroCameraFov);
    Frames(director->brain->blendDuration() + 0.5f);
    EXPECT_FALSE(intro->enabled());
    EXPECT_EQ(director->brain->ActiveVirtualCamera(), director->orbitRig.Get());
}

}  // namespace
}  // namespace zephrin
