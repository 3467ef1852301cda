/*
 * Appends effect settings to a profile, which then owns them; a second one of the same type is
 * kept too.
 */
#include "engine/render/PostProcessProfile.h"

#include "engine/log/Log.h"

namespace engine {

PostProcessEffectSettings* PostProcessProfile::AddSettings(std::unique_ptr<PostProcessEffectSettings> effect) {
    if (effect == nullptr) {
        Log::Error("PostProcessProfile.AddSettings: no settings given to " + name);
        return nullptr;
    }
    settings_.push_back(std::move(effect));
    // Stays valid as the list grows, since growth moves the owning pointers and not the settings.
    return settings_.back().get();
}

}  // namespace engine
