/*
 * Checks when a headlight writes to its lens flare and what it writes, given its distance from the
 * viewer and the angle between their directions. Each case places the lamp, puts a marker value in
 * the flare and runs one frame, so an untouched flare can be told from a written one. Distance and
 * angle are rounded to whole numbers before they are compared with their limits. The viewer is
 * found by its tag, or can be set directly.
 */
#include "camera/rigs/Headlights.h"

#include "engine/math/Quaternion.h"
#include "engine/render/LensFlare.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

#include <limits>

namespace zephrin {
namespace {

using engine::Quaternion;
using engine::Vector3;

// A value that none of the placements can produce: a written flare is 4/3, 1 or 0 here.
constexpr float kKept = 0.42f;

// The viewer stays at the origin looking along +z, so a single distance and a single yaw describe
// the lamp's placement. Its tag is what lets the headlight find it.
class HeadlightsFixture : public ::testing::Test {
protected:
    HeadlightsFixture()
        : viewer(engine::GameObject::Create("Main Camera")), lamp(engine::GameObject::Create("Headlight L")) {
        viewer.SetTag("MainCamera");
        flare = &lamp.AddComponent<engine::LensFlare>();
        headlights = &lamp.AddComponent<Headlights>();
    }

    /// The headlight `metres` along +z from the viewer, its forward turned `yawDeg` from the view.
    void Place(float metres, float yawDeg) {
        lamp.transform().SetPositionAndRotation({0.0f, 0.0f, metres}, Quaternion::Euler(0.0f, yawDeg, 0.0f));
        // The marker has to go in before the frame, since the headlight may overwrite it there.
        flare->brightness = kKept;
        world.Frame();
    }

    engine::TestWorld world;
    engine::GameObject& viewer;
    engine::GameObject& lamp;
    engine::LensFlare* flare = nullptr;
    Headlights* headlights = nullptr;
};

// The headlight's own brightness is 4 divided by the rounded distance, but the flare receives it
// at rounded distances of 3 and 4, not at 2 or 5. Halves round to the even number: 2.5 becomes 2
// and leaves the flare alone, 3.5 becomes 4 and gives 1.
TEST_F(HeadlightsFixture, TheFlareTakesTheBrightnessOnlyAtMiddleDistances) {
    struct Case {
        float metres;
        float roundedDistance;
        float flare;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {3.0f, 3.0f, 1.3333334f}, {4.0f, 4.0f, 1.0f},  {2.0f, 2.0f, kKept}, {5.0f, 5.0f, kKept},
        {40.0f, 40.0f, kKept},    {2.5f, 2.0f, kKept}, {3.5f, 4.0f, 1.0f},  {3.4f, 3.0f, 1.3333334f},
        {4.6f, 5.0f, kKept},      {0.0f, 0.0f, kKept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.metres);
        Place(c.metres, 0.0f);
        EXPECT_EQ(headlights->distance, c.roundedDistance);
        // At zero distance the headlight's own brightness is infinite, but the distance limits
        // keep that value from reaching the flare.
        EXPECT_EQ(headlights->brightness, c.roundedDistance == 0.0f ? inf : 4.0f / c.roundedDistance);
        EXPECT_FLOAT_EQ(flare->brightness, c.flare);
    }
}

TEST_F(HeadlightsFixture, OutsideTheAngleWindowTheFlareIsDark) {
    struct Case {
        float yawDeg;
        float relativeAngle;
        bool lit;
    };
    // Turning the forward to the left of the view (negative yaw) makes the angle positive.
    const Case cases[] = {
        {0.0f, 0.0f, true},       {-8.0f, 8.0f, true},      {-9.0f, 9.0f, false},
        {-8.6f, 9.0f, false},     {-30.0f, 30.0f, false},   {169.0f, -169.0f, true},
        {170.0f, -170.0f, false}, {179.0f, -179.0f, false}, {90.0f, -90.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yawDeg);
        // At 3 m a lit flare is written as 4/3, so lit and dark rows both differ from the marker.
        Place(3.0f, c.yawDeg);
        EXPECT_EQ(headlights->RelativeAngle, c.relativeAngle);
        EXPECT_FLOAT_EQ(flare->brightness, c.lit ? 1.3333334f : 0.0f);
    }
    // Dark even at a distance where a lit flare would keep its value.
    Place(10.0f, -30.0f);
    EXPECT_EQ(flare->brightness, 0.0f);
}

// Each of the two new lamps lacks one thing. The first finds no tagged viewer and leaves its flare
// alone; the second has a viewer but no flare, and must still work out its distance.
TEST_F(HeadlightsFixture, AHeadlightWithoutAViewerOrFlareDoesNothing) {
    viewer.SetTag("Untagged");
    engine::GameObject& other = engine::GameObject::Create("Headlight R");
    engine::LensFlare& otherFlare = other.AddComponent<engine::LensFlare>();
    otherFlare.brightness = kKept;
    other.AddComponent<Headlights>();
    other.transform().SetPosition({0.0f, 0.0f, 30.0f});
    engine::GameObject& bare = engine::GameObject::Create("Headlight without flare");
    Headlights& bareLights = bare.AddComponent<Headlights>();
    // Set by hand because the viewer no longer has the tag by which it would be found.
    bareLights.cameraMain = engine::Ref<engine::GameObject>(viewer);
    bare.transform().SetPosition({0.0f, 0.0f, 3.0f});
    world.Frame();
    EXPECT_EQ(otherFlare.brightness, kKept);
    EXPECT_EQ(bareLights.distance, 3.0f);
}

}  // namespace
}  // namespace zephrin
