#pragma once

#include "data/settings/DeviceTierDefaults.h"
#include "data/settings/FrameRateMonitor.h"
#include "data/settings/SettingsKeys.h"
#include "data/settings/TouchControlLayout.h"
#include "engine/tasks/Task.h"

#include <cstdint>
#include <functional>
#include <string>

namespace zephrin {

/// The user settings: read from the plain stored preferences (not the scrambled store), device-tier
/// defaults applied once per device, changes from the settings screen stored and announced on the hub.
///
/// Hub values: UI_Settings_Sound/Music/MotionBlur/Shadows/DeviceHorizon carry bool, FOV and MultTrafficGM
/// float, the others int32_t (Controls and GearType by number). The Settings_... announcements use the
/// same types. Session quality and frame rate start from the stored values and only go down.
class SettingsController {
public:
    using EventHandle = uint64_t;

    /// The start-up task: one frame after it starts, the first step and the hidden, persistent
    /// "ApplicationFocus" object that feeds the frame-rate monitor; one frame later the second step.
    static engine::Task Initialize(DeviceSpecs device = DeviceSpecs::FromDevice());

    /// Start-up, first step: touch-layout reset, one-time markers, device defaults, then every setting
    /// is loaded and the session quality and frame rate applied.
    static void RunStartupFirstStep(const DeviceSpecs& device);
    /// Start-up, second step: subscribes to the settings, joystick and state messages.
    static void RunStartupSecondStep();

    static bool Sound();
    static bool Music();
    static bool MotionBlur();
    static bool Shadows();
    static int32_t AntiAliasing();
    /// Stored frame rate level 0..2.
    static int32_t FPS();
    static int32_t DrawDistance();
    /// Field-of-view factor 0.7..1.3.
    static float FOV();
    static bool DeviceHorizon();
    static float MultTrafficGM();
    /// Steering helper 0..1.
    static float SteeringHelper();
    static float SteeringHelperScaled() { return SteeringHelper() * 0.1f; }
    static int32_t GraphicsFilter();
    /// Stored graphics quality 0..3.
    static int32_t GraphicsQuality();
    /// The scheme the player chose.
    static Controls ChosenControls();
    /// The scheme in effect: Gamepad while a gamepad is connected, else the chosen one.
    static Controls CurrentControls();
    static GearType Gear();
    static bool IsAutomaticGear() { return Gear() == GearType::Automatic; }
    static bool DriftAssist() { return false; }

    static int32_t SessionQuality();
    static int32_t SessionFrameRateLevel();
    /// Frames per second the session aims at.
    static int32_t TargetFrameRate() { return FramesPerSecondOfLevel(SessionFrameRateLevel()); }
    /// Engine quality profile: session quality, plus 5 with half-resolution textures.
    static int32_t QualityProfileIndex();
    static int32_t TextureMipmapLimit();
    static int32_t MaxMsaa();

    static void SetGraphicsFilter(int32_t value);
    static EventHandle AddGraphicsFilterChanged(std::function<void()> handler);
    static void RemoveGraphicsFilterChanged(EventHandle handle);

    /// Degrees.
    static float GetSteeringHighSpeedAngle(Controls type);
    static float GetSteeringSensitivity(Controls type);
    static float GetSteeringNonlinearity(Controls type);
    /// Per second: how fast the car moves its steering input toward the target.
    static float GetSteeringResponse(Controls type) { return type == Controls::Gamepad ? 7.0f : 120.0f; }
    static float GetSteeringExponent(Controls type) { return type == Controls::Gamepad ? 1.6f : 1.0f; }
    static void SetSteeringHighSpeedAngle(Controls type, float value);
    static void SetSteeringSensitivity(Controls type, float value);
    static void SetSteeringHelper(float value);
    static void ResetSteering(Controls type);

    static TouchControlLayout GetDefaultTouchLayout(Controls type, TouchControlId control);
    static TouchControlLayout GetTouchLayout(Controls type, TouchControlId control);
    /// Throws std::invalid_argument for a layout with a non-finite value. Nothing is flushed.
    static void SetTouchLayout(Controls type, TouchControlId control, const TouchControlLayout& layout);
    static void SaveTouchLayouts();
    static EventHandle AddSettingsSaved(std::function<void()> handler);
    static void RemoveSettingsSaved(EventHandle handle);
    /// Deletes every stored layout once per layout version (not the Gamepad type's).
    static void ApplyTouchLayoutDefaultsOnce();

    /// The controller's frame-rate monitor; its host feeds it frames, focus and pause.
    static FrameRateMonitor& Monitor();
    /// The controller's answer to a frame-rate sample.
    static void OnFpsSample(float fps);

    static void Save();
    /// Forgets every loaded value, handler and subscription. Tests only.
    static void ResetForTests();
};

}  // namespace zephrin
