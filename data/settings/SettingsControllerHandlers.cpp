// Changes from the settings screen, gamepad and state messages, steering and the frame-rate reaction.
#include "core/messages/DataRouter.h"
#include "data/settings/SettingsController.h"
#include "data/settings/SettingsState.h"
#include "engine/log/Format.h"
#include "engine/log/Log.h"
#include "engine/storage/PlayerPrefs.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace zephrin {

using engine::PlayerPrefs;
using settings_detail::Get;

namespace {

// Message callbacks take no argument, so each handler fetches the value from the hub under its own
// message key. T has to be the type the settings screen published: bool, int32_t or float.
template <typename T>
T Read(DataType key) {
    return DataRouter::GetData<T>(key);
}

// The entry is written and flushed before the announcement goes out, so a listener that reads the
// preference finds the new value.
void StoreAndAnnounceInt(std::string_view entry, int32_t value, DataType announcement) {
    PlayerPrefs::SetInt(entry, value);
    PlayerPrefs::Save();
    DataRouter::Publish(announcement, value);
}

// The preference holds 1 or 0, but the hub message carries a real bool; listeners have to read it
// as bool, not as int32_t.
void StoreAndAnnounceBool(std::string_view entry, bool value, DataType announcement) {
    PlayerPrefs::SetInt(entry, value ? 1 : 0);
    PlayerPrefs::Save();
    DataRouter::Publish(announcement, value);
}

void StoreAndAnnounceFloat(std::string_view entry, float value, DataType announcement) {
    PlayerPrefs::SetFloat(entry, value);
    PlayerPrefs::Save();
    DataRouter::Publish(announcement, value);
}

// The sound entry holds the text ON or OFF instead of 1 or 0, which is why StoreAndAnnounceBool
// does not fit here. OnMusic stores its entry the same way.
void OnSound() {
    Get().sound = Read<bool>(DataType::UI_Settings_Sound);
    PlayerPrefs::SetString(SettingsKeys::Sound, Get().sound ? SettingsKeys::On : SettingsKeys::Off);
    PlayerPrefs::Save();
    DataRouter::Publish(DataType::Settings_Sound, Get().sound);
}

void OnMusic() {
    Get().music = Read<bool>(DataType::UI_Settings_Music);
    PlayerPrefs::SetString(SettingsKeys::Music, Get().music ? SettingsKeys::On : SettingsKeys::Off);
    PlayerPrefs::Save();
    DataRouter::Publish(DataType::Settings_Music, Get().music);
}

void OnQuality() {
    auto& state = Get();
    // A number outside 0..3 is pulled to the nearest end, so 7 is stored and announced as 3.
    state.quality = std::clamp(Read<int32_t>(DataType::UI_Settings_Quality), 0, 3);
    // A choice by the player restarts the session value, undoing any reduction OnFpsSample made.
    // The stored quality and the session quality are equal again from here.
    state.sessionQuality = state.quality;
    // Half-resolution textures shift the profile by 5: quality 2 gives profile 7 on such a device
    // and profile 2 elsewhere. OnFpsSample uses the same sum, so both places must change together.
    state.qualityProfile = state.sessionQuality + (state.tier.halfResolutionTextures ? 5 : 0);
    StoreAndAnnounceInt(SettingsKeys::GraphicsQuality, state.quality, DataType::Settings_Quality);
}

void OnControls() {
    int32_t value = Read<int32_t>(DataType::UI_Settings_Controls);
    // An unknown number is refused instead of clamped, because the nearest scheme would be an
    // arbitrary choice. With 4, for example, nothing is changed, stored or announced.
    if (!IsControls(value)) {
        engine::Log::Error(engine::Format("SettingsController: unsupported control type {0}", value));
        return;
    }
    auto& state = Get();
    state.chosenControls = static_cast<Controls>(value);
    // Remembers the latest touch scheme, because the touch layout code edits that scheme's layout
    // while the type is Gamepad.
    if (state.chosenControls != Controls::Gamepad) {
        state.lastTouchControls = state.chosenControls;
    }
    PlayerPrefs::SetString(SettingsKeys::Controller, ToString(state.chosenControls));
    PlayerPrefs::Save();
    // The preference keeps the choice, but the message carries the scheme in effect. Choosing Tilt
    // with a gamepad connected stores "Tilt" and announces Gamepad (3).
    DataRouter::Publish(DataType::Settings_Controls, static_cast<int32_t>(SettingsController::CurrentControls()));
}

void OnGear() {
    // Only 1 selects Manual; any other number becomes Automatic, so an unexpected value cannot
    // leave the gear type undefined.
    Get().gear = Read<int32_t>(DataType::UI_Settings_Gear) == 1 ? GearType::Manual : GearType::Automatic;
    PlayerPrefs::SetString(SettingsKeys::Gear, ToString(Get().gear));
    PlayerPrefs::Save();
    DataRouter::Publish(DataType::Settings_Gear, static_cast<int32_t>(Get().gear));
}

void OnMotionBlur() {
    Get().motionBlur = Read<bool>(DataType::UI_Settings_MotionBlur);
    StoreAndAnnounceBool(SettingsKeys::MotionBlur, Get().motionBlur, DataType::Settings_MotionBlur);
}

void OnShadows() {
    Get().shadows = Read<bool>(DataType::UI_Settings_Shadows);
    StoreAndAnnounceBool(SettingsKeys::Shadows, Get().shadows, DataType::Settings_Shadows);
}

void OnAntiAliasing() {
    Get().antiAliasing = Read<int32_t>(DataType::UI_Settings_AntiAliasing);
    StoreAndAnnounceInt(SettingsKeys::AntiAliasing, Get().antiAliasing, DataType::Settings_AntiAliasing);
}

void OnFps() {
    auto& state = Get();
    state.fps = std::clamp(Read<int32_t>(DataType::UI_Settings_FPS), 0, 2);
    // As with quality, choosing a level cancels an earlier session reduction, even when the player
    // picks the level that was already stored.
    state.sessionFrameRateLevel = state.fps;
    StoreAndAnnounceInt(SettingsKeys::FPS, state.fps, DataType::Settings_FPS);
}

void OnDrawDistance() {
    Get().drawDistance = std::clamp(Read<int32_t>(DataType::UI_Settings_DrawDistance), 0, 2);
    StoreAndAnnounceInt(SettingsKeys::DrawDistance, Get().drawDistance, DataType::Settings_DrawDistance);
}

void OnFov() {
    float fov = Read<float>(DataType::UI_Settings_FOV);
    // The finite check comes first because clamp would let a NaN through. So 2.0 becomes 1.3,
    // while NaN or infinity becomes 1.1.
    Get().fov = std::isfinite(fov) ? std::clamp(fov, 0.7f, 1.3f) : 1.1f;
    StoreAndAnnounceFloat(SettingsKeys::FOV, Get().fov, DataType::Settings_FOV);
}

// This change is stored without an announcement, so code that depends on it has to ask for the
// current value.
void OnDeviceHorizon() {
    Get().deviceHorizon = Read<bool>(DataType::UI_Settings_DeviceHorizon);
    PlayerPrefs::SetInt(SettingsKeys::DeviceHorizon, Get().deviceHorizon ? 1 : 0);
    PlayerPrefs::Save();
}

void OnMultTrafficGM() {
    float value = Read<float>(DataType::UI_Settings_MultTrafficGM);
    // Only non-finite input is replaced, by 0.7; a finite factor is kept as sent, with no range
    // applied.
    Get().multTrafficGM = std::isfinite(value) ? value : 0.7f;
    StoreAndAnnounceFloat(SettingsKeys::MultTrafficGM, Get().multTrafficGM, DataType::Settings_MultTrafficGM);
}

void OnJoystickConnectedChanged() {
    // The scheme in effect must be read before the flag changes, or there would be nothing to
    // compare with. With Tilt chosen, connecting a gamepad announces 3 and disconnecting it
    // announces 0; with Gamepad chosen, neither event changes the scheme and nothing is sent.
    Controls before = SettingsController::CurrentControls();
    Get().gamepadConnected = Read<bool>(DataType::Joystick_ConnectedChanged);
    if (SettingsController::CurrentControls() != before) {
        DataRouter::Publish(DataType::Settings_Controls, static_cast<int32_t>(SettingsController::CurrentControls()));
    }
}

// Clearing the count keeps a low sample from before a loading or exit phase from pairing with one
// after it and triggering a reduction.
void SuspendSampling() {
    Get().monitor.Suspend();
    Get().lowSamples = 0;
}

// The monitor gets a warm-up time on resuming, so that the first frames after a transition do not
// count straight away.
void ResumeSampling() { Get().monitor.Resume(FrameRateMonitor::kDefaultWarmUpSec); }

struct Subscription {
    DataType key;
    ObserverCallback callback;
};

// The list is built afresh for subscribing and for unsubscribing, so both use the same pairs of
// key and callback. A new message needs a row here and nothing else to be connected and released.
std::vector<Subscription> Subscriptions() {
    return {
        {DataType::UI_Settings_Sound, ObserverCallback::Bind<&OnSound>()},
        {DataType::UI_Settings_Music, ObserverCallback::Bind<&OnMusic>()},
        {DataType::UI_Settings_Quality, ObserverCallback::Bind<&OnQuality>()},
        {DataType::UI_Settings_Controls, ObserverCallback::Bind<&OnControls>()},
        {DataType::UI_Settings_Gear, ObserverCallback::Bind<&OnGear>()},
        {DataType::UI_Settings_MotionBlur, ObserverCallback::Bind<&OnMotionBlur>()},
        {DataType::UI_Settings_Shadows, ObserverCallback::Bind<&OnShadows>()},
        {DataType::UI_Settings_AntiAliasing, ObserverCallback::Bind<&OnAntiAliasing>()},
        {DataType::UI_Settings_FPS, ObserverCallback::Bind<&OnFps>()},
        {DataType::UI_Settings_DrawDistance, ObserverCallback::Bind<&OnDrawDistance>()},
        {DataType::UI_Settings_FOV, ObserverCallback::Bind<&OnFov>()},
        {DataType::UI_Settings_DeviceHorizon, ObserverCallback::Bind<&OnDeviceHorizon>()},
        {DataType::UI_Settings_MultTrafficGM, ObserverCallback::Bind<&OnMultTrafficGM>()},
        {DataType::Joystick_ConnectedChanged, ObserverCallback::Bind<&OnJoystickConnectedChanged>()},
        {DataType::StateRaceLoading_Activated, ObserverCallback::Bind<&SuspendSampling>()},
        {DataType::StateRaceRestart_Activated, ObserverCallback::Bind<&SuspendSampling>()},
        {DataType::StateRaceExiting_Activated, ObserverCallback::Bind<&SuspendSampling>()},
        {DataType::StateMenuLoading_Activated, ObserverCallback::Bind<&SuspendSampling>()},
        {DataType::StateMenuExiting_Activated, ObserverCallback::Bind<&SuspendSampling>()},
        {DataType::StateMenuGlobalMap_TransitionRace_Activated, ObserverCallback::Bind<&SuspendSampling>()},
        {DataType::StateRacePlay_Activated, ObserverCallback::Bind<&ResumeSampling>()},
        {DataType::StateMenuLoading_Deactivated, ObserverCallback::Bind<&ResumeSampling>()},
    };
}

/// One decimal, invariant.
std::string OneDecimal(float value) {
    char buffer[32];
    // to_chars ignores the locale, so the log shows a point as decimal sign everywhere: 47.26
    // gives "47.3". It writes no terminating zero, hence the string is cut at result.ptr.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    return std::string(buffer, result.ptr);
}

// Compares with a tolerance relative to the larger value, so rounding noise causes no write: near
// 10.5 a difference up to about 0.00001 counts as unchanged. Two zeros also count as equal. On a
// real change both the state, through the reference, and the preference are updated, but nothing
// is flushed.
bool StoreSteeringIfChanged(std::string_view prefix, Controls type, float& current, float value) {
    if (std::fabs(current - value) <= 1e-6f * std::max(std::fabs(current), std::fabs(value))) {
        return false;
    }
    current = value;
    PlayerPrefs::SetFloat(std::string(prefix) + std::string(SteeringSuffix(type)), value);
    return true;
}

// Steering changes travel as a Settings_Controls message that repeats the current scheme, so
// listeners must not ignore a message whose number is the same as before. Changes to a scheme that
// is not in effect stay silent.
void PublishControlsIfActive(Controls type) {
    if (type == SettingsController::CurrentControls()) {
        DataRouter::Publish(DataType::Settings_Controls, static_cast<int32_t>(type));
    }
}

// The index is clamped so that a number outside the enum cannot reach past the array; 7 would use
// the Gamepad element.
settings_detail::Steering& SteeringOf(Controls type) {
    return Get().steering[static_cast<std::size_t>(std::clamp(static_cast<int32_t>(type), 0, 3))];
}

}  // namespace

