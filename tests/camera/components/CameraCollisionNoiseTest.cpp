/*
 * Drives the collision shake through DataRouter messages and reads the result from the noise gains
 * of three rigs. The fixture fills in a director and the shake by hand, with `noise` pointing at
 * the stages whose gains the shake changes. A test arms the shake with the message for the end of
 * the intro, publishes a collision and checks the gains right after the call, before a frame has
 * passed. Frames then move the shake along its curve until the gains are back at their base
 * values.
 */
#include "ComponentsTestWorld.h"
#include "camera/CamManager.h"
#include "camera/components/CameraCollisionNoise.h"
#include "engine/camerarig/NoiseStage.h"
#include "engine/camerarig/VirtualCamera.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/PlayerPrefs.h"

#include <array>

namespace zephrin {
namespace {

// Builds a collision whose impulse vector has the given length, because 0.6² + 0.8² = 1. Hit(300)
// gives (0, 180, 240), of length 300, so a shake that read a single component instead of the
// magnitude would fail the checks.
engine::Collision Hit(float impulse) {
    engine::Collision collision;
    collision.impulse = {0.0f, impulse * 0.6f, impulse * 0.8f};
    return collision;
}

/// A director (never woken) with the three race rigs and their noise stages, and the shake on it.
class CameraCollisionNoiseTest : public testing::CameraComponentsTest {
protected:
    CameraCollisionNoiseTest() {
        engine::PlayerPrefs::Close();
        engine::GameObject& directorObject = engine::GameObject::Create("Director");
        // The director stays inactive throughout, so its rig references are filled in here by
        // hand.
        directorObject.SetActive(false);
        director = &directorObject.AddComponent<CamManager>();
        const std::array<engine::Ref<engine::VirtualCamera>*, 3> rigs = {
            &director->raceRig, &director->race2Rig, &director->followTargetRig};
        for (std::size_t i = 0; i < rigs.size(); ++i) {
            auto& rig = engine::GameObject::Create("Rig").AddComponent<engine::VirtualCamera>();
            engine::NoiseStage stage;
            // The amplitudes become 1, 2 and 3, so a gain written to the wrong rig shows up.
            // ExpectBaseGains repeats this formula, and the two must change together.
            stage.amplitudeGain = 1.0f + static_cast<float>(i);
            stage.frequencyGain = 0.5f;
            // Keeps the address of the stage that SetStage returns, not of the local `stage`,
            // which is gone after the iteration.
            noise[i] = &rig.SetStage(stage);
            *rigs[i] = &rig;
        }
        Choose(CamTypes::RigRace);
        engine::GameObject& object = engine::GameObject::Create("CollisionNoise");
        // Inactive while the fields are filled, so that the component finds the director, curve
        // and factors in place when it wakes.
        object.SetActive(false);
        shake = &object.AddComponent<CameraCollisionNoise>();
        shake->camManager = director;
        shake->curve = engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f);
        shake->ampl = 0.01f;
        shake->freq = 0.02f;
        object.SetActive(true);
    }
    ~CameraCollisionNoiseTest() override { engine::PlayerPrefs::Close(); }

    // ASSERT_EQ needs a function that returns void, which is why the check sits here and not in
    // the constructor. A failure leaves only this method; the calling test runs on.
    void Choose(CamTypes type) {
        director->defaultRaceCamera = type;
        director->ChooseInitialRaceCamera();
        ASSERT_EQ(director->chosenRaceCamera(), type);
    }
    void ExpectBaseGains() {
        for (std::size_t i = 0; i < noise.size(); ++i) {
            EXPECT_EQ(noise[i]->amplitudeGain, 1.0f + static_cast<float>(i)) << i;
            EXPECT_EQ(noise[i]->frequencyGain, 0.5f) << i;
        }
    }

