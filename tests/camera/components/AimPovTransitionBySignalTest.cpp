/*
 * Checks that a published signal moves the photo camera to a preset framing and heading, either
 * over time or at once. The fixture builds a virtual camera with its framing and aim stages and a
 * target to follow. Make adds the component under test with its presets, and the tests then
 * publish a signal, advance frames and read the stages' values. One frame of the test world lasts
 * 0.1 s.
 */
#include "ComponentsTestWorld.h"
#include "camera/components/AimPovTransitionBySignal.h"
#include "engine/camerarig/FramingTransposer.h"
#include "engine/camerarig/PovAim.h"
#include "engine/camerarig/VirtualCamera.h"
#include "engine/log/Log.h"
#include "engine/math/MathUtil.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <vector>

namespace zephrin {
namespace {

using Signal = AimPovTransitionBySignal::SignalData;

/// The photo rig with a framing stage and a POV aim, and its preset framings.
class AimPovTransitionTest : public testing::CameraComponentsTest {
protected:
    AimPovTransitionTest() {
        engine::GameObject& rig = engine::GameObject::Create("PhotoRig");
        camera = &rig.AddComponent<engine::VirtualCamera>();
        // SetStage returns the stage held by the camera, so these pointers show the values the
        // component writes.
        framing = &camera->SetStage(engine::FramingTransposer{});
        pov = &camera->SetStage(engine::PovAim{});
        target = &engine::GameObject::Create("Car").transform();
        camera->Follow = target;
    }
    /// Creates the component with the entries (fields are set before it wakes).
    AimPovTransitionBySignal& Make(std::vector<Signal> entries) {
        engine::GameObject& object = engine::GameObject::Create("Presets");
        // An inactive object keeps the component from waking when it is added. It wakes on
        // SetActive(true) below, with the camera and the presets already in place, which matters
        // because it looks up the signal names at that moment.
        object.SetActive(false);
        auto& presets = object.AddComponent<AimPovTransitionBySignal>();
        presets.vCamera = camera;
        presets.signalData = std::move(entries);
        object.SetActive(true);
        return presets;
    }

