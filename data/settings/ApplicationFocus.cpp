/*
 * Passes the engine's frame, focus and pause callbacks to the one monitor held by
 * SettingsController, and saves the preferences on pause.
 */
#include "data/settings/ApplicationFocus.h"

#include "data/settings/SettingsController.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace zephrin {

void ApplicationFocus::Update() {
    // Starts false, so frames are passed on until the first pause callback.
    if (!paused_) {
        SettingsController::Monitor().Tick(engine::Time::unscaledDeltaTime());
    }
}

void ApplicationFocus::OnApplicationFocus(bool hasFocus) { SettingsController::Monitor().SetFocused(hasFocus); }

void ApplicationFocus::OnApplicationPause(bool paused) {
    paused_ = paused;
    SettingsController::Monitor().SetPaused(paused);
    if (paused) {
        // Runs after the monitor has dropped its partial window; resuming saves nothing.
        SettingsController::Save();
    }
}

ApplicationFocus& ApplicationFocus::Create() {
    engine::GameObject& object = engine::GameObject::Create(kObjectName);
    object.SetHideFlags(engine::HideFlags::HideAndDontSave);
    engine::DontDestroyOnLoad(object);
    return object.AddComponent<ApplicationFocus>();
}

}  // namespace zephrin
