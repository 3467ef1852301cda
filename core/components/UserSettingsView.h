#pragma once

namespace zephrin {

/// The user settings that core components follow. The settings controller lives above core, so it
/// is filled in at start-up; until then the controller's own defaults stand (sound on, sensitivity 1).
class UserSettingsView {
public:
    using SoundFunction = bool (*)();
    using SensitivityFunction = float (*)();

    /// Null functions go back to the defaults.
    static void Install(SoundFunction sound, SensitivityFunction analogSteeringSensitivity);
    static bool IsInstalled();

    /// Sound is switched on.
    static bool Sound();
    /// Steering sensitivity of the analog control scheme, 0.5..1.5.
    static float AnalogSteeringSensitivity();
};

}  // namespace zephrin
