/*
 * Checks how rims are built from templates, fitted to the four wheel models of a spawned car,
 * swapped and destroyed. The fixture configures a car template, and each test spawns a copy of it,
 * then reads the rims through Rims() and through the wheel transforms. The blur source on each
 * wheel has to follow along: its renderer list must name the rim that is fitted at that moment.
 * Changes to the template count only if they are made before Spawn, and destroyed rims are looked
 * for after a world frame.
 */
#include "car/CarWheelsInstantiator.h"

#include "camera/blur/WheelGeometryBlurSource.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace zephrin {
namespace {

using engine::Quaternion;
using engine::Vector3;

void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what) {
    EXPECT_LT(Vector3::Distance(actual, expected), 1e-4f) << what << ": (" << actual.x << ", " << actual.y << ", "
                                                          << actual.z << ")";
}

// Compares by the angle between the two rotations, which gives one tolerance instead of four on
// the components.
void ExpectSameRotation(Quaternion actual, Quaternion expected, const std::string& what) {
    EXPECT_LT(Quaternion::Angle(actual, expected), 0.01f) << what;
}

// Gives the object, its mesh and its material the same name. RimsUnder reads the material name
// back to tell which template a fitted rim was made from.
engine::GameObject& RimTemplate(const char* name) {
    engine::GameObject& rim = engine::GameObject::CreateTemplate(name);
    rim.AddComponent<engine::MeshFilter>().sharedMesh = std::make_shared<engine::Mesh>(name);
    rim.AddComponent<engine::MeshRenderer>().sharedMaterials = {std::make_shared<engine::Material>(name)};
    return rim;
}

/// A car root with four wheel models at distinct poses, each with a blur source, and an instantiator
/// set up with two rim templates.
class CarWheelsInstantiatorTest : public ::testing::Test {
protected:
    // The templates are created in the initialiser list, which runs in member order; world is
    // declared ahead of stock and sport and so is already there.
    CarWheelsInstantiatorTest() : stock(RimTemplate("Stock")), sport(RimTemplate("Sport")) {
        carTemplate = &engine::GameObject::CreateTemplate("Car");
        const std::array<Vector3, 4> positions = {Vector3(-0.8f, 0.3f, 1.3f), Vector3(0.8f, 0.3f, 1.3f),
                                                  Vector3(-0.8f, 0.3f, -1.3f), Vector3(0.8f, 0.3f, -1.3f)};
        const char* names[4] = {"FL", "FR", "RL", "RR"};
        auto& rims = carTemplate->AddComponent<CarWheelsInstantiator>();
        for (std::size_t i = 0; i < 4; ++i) {
            engine::GameObject& model = engine::GameObject::Create(names[i], carTemplate->transform());
            model.transform().SetLocalPosition(positions[i]);
            // The front wheels are steered by 12 degrees. A rim placed in the wrong space would
            // then show up as a wrong rotation.
            model.transform().SetLocalRotation(Quaternion::Euler(0.0f, i < 2 ? 12.0f : 0.0f, 0.0f));
            model.AddComponent<WheelGeometryBlurSource>().rotationPivot = engine::Ref<engine::Transform>(&model.transform());
            (i == 0 ? rims.wheelFL : i == 1 ? rims.wheelFR : i == 2 ? rims.wheelRL : rims.wheelRR) =
                engine::Ref<engine::Transform>(&model.transform());
        }
        rims.frontWheelReference = engine::Ref<engine::GameObject>(&stock);
        rims.rearWheelReference = engine::Ref<engine::GameObject>(&stock);
        // Diameter, depth and sideways offset, as the expected values below show: 0.65 / 0.5 gives
        // a scale of 1.3, 0.2 / 0.15 gives 1.33, and 0.03 becomes the local x. The rear pair gives
        // 1.4, 1.0 and no offset.
        rims.frontWheelParams = {0.65f, 0.2f, 0.03f};
        rims.rearWheelParams = {0.7f, 0.15f, 0.0f};
    }