    engine::VirtualCamera* camera = nullptr;
    engine::FramingTransposer* framing = nullptr;
    engine::PovAim* pov = nullptr;
    engine::Transform* target = nullptr;
};

// A heading 350 degrees away is reached by turning 10 degrees the short way, along a smoothstep,
// and the entry is applied exactly one frame after the duration.
TEST_F(AimPovTransitionTest, TurnsTheShortWayAlongASmoothstep) {
    // The values are the signal name, the duration, screen X and Y, the horizontal and vertical
    // heading, and whether the heading is relative to the target.
    Make({Signal{"StateRacePhoto_Activated", 1.0f, 0.3f, 0.7f, 350.0f, 20.0f, false}});
    pov->horizontalAxis.value = 0.0f;
    pov->verticalAxis.value = 0.0f;
    framing->screenX = 0.5f;
    DataRouter::Publish(DataType::StateRacePhoto_Activated, true);
    // Index 0 holds the value before any frame has run, so index i is the value after i frames.
    std::vector<float> headings{pov->horizontalAxis.value};
    std::vector<float> screenX{framing->screenX};
    for (int i = 0; i < 10; ++i) {
        world.Frame();
        headings.push_back(pov->horizontalAxis.value);
        screenX.push_back(framing->screenX);
    }
    // The heading may only fall and must not pass -10, which rules out both the long way round and
    // an overshoot.
    for (std::size_t i = 1; i < 10; ++i) {
        EXPECT_LE(headings[i], headings[i - 1] + 1e-5f) << i;
        EXPECT_GE(headings[i], -10.0f - 1e-4f) << i;
    }
    // Five frames of 0.1 s in: halfway along the smoothstep.
    EXPECT_NEAR(headings[5], -5.0f, 1e-3f);
    EXPECT_NEAR(screenX[5], 0.4f, 1e-4f);
    // After two frames t is 0.2 and the smoothstep is 3 * 0.04 - 2 * 0.008 = 0.104, so screen X is
    // 0.5 - 0.2 * 0.104 = 0.4792.
    EXPECT_NEAR(screenX[2], 0.5f - 0.2f * AimPovTransitionBySignal::Smoothstep(0.2f), 1e-4f);
    // The eleventh frame writes the preset's own numbers. The heading jumps from about -10 to 350,
    // which is the same direction.
    world.Frame();
    EXPECT_EQ(pov->horizontalAxis.value, 350.0f) << "the entry itself once the time is up";
    EXPECT_EQ(pov->verticalAxis.value, 20.0f);
    EXPECT_EQ(framing->screenX, 0.3f);
    EXPECT_EQ(framing->screenY, 0.7f);
}

TEST_F(AimPovTransitionTest, ZeroDurationAppliesTheEntryOneFrameLater) {
    auto& presets = Make({Signal{"StateMenu_Activated", 0.0f, 0.2f, 0.2f, 45.0f, 5.0f, false}});
    DataRouter::Publish(DataType::StateMenu_Activated, true);
    // Publishing only starts the transition. Nothing moves until the next frame, even with no
    // duration.
    EXPECT_EQ(pov->horizontalAxis.value, 0.0f);
    EXPECT_TRUE(presets.transitionRunning());
    world.Frame();
    EXPECT_EQ(pov->horizontalAxis.value, 45.0f);
    EXPECT_FALSE(presets.transitionRunning());
}

TEST_F(AimPovTransitionTest, HeadingRelativeToTheTargetIsBroughtIntoHalfTurns) {
    auto& presets = Make({});
    target->SetRotation(engine::Quaternion::AngleAxis(90.0f, engine::Vector3::up));
    struct Case {
        float povX;
        bool relative;
        float expected;
    };
    // The target faces 90 degrees, so 100 becomes 190 and wraps to -170, while -30 becomes 60.
    // Without the relative flag the value passes through unchanged.
    for (const Case& c :
         {Case{100.0f, true, -170.0f}, Case{-30.0f, true, 60.0f}, Case{100.0f, false, 100.0f}}) {
        EXPECT_NEAR(presets.TargetHorizontal(Signal{"", 0.0f, 0.5f, 0.5f, c.povX, 0.0f, c.relative}),
                    c.expected, 1e-3f)
            << c.povX;
    }
    target->SetRotation(engine::Quaternion::AngleAxis(-90.0f, engine::Vector3::right));  // nose straight up
    // A target pointing straight up has no horizontal heading to add, so the preset's value is
    // used as it stands. The same goes for a camera with nothing to follow.
    EXPECT_EQ(presets.TargetHorizontal(Signal{"", 0.0f, 0.5f, 0.5f, 33.0f, 0.0f, true}), 33.0f);
    camera->Follow = nullptr;
    EXPECT_EQ(presets.TargetHorizontal(Signal{"", 0.0f, 0.5f, 0.5f, 33.0f, 0.0f, true}), 33.0f);
}

TEST_F(AimPovTransitionTest, UnknownNamesAreLoggedAndApplyImmediatelyStopsATransition) {
    // The capture has to exist before Make, because the unknown name is logged while the component
    // wakes.
    engine::LogCapture log;
    auto& presets = Make({Signal{"NoSuchMessage", 1.0f, 0.1f, 0.1f, 0.0f, 0.0f, false},
                          Signal{"StateRacePhoto_Activated", 2.0f, 0.9f, 0.1f, 120.0f, -10.0f, false}});
    EXPECT_TRUE(
        log.Has(engine::LogLevel::Error, "AimPovTransitionBySignal.Awake: не найден DataType NoSuchMessage"));
    DataRouter::Publish(DataType::StateRacePhoto_Activated, true);
    // Three frames are 0.3 s of a 2 s transition, so it is still under way when the preset is
    // applied.
    world.Frame(3);
    ASSERT_TRUE(presets.transitionRunning());
    EXPECT_TRUE(presets.ApplyImmediately(DataType::StateRacePhoto_Activated));
    EXPECT_FALSE(presets.transitionRunning());
    // The values are there without another frame, unlike with a published signal.
    EXPECT_EQ(pov->horizontalAxis.value, 120.0f);
    EXPECT_EQ(framing->screenX, 0.9f);
    // A signal without a preset returns false and logs a warning.
    EXPECT_FALSE(presets.ApplyImmediately(DataType::StateMenu_Activated));
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning,
                        "AimPovTransitionBySignal.ApplyImmediately: не найден DataType StateMenu_Activated"));
}

}  // namespace
}  // namespace zephrin
