/*
 * Copies the scenery templates of one configuration into the scene and records each copy in
 * created_, the list that Clear destroys and empties. SetupMenu and SetupRace both go through
 * InstantiateConfig, which appends, so two setups without a Clear between them leave both sets
 * standing. Initialize supplies the parent for tagged copies; ShowDynamic and HideDynamic switch
 * that parent, not the single copies.
 */
#include "core/environment/EnvironmentManager.h"

#include "engine/log/Format.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"

namespace zephrin {

namespace {
constexpr std::size_t kCreatedCapacity = 10;
}

engine::Task EnvironmentManager::Initialize(engine::Transform& dynamicParent) {
    // Stored before the suspension, so nothing after the awaited frame reads the reference
    // parameter, whose target the coroutine does not keep alive.
    dynamicParent_ = engine::Ref<engine::Transform>(dynamicParent);
    co_await engine::NextFrame{};
    // Room only: anything already listed stays, so that Clear can still remove it.
    created_.reserve(kCreatedCapacity);
}

void EnvironmentManager::SetupMenu() { InstantiateConfig(menuConfig); }

void EnvironmentManager::SetupRace(int configIndex) {
    if (configIndex < 0 || static_cast<std::size_t>(configIndex) >= raceConfigs.size()) {
        engine::Log::Error(engine::Format("EnvironmentManager.SetupRace(): wrong configIndex {0}.", configIndex));
        configIndex = 0;
    }
    // Must follow the fallback, since index 0 exists only in a non-empty list: with three
    // configurations index 3 is logged and becomes 0; with none, any index is logged and ends
    // here.
    if (raceConfigs.empty()) {
        return;  // no race scenery at all: nothing to fall back to
    }
    InstantiateConfig(raceConfigs[static_cast<std::size_t>(configIndex)]);
}

void EnvironmentManager::Clear() {
    for (const auto& object : created_) {
        if (object) {
            engine::Destroy(*object);
        }
    }
    created_.clear();
}

void EnvironmentManager::ShowDynamic() { SetDynamicActive(true); }
void EnvironmentManager::HideDynamic() { SetDynamicActive(false); }

void EnvironmentManager::InstantiateConfig(const Config& config) {
    for (const auto& original : config.templates) {
        if (!original) {
            engine::Log::Error("EnvironmentManager: a scenery template is missing; skipped.");
            continue;
        }
        bool dynamic = original->CompareTag(kDynamicTag);
        if (dynamic && !dynamicParent_) {
            engine::Log::Error("EnvironmentManager: no dynamic parent for " + original->name() + "; placed at the root.");
        }
        engine::GameObject& copy = dynamic && dynamicParent_ ? engine::Instantiate(*original, *dynamicParent_)
                                                             : engine::Instantiate(*original);
        created_.emplace_back(copy);
    }
}

void EnvironmentManager::SetDynamicActive(bool active) {
    // Tagged copies that were placed at the root are not reached from here; without a parent the
    // call does nothing.
    if (dynamicParent_) {
        dynamicParent_->gameObject().SetActive(active);
    }
}

}  // namespace zephrin