    // Places the copy away from the origin and turned by 30 degrees, so that local and world poses
    // differ. The rims are expected to be there on return, with no frame run first.
    CarWheelsInstantiator& Spawn() {
        engine::GameObject& car = engine::Instantiate(*carTemplate, Vector3(5.0f, 0.0f, 2.0f), Quaternion::Euler(0, 30, 0));
        return *car.GetComponent<CarWheelsInstantiator>();
    }

    // Uses the same order as Rims(): front left, front right, rear left, rear right. The wheel's
    // reference must be set, since it is dereferenced unchecked.
    static engine::Transform& Wheel(const CarWheelsInstantiator& rims, std::size_t i) {
        const engine::Ref<engine::Transform>* wheels[4] = {&rims.wheelFL, &rims.wheelFR, &rims.wheelRL, &rims.wheelRR};
        return **wheels[i];
    }

    /// The rims under a wheel model, by their material.
    static std::vector<std::string> RimsUnder(const engine::Transform& wheel) {
        std::vector<std::string> names;
        // Gives one name per renderer, so a rim left behind by a swap would appear as a second
        // entry.
        for (const engine::Renderer* renderer : wheel.gameObject().GetComponentsInChildren<engine::Renderer>(true)) {
            names.push_back(renderer->sharedMaterial()->name);
        }
        return names;
    }

    engine::TestWorld world;
    engine::GameObject& stock;
    engine::GameObject& sport;
    engine::GameObject* carTemplate = nullptr;
};

TEST_F(CarWheelsInstantiatorTest, ACreatedCarHasFourHiddenRimsSizedAndPlacedOnTheirWheels) {
    CarWheelsInstantiator& rims = Spawn();
    // Right-hand wheels mirror the left ones: the offset changes sign and the rim is turned by 180
    // degrees, so the same template faces outwards on both sides.
    struct Expected {
        Vector3 localPosition;
        float yaw;
        Vector3 scale;
    };
    // Scale: depth / 0.15 across the wheel, diameter / 0.5 in its plane.
    const Expected expected[4] = {{{0.03f, 0.0f, 0.0f}, 0.0f, {0.2f / 0.15f, 1.3f, 1.3f}},
                                  {{-0.03f, 0.0f, 0.0f}, 180.0f, {0.2f / 0.15f, 1.3f, 1.3f}},
                                  {{0.0f, 0.0f, 0.0f}, 0.0f, {1.0f, 1.4f, 1.4f}},
                                  {{0.0f, 0.0f, 0.0f}, 180.0f, {1.0f, 1.4f, 1.4f}}};
    for (std::size_t i = 0; i < 4; ++i) {
        const std::string what = "wheel " + std::to_string(i);
        engine::GameObject* rim = rims.Rims()[i].Get();
        // An assertion, because the lines below dereference the rim.
        ASSERT_NE(rim, nullptr) << what;
        EXPECT_EQ(rim->transform().parent(), &Wheel(rims, i)) << what;
        ExpectNear(rim->transform().localPosition(), expected[i].localPosition, what);
        ExpectSameRotation(rim->transform().localRotation(), Quaternion::Euler(0.0f, expected[i].yaw, 0.0f), what);
        ExpectNear(rim->transform().localScale(), expected[i].scale, what);
        EXPECT_FALSE(rim->GetComponent<engine::Renderer>()->enabled()) << what << " is hidden until the car is shown";
        const auto* blur = Wheel(rims, i).GetComponent<WheelGeometryBlurSource>();
        ASSERT_EQ(blur->rimRenderers.size(), 1u) << what << ": the blur draws the rim built";
        EXPECT_EQ(blur->rimRenderers.front().Get(), rim->GetComponent<engine::Renderer>()) << what;
    }
    rims.EnableRenderers();
    for (const auto& rim : rims.Rims()) EXPECT_TRUE(rim->GetComponent<engine::Renderer>()->enabled());
}

