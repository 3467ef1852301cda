/*
 * Keeps one process-wide map from shader name to shared shader and answers lookups by name.
 * Register moves a shader into shared ownership, so a pointer obtained earlier stays valid after
 * its entry is replaced, unregistered or cleared.
 */
#include "engine/render/Shader.h"

#include <map>

namespace engine {
namespace {
// The shader assets the game ships, by name: a static service like the asset database it stands for.
std::map<std::string, std::shared_ptr<Shader>, std::less<>>& Registry() {
    static std::map<std::string, std::shared_ptr<Shader>, std::less<>> registry;
    return registry;
}
}  // namespace

std::string Shader::GetPassName(int32_t pass) const {
    // With two passes, 0 and 1 give names, while -1 and 2 give an empty string.
    if (pass < 0 || pass >= passCount()) {
        return {};
    }
    return passNames_[static_cast<std::size_t>(pass)];
}

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    const auto& registry = Registry();
    const auto it = registry.find(name);
    return it == registry.end() ? nullptr : it->second;
}

std::shared_ptr<Shader> Shader::Register(Shader shader) {
    auto shared = std::make_shared<Shader>(std::move(shader));
    // The key is copied here, so changing the shader's public name later leaves its entry under
    // the old one.
    Registry()[shared->name] = shared;
    return shared;
}

void Shader::Unregister(std::string_view name) {
    auto& registry = Registry();
    const auto it = registry.find(name);
    if (it != registry.end()) {
        registry.erase(it);
    }
}

void Shader::ClearRegistry() { Registry().clear(); }

}  // namespace engine
