#include "car/customization/CustomizationPlates.h"

#include "engine/log/Log.h"

namespace zephrin {

void CustomizationPlates::SetInstance(std::shared_ptr<CustomizationPlates> plates) {
    engine::Log::Info("CustomizationPlates: stand-in, number plates are not built yet");
    instance_ = std::move(plates);
}

const std::shared_ptr<CustomizationPlates>& CustomizationPlates::Instance() { return instance_; }

void CustomizationPlates::ResetForTests() { instance_.reset(); }

}  // namespace zephrin
