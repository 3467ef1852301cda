#include "engine/render/PostProcessProfile.h"

namespace engine {

PostProcessEffectSettings& PostProcessProfile::AddSettings(std::unique_ptr<PostProcessEffectSettings> effect) {
    settings_.push_back(std::move(effect));
    return *settings_.back();
}

}  // namespace engine
