/*
 * Checks how the director picks, shows, names and remembers a camera, one switch at a time. A
 * request goes through a check of what the attached car can show, a fallback to another type if
 * needed, the set-up of the rigs, and the messages the fixture records. Two values run side by
 * side: the type shown now and the player's choice, which is also kept in the preferences. The
 * second argument of SwitchCamera separates them: true marks a switch by the game, which leaves
 * the choice alone, and false one by the player.
 */
#include "DirectorFixture.h"

#include "camera/rigs/CameraOrbit.h"
#include "camera/rigs/CarCamera.h"
#include "camera/rigs/HandHeldCam.h"
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <optional>

namespace zephrin {
namespace {

using testing::DirectorFixture;
using T = CamTypes;

class SwitchingTest : public DirectorFixture {};

// Together the first rows spell out the default cycle: Fixed, Orbit, Cockpit, Wheel, RigRace,
// RigRace2, RigFollowTarget, Handheld and back to Fixed. The later rows skip over gaps in it: with
// neither orbit nor cockpit, Fixed passes over two entries and lands on Wheel.
TEST_F(SwitchingTest, TheNextCameraFollowsTheOrderAndSkipsWhatTheCarCannotShow) {
    struct Row {
        const char* what;
        bool orbit;
        bool cockpit;
        T from;
        std::optional<T> next;
    };
    const Row rows[] = {
        {"all: Fixed", true, true, T::Fixed, T::Orbit},
        {"all: Orbit", true, true, T::Orbit, T::Cockpit},
        {"all: Wheel", true, true, T::Wheel, T::RigRace},
        {"all: RigRace", true, true, T::RigRace, T::RigRace2},
        {"all: RigRace2", true, true, T::RigRace2, T::RigFollowTarget},
        {"all: follow target", true, true, T::RigFollowTarget, T::Handheld},
        {"all: Handheld wraps", true, true, T::Handheld, T::Fixed},
        {"not in the order starts at the top", true, true, T::PhotoOrbit, T::Fixed},
        {"orbit off: Fixed", false, true, T::Fixed, T::Cockpit},
        {"no cockpit: Orbit", true, false, T::Orbit, T::Wheel},
        {"neither: Fixed", false, false, T::Fixed, T::Wheel},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        director->useOrbitCamera = row.orbit;
        // Each row attaches a new car, since the cockpit's availability comes from the car and the
        // orbit's from the director's own switch. MakeCar is used directly, so the fixture's car
        // pointer stays null in this test.
        director->AttachToCar(MakeCar({.cockpit = row.cockpit}));
        EXPECT_EQ(director->FindNextRaceCamera(row.from), row.next);
    }
    director->raceCameraOrder.clear();
    EXPECT_EQ(director->FindNextRaceCamera(T::Fixed), std::nullopt);
    // PhotoOrbit and RigIntro are not race types and are passed over, which leaves Fixed alone. A
    // type is not its own successor, so the answer is empty, as it is for an empty order.
    director->raceCameraOrder = {T::PhotoOrbit, T::Fixed, T::RigIntro};
    EXPECT_EQ(director->FindNextRaceCamera(T::Fixed), std::nullopt) << "only one race type in the order";
}

// The chain runs Orbit, Cockpit, Wheel, Handheld, Fixed, and a request enters it at the type asked
// for. Cockpit without cockpit and wheel therefore ends on Handheld, and Orbit with nothing else
// available runs down to Fixed, which ends the chain.
TEST_F(SwitchingTest, AnUnavailableTypeFallsBackAlongTheChainAndOnlyAPlayerSwitchStoresIt) {
    struct Row {
        const char* what;
        T asked;
        bool orbit;
        bool cockpit;
        bool wheel;
        bool roadside;
        T shown;
    };
    const Row rows[] = {
        {"orbit off", T::Orbit, false, true, true, true, T::Cockpit},
        {"orbit off, no cockpit", T::Orbit, false, false, true, true, T::Wheel},
        {"no cockpit, no wheel", T::Cockpit, true, false, false, true, T::Handheld},
        {"nothing but the chase", T::Orbit, false, false, false, false, T::Fixed},
        {"no roadside camera", T::Handheld, true, true, true, false, T::Fixed},
        {"available", T::Wheel, true, true, true, true, T::Wheel},
    };
    for (const Row& row : rows) {
        for (const bool system : {true, false}) {
            SCOPED_TRACE(std::string(row.what) + (system ? " (system)" : " (player)"));
            // Deleted on each pass, so that a later -1 proves this switch wrote nothing and not
            // merely that an earlier value was left over.
            engine::PlayerPrefs::Delete(SettingsKeys::RaceCamera);
            director->useOrbitCamera = row.orbit;
            // Despite its name this switch governs the roadside camera, T::Handheld, and not
            // T::Fixed, which stays available without it.
            director->useFixedCamera = row.roadside;
            director->AttachToCar(MakeCar({.cockpit = row.cockpit, .wheel = row.wheel}));
            changed.clear();
            director->SwitchCamera(row.asked, system);
            EXPECT_EQ(director->currentType(), row.shown);
            // Stops the test here if nothing was published, because back() on an empty vector is
            // undefined.
            ASSERT_FALSE(changed.empty());
            EXPECT_EQ(changed.back(), row.shown) << "the type that ended up current is published";
            // A player's switch stores the type that was shown, not the one that was asked for.
            EXPECT_EQ(StoredChoice(), system ? -1 : static_cast<int32_t>(row.shown));
        }
    }
}

TEST_F(SwitchingTest, TheStoredChoiceIsWrittenOnlyByThePlayersSwitches) {
    AttachCar();
    director->SwitchCamera(T::RigRace2, true);
    // Restoring goes back to the chosen camera, still the default RigRace, because the switch to
    // RigRace2 before it was made by the game.
    director->RestoreRaceCamera(true);
    director->SwitchCamera(T::RigIntro, true);
    EXPECT_EQ(StoredChoice(), -1);
    EXPECT_EQ(director->chosenRaceCamera(), T::RigRace);

    director->SwitchCamera(T::Cockpit, false);
    EXPECT_EQ(StoredChoice(), static_cast<int32_t>(T::Cockpit));
    EXPECT_TRUE(director->IsCockpitView());
    director->SwitchCamera(T::RigRace, true);
    EXPECT_TRUE(director->IsCockpitView()) << "the dashboard asks for the chosen camera, not the shown one";

    // Counts on from RigRace, which is shown, and gives RigRace2. Counting from the choice,
    // Cockpit, would have given Wheel.
    director->NextCamera();
    EXPECT_EQ(director->currentType(), T::RigRace2) << "from the current race type";
    EXPECT_EQ(StoredChoice(), static_cast<int32_t>(T::RigRace2));
    director->SwitchCamera(T::RigIntro, false);
    EXPECT_EQ(StoredChoice(), static_cast<int32_t>(T::RigRace2)) << "an intro is never stored";
}

// The choice is Wheel while RigIntro is shown, and the successor of Wheel is RigRace. Starting
// from RigIntro itself, which is not in the order, would have led to Fixed at the top. Without a
// car the call changes and publishes nothing.
TEST_F(SwitchingTest, NextCameraNeedsACarAndStartsFromTheChoiceOutsideTheRaceTypes) {
    director->NextCamera();
    EXPECT_TRUE(changed.empty());
    AttachCar();
    director->SwitchCamera(T::Wheel, false);
    director->SwitchCamera(T::RigIntro, true);
    director->NextCamera();
    EXPECT_EQ(director->currentType(), T::RigRace);
}

TEST_F(SwitchingTest, DisplayNamesComeFromTheRowsThenTheCameraObjectThenTheTypeName) {
    AttachCar();
    struct Row {
        T type;
        const char* name;
    };
    for (const Row& row :
         {Row{T::Fixed, "FixedCamera"}, Row{T::Orbit, "RigCameraOrbit"}, Row{T::Cockpit, "Cockpit Camera"},
          Row{T::Wheel, "Wheel Camera"}, Row{T::Handheld, "Replay cam"}, Row{T::RigRace, "RigCameraRace"},
          Row{T::RigRace2, "RigCameraRace2"}, Row{T::RigFollowTarget, "RigCameraFollowTarget"}}) {
        EXPECT_EQ(director->GetDisplayName(row.type), row.name);
    }
    // A blank name counts as no name, whether empty, spaces or a tab, so the lookup moves on to
    // the object. Types without a row, such as Fixed and Handheld here, end at the name of the
    // type.
    director->raceCameraDisplayNames = {{T::RigRace, "   "}, {T::RigRace, ""}, {T::Cockpit, "\t"}};
    EXPECT_EQ(director->GetDisplayName(T::RigRace), "RigCameraRace") << "the rig's object name";
    EXPECT_EQ(director->GetDisplayName(T::Cockpit), "CockpitPoint") << "the car's cockpit point";
    EXPECT_EQ(director->GetDisplayName(T::Fixed), "Fixed");
    EXPECT_EQ(director->GetDisplayName(T::Handheld), "Handheld");
    // With two rows for one type the first name that is not blank wins.
    director->raceCameraDisplayNames = {{T::RigRace, "Chase"}, {T::RigRace, "Second"}};
    EXPECT_EQ(director->GetDisplayName(T::RigRace), "Chase");
}

// Five switches are published by type, the repeated RigIntro included, but only Fixed and RigRace
// are race types and send a display name as well.
TEST_F(SwitchingTest, OnlyRaceTypesAreNamedOnTheHud) {
    AttachCar();
    for (const T type : {T::RigIntro, T::Fixed, T::RigRace, T::RigIntro}) {
        director->SwitchCamera(type, true);
    }
    director->OnPauseActivated();
    EXPECT_EQ(changed, (std::vector<T>{T::RigIntro, T::Fixed, T::RigRace, T::RigIntro, T::PhotoOrbit}));
    EXPECT_EQ(names, (std::vector<std::string>{"FixedCamera", "RigCameraRace"}));
}

// The log shows a number for a value outside the enum, 42, and a name for RigRear. RigRear is a
// known type, but SwitchCamera has no set-up for it; it is shown through look-back instead. Both
// requests end on Fixed.
TEST_F(SwitchingTest, ATypeWithoutASetUpIsLoggedAndShowsTheChaseCamera) {
    AttachCar();
    director->SwitchCamera(static_cast<T>(42), true);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "CamManager.SwitchCamera: unsupported CamType 42"));
    director->SwitchCamera(T::RigRear, true);
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Error, "CamManager.SwitchCamera: unsupported CamType RigRear"));
    EXPECT_EQ(director->currentType(), T::Fixed);
    EXPECT_TRUE(director->carCamera->enabled());
}

