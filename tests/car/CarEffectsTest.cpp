// The wheels' smoke, sand and snow by the ground under them, and the car's lights.
#include "car/CarController.h"
#include "car/templates/CarTemplate.h"
#include "car/templates/CarTemplateBuilder.h"
#include "car/testing/FlatTestGround.h"
#include "car/wheels/CCWheelCollider.h"

#include "core/messages/DataRouter.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/storage/Resources.h"
#include "engine/time/Time.h"

#include <gtest/gtest.h>

#include <vector>

namespace zephrin {
namespace {

using engine::ParticleSystem;
using engine::Vector3;
using Ground = CarController::GroundMaterial;

// Fifty frames of the 0.02 s step used by the world and by Build make one second, so the three
// values must change together.
constexpr int kStepsPerSecond = 50;

/// A packaged car with smoke, sand and snow templates, on a ground of four strips (asphalt, sand,
/// snow, grass), started on the strip asked for.
class CarEffectsTest : public ::testing::Test {
protected:
    // Must run before a test touches the car, which is null until then. The effect templates go
    // onto the car template before Spawn, so the spawned car has them from its first frame.
    void Build(int strip) {
        DataRouter::ResetForTests();
        engine::Resources::SetRoot(ZEPHRIN_SOURCE_DIR "/assets");
        engine::Time::SetFixedDeltaTime(0.02f);
        FlatTestGroundSpec spec;
        spec.strips = {Ground::Asphalt, Ground::Sand, Ground::Snow, Ground::Grass};
        FlatTestGround::Create(spec);
        engine::GameObject& carTemplate =
            CarTemplateBuilder::BuildTemplate(CarTemplate::Load("Kestrel").value_or(CarTemplate{}));
        CarController& settings = *carTemplate.GetComponent<CarController>();
        for (auto [field, name] : {std::pair{&CarController::wheelSlipAsphalt, "Smoke"},
                                   std::pair{&CarController::wheelSlipSand, "Sand"},
                                   std::pair{&CarController::wheelSlipSnow, "Snow"}}) {
            engine::GameObject& effect = engine::GameObject::CreateTemplate(name);
            effect.AddComponent<ParticleSystem>();
            settings.*field = engine::Ref<engine::GameObject>(effect);
        }
        // The middle of the strip keeps the left and right wheels on the same ground; at an edge
        // they could get different effects.
        const float x = FlatTestGround::StripStartX(spec, strip) + spec.stripWidth * 0.5f;
        car = &CarTemplateBuilder::Spawn(carTemplate, {x, 0.2f, -1800.0f});
        car->SetControls(Controls::SteeringWheel);
        Seconds(3.0f);
    }
    ~CarEffectsTest() override { DataRouter::ResetForTests(); }

    // The cast drops part frames: 0.5 s gives 25 frames, 0.03 s would give 1.
    void Seconds(float seconds) { world.Frame(static_cast<int>(seconds * kStepsPerSecond)); }
    float SpeedKmh() const { return car->Rigid->velocity().magnitude() * 3.6f; }
    // Runs for at most 40 * 50 = 2000 frames and leaves the throttle at full on return. It returns
    // void because ASSERT_GE does not compile in a function that returns a value.
    void AccelerateTo(float kmh) {
        car->ctrAcceleration = 1.0f;
        for (int step = 0; step < 40 * kStepsPerSecond && SpeedKmh() < kmh; ++step) {
            world.Frame();
        }
        ASSERT_GE(SpeedKmh(), kmh);
    }
    int Emitting(const std::vector<engine::Ref<ParticleSystem>>& list) const {
        int count = 0;
        for (const auto& system : list) {
            count += system->isEmitting() ? 1 : 0;
        }
        return count;
    }

