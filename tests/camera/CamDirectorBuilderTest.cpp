#include "DirectorFixture.h"

#include "camera/blur/WheelGeometryBlurCamera.h"
#include "camera/extensions/DynaChaseCamera.h"
#include "data/settings/DeviceTierDefaults.h"
#include "data/settings/SettingsController.h"
#include "engine/camerarig/FramingTransposer.h"
#include "engine/camerarig/NoiseStage.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/PhysicsTypes.h"
#include "tests/camera/roadside/RoadsideTestRoad.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zephrin {
namespace {

using T = CamTypes;
using testing::DirectorFixture;

class DirectorRigsTest : public DirectorFixture {
protected:
    float Distance(const engine::Ref<engine::VirtualCamera>& rig) const {
        return rig->GetStage<engine::FramingTransposer>()->cameraDistance;
    }
    engine::NoiseStage& Noise(const engine::Ref<engine::VirtualCamera>& rig) const {
        return *rig->GetStage<engine::NoiseStage>();
    }
    static engine::Collision Hit(float impulse) {
        engine::Collision collision;
        collision.impulse = {impulse * 0.6f, 0.0f, impulse * 0.8f};
        return collision;
    }
    /// Degrees about up between straight behind the car's nose (+Z) and the main camera's place.
    float CameraBearing() const {
        const engine::Vector3 d = director->Cam->transform().position() - car->transform().position();
        return std::atan2(d.x, -d.z) * engine::Mathf::Rad2Deg;
    }
};

// The race rigs keep the car's size on screen for the player's lens setting: a narrower lens puts
// them further back, and from the default lens up they keep their own distance.
TEST_F(DirectorRigsTest, TheRaceRigsStandBackForANarrowLens) {
    AttachCar();
    struct Case {
        float lens;
        float race;
        float race2;
    };
    for (const Case& c : {Case{0.7f, 7.6f, 9.9f}, Case{0.9f, 7.05f, 9.2f}, Case{1.1f, 6.5f, 8.5f},
                          Case{1.3f, 6.5f, 8.5f}}) {
        SettingsController::ResetForTests();
        engine::PlayerPrefs::SetFloat(SettingsKeys::FOV, c.lens);
        SettingsController::RunStartupFirstStep(DeviceSpecs{});
        ASSERT_FLOAT_EQ(SettingsController::FOV(), c.lens);
        director->SwitchCamera(T::RigRace, true);
        world.Frame();
        EXPECT_NEAR(Distance(director->raceRig), c.race, 1e-3f) << c.lens;
        director->SwitchCamera(T::RigRace2, true);
        world.Frame();
        EXPECT_NEAR(Distance(director->race2Rig), c.race2, 1e-3f) << c.lens;
    }
}

// In play a collision shakes the noise of the chosen race rig by the hit's strength (a light bump
// counts as a minimal one), and the shake dies away within a second.
TEST_F(DirectorRigsTest, ACollisionInPlayShakesTheChosenRaceRigByTheHitsStrength) {
    AttachCar();
    director->defaultRaceCamera = T::RigRace2;
    director->ChooseInitialRaceCamera();
    director->SwitchCamera(T::RigRace2, true);
    world.Frame();
    const float base = Noise(director->race2Rig).amplitudeGain;
    DataRouter::Publish(DataType::Player_Collision, Hit(15000.0f));
    EXPECT_EQ(Noise(director->race2Rig).amplitudeGain, base) << "not armed before the intro ends";
    DataRouter::Publish(DataType::StateRaceIntro_Deactivated, true);
    struct Case {
        float impulse;
        float gain;
    };
    for (const Case& c : {Case{15000.0f, base + 1.5f}, Case{50.0f, base + 0.15f}}) {
        DataRouter::Publish(DataType::Player_Collision, Hit(c.impulse));
        EXPECT_NEAR(Noise(director->race2Rig).amplitudeGain, c.gain, 0.02f) << c.impulse;
        EXPECT_EQ(Noise(director->raceRig).amplitudeGain, base) << "only the chosen rig shakes";
        world.Frame(50);
        EXPECT_EQ(Noise(director->race2Rig).amplitudeGain, base) << c.impulse;
    }
}

// A car drifting sideways is shot along its travel: the race rig swings further round behind the
// direction it moves than the rig's own framing alone would put it.
TEST_F(DirectorRigsTest, TheRaceRigSwingsBehindTheCarsTravelInASlide) {
    AttachCar();
    auto& body = *car->GetComponent<engine::Rigidbody>();
    body.SetIsKinematic(false);
    auto* chase = director->raceRig->gameObject().GetComponent<DynaChaseCamera>();
    ASSERT_NE(chase, nullptr);
    float bearing[2] = {};
    for (const bool dynamic : {false, true}) {
        chase->SetEnabled(dynamic);
        car->transform().SetPosition(engine::Vector3::zero);
        body.SetVelocity(engine::Vector3::zero);
        director->SwitchCamera(T::RigRace, true);
        director->WarpRigTo(engine::Vector3(0.0f, 2.0f, -6.5f));
        world.Frame(20);
        // 20 m/s, 25 degrees right of the nose.
        body.SetVelocity(engine::Vector3(8.45f, 0.0f, 18.13f));
        world.Frame(100);
        bearing[dynamic ? 1 : 0] = CameraBearing();
    }
    EXPECT_LT(bearing[1], bearing[0] - 2.0f) << "further round to the left of the nose, behind the travel "
                                             << bearing[0];
    EXPECT_GT(bearing[1], -45.0f) << "leaning into the slide, still behind the car";
}

TEST_F(DirectorRigsTest, TheMainCameraBlursTheWheels) {
    EXPECT_NE(director->Cam->GetComponent<WheelGeometryBlurCamera>(), nullptr);
}

// The hand-held type is the roadside camera: on a built road it stands beside the road and follows
// the passing car from there.
TEST(DirectorRoadside, TheHandheldCameraShootsTheCarFromBesideTheRoad) {
    testing::RoadsideTestRoad scene;
    testing::CameraPrefs prefs;
    DataRouter::ResetForTests();
    CamManager& director = CamDirectorBuilder::Build();
    scene.world.Frame();
    scene.body->SetIsKinematic(true);
    CarController& car = scene.car.AddComponent<CarController>();
    car.SetEnabled(false);
    director.AttachToCar(car);
    director.SetRoadLanes({-2.0f, 2.0f}, {}, true);
    director.fixedcam->SeedRandom(7);
    float z = 20.0f;
    scene.PlaceCar(z);
    director.SwitchCamera(CamTypes::Handheld, true);
    ASSERT_EQ(director.currentType(), CamTypes::Handheld);
    ASSERT_TRUE(director.fixedcam->shotPlaced());
    for (int frame = 0; frame < 500; ++frame) {
        z += 0.6f;
        scene.PlaceCar(z);
        scene.world.Frame();
        SCOPED_TRACE(frame);
        const engine::Vector3 at = director.Cam->transform().position();
        engine::SplineSample sample;
        ASSERT_TRUE(scene.road->Project(at, sample));
        const float offRoad = (at - sample.position).magnitude();
        EXPECT_GT(offRoad, 2.0f) << "beside the lanes, not on the road";
        EXPECT_NEAR(offRoad, std::hypot(director.fixedcam->lateralOffset(), director.fixedcam->heightOffset()),
                    0.1f);
    }
    DataRouter::ResetForTests();
}

}  // namespace
}  // namespace zephrin
