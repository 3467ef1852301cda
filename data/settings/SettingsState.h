/*
 * Keeps the settings values, the frame-rate monitor and two change events in one struct, which
 * code reaches by reference through Get. The event type hands out numbered handles, so a listener
 * can be removed later although function objects can't be compared.
 */
#pragma once

#include "data/settings/DeviceTierDefaults.h"
#include "data/settings/FrameRateMonitor.h"
#include "data/settings/SettingsKeys.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zephrin::settings_detail {

/// A parameterless event with add and remove by handle.
class Event {
public:
    // The counter is raised before use, so the first handle is 1 and 0 can stand for no
    // subscription. Clear leaves the counter alone, so an old handle can't remove a handler added
    // afterwards.
    uint64_t Add(std::function<void()> handler) {
        handlers_.emplace_back(++next_, std::move(handler));
        return next_;
    }
    void Remove(uint64_t handle) {
        std::erase_if(handlers_, [handle](const auto& entry) { return entry.first == handle; });
    }
    void Raise() const {
        // The loop runs over a copy, so a handler may add or remove handlers without invalidating
        // it. One removed during the raise is still called this time; one added waits for the next
        // raise.
        auto copy = handlers_;
        for (const auto& entry : copy) entry.second();
    }
    void Clear() { handlers_.clear(); }

private:
    std::vector<std::pair<uint64_t, std::function<void()>>> handlers_;
    uint64_t next_ = 0;
};

struct Steering {
    float highSpeedAngle = 0.0f;
    float sensitivity = 1.0f;
    float nonlinearity = 1.0f;
};

/// Everything the controller holds for the life of the process.
struct State {
    DeviceSpecs device;
    DeviceTierDefaults tier;
    bool sound = true;
    bool music = true;
    int32_t quality = 0;
    Controls chosenControls = Controls::Tilt;
    Controls lastTouchControls = Controls::Tilt;
    bool gamepadConnected = false;
    GearType gear = GearType::Automatic;
    bool motionBlur = false;
    bool shadows = false;
    int32_t antiAliasing = 0;
    int32_t fps = 0;
    int32_t drawDistance = 0;
    float fov = 1.1f;
    bool deviceHorizon = true;
    float multTrafficGM = 0.7f;
    int32_t graphicsFilter = 0;
    float steeringHelper = 1.0f;
    std::array<Steering, 4> steering{};
    int32_t sessionQuality = 0;
    int32_t sessionFrameRateLevel = 0;
    int32_t qualityProfile = 0;
    int lowSamples = 0;
    FrameRateMonitor monitor;
    Event graphicsFilterChanged;
    Event settingsSaved;
};

State& Get();

Steering DefaultSteering(Controls type);
void LoadSteering();
void SubscribeMessages();
void UnsubscribeMessages();
void ConnectMonitor();
void PublishSoundAndMusic();

}  // namespace zephrin::settings_detail
