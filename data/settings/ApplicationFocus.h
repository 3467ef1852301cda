#pragma once

#include "engine/scene/Component.h"

namespace zephrin {

/// The settings' scene host: feeds the frame-rate monitor the unscaled frame time each frame, and the
/// application's focus and pause; pausing also flushes the preferences.
class ApplicationFocus : public engine::Component {
public:
    /// The name of the object the settings start-up creates.
    static constexpr const char* kObjectName = "ApplicationFocus";

    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;

    /// Creates the hidden object, kept across scene loads, with this component.
    static ApplicationFocus& Create();

private:
    bool paused_ = false;
};

}  // namespace zephrin
