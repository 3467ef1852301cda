/*
 * Loads the player's settings from PlayerPrefs into one shared State at start-up and serves them
 * through static accessors. The first step works out the device's defaults, applies one-time
 * changes to the stored values, and only then reads those values into State; the second step
 * subscribes to messages. Getters therefore reflect the stored settings only after the first step
 * has run.
 */
#include "data/settings/SettingsController.h"

#include "data/settings/SettingsState.h"
#include "engine/log/Format.h"
#include "engine/log/Log.h"
#include "engine/storage/PlayerPrefs.h"

#include <algorithm>
#include <cmath>

namespace zephrin {

using engine::PlayerPrefs;
using settings_detail::Get;

namespace settings_detail {
// Built on the first call and kept for the life of the process; the getters and loaders share this
// one object.
State& Get() {
    static State state;
    return state;
}
}  // namespace settings_detail

namespace {

constexpr float kDefaultFov = 1.1f;

// A marker records that a one-time step has run; a value other than 1 lets the step run again.
bool MarkerSet(std::string_view marker) { return PlayerPrefs::GetInt(marker) == 1; }
void SetMarker(std::string_view marker) { PlayerPrefs::SetInt(marker, 1); }

// A missing key counts as on, while stored text that differs from the On constant counts as off.
bool ReadOnOff(std::string_view key) { return PlayerPrefs::GetString(key, SettingsKeys::On) == SettingsKeys::On; }

int32_t ReadClamped(std::string_view key, int32_t defaultValue, int32_t low, int32_t high) {
    return std::clamp(PlayerPrefs::GetInt(key, defaultValue), low, high);
}

// Drops the stored camera choice once; the marker then keeps a later choice from being deleted
// again.
void ResetRaceCameraOnce() {
    if (!MarkerSet("RaceCameraDefaultAppliedV1")) {
        PlayerPrefs::Delete(SettingsKeys::RaceCamera);
        SetMarker("RaceCameraDefaultAppliedV1");
    }
}

// Overwrites stored choices once per marker, even ones made earlier by the player; later changes
// stay because the marker blocks a repeat. The memory limits match those in
// DeviceTierDefaults::For, so the two must change together. A 6000 MB device gets motion blur off
// and frame rate level 0 but keeps its shadows; a 4000 MB one loses shadows as well.
void ApplyWeakDeviceDefaults(const DeviceSpecs& device) {
    int32_t memory = device.systemMemoryMb;
    if (memory <= 6500 && !MarkerSet("WeakDeviceMotionBlurDefaultOffV1")) {
        PlayerPrefs::SetInt(SettingsKeys::MotionBlur, 0);
        SetMarker("WeakDeviceMotionBlurDefaultOffV1");
        engine::Log::Info(engine::Format("Motion blur disabled by default for weak device: system memory {0} MB. "
                                         "The player can enable it in Settings.", memory));
    }
    if (memory <= 4500 && !MarkerSet("WeakDeviceShadowsDefaultOffV1")) {
        PlayerPrefs::SetInt(SettingsKeys::Shadows, 0);
        SetMarker("WeakDeviceShadowsDefaultOffV1");
        engine::Log::Info(engine::Format("Realtime shadows disabled by default for weak device: system memory {0} MB. "
                                         "The player can enable them in Settings.", memory));
    }
    if (memory <= 6500 && !device.isPcEdition && !MarkerSet("LowerMemoryDeviceFpsDefault30V1")) {
        PlayerPrefs::SetInt(SettingsKeys::FPS, 0);
        SetMarker("LowerMemoryDeviceFpsDefault30V1");
        engine::Log::Info(engine::Format("Target frame rate set to 30 FPS by default for lower-memory device: "
                                         "system memory {0} MB. The player can change it in Settings.", memory));
    }
    // Not tied to weak devices: 8500 MB stores level 0 and 8501 MB stores level 1.
    if (!MarkerSet("DrawDistanceDefaultsLowMedium8500V2")) {
        int32_t level = memory > 8500 ? 1 : 0;
        PlayerPrefs::SetInt(SettingsKeys::DrawDistance, level);
        SetMarker("DrawDistanceDefaultsLowMedium8500V2");
        engine::Log::Info(engine::Format("Draw distance default applied: level {0}, system memory {1} MB. Existing "
                                         "installations were migrated once; future player changes persist.",
                                         level, memory));
    }
}

void ChooseQuality(const DeviceSpecs& device, const DeviceTierDefaults& tier) {
    // The key's presence is the test, so a stored 0 is kept as a choice.
    if (!PlayerPrefs::Has(SettingsKeys::GraphicsQuality)) {
        PlayerPrefs::SetInt(SettingsKeys::GraphicsQuality, tier.quality);
        engine::Log::Info(engine::Format("Graphics quality selected automatically: level {0}, system memory {1} MB",
                                         tier.quality, device.systemMemoryMb));
    }
    // Follows the automatic choice above, so the old quality in the log is a stored value even on
    // a first run.
    if (device.isPcEdition && !MarkerSet("PcEditionPerformanceDefaultsV2")) {
        int32_t oldQuality = PlayerPrefs::GetInt(SettingsKeys::GraphicsQuality);
        int32_t oldFps = FramesPerSecondOfLevel(PlayerPrefs::GetInt(SettingsKeys::FPS, tier.frameRateLevel));
        PlayerPrefs::SetInt(SettingsKeys::GraphicsQuality, 2);
        PlayerPrefs::SetInt(SettingsKeys::FPS, 2);
        SetMarker("PcEditionPerformanceDefaultsV2");
        engine::Log::Info(engine::Format("PC edition performance defaults applied: quality {0} -> 2, frame rate {1} -> "
                                         "60 FPS, system memory {2} MB, graphics memory {3} MB",
                                         oldQuality, oldFps, device.systemMemoryMb, device.graphicsMemoryMb));
    }
}

void ApplySessionQuality() {
    auto& state = Get();
    // Profiles 0 to 3 go with full-resolution textures and 5 to 8 with half-resolution ones:
    // session quality 2 gives 2 or 7.
    state.qualityProfile = state.sessionQuality + (state.tier.halfResolutionTextures ? 5 : 0);
}

void ApplyQuality(const DeviceSpecs& device) {
    auto& state = Get();
    // Keeps the stored number as it is, while the clamped copy feeds the profile index: a stored 6
    // yields session quality 3.
    state.quality = PlayerPrefs::GetInt(SettingsKeys::GraphicsQuality);
    state.sessionQuality = std::clamp(state.quality, 0, 3);
    ApplySessionQuality();
    engine::Log::Info(engine::Format("Graphics hardware limits: texture mipmap limit {0}, maximum MSAA {1}x, system "
                                     "memory {2} MB, graphics memory {3} MB, shader level {4}",
                                     state.tier.halfResolutionTextures ? 1 : 0, state.tier.maxMsaa,
                                     device.systemMemoryMb, device.graphicsMemoryMb, device.shaderLevel));
}

void LoadControls() {
    auto& state = Get();
    auto chosen = ParseControls(PlayerPrefs::GetString(SettingsKeys::Controller));
    // Text that ParseControls can't turn into a value falls back to Tilt.
    state.chosenControls = chosen.value_or(Controls::Tilt);
    // A gamepad isn't a touch scheme, so choosing it leaves lastTouchControls at its earlier
    // value.
    if (state.chosenControls != Controls::Gamepad) {
        state.lastTouchControls = state.chosenControls;
    }
    state.gear = ParseGearType(PlayerPrefs::GetString(SettingsKeys::Gear)).value_or(GearType::Automatic);
}

void LoadFrameRate(const DeviceSpecs& device) {
    auto& state = Get();
    // Normally skipped on weaker devices, where ApplyWeakDeviceDefaults has already stored a
    // level. A first run with 8000 MB stores level 2, logged as 60 FPS.
    if (!PlayerPrefs::Has(SettingsKeys::FPS)) {
        PlayerPrefs::SetInt(SettingsKeys::FPS, state.tier.frameRateLevel);
        engine::Log::Info(engine::Format("Target frame rate selected automatically: {0} FPS, system memory {1} MB",
                                         FramesPerSecondOfLevel(state.tier.frameRateLevel), device.systemMemoryMb));
    }
    state.fps = PlayerPrefs::GetInt(SettingsKeys::FPS);
    state.sessionFrameRateLevel = std::clamp(state.fps, 0, 2);
}

float ReadFov() {
    float fov = PlayerPrefs::GetFloat(SettingsKeys::FOV, kDefaultFov);
    // Written as a negated range test so that NaN fails it too. The default also replaces the bad
    // value in the store, so the next start reads a valid one.
    if (!(fov >= 0.7f && fov <= 1.3f)) {
        fov = kDefaultFov;
        PlayerPrefs::SetFloat(SettingsKeys::FOV, fov);
    }
    return fov;
}

void LoadDisplaySettings(const DeviceSpecs& device) {
    auto& state = Get();
    // The tier supplies a value only when the key is absent, so it doesn't override a stored
    // choice.
    state.motionBlur = PlayerPrefs::GetInt(SettingsKeys::MotionBlur, state.tier.motionBlur ? 1 : 0) != 0;
    state.shadows = PlayerPrefs::GetInt(SettingsKeys::Shadows, state.tier.shadows ? 1 : 0) != 0;
    state.antiAliasing = PlayerPrefs::GetInt(SettingsKeys::AntiAliasing, 0);
    LoadFrameRate(device);
    state.drawDistance = ReadClamped(SettingsKeys::DrawDistance, state.tier.drawDistance, 0, 2);
    state.fov = ReadFov();
    state.deviceHorizon = PlayerPrefs::GetInt(SettingsKeys::DeviceHorizon, 1) != 0;
    float traffic = PlayerPrefs::GetFloat(SettingsKeys::MultTrafficGM, 0.7f);
    // Infinity and NaN become 0.7 for the session, without a write to the store.
    state.multTrafficGM = std::isfinite(traffic) ? traffic : 0.7f;
    state.graphicsFilter = ReadClamped(SettingsKeys::GraphicsFilter, 0, 0, 1);
}

}  // namespace

// The order matters: the tier must exist before the steps that take defaults from it, and the
// one-time changes must reach the store before ApplyQuality and LoadDisplaySettings read it. On a
// first run with 4000 MB, quality is stored as 0 and half-resolution textures raise the profile
// index to 5.
void SettingsController::RunStartupFirstStep(const DeviceSpecs& device) {
    auto& state = Get();
    state.device = device;
    state.tier = DeviceTierDefaults::For(device);
    ApplyTouchLayoutDefaultsOnce();
    ResetRaceCameraOnce();
    ApplyWeakDeviceDefaults(device);
    ChooseQuality(device, state.tier);
    ApplyQuality(device);
    state.sound = ReadOnOff(SettingsKeys::Sound);
    state.music = ReadOnOff(SettingsKeys::Music);
    settings_detail::PublishSoundAndMusic();
    settings_detail::LoadSteering();
    LoadControls();
    LoadDisplaySettings(device);
    settings_detail::ConnectMonitor();
}

void SettingsController::RunStartupSecondStep() { settings_detail::SubscribeMessages(); }

bool SettingsController::Sound() { return Get().sound; }
bool SettingsController::Music() { return Get().music; }
bool SettingsController::MotionBlur() { return Get().motionBlur; }
bool SettingsController::Shadows() { return Get().shadows; }
int32_t SettingsController::AntiAliasing() { return Get().antiAliasing; }
int32_t SettingsController::FPS() { return Get().fps; }
int32_t SettingsController::DrawDistance() { return Get().drawDistance; }
float SettingsController::FOV() { return Get().fov; }
bool SettingsController::DeviceHorizon() { return Get().deviceHorizon; }
float SettingsController::MultTrafficGM() { return Get().multTrafficGM; }
float SettingsController::SteeringHelper() { return Get().steeringHelper; }
int32_t SettingsController::GraphicsFilter() { return Get().graphicsFilter; }
int32_t SettingsController::GraphicsQuality() { return Get().quality; }
Controls SettingsController::ChosenControls() { return Get().chosenControls; }
// A connected gamepad takes over without changing the stored choice, which applies again once it
// is disconnected.
Controls SettingsController::CurrentControls() {
    return Get().gamepadConnected ? Controls::Gamepad : Get().chosenControls;
}
GearType SettingsController::Gear() { return Get().gear; }
int32_t SettingsController::SessionQuality() { return Get().sessionQuality; }
int32_t SettingsController::SessionFrameRateLevel() { return Get().sessionFrameRateLevel; }
int32_t SettingsController::QualityProfileIndex() { return Get().qualityProfile; }
int32_t SettingsController::TextureMipmapLimit() { return Get().tier.halfResolutionTextures ? 1 : 0; }
int32_t SettingsController::MaxMsaa() { return Get().tier.maxMsaa; }

void SettingsController::SetGraphicsFilter(int32_t value) {
    value = std::clamp(value, 0, 1);
    // Compared after clamping, so a request for 5 while the filter is 1 neither saves nor
    // notifies.
    if (value == Get().graphicsFilter) {
        return;
    }
    Get().graphicsFilter = value;
    PlayerPrefs::SetInt(SettingsKeys::GraphicsFilter, value);
    Save();
    // Raised last, so a handler that reads GraphicsFilter sees the new value.
    Get().graphicsFilterChanged.Raise();
}

SettingsController::EventHandle SettingsController::AddGraphicsFilterChanged(std::function<void()> handler) {
    return Get().graphicsFilterChanged.Add(std::move(handler));
}
void SettingsController::RemoveGraphicsFilterChanged(EventHandle handle) { Get().graphicsFilterChanged.Remove(handle); }
SettingsController::EventHandle SettingsController::AddSettingsSaved(std::function<void()> handler) {
    return Get().settingsSaved.Add(std::move(handler));
}
void SettingsController::RemoveSettingsSaved(EventHandle handle) { Get().settingsSaved.Remove(handle); }

FrameRateMonitor& SettingsController::Monitor() { return Get().monitor; }

void SettingsController::Save() { PlayerPrefs::Save(); }

void SettingsController::ResetForTests() {
    // Goes first, while the old state still exists. The assignment then drops the loaded values
    // but leaves the stored preferences, markers included, as they are.
    settings_detail::UnsubscribeMessages();
    Get() = settings_detail::State{};
}

}  // namespace zephrin