    CamManager* director = nullptr;
    std::array<engine::NoiseStage*, 3> noise{};
    CameraCollisionNoise* shake = nullptr;
};

// Two collisions in one frame start one shake, with the larger impulse, whichever comes first.
TEST_F(CameraCollisionNoiseTest, TwoCollisionsInOneFrameGiveOneShakeWithTheLargerImpulse) {
    world.Frame();  // frames of 0.1 s from here on
    DataRouter::Publish(DataType::StateRaceIntro_Deactivated, true);
    ASSERT_TRUE(shake->armed());
    for (const std::array<float, 2> order : {std::array{50.0f, 300.0f}, std::array{300.0f, 50.0f}}) {
        DataRouter::Publish(DataType::Player_Collision, Hit(order[0]));
        DataRouter::Publish(DataType::Player_Collision, Hit(order[1]));
        EXPECT_TRUE(shake->shake().running());
        // The second pass sends 300 first and 50 second, so neither "last one wins" nor "first one
        // wins" would pass both rounds.
        EXPECT_NEAR(shake->shake().impulse(), 300.0f, 1e-3f);
        // No frame has run since the messages, so the gains must be raised inside Publish: 1 +
        // 0.01 * 300 = 4 for the amplitude and 0.5 + 0.02 * 300 = 6.5 for the frequency.
        EXPECT_NEAR(noise[0]->amplitudeGain, 1.0f + 0.01f * 300.0f, 1e-3f);
        EXPECT_NEAR(noise[0]->frequencyGain, 0.5f + 0.02f * 300.0f, 1e-3f);
        EXPECT_EQ(noise[1]->amplitudeGain, 2.0f) << "only the chosen rig shakes";
        // Five frames are 0.5 s, where the falling curve reads 0.5: 1 + 0.01 * 0.5 * 300 = 2.5.
        // The seven frames after that reach 1.2 s, past the end, so the next order starts without
        // a running shake.
        world.Frame(5);
        EXPECT_NEAR(noise[0]->amplitudeGain, 1.0f + 0.01f * 0.5f * 300.0f, 1e-3f) << "halfway down the curve";
        world.Frame(7);
        EXPECT_FALSE(shake->shake().running());
        ExpectBaseGains();
    }
}

TEST_F(CameraCollisionNoiseTest, WeakHitsShakeAsHardAsTheMinimumAndOtherCamerasShakeNothing) {
    DataRouter::Publish(DataType::StateRaceIntro_Deactivated, true);
    Choose(CamTypes::RigRace2);
    DataRouter::Publish(DataType::Player_Collision, Hit(5.0f));
    // An impulse of 5 counts as 100, which gives 2 + 1 = 3; taken as it is, it would give only
    // 2.05.
    EXPECT_NEAR(noise[1]->amplitudeGain, 2.0f + 0.01f * 100.0f, 1e-4f);
    EXPECT_EQ(noise[0]->amplitudeGain, 1.0f);
    // Lets the shake run out first, so the base gains checked below are not disturbed by what is
    // left of it.
    world.Frame(12);
    for (CamTypes quiet : {CamTypes::Fixed, CamTypes::Cockpit}) {
        Choose(quiet);
        DataRouter::Publish(DataType::Player_Collision, Hit(400.0f));
        EXPECT_FALSE(shake->shake().running());
        ExpectBaseGains();
    }
}

TEST_F(CameraCollisionNoiseTest, OnlyArmedAndEnabledItShakesAndDisarmingStopsTheShake) {
    DataRouter::Publish(DataType::Player_Collision, Hit(300.0f));
    EXPECT_FALSE(shake->shake().running()) << "before the intro ends";
    DataRouter::Publish(DataType::StateRaceIntro_Deactivated, true);
    DataRouter::Publish(DataType::Player_Collision, Hit(300.0f));
    ASSERT_TRUE(shake->shake().running());
    DataRouter::Publish(DataType::StateRaceRestart_Activated, true);
    // Stopping happens inside Publish as well: no frame runs between the restart message and these
    // checks.
    EXPECT_FALSE(shake->shake().running());
    ExpectBaseGains();
    DataRouter::Publish(DataType::Player_Collision, Hit(300.0f));
    EXPECT_FALSE(shake->shake().running());

    DataRouter::Publish(DataType::StateRaceIntro_Deactivated, true);
    DataRouter::Publish(DataType::Player_Collision, Hit(300.0f));
    // Disabling ends the running shake and restores the gains, but the shake stays armed, so the
    // next collision after enabling works without another intro message.
    shake->SetEnabled(false);
    ExpectBaseGains();
    DataRouter::Publish(DataType::Player_Collision, Hit(300.0f));
    EXPECT_FALSE(shake->shake().running());
    shake->SetEnabled(true);
    DataRouter::Publish(DataType::Player_Collision, Hit(300.0f));
    EXPECT_TRUE(shake->shake().running()) << "enabled again while armed";
    DataRouter::Publish(DataType::StateRaceExiting_Activated, true);
    EXPECT_FALSE(shake->armed());
    ExpectBaseGains();
}

}  // namespace
}  // namespace zephrin