    engine::TestWorld world{0.02};
    CarController* car = nullptr;
};

TEST_F(CarEffectsTest, EachWheelGetsItsOwnCopyOfEveryEffect) {
    Build(0);
    ASSERT_TRUE(car->wheelEffectsReady);
    // Entry i of each list must belong to wheel i of allWheels, since the slide test below picks
    // front and rear systems by that index. The size check is fatal because the loop indexes both.
    for (const auto* list : {&car->asphaltSlipParticles, &car->sandSlipParticles, &car->snowSlipParticles}) {
        ASSERT_EQ(list->size(), car->allWheels.size());
        for (std::size_t i = 0; i < list->size(); ++i) {
            EXPECT_TRUE((*list)[i]->transform().IsChildOf(car->allWheels[i]->transform())) << i;
        }
    }
    // The parent is checked rather than the system itself, which the slide test expects at y -0.3
    // for smoke while the handbrake is held.
    EXPECT_EQ(car->sandSlipParticles[1]->transform().parent()->localPosition(), Vector3::zero);
}

// Loose grounds throw up their own effect once the car is moving.
struct GroundRow {
    int strip;
    // Number of systems expected to emit: 4 when every wheel throws up the effect, 0 when none
    // does.
    int sand, snow;
    float fuel;
};

class WheelEffectsByGroundTest : public CarEffectsTest, public ::testing::WithParamInterface<GroundRow> {};

TEST_P(WheelEffectsByGroundTest, WheelEffectsFollowTheGround) {
    const GroundRow row = GetParam();
    Build(row.strip);
    AccelerateTo(30.0f);
    EXPECT_EQ(Emitting(car->sandSlipParticles), row.sand);
    EXPECT_EQ(Emitting(car->snowSlipParticles), row.snow);
    // The throttle is still at 1 here, so a lower value comes from the ground.
    EXPECT_FLOAT_EQ(car->fuelInput, row.fuel);
    if (row.strip != 0) {
        EXPECT_EQ(Emitting(car->asphaltSlipParticles), 0);  // smoke is for asphalt alone
    }
}

// Strip numbers follow the order set in Build: {1, 4, 0, 0.99f} starts on sand and expects four
// sand systems, no snow systems and a fuel input of 0.99.
INSTANTIATE_TEST_SUITE_P(Grounds, WheelEffectsByGroundTest,
                         ::testing::Values(GroundRow{0, 0, 0, 1.0f}, GroundRow{1, 4, 0, 0.99f}, GroundRow{2, 0, 4, 1.0f},
                                           GroundRow{3, 0, 0, 1.0f}));

TEST_F(CarEffectsTest, RearSmokeFadesInWithTheSlideWhileTheFrontStaysClear) {
    Build(0);
    AccelerateTo(80.0f);
    car->ctrAcceleration = 0.0f;
    car->ctrHandbrake = 1.0f;
    car->ctrSteeringWheel = 0.7f;
    float lastSmoothed = 0.0f;
    for (int frame = 0; frame < 40; ++frame) {
        world.Frame();
        // Allows a small dip but no collapse: after 0.5 the next frame must give at least 0.5 *
        // 0.9 - 0.001 = 0.449.
        EXPECT_GE(car->smokeSlipSmoothed + 1e-3f, lastSmoothed * 0.9f);
        lastSmoothed = car->smokeSlipSmoothed;
    }
    // The alpha expected below is this value less 0.2, so more than 0.3 means an alpha above 0.1.
    // It keeps the rear checks from passing on smoke that is still fully transparent.
    ASSERT_GT(car->smokeSlipSmoothed, 0.3f);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FLOAT_EQ(car->asphaltSlipParticles[static_cast<std::size_t>(i)]->startColor.a, 0.0f);
    }
    // One smoothed value for the car: the last wheel sets it last.
    EXPECT_NEAR(car->asphaltSlipParticles[3]->startColor.a, car->smokeSlipSmoothed - 0.2f, 1e-5f);
    // Wheel 2 takes its alpha before wheel 3 moves the shared value again, so it may lag a little:
    // hence 0.05 here against 1e-5 for wheel 3.
    for (int i = 2; i < 4; ++i) {
        const ParticleSystem& rear = *car->asphaltSlipParticles[static_cast<std::size_t>(i)];
        EXPECT_NEAR(rear.startColor.a, car->smokeSlipSmoothed - 0.2f, 0.05f);
        EXPECT_TRUE(rear.isEmitting());
        EXPECT_EQ(rear.transform().localPosition(), Vector3(0.0f, -0.3f, 0.0f));  // handbrake held
    }

