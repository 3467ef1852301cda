#include "car/nitro/NitroController.h"

#include "engine/log/Log.h"

namespace zephrin {

void NitroController::Initialize(const NitroSettings& /*settings*/, engine::Ref<engine::Component> /*host*/) {
    engine::Log::Info("NitroController: stand-in, the nitro boost is not built yet");
}

}  // namespace zephrin