namespace settings_detail {

// Announces the values already held in the state and stores nothing.
void PublishSoundAndMusic() {
    DataRouter::Publish(DataType::Settings_Sound, Get().sound);
    DataRouter::Publish(DataType::Settings_Music, Get().music);
}

void SubscribeMessages() {
    for (const auto& subscription : Subscriptions()) {
        DataRouter::Subscribe(subscription.key, subscription.callback);
    }
}

void UnsubscribeMessages() {
    for (const auto& subscription : Subscriptions()) {
        DataRouter::Unsubscribe(subscription.key, subscription.callback);
    }
}

// Samples from the monitor lead to OnFpsSample. An interruption or a return of focus clears the
// count, since two low samples must belong to one unbroken stretch of play. The callbacks capture
// nothing and look up the state on every call.
void ConnectMonitor() {
    auto& monitor = Get().monitor;
    monitor.onFpsSample = [](float fps) { SettingsController::OnFpsSample(fps); };
    monitor.onFpsMonitoringInterrupted = [] { Get().lowSamples = 0; };
    monitor.onFocusRestored = [] { Get().lowSamples = 0; };
}

// The default branch serves both Analog and SteeringWheel, and also catches numbers outside the
// enum.
Steering DefaultSteering(Controls type) {
    switch (type) {
        case Controls::Tilt: return {12.0f, 1.0f, 1.0f};
        case Controls::Gamepad: return {9.0f, 1.0f, 1.6f};
        default: return {10.5f, 1.0f, 1.0f};
    }
}

void LoadSteering() {
    // On a device without the marker, stored steering values are overwritten with the defaults
    // once. The marker is set after the loop, and the reads below then find the fresh values.
    // ResetSteering also announces the controls for the scheme in effect at this moment.
    if (PlayerPrefs::GetInt("SteeringDefaultsAppliedV1") != 1) {
        for (int32_t type = 0; type < 4; ++type) {
            SettingsController::ResetSteering(static_cast<Controls>(type));
        }
        PlayerPrefs::SetInt("SteeringDefaultsAppliedV1", 1);
    }
    // Replaces NaN and infinity with the default before clamping: a NaN would pass through clamp,
    // and infinity would turn into the upper limit instead of the default.
    auto finiteOr = [](float value, float fallback) { return std::isfinite(value) ? value : fallback; };
    for (int32_t index = 0; index < 4; ++index) {
        auto type = static_cast<Controls>(index);
        std::string suffix(SteeringSuffix(type));
        Steering defaults = DefaultSteering(type);
        Steering& steering = SteeringOf(type);
        float angle = PlayerPrefs::GetFloat(std::string(SettingsKeys::SteeringHighSpeedAngle) + suffix, defaults.highSpeedAngle);
        float sensitivity = PlayerPrefs::GetFloat(std::string(SettingsKeys::SteeringSensitivity) + suffix, 1.0f);
        float nonlinearity = PlayerPrefs::GetFloat(std::string(SettingsKeys::SteeringNonlinearity) + suffix, defaults.nonlinearity);
        steering.highSpeedAngle = std::clamp(finiteOr(angle, defaults.highSpeedAngle), 9.0f, 12.0f);
        steering.sensitivity = std::clamp(finiteOr(sensitivity, 1.0f), 0.5f, 1.5f);
        // The nonlinearity has no range of its own; a finite stored value is taken as it is.
        steering.nonlinearity = finiteOr(nonlinearity, defaults.nonlinearity);
    }
    float helper = PlayerPrefs::GetFloat(SettingsKeys::SteeringHelper, 1.0f);
    Get().steeringHelper = std::isfinite(helper) ? std::clamp(helper, 0.0f, 1.0f) : 1.0f;
}

}  // namespace settings_detail

