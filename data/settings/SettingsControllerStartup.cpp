/*
 * Spreads start-up over two frames: settings load before the focus object is created, and message
 * subscriptions come last.
 */
#include "data/settings/ApplicationFocus.h"
#include "data/settings/SettingsController.h"

namespace zephrin {

engine::Task SettingsController::Initialize(DeviceSpecs device) {
    co_await engine::NextFrame{};
    RunStartupFirstStep(device);
    ApplicationFocus::Create();
    co_await engine::NextFrame{};
    RunStartupSecondStep();
}

}  // namespace zephrin