    // Suppressed, everything is cleared and stays so.
    car->SuppressWheelEffects(1.0f);
    // No frame has run since the call, so the call itself must clear the value. The handbrake and
    // steering stay applied for the next 25 frames, yet the smoke must not build up again.
    EXPECT_FLOAT_EQ(car->smokeSlipSmoothed, 0.0f);
    Seconds(0.5f);
    EXPECT_EQ(Emitting(car->asphaltSlipParticles), 0);
    EXPECT_FLOAT_EQ(car->smokeSlipSmoothed, 0.0f);
}

/// Lights on a bare car body: two of each kind, and the stop-light glow's renderer.
class CarLightsTest : public CarEffectsTest {
protected:
    // Needs Build first, as the lights become children of the spawned car. At least one frame must
    // then run before the controller's values show on them.
    void AddLights() {
        for (auto* list : {&car->headLights, &car->brakeLights, &car->reverseLights}) {
            for (int i = 0; i < 2; ++i) {
                engine::GameObject& object = engine::GameObject::Create("Light", car->transform());
                list->emplace_back(object.AddComponent<engine::Light>());
            }
        }
        engine::GameObject& glow = engine::GameObject::Create("StopLightFx", car->transform());
        car->stopLightFxRenderer = engine::Ref<engine::Renderer>(glow.AddComponent<engine::MeshRenderer>());
    }
    // Reads the value back from the renderer's property block, so the checks cover what reached
    // the renderer and not just a controller field.
    float Glow() const {
        engine::MaterialPropertyBlock block;
        car->stopLightFxRenderer->GetPropertyBlock(block, 0);
        return block.GetFloat("_Intensity");
    }
};

TEST_F(CarLightsTest, LightsFollowTheBrakeAndTheHeadLightSwitch) {
    Build(0);
    car->SetManualTransmission(true);  // held at a stop, the automatic would select reverse
    AddLights();
    Seconds(1.0f);
    // Unbraked with the head lights on: tail-light glow, head lights at full, reverse lights at least 2.
    EXPECT_NEAR(car->brakeLightIntensity, 0.6f, 1e-3f);
    // With the head lights on, the unbraked lamps show 0.4 although the smoothed intensity is 0.6;
    // once they are off, the last check sees 0.6.
    EXPECT_NEAR(car->brakeLights[0]->intensity, 0.4f, 1e-3f);
    EXPECT_TRUE(car->headLights[0]->enabled());
    EXPECT_FLOAT_EQ(car->headLights[1]->intensity, 1.85f);
    EXPECT_TRUE(car->reverseLights[0]->enabled());
    // The larger of 2 and the brake-light intensity: 0.6 gives 2 here, while one braked frame
    // gives 4.36 below.
    EXPECT_FLOAT_EQ(car->reverseLights[0]->intensity, 2.0f);
    EXPECT_NEAR(Glow(), 0.4f, 1e-3f);

    // Braking: each frame closes 0.4 of the gap (20 per second at 50 frames a second).
    car->ctrBrake = 1.0f;
    world.Frame();
    EXPECT_NEAR(car->brakeLightIntensity, 0.6f + 9.4f * 0.4f, 1e-3f);
    EXPECT_NEAR(car->brakeLights[1]->intensity, car->brakeLightIntensity, 1e-5f);
    EXPECT_FLOAT_EQ(car->reverseLights[1]->intensity, car->brakeLightIntensity);
    // Each frame leaves 0.6 of the gap, so after 50 more frames the 5.64 still open has shrunk far
    // below the 1e-3 tolerance.
    Seconds(1.0f);
    EXPECT_NEAR(car->brakeLightIntensity, 10.0f, 1e-3f);
    EXPECT_NEAR(Glow(), 1.0f, 1e-3f);

    // The L key switches the head lights off; the brake lights then show the brake alone.
    engine::Input::Reset();
    engine::Input::AttachToEngine();
    // Down, frame, up, frame makes one key press. It must count once, as a second toggle would
    // switch the lights back on.
    engine::Input::SimulateKeyDown(engine::KeyCode::L);
    world.Frame();
    engine::Input::SimulateKeyUp(engine::KeyCode::L);
    world.Frame();
    EXPECT_FALSE(car->headLightsOn);
    EXPECT_FALSE(car->headLights[0]->enabled());
    car->ctrBrake = 0.0f;
    Seconds(1.0f);
    EXPECT_NEAR(car->brakeLights[0]->intensity, 0.6f, 1e-3f);
    // Clears the simulated input, which is reached through static calls, before another test runs.
    engine::Input::Reset();
}

}  // namespace
}  // namespace zephrin
