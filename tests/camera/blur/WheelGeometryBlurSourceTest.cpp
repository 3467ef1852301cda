/*
 * Checks the blur source: how it turns wheel speed into a blur angle, which wheel and rim meshes
 * it picks, and when it counts as usable. It also covers the static registry through which the
 * blur camera notices sources coming and going. The fade tested here belongs to the camera. Most
 * tests change the shared scene step by step, so later checks in a test depend on the names and
 * lists set before them.
 */
#include "tests/camera/blur/WheelBlurScene.h"

#include <gtest/gtest.h>

namespace zephrin {
namespace {

// One set of inputs for GetBlurAngle with the angle it should return. Angles are in degrees and
// frameTime is in seconds.
struct AngleCase {
    const char* name;
    float rpm;
    float frameTime;
    float shutterFraction;
    float maximum;
    float expected;
};

TEST(WheelBlurSource, TheBlurAngleFollowsTheSpinTheShutterAndItsLimits) {
    // One rpm is 6 degrees a second, so 600 rpm over 1/60 s with half a shutter is 600 * 6 / 60 *
    // 0.5 = 30. At 3000 rpm with a full shutter it would be 300, which the maximum cuts to 90. A
    // shutter of 2 is taken as 1 and gives 60.
    const AngleCase cases[] = {
        {"600 rpm at 60 fps, half shutter", 600.0f, 1.0f / 60.0f, 0.5f, 90.0f, 30.0f},
        {"backwards spin blurs the other way", -600.0f, 1.0f / 60.0f, 0.5f, 90.0f, -30.0f},
        {"a long frame counts as 0.05 s", 600.0f, 0.5f, 0.5f, 90.0f, 90.0f},
        {"a fast wheel is capped", 3000.0f, 1.0f / 60.0f, 1.0f, 90.0f, 90.0f},
        {"a shutter beyond a full frame counts as full", 600.0f, 1.0f / 60.0f, 2.0f, 90.0f, 60.0f},
        {"a negative frame time blurs nothing", 600.0f, -1.0f, 0.5f, 90.0f, 0.0f},
        {"a negative limit caps at zero", 600.0f, 1.0f / 60.0f, 0.5f, -5.0f, 0.0f},
    };
    for (const AngleCase& angle : cases) {
        SCOPED_TRACE(angle.name);
        // A fresh scene for each case lets the wheel start from rest, so no speed carries over
        // from the previous case.
        testing::WheelBlurScene scene;
        scene.SpinWheel(angle.rpm);
        scene.source->maximumBlurAngle = angle.maximum;
        EXPECT_NEAR(scene.source->GetBlurAngle(angle.frameTime, angle.shutterFraction), angle.expected,
                    1e-3f);
    }
}

TEST(WheelBlurSource, TheFadeGrowsTheBlurFromTheMinimumToTwiceIt) {
    struct FadeCase {
        float angle;
        float minimum;
        float expected;
    };
    // The angle is scaled by a smoothstep that runs from the minimum to twice the minimum, and the
    // sign is kept. For 1.875 with a minimum of 1.5, t = 0.375 / 1.5 = 0.25 and the factor is 3 *
    // 0.0625 - 2 * 0.015625 = 0.15625. A minimum of 0 leaves the angle as it is.
    const FadeCase cases[] = {
        {30.0f, 1.5f, 30.0f},
        {3.0f, 1.5f, 3.0f},
        {1.5f, 1.5f, 0.0f},
        {1.0f, 1.5f, 0.0f},
        {2.25f, 1.5f, 1.125f},
        {-2.25f, 1.5f, -1.125f},
        {1.875f, 1.5f, 1.875f * 0.15625f},
        {0.5f, 0.0f, 0.5f},
    };
    for (const FadeCase& fade : cases) {
        SCOPED_TRACE(fade.angle);
        EXPECT_NEAR(WheelGeometryBlurCamera::FadeBlurAngle(fade.angle, fade.minimum), fade.expected, 1e-5f);
    }
}

TEST(WheelBlurSource, SetUpFindsTheWheelAndPutsItsOwnMeshFirst) {
    testing::WheelBlurScene scene;
    EXPECT_EQ(scene.source->wheelCollider.Get(), scene.wheel) << "the nearest wheel under the car's body";
    EXPECT_EQ(scene.source->rotationPivot.Get(), &scene.pivot->transform());
    EXPECT_TRUE(scene.source->IsUsable());

    engine::GameObject& other = engine::GameObject::Create("Hub");
    auto& hubMesh = other.AddComponent<engine::MeshFilter>();
    hubMesh.sharedMesh = scene.rimMesh;
    auto& own = other.AddComponent<engine::MeshRenderer>();
    // The mesh and its renderer are added before the source, because the source collects its rims
    // as it is added. The next checks read the result without calling Setup.
    auto& hub = other.AddComponent<WheelGeometryBlurSource>();
    EXPECT_FALSE(hub.wheelCollider) << "no car above it, and the wheel is in another hierarchy";
    ASSERT_EQ(hub.rimRenderers.size(), 1u);
    EXPECT_EQ(hub.rimRenderers[0].Get(), &own);
    // It has a rim mesh but no wheel, and both are needed.
    EXPECT_FALSE(hub.IsUsable());
    hub.localSpinAxis = engine::Vector3::zero;
    hub.wheelCollider = scene.wheel;
    EXPECT_FALSE(hub.IsUsable()) << "no spin axis";
    // Validation replaces the zero axis with X. Together with the wheel assigned above, that makes
    // the source usable.
    hub.OnValidate();
    EXPECT_EQ(hub.localSpinAxis, engine::Vector3(1.0f, 0.0f, 0.0f));
    EXPECT_TRUE(hub.IsUsable());
}

TEST(WheelBlurSource, TiresBrakesAndTheirChildrenAreNeverRims) {
    testing::WheelBlurScene scene;
    engine::MeshRenderer& valve = scene.AddMeshObject("Valve", scene.tire->transform(), {});
    engine::MeshRenderer& spoke = scene.AddMeshObject("Spoke", scene.rim->transform(), {});
    engine::MeshRenderer& caliper = scene.AddMeshObject("BrakeCALIPER", scene.pivot->transform(), {});
    // With the editable list emptied, the refusals that follow come from names built into the
    // source.
    scene.source->excludedNameFragments.clear();
    EXPECT_FALSE(scene.source->IsRimRendererAllowed(scene.tire));
    EXPECT_FALSE(scene.source->IsRimRendererAllowed(&valve)) << "a parent named tire refuses it";
    EXPECT_FALSE(scene.source->IsRimRendererAllowed(&caliper));
    EXPECT_TRUE(scene.source->IsRimRendererAllowed(&spoke));
    EXPECT_FALSE(scene.source->IsRimRendererAllowed(nullptr));

    // The fragment is in capitals and the object is called Spoke, so matching ignores case.
    scene.source->excludedNameFragments = {"", "SPOKE"};
    EXPECT_FALSE(scene.source->IsRimRendererAllowed(&spoke));
    EXPECT_TRUE(scene.source->IsRimRendererAllowed(scene.rim)) << "an empty fragment refuses nothing";

    // The pivot's own mesh is a rim whatever its name.
    scene.pivot->SetName("Tyre_FR");
    auto& pivotMesh = scene.pivot->AddComponent<engine::MeshFilter>();
    pivotMesh.sharedMesh = scene.rimMesh;
    auto& own = scene.pivot->AddComponent<engine::MeshRenderer>();
    EXPECT_TRUE(scene.source->IsRimRendererAllowed(&own));
    EXPECT_FALSE(scene.source->IsRimRendererAllowed(scene.rim)) << "the pivot's name counts for its children";

    // The tyre name has to go before collecting, or the rim and the spoke would be refused because
    // of their parent.
    scene.pivot->SetName("WheelFR");
    scene.source->excludedNameFragments.clear();
    scene.source->rimRenderers.clear();
    scene.source->CollectRimRenderers();
    // Tire, valve and caliper are left out. The pivot's own mesh comes first although its renderer
    // was added last.
    ASSERT_EQ(scene.source->rimRenderers.size(), 3u);
    EXPECT_EQ(scene.source->rimRenderers[0].Get(), &own);
    EXPECT_EQ(scene.source->rimRenderers[1].Get(), scene.rim);
    EXPECT_EQ(scene.source->rimRenderers[2].Get(), &spoke);
}

TEST(WheelBlurSource, TheRegistryListsEnabledSourcesAndTheCameraFollowsIt) {
    testing::WheelBlurScene scene;
    WheelGeometryBlurCamera& blur = scene.AddBlur();
    // No source was assigned to the camera, so this one was found through the registry.
    ASSERT_EQ(blur.activeSources().size(), 1u);
    // The version belongs to the class and not to this scene, so the test compares it with an
    // earlier reading and not with a fixed number.
    const int32_t before = WheelGeometryBlurSource::RegistryVersion();

    engine::GameObject& second = engine::GameObject::Create("WheelFL", scene.car.transform());
    auto& left = second.AddComponent<WheelGeometryBlurSource>();
    EXPECT_GT(WheelGeometryBlurSource::RegistryVersion(), before);
    // Both sources are now listed by hand and also registered, yet each may appear only once, in
    // the order of the list.
    blur.sources = {engine::Ref<WheelGeometryBlurSource>(scene.source),
                    engine::Ref<WheelGeometryBlurSource>(&left)};
    scene.camera->Render();
    ASSERT_EQ(blur.activeSources().size(), 2u);
    EXPECT_EQ(blur.activeSources()[0].Get(), scene.source);
    EXPECT_EQ(blur.activeSources()[1].Get(), &left);

    // Disabling takes the source out of the registry, while the camera keeps it because it is
    // listed by hand.
    left.SetEnabled(false);
    ASSERT_EQ(WheelGeometryBlurSource::Registry().size(), 1u);
    scene.camera->Render();
    EXPECT_EQ(blur.activeSources().size(), 2u) << "listed sources stay, disabled or not";
    EXPECT_EQ(blur.seenRegistryVersion(), WheelGeometryBlurSource::RegistryVersion());

    blur.autoDiscoverSources = false;
    blur.sources.clear();
    // No render follows, so the rebuild is asked for directly. With discovery off and an empty
    // list nothing may remain, even though one source is still registered.
    blur.RebuildSourceList();
    EXPECT_TRUE(blur.activeSources().empty());
}

TEST(WheelBlurSource, ASourceWithoutWheelRetriesItsSetUpOncePerSecond) {
    testing::WheelBlurScene scene;
    engine::GameObject& loose = engine::GameObject::Create("Loose");
    auto& source = loose.AddComponent<WheelGeometryBlurSource>();
    source.autoCollectWhenEmpty = true;
    EXPECT_TRUE(source.rimRenderers.empty());
    // The wheel is created after the source has already been set up, so only a retry can find it.
    engine::GameObject& wheelObject = engine::GameObject::Create("LooseWheel", loose.transform());
    auto& wheel = wheelObject.AddComponent<engine::WheelCollider>();
    scene.world.Frame();
    EXPECT_EQ(source.wheelCollider.Get(), &wheel) << "the first retry is due at once";
}

}  // namespace
}  // namespace zephrin
