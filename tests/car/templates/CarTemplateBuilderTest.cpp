/*
 * Builds packaged car templates, spawns cars from them and checks what each one carries: rims with
 * blur sources, sounds, exhaust flames, and the player's layer and tag. A test loads a CarTemplate
 * by key and gives it to BuildTemplate, then either inspects the resulting object or passes it to
 * Spawn for a live car. The shader registry, the router and ChangableWheels hold static state, so
 * the fixture resets them before each test. A test that wants the rim shader must register it
 * before it builds and spawns.
 */
#include "car/templates/CarTemplateBuilder.h"

#include "camera/blur/WheelGeometryBlurSource.h"
#include "car/CarController.h"
#include "car/customization/ChangableWheels.h"
#include "car/templates/CarTemplate.h"
#include "core/messages/DataRouter.h"
#include "engine/physics/BoxCollider.h"
#include "core/services/GameLayerNames.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/storage/Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>

namespace zephrin {
namespace {

// Pairs the collider and the model of one corner through pointers to members, so a single loop can
// check four wheels on the template or on a spawned car. A car whose corners were wired crosswise
// fails under the name of the corner concerned.
struct WheelPair {
    const char* name;
    engine::Ref<engine::WheelCollider> CarController::*collider;
    engine::Ref<engine::Transform> CarController::*model;
};

// A world torn down by an earlier test leaves its sources in the registry as empty handles until the
// next source registers, so only the live ones are counted.
std::size_t LiveBlurSources() {
    const auto& registry = WheelGeometryBlurSource::Registry();
    return static_cast<std::size_t>(std::count_if(
        registry.begin(), registry.end(), [](const auto& entry) { return static_cast<bool>(entry); }));
}

constexpr std::array<WheelPair, 4> kWheels{{
    {"FL", &CarController::FrontLeftWheelCollider, &CarController::FrontLeftWheelTransform},
    {"FR", &CarController::FrontRightWheelCollider, &CarController::FrontRightWheelTransform},
    {"RL", &CarController::RearLeftWheelCollider, &CarController::RearLeftWheelTransform},
    {"RR", &CarController::RearRightWheelCollider, &CarController::RearRightWheelTransform},
}};

class CarTemplateBuilderTest : public ::testing::Test {
protected:
    // The world member is constructed before this body runs and destroyed after the destructor's
    // body, so both rounds of resets happen while the world exists. Clearing the shaders here is
    // also what gives the test without the wheel shader its empty registry.
    CarTemplateBuilderTest() {
        DataRouter::ResetForTests();
        engine::Resources::SetRoot(ZEPHRIN_SOURCE_DIR "/assets");
        engine::Shader::ClearRegistry();
        ChangableWheels::ResetForTests();
    }
    ~CarTemplateBuilderTest() override {
        engine::Shader::ClearRegistry();
        ChangableWheels::ResetForTests();
    }

    // If the load yields nothing, a default CarTemplate is built instead. The object must carry a
    // CarController, because the result is dereferenced straight away.
    static CarController& Template() {
        engine::GameObject& object =
            CarTemplateBuilder::BuildTemplate(CarTemplate::Load("Kestrel").value_or(CarTemplate{}));
        return *object.GetComponent<CarController>();
    }

    /// Every wheel model carries a blur source on its own pivot, driven by the car's matching
    /// physics wheel, with the model's rim as its one renderer.
    static void ExpectBlurredWheels(const CarController& car) {
        // A failed ASSERT leaves only this function, not the test that called it. The ASSERTs
        // stand before each dereference and before front(), which needs a non-empty list.
        for (const WheelPair& wheel : kWheels) {
            engine::Transform* model = (car.*wheel.model).Get();
            ASSERT_NE(model, nullptr) << wheel.name;
            const auto* source = model->GetComponent<WheelGeometryBlurSource>();
            ASSERT_NE(source, nullptr) << wheel.name;
            EXPECT_EQ(source->rotationPivot.Get(), model) << wheel.name;
            EXPECT_EQ(source->wheelCollider.Get(), (car.*wheel.collider).Get()) << wheel.name;
            ASSERT_EQ(source->rimRenderers.size(), 1u) << wheel.name;
            const engine::Renderer* rim = source->rimRenderers.front().Get();
            ASSERT_NE(rim, nullptr) << wheel.name;
            EXPECT_EQ(rim->transform().parent(), model) << wheel.name;
            EXPECT_EQ(rim->motionVectorGenerationMode, engine::MotionVectorGenerationMode::ForceNoMotion)
                << "a screen-space blur must not smear the rim again: " << wheel.name;
        }
    }