// The switches follow one another on the same director, so each set-up must also turn off what the
// one before it had turned on.
TEST_F(SwitchingTest, EachSetUpEnablesExactlyItsOwnCameras) {
    AttachCar();
    director->SwitchCamera(T::Cockpit, true);
    EXPECT_TRUE(director->handHeldCam->enabled());
    EXPECT_FALSE(director->carCamera->enabled());
    EXPECT_EQ(director->handHeldCam->Target()->gameObject().name(), "camera4");
    EXPECT_NEAR(director->Cam->fieldOfView, 65.0f, 1.0f) << "from 65, one step of the updater";
    EXPECT_FLOAT_EQ(director->Cam->nearClipPlane, 0.1f);
    // The chase camera is off in the cockpit, yet its object hangs on the car's cockpit point at
    // zero offset and so moves with the car.
    ASSERT_NE(director->carCamera->transform().parent(), nullptr);
    EXPECT_EQ(director->carCamera->transform().parent()->gameObject().name(), "CockpitPoint");
    EXPECT_EQ(director->carCamera->transform().localPosition(), engine::Vector3::zero);
    EXPECT_FALSE(car->cockpitGlassObject) << "no glass on the test car";
    director->SwitchCamera(T::Orbit, true);
    EXPECT_TRUE(director->orbitRig->enabled());
    EXPECT_TRUE(director->gmMenuRig->enabled());
    EXPECT_FALSE(director->handHeldCam->enabled());
    EXPECT_EQ(director->transform().parent(), nullptr) << "out of the cockpit";
    director->SwitchCamera(T::Handheld, true);
    EXPECT_FALSE(director->brain->enabled()) << "the roadside camera drives the main camera";
    director->SwitchCamera(T::RigRace, true);
    // The roadside camera had switched the brain off. A rig is shown through the brain, so this
    // set-up has to switch it on again or the main camera would not follow the rig.
    EXPECT_TRUE(director->brain->enabled());
    EXPECT_TRUE(director->raceRig->enabled());
    EXPECT_FALSE(director->orbitScript->enabled());
}

