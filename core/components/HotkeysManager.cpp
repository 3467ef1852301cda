/*
 * Polls two function keys each frame and publishes a hub message for each, from an object that
 * outlives scene changes.
 */
#include "core/components/HotkeysManager.h"

#include "core/messages/DataRouter.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"

namespace zephrin {

void HotkeysManager::Awake() {
    gameObject().SetHideFlags(engine::HideFlags::HideInHierarchy);
    engine::DontDestroyOnLoad(gameObject());
}

void HotkeysManager::Update() {
    // The keys are tested separately, so both can publish in the same frame.
    if (engine::Input::GetKeyDown(engine::KeyCode::F1)) {
        DataRouter::Publish(DataType::Hotkey_GUI, int32_t{0});
    }
    if (engine::Input::GetKeyDown(engine::KeyCode::F2)) {
        DataRouter::Publish(DataType::Hotkey_PlayerAI, int32_t{0});
    }
}

}  // namespace zephrin
