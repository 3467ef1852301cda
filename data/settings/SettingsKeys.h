#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zephrin {

/// Names of the plain stored preferences shared by the game, and of the progress entries that their
/// owners keep in the scrambled store.
struct SettingsKeys {
    static constexpr std::string_view GraphicsQuality = "GraphicsQuality";
    static constexpr std::string_view Controller = "Controller";
    static constexpr std::string_view Gear = "Gear";
    static constexpr std::string_view RaceCamera = "RaceCamera";
    /// Name of the packaged game-data asset.
    static constexpr std::string_view GameDataAsset = "qvx_data_enc";
    static constexpr std::string_view Sound = "Sound";
    static constexpr std::string_view Music = "Music";
    static constexpr std::string_view On = "ON";
    static constexpr std::string_view Off = "OFF";
    static constexpr std::string_view MotionBlur = "MotionBlur";
    static constexpr std::string_view Shadows = "Shadows";
    static constexpr std::string_view GraphicsFilter = "GraphicsFilter";
    static constexpr std::string_view AntiAliasing = "AntiAliasing";
    static constexpr std::string_view FPS = "FPS";
    static constexpr std::string_view DrawDistance = "DrawDistance";
    static constexpr std::string_view FOV = "FOV";
    static constexpr std::string_view DeviceHorizon = "DeviceHorizon";
    static constexpr std::string_view MultTrafficGM = "MultTrafficGM";
    /// Steering entries: one of these followed by the control suffix ("Tilt", "Analog", "Wheel", "Gamepad").
    static constexpr std::string_view SteeringHighSpeedAngle = "SteeringHighSpeedAngle";
    static constexpr std::string_view SteeringSensitivity = "SteeringSensitivity";
    static constexpr std::string_view SteeringNonlinearity = "SteeringNonlinearity";
    static constexpr std::string_view SteeringHelper = "SteeringHelper";
    // Progress entries, kept in the scrambled store by their owners.
    static constexpr std::string_view LaunchCount = "launchCountKey";
    static constexpr std::string_view TireInstalledId = "TireInstalledId";
    static constexpr std::string_view TireAmount = "TireAmount";
    static constexpr std::string_view TireCurrentDurability = "TireCurrentDurability";
    static constexpr std::string_view FreeRideGMLastConfig = "FreeRideGMLastConfig";
    static constexpr std::string_view FreeRideGMLastConfigSeed = "FreeRideGMLastConfigSeed";
    static constexpr std::string_view FreeRideGMLastDayTime = "FreeRideGMLastDayTime";
    static constexpr std::string_view PersistentDayTime = "PersistentDayTime";
    static constexpr std::string_view TutorialMessage1 = "TutorialMessage1";
};

enum class Controls : int32_t { Tilt = 0, Analog = 1, SteeringWheel = 2, Gamepad = 3 };
enum class GearType : int32_t { Automatic = 0, Manual = 1 };

/// Member name of a control type ("Tilt", "SteeringWheel", ...).
std::string_view ToString(Controls controls);
std::string_view ToString(GearType gear);
/// The control type of a member name (case ignored); nothing for any other text.
std::optional<Controls> ParseControls(std::string_view name);
std::optional<GearType> ParseGearType(std::string_view name);
/// The suffix of the steering entries of a control type ("Tilt", "Analog", "Wheel", "Gamepad").
std::string_view SteeringSuffix(Controls controls);
bool IsControls(int32_t value);

}  // namespace zephrin