// A base scale of 0.5 with no hold is raised to 1, and the physics step becomes 1/60 s. An
// override of 0.3 stays, and so does an engine scale of 0.01 that was set without any override, so
// a hold is recognised in either form.
TEST_F(SwitchingTest, TheChaseAndRoadsideCamerasSetRealTimeOnlyWhenNothingHoldsTheClock) {
    AttachCar();
    TimeScaleControl::SetBaseScale(0.5f);
    director->SwitchCamera(T::Fixed, true);
    EXPECT_EQ(TimeScaleControl::EngineScale(), 1.0f);
    EXPECT_NEAR(TimeScaleControl::PhysicsStep(), 0.016666668f, 1e-7f);
    TimeScaleControl::SetOverride(0.3f);
    director->SwitchCamera(T::Handheld, true);
    EXPECT_EQ(TimeScaleControl::EngineScale(), 0.3f) << "slow motion holds it";
    TimeScaleControl::ClearOverride();
    TimeScaleControl::SetEngineScale(0.01f);
    director->SwitchCamera(T::Fixed, true);
    EXPECT_EQ(TimeScaleControl::EngineScale(), 0.01f) << "a freeze (pause, end decay) holds it";
}

// A stored value is kept only if it is a race type that also stands in the order; otherwise the
// first race type of the order is taken. For 8 with PhotoOrbit and RigRace2 that is RigRace2, as
// PhotoOrbit does not count. An order without race types gives RigRace and a warning. The
// preference keeps even an unusable value such as 77.
TEST_F(SwitchingTest, TheInitialChoiceIsMadeValidWithoutRewritingThePreference) {
    struct Row {
        const char* what;
        int32_t stored;
        std::vector<T> order;
        T chosen;
    };
    const Row rows[] = {
        {"stored and in the order", 3, {T::Fixed, T::Wheel}, T::Wheel},
        {"stored but not in the order", 9, {T::Wheel, T::Fixed}, T::Wheel},
        {"not a race type", 8, {T::PhotoOrbit, T::RigRace2}, T::RigRace2},
        {"out of range", 77, {T::Fixed}, T::Fixed},
        {"no race type in the order", 1, {T::RigIntro}, T::RigRace},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        engine::PlayerPrefs::SetInt(SettingsKeys::RaceCamera, row.stored);
        director->raceCameraOrder = row.order;
        director->ChooseInitialRaceCamera();
        EXPECT_EQ(director->chosenRaceCamera(), row.chosen);
        EXPECT_EQ(StoredChoice(), row.stored);
    }
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Warning,
                     "CamManager: Race Camera Order has no valid race cameras. Falling back to RigRace."));
}