TEST_F(CarWheelsInstantiatorTest, APairIsBuiltOnlyWithItsTemplateAndBothItsWheels) {
    auto& settings = *carTemplate->GetComponent<CarWheelsInstantiator>();
    // Each pair lacks one thing: the front its template, the rear its right wheel. Neither may be
    // built by halves, so the intact rear left wheel has to stay bare too.
    settings.frontWheelReference.Reset();
    settings.wheelRR.Reset();
    CarWheelsInstantiator& rims = Spawn();
    for (const auto& rim : rims.Rims()) EXPECT_FALSE(rim);
    EXPECT_TRUE(RimsUnder(Wheel(rims, 2)).empty()) << "the rear pair lacks its right wheel";
}

TEST_F(CarWheelsInstantiatorTest, ASwapReplacesOnePairAtTheSamePosesAndScales) {
    CarWheelsInstantiator& rims = Spawn();
    rims.EnableRenderers();
    // A designer-moved rim: the swap keeps where it is.
    rims.Rims()[0]->transform().SetLocalPosition({0.05f, 0.01f, 0.0f});
    // Recorded after the move above, so index 0 holds the moved pose. Positions and rotations are
    // taken in world space, the scale locally.
    std::array<Vector3, 4> positions;
    std::array<Quaternion, 4> rotations;
    std::array<Vector3, 4> scales;
    for (std::size_t i = 0; i < 4; ++i) {
        positions[i] = rims.Rims()[i]->transform().position();
        rotations[i] = rims.Rims()[i]->transform().rotation();
        scales[i] = rims.Rims()[i]->transform().localScale();
    }
    // Serves two checks: front swaps must leave this very object in place, and the rear swap must
    // destroy it.
    const engine::Ref<engine::GameObject> oldRear = rims.Rims()[2];

    // The second pass fits the rim that is already on. It would reveal a scale multiplied twice,
    // an offset added again or a second rim stacked on the first.
    for (int time = 0; time < 2; ++time) {
        SCOPED_TRACE(time == 0 ? "first swap" : "the same rim again");
        rims.SetFrontWheels(sport);
        for (std::size_t i = 0; i < 4; ++i) {
            const std::string what = "wheel " + std::to_string(i);
            const engine::GameObject& rim = *rims.Rims()[i];
            // Read before the frame runs, so the old rim must have left the wheel by the time the
            // swap returns.
            EXPECT_EQ(RimsUnder(Wheel(rims, i)), std::vector<std::string>{i < 2 ? "Sport" : "Stock"}) << what;
            EXPECT_EQ(rim.transform().parent(), &Wheel(rims, i)) << what;
            ExpectNear(rim.transform().position(), positions[i], what);
            ExpectSameRotation(rim.transform().rotation(), rotations[i], what);
            ExpectNear(rim.transform().localScale(), scales[i], what);
            // EnableRenderers ran before the swap; a new rim has to take over that visible state
            // without another call.
            EXPECT_TRUE(rim.GetComponent<engine::Renderer>()->enabled()) << what;
            const auto& drawn = Wheel(rims, i).GetComponent<WheelGeometryBlurSource>()->rimRenderers;
            ASSERT_EQ(drawn.size(), 1u) << what;
            EXPECT_EQ(drawn.front().Get(), rim.GetComponent<engine::Renderer>()) << what << ": the blur draws the rim fitted now";
        }
        world.Frame();
    }
    EXPECT_EQ(rims.Rims()[2], oldRear) << "the rear pair is left alone";

    rims.SetRearWheels(sport);
    EXPECT_EQ(RimsUnder(Wheel(rims, 3)), std::vector<std::string>{"Sport"});
    // The reference to the old rim is expected to read empty once this frame has passed.
    world.Frame();
    EXPECT_FALSE(oldRear) << "the replaced rims are destroyed";
}

TEST_F(CarWheelsInstantiatorTest, DestroyingItTakesItsRimsWithIt) {
    CarWheelsInstantiator& rims = Spawn();
    // Copied by value, because the array inside the component must not be read once the component
    // is destroyed.
    const std::array<engine::Ref<engine::GameObject>, 4> built = rims.Rims();
    // Destroys the component and not the car. The wheels stay, so the rims would remain under them
    // unless the component removed them itself.
    engine::Destroy(rims);
    world.Frame();
    for (const auto& rim : built) EXPECT_FALSE(rim);
}

}  // namespace
}  // namespace zephrin