    engine::TestWorld world;
};

TEST_F(CarTemplateBuilderTest, EachWheelOfASpawnedCarBlursItsOwnRimWithItsOwnWheel) {
    // Registered ahead of both the build and the spawn, so the rim material can pick it up. Its
    // first pass, ForwardBase, is the name looked for at pass 0 further down.
    engine::Shader::Register(
        engine::Shader(CarTemplateBuilder::kRimShaderName, {"ForwardBase", "ShadowCaster"}));
    CarController& carTemplate = Template();
    for (const WheelPair& wheel : kWheels) {
        EXPECT_EQ((carTemplate.*wheel.model)->gameObject().GetComponentInChildren<engine::Renderer>(true), nullptr)
            << "the car builds its rims when it is created: " << wheel.name;
    }

    // The baseline is taken after the template exists, so anything the template itself registered
    // is already in it and the difference of 4 belongs to the spawned car alone.
    const std::size_t before = LiveBlurSources();
    CarController& car = CarTemplateBuilder::Spawn(carTemplate.gameObject(), {0.0f, 1.0f, 0.0f});
    ExpectBlurredWheels(car);
    const engine::Renderer& rim =
        *car.FrontLeftWheelTransform->GetComponent<WheelGeometryBlurSource>()->rimRenderers.front();
    ASSERT_NE(rim.sharedMaterial(), nullptr);
    EXPECT_EQ(rim.sharedMaterial()->GetPassName(0), "ForwardBase") << "drawn in the wheel shader";
    EXPECT_TRUE(rim.enabled()) << "a spawned car is on show";
    EXPECT_EQ(LiveBlurSources(), before + 4) << "the live car's four wheels";
    for (const WheelPair& wheel : kWheels) {
        const auto* source = (car.*wheel.model)->GetComponent<WheelGeometryBlurSource>();
        // Spawning copies the template, so a reference that was not moved to the copy would still
        // point at the template's collider. The blur would then follow a wheel that is not on this
        // car.
        EXPECT_NE(source->wheelCollider.Get(), (carTemplate.*wheel.collider).Get()) << wheel.name;
        EXPECT_TRUE(source->IsUsable()) << wheel.name;
    }
}

// No shader is registered here, so the rims must fall back to a material of their own. A pass
// count of 0 shows that it did not come from the wheel shader, whose registration lists two
// passes.
TEST_F(CarTemplateBuilderTest, WithoutTheWheelShaderTheRimsStillGetAMaterial) {
    const CarController& car = CarTemplateBuilder::Spawn(Template().gameObject(), {0.0f, 1.0f, 0.0f});
    const engine::Renderer& rim =
        *car.RearRightWheelTransform->GetComponent<WheelGeometryBlurSource>()->rimRenderers.front();
    ASSERT_NE(rim.sharedMaterial(), nullptr);
    EXPECT_EQ(rim.sharedMaterial()->name, "RimSteel") << "the first rim model's own material";
    EXPECT_EQ(rim.sharedMaterial()->passCount(), 0);
}

// Each packaged car is built with its own engine loops, the shared crash clips and the turbo's
// exhaust flames, so a spawned car sounds and pops without any further set-up.
TEST_F(CarTemplateBuilderTest, EachPackagedCarCarriesItsSoundsAndItsExhaustFlames) {
    // Class template argument deduction turns both literals of each pair into const char*, so the
    // three pairs share one type and can form the list the loop runs over.
    for (const auto& [key, engineLoop] : {std::pair{"Kestrel", "kestrel_engine_on_loop"},
                                         std::pair{"Boreas", "boreas_engine_on_loop"},
                                         std::pair{"Monarch", "monarch_engine_on_loop"}}) {
        engine::GameObject& object = CarTemplateBuilder::BuildTemplate(CarTemplate::Load(key).value_or(CarTemplate{}));
        const CarController& car = *object.GetComponent<CarController>();
        ASSERT_TRUE(car.engineClipOn) << key;
        EXPECT_EQ(car.engineClipOn->name, engineLoop) << key;
        EXPECT_TRUE(car.engineClipOff) << key;
        EXPECT_FALSE(car.crashClips.empty()) << key;
        EXPECT_FALSE(car.popcornClips.empty()) << key;
        EXPECT_TRUE(car.wheelHitForceClip) << key;
        // Exactly one effect is required before front() is read, and the handle is then checked
        // for null because it may be empty even though the list is not.
        ASSERT_EQ(car.turbineAntilagEffects.size(), 1u) << key;
        const engine::ParticleSystem* flames = car.turbineAntilagEffects.front().Get();
        ASSERT_NE(flames, nullptr) << key;
        EXPECT_FALSE(flames->playOnAwake) << key;
        EXPECT_LT(flames->transform().localPosition().z, 0.0f) << "behind the car: " << key;
    }
}

// Traffic's brake zones, the AI drivers' rays and the slipstream look for the player's car on its
// own layer: a body left on the default layer is driven into by everything behind it.
TEST_F(CarTemplateBuilderTest, ASpawnedCarsBodyIsThePlayersVehicle) {
    for (const char* key : {"Kestrel", "Boreas", "Monarch"}) {
        const engine::GameObject& object =
            CarTemplateBuilder::BuildTemplate(CarTemplate::Load(key).value_or(CarTemplate{}));
        CarController& car = CarTemplateBuilder::Spawn(object, engine::Vector3::zero, engine::Quaternion::identity);
        // The collider is looked up on the car's own object, and the layer and tag are read from
        // the object that holds the collider, since that is the one other code meets in a
        // collision or ray query.
        const auto* body = car.GetComponent<engine::BoxCollider>();
        ASSERT_NE(body, nullptr) << key;
        EXPECT_EQ(body->gameObject().layer(), GameLayerNames::NameToLayer("PlayerVehicle")) << key;
        EXPECT_TRUE(body->gameObject().CompareTag("playerCar")) << key;
    }
}

}  // namespace
}  // namespace zephrin