// The choice may name a camera this car lacks, because the first choice is checked against the
// order and not against the car. Restoring then looks for the next usable type, and false stores
// it. When the order holds nothing usable, Fixed is shown even though it is not in the order.
TEST_F(SwitchingTest, RestoringAnUnusableChoiceTakesTheNextOneOrTheChase) {
    AttachCar({.cockpit = false});
    director->raceCameraOrder = {T::Cockpit, T::RigRace2};
    engine::PlayerPrefs::SetInt(SettingsKeys::RaceCamera, static_cast<int32_t>(T::Cockpit));
    director->ChooseInitialRaceCamera();
    director->RestoreRaceCamera(false);
    EXPECT_EQ(director->currentType(), T::RigRace2);
    EXPECT_EQ(StoredChoice(), static_cast<int32_t>(T::RigRace2));

    director->raceCameraOrder = {T::Cockpit};
    director->RestoreRaceCamera(true);
    EXPECT_EQ(director->currentType(), T::Fixed);
    EXPECT_TRUE(log.Contains(
        engine::LogLevel::Warning,
        "CamManager: Race Camera Order has no currently available cameras. Falling back to Fixed."));
}

TEST_F(SwitchingTest, LookBackShowsTheRearRigOnlyDuringPlayAndGivesTheRigsBack) {
    AttachCar();
    director->SwitchCamera(T::RigRace, false);
    director->BeginLookBack();
    EXPECT_FALSE(director->lookBackActive()) << "not during play";
    director->OnPlayActivated(true);
    // Kept to prove that the priority raised for the look-back is put back at its end.
    const int32_t rearPriority = director->rearRig->priority;
    DataRouter::Publish(DataType::UI_RaceLookBack, true);
    ASSERT_TRUE(director->lookBackActive());
    EXPECT_EQ(director->currentType(), T::RigRear);
    EXPECT_GT(director->rearRig->priority, director->raceRig->priority);
    // A rig in standby that keeps updating stays with the moving car, so the view can return to it
    // without first catching up.
    EXPECT_EQ(director->raceRig->standbyUpdate, engine::StandbyUpdateMode::Always) << "kept warm";
    EXPECT_EQ(changed.back(), T::RigRear);
    // Both calls are dropped, not queued: after the look-back the stored choice is still RigRace
    // and not Wheel.
    director->SwitchCamera(T::Wheel, false);
    director->NextCamera();
    EXPECT_EQ(director->currentType(), T::RigRear) << "the player's switches wait for the look-back";

    DataRouter::Publish(DataType::UI_RaceLookBack, false);
    EXPECT_FALSE(director->lookBackActive());
    EXPECT_EQ(director->currentType(), T::RigRace);
    EXPECT_EQ(director->rearRig->priority, rearPriority);
    EXPECT_FALSE(director->rearRig->enabled());
    EXPECT_NE(director->raceRig->standbyUpdate, engine::StandbyUpdateMode::Always);
    EXPECT_EQ(StoredChoice(), static_cast<int32_t>(T::RigRace)) << "look-back is no choice of the player";
}