float SettingsController::GetSteeringHighSpeedAngle(Controls type) { return SteeringOf(type).highSpeedAngle; }
float SettingsController::GetSteeringSensitivity(Controls type) { return SteeringOf(type).sensitivity; }
float SettingsController::GetSteeringNonlinearity(Controls type) { return SteeringOf(type).nonlinearity; }

void SettingsController::SetSteeringHighSpeedAngle(Controls type, float value) {
    if (!std::isfinite(value)) return;
    // The value is clamped before the comparison, so asking for 15 when the angle is already 12
    // writes and announces nothing.
    if (StoreSteeringIfChanged(SettingsKeys::SteeringHighSpeedAngle, type, SteeringOf(type).highSpeedAngle,
                               std::clamp(value, 9.0f, 12.0f))) {
        PublishControlsIfActive(type);
    }
}

void SettingsController::SetSteeringSensitivity(Controls type, float value) {
    if (!std::isfinite(value)) return;
    // Unlike the angle, a new sensitivity is not announced, so readers have to fetch it again to
    // notice it.
    StoreSteeringIfChanged(SettingsKeys::SteeringSensitivity, type, SteeringOf(type).sensitivity,
                           std::clamp(value, 0.5f, 1.5f));
}

void SettingsController::SetSteeringHelper(float value) {
    if (!std::isfinite(value)) return;
    value = std::clamp(value, 0.0f, 1.0f);
    // The comparison uses the clamped value: with the helper at 1, a request for 1.2 causes no
    // write.
    if (value != Get().steeringHelper) {
        Get().steeringHelper = value;
        PlayerPrefs::SetFloat(SettingsKeys::SteeringHelper, value);
    }
}

