/*
 * Checks the light values the blur camera works out for a wheel by placing lights around the
 * scene's rim and reading the resulting state directly, without rendering a frame. The fixture
 * first refreshes the camera's lights and then asks for the state of the rim, in that order, so a
 * test can change a light and read again. Expected colours are worked out by hand from colour,
 * intensity and distance.
 */
#include "tests/camera/blur/WheelBlurScene.h"

#include "engine/render/Light.h"

#include <gtest/gtest.h>

namespace zephrin {
namespace {

using engine::Vector3;
using engine::Vector4;

class WheelBlurLights : public ::testing::Test {
protected:
    engine::Light& AddLight(engine::LightType type, engine::Color colour, float intensity, Vector3 at) {
        auto& light = engine::GameObject::Create("Light").AddComponent<engine::Light>();
        light.type = type;
        light.color = colour;
        light.intensity = intensity;
        light.transform().SetPosition(at);
        return light;
    }
    WheelGeometryBlurCamera::MainLightState StateOfRim() {
        blur.RefreshLights();
        return blur.ComputeLightState(scene.rim);
    }
    Vector3 RimCentre() const { return scene.rim->bounds().center(); }

    // The scene must be declared before blur, because blur's initialiser calls into it and members
    // are built in declaration order.
    testing::WheelBlurScene scene;
    WheelGeometryBlurCamera& blur = scene.AddBlur();
};

void ExpectNear(Vector4 actual, Vector4 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
    EXPECT_NEAR(actual.w, expected.w, 1e-4f);
}

TEST_F(WheelBlurLights, WithoutLightsTheRimIsUnlitFromAbove) {
    // This first state is read with no renderer and before a refresh, so it checks the fallback:
    // black with alpha 1, and a direction straight up.
    const auto state = blur.ComputeLightState(nullptr);
    ExpectNear(state.color, {0, 0, 0, 1});
    ExpectNear(state.direction, {0, 1, 0, 0});
    const auto none = StateOfRim();
    ExpectNear(none.additionalColor, {0, 0, 0, 1});
    ExpectNear(none.additionalDirection, {0, 1, 0, 0});
}

TEST_F(WheelBlurLights, TheBrightestSunIsTheMainLight) {
    engine::Light& dim = AddLight(engine::LightType::Directional, {1, 1, 1, 1}, 0.5f, {});
    engine::Light& bright = AddLight(engine::LightType::Directional, {1, 0, 0, 1}, 2.0f, {});
    bright.transform().SetRotation(engine::Quaternion::Euler(90.0f, 0.0f, 0.0f));  // shining down
    const auto state = StateOfRim();
    // Intensity scales alpha too: {1, 0, 0, 1} at 2.0 gives {2, 0, 0, 2}. The direction points
    // towards the light, so a sun shining down reads as +Y.
    ExpectNear(state.color, {2, 0, 0, 2});
    ExpectNear(state.direction, {0, 1, 0, 0});
    // An empty culling mask rules the bright sun out for the rim, and the dim one takes over with
    // 1 * 0.5 in each channel.
    bright.cullingMask = 0;
    ExpectNear(StateOfRim().color, {0.5f, 0.5f, 0.5f, 0.5f});
    dim.SetEnabled(false);
    ExpectNear(StateOfRim().color, {0, 0, 0, 1});
}

TEST_F(WheelBlurLights, AdditionalLightsAreSummedAndCappedWithTheirAlpha) {
    // Lights at the rim's centre: full strength, colours of 0 and 1 are the same in linear space.
    AddLight(engine::LightType::Point, {1, 1, 0, 1}, 1.5f, RimCentre());
    AddLight(engine::LightType::Point, {1, 0, 1, 1}, 0.5f, RimCentre());
    AddLight(engine::LightType::Point, {1, 0, 0, 0}, 1.0f, RimCentre());
    const auto state = StateOfRim();
    // The sums are red 1.5 + 0.5 + 1 = 3, green 1.5, blue 0.5, and alpha 1 + 1.5 + 0.5 + 0 = 3, as
    // alpha starts at 1. Dividing by the largest colour channel, 3, gives the expected values.
    ExpectNear(state.additionalColor, {1.0f, 0.5f, 0.5f / 3.0f, 1.0f});
}

TEST_F(WheelBlurLights, PointAndSpotLightsFadeWithDistanceAndCone) {
    engine::Light& point =
        AddLight(engine::LightType::Point, {1, 1, 1, 1}, 1.0f, RimCentre() + Vector3(0, 5, 0));
    point.range = 10.0f;
    auto state = StateOfRim();
    // At 5 of 10 m the strength is 0.25. Alpha becomes 1 + 0.25 and is left above 1, since only
    // the colour channels decide whether the sum is scaled down.
    ExpectNear(state.additionalColor, {0.25f, 0.25f, 0.25f, 1.25f});
    ExpectNear(state.additionalDirection, {0, 1, 0, 0});
    point.range = 5.0f;
    ExpectNear(StateOfRim().additionalColor, {0, 0, 0, 1});  // out of range

    point.SetEnabled(false);
    engine::Light& spot =
        AddLight(engine::LightType::Spot, {1, 1, 1, 1}, 1.0f, RimCentre() + Vector3(5, 0, 0));
    spot.range = 10.0f;
    spot.transform().SetRotation(engine::Quaternion::LookRotation(Vector3(-1, 0, 0)));
    spot.spotAngle = 40.0f;
    spot.innerSpotAngle = 40.0f;
    ExpectNear(StateOfRim().additionalColor, {0, 0, 0, 1});  // equal cones add nothing
    // A narrower inner cone gives the spot full strength on its axis, where the rim lies, so only
    // the distance factor of 0.25 remains.
    spot.innerSpotAngle = 20.0f;
    state = StateOfRim();
    ExpectNear(state.additionalColor, {0.25f, 0.25f, 0.25f, 1.25f});
    ExpectNear(state.additionalDirection, {1, 0, 0, 0});
}

}  // namespace
}  // namespace zephrin