// Fixed is drawn by the car camera and not by a rig, so look-back must switch that camera off and
// EndLookBack must switch it on again. The second race rig is not enabled meanwhile.
TEST_F(SwitchingTest, LookBackFromAnOwnCameraUsesTheSecondRaceRigAndReturns) {
    AttachCar();
    director->SwitchCamera(T::Fixed, false);
    director->OnPlayActivated(true);
    director->BeginLookBack();
    ASSERT_TRUE(director->lookBackActive());
    EXPECT_FALSE(director->carCamera->enabled());
    EXPECT_FALSE(director->race2Rig->enabled());
    director->EndLookBack();
    EXPECT_EQ(director->currentType(), T::Fixed);
    EXPECT_TRUE(director->carCamera->enabled());
}

TEST_F(SwitchingTest, KeyCCyclesAndKeyVShowsTheWheelExceptDuringLookBack) {
    // Input state is static and outlives a test, so it is reset before use and again at the end.
    engine::Input::Reset();
    engine::Input::AttachToEngine();
    AttachCar();
    director->SwitchCamera(T::RigRace, false);
    // The key is held for one frame and released for another, so that the next press of the same
    // key counts as a new one.
    const auto press = [this](engine::KeyCode key) {
        engine::Input::SimulateKeyDown(key);
        world.Frame();
        engine::Input::SimulateKeyUp(key);
        world.Frame();
    };
    press(engine::KeyCode::C);
    EXPECT_EQ(director->currentType(), T::RigRace2);
    press(engine::KeyCode::V);
    EXPECT_EQ(director->currentType(), T::Wheel);
    EXPECT_EQ(StoredChoice(), static_cast<int32_t>(T::Wheel));
    director->SwitchCamera(T::RigRace, false);
    director->OnPlayActivated(true);
    director->BeginLookBack();
    press(engine::KeyCode::V);
    press(engine::KeyCode::C);
    EXPECT_EQ(director->currentType(), T::RigRear);
    engine::Input::Reset();
}

// The car moves back by 1000 m and the director is told of the same shift. A rig that missed it
// would be about 1000 m off, far beyond the 0.2 m allowed, which leaves room only for the movement
// of one frame.
TEST_F(SwitchingTest, AnOriginShiftDuringLookBackKeepsBothRigsWithTheCar) {
    AttachCar();
    director->SwitchCamera(T::RigRace, false);
    director->OnPlayActivated(true);
    director->BeginLookBack();
    world.Frame(30);
    // Offsets from the car are compared instead of positions, as they should survive the shift
    // unchanged. They are taken once the rigs have had time to settle.
    const engine::Vector3 rear = director->rearRig->transform().position() - car->transform().position();
    const engine::Vector3 race = director->raceRig->transform().position() - car->transform().position();
    const engine::Vector3 shift(0.0f, 0.0f, 1000.0f);
    car->transform().SetPosition(car->transform().position() - shift);
    director->OnOriginShift(shift);
    world.Frame();
    EXPECT_LT(engine::Vector3::Distance(
                  director->rearRig->transform().position() - car->transform().position(), rear),
              0.2f);
    EXPECT_LT(engine::Vector3::Distance(
                  director->raceRig->transform().position() - car->transform().position(), race),
              0.2f)
        << "the race rig kept warm moves too";
    // The main camera is measured against the rear offset because the rear rig is the one shown.
    EXPECT_LT(
        engine::Vector3::Distance(director->Cam->transform().position() - car->transform().position(), rear),
        0.2f);
}

}  // namespace
}  // namespace zephrin