void SettingsController::ResetSteering(Controls type) {
    settings_detail::Steering defaults = settings_detail::DefaultSteering(type);
    std::string suffix(SteeringSuffix(type));
    SteeringOf(type) = defaults;
    // The helper is one value shared by all schemes, so resetting a single scheme also puts it
    // back to 1 for the others.
    Get().steeringHelper = 1.0f;
    PlayerPrefs::SetFloat(std::string(SettingsKeys::SteeringHighSpeedAngle) + suffix, defaults.highSpeedAngle);
    PlayerPrefs::SetFloat(std::string(SettingsKeys::SteeringSensitivity) + suffix, defaults.sensitivity);
    PlayerPrefs::SetFloat(std::string(SettingsKeys::SteeringNonlinearity) + suffix, defaults.nonlinearity);
    PlayerPrefs::SetFloat(SettingsKeys::SteeringHelper, 1.0f);
    // Sent last, so that listeners reading the steering values in response get the defaults.
    PublishControlsIfActive(type);
}

void SettingsController::OnFpsSample(float fps) {
    auto& state = Get();
    int32_t level = state.sessionFrameRateLevel;
    // Only levels 1 and 2 have a lower level to go to; at level 0 samples are ignored and the
    // quality is left alone too.
    if (level != 1 && level != 2) {
        return;
    }
    // One sample at or above the limit starts the count again, so the low ones must be
    // consecutive. At level 2, the samples 48, 52, 47 leave the count at 1.
    if (fps >= (level == 2 ? 50.0f : 35.0f)) {
        state.lowSamples = 0;
        return;
    }
    if (++state.lowSamples < 2) {
        return;
    }
    // Quality gives way first, and only from 3 to 2; after that the frame rate level drops. From
    // quality 3 and level 2, two samples below 50 give quality 2, two more give level 1, and two
    // below 35 then give level 0. Only session values change, so the stored choices survive.
    if (state.sessionQuality == 3) {
        state.sessionQuality = 2;
        state.qualityProfile = state.sessionQuality + (state.tier.halfResolutionTextures ? 5 : 0);
        engine::Log::Info("Session graphics quality reduced from Ultra to High after sustained average FPS of " +
                          OneDecimal(fps));
    } else {
        state.sessionFrameRateLevel = level - 1;
        engine::Log::Info(engine::Format("Session target frame rate reduced from {0} to {1} after sustained average "
                                         "FPS of {2}",
                                         FramesPerSecondOfLevel(level), FramesPerSecondOfLevel(level - 1),
                                         OneDecimal(fps)));
    }
    // The next reduction needs two new low samples, and the monitor restarts so that they are
    // measured under the reduced settings.
    state.lowSamples = 0;
    state.monitor.Restart(2.0f);
}

}  // namespace zephrin
