#pragma once

#include "engine/scene/Component.h"

namespace zephrin {

/// Developer hotkeys, on a hidden object kept across scene loads: F1 publishes Hotkey_GUI (show or
/// hide the whole interface) and F2 Hotkey_PlayerAI (hand the player car to the AI driver).
class HotkeysManager : public engine::Component {
public:
    void Awake() override;
    void Update() override;
};

}  // namespace zephrin
