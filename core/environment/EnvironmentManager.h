#pragma once

#include "core/environment/IEnvironmentManager.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/tasks/Task.h"

#include <string_view>
#include <vector>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace zephrin {

/// Places the decorative scenery of the menu and the races from designer lists of templates and keeps
/// what it created, so that Clear can remove it. Setups add to what is there.
class EnvironmentManager : public engine::Component, public IEnvironmentManager {
public:
    /// Templates with this tag are created under the dynamic parent, the others at the scene root.
    static constexpr std::string_view kDynamicTag = "EnvironmentDynamic";

    struct Config {
        std::vector<engine::Ref<engine::GameObject>> templates;
    };

    Config menuConfig;
    /// One per race scenery.
    std::vector<Config> raceConfigs;

    /// Start-up task: keeps the dynamic parent, yields a frame, then makes room for the created list.
    /// Nothing else may be called before it has ended.
    engine::Task Initialize(engine::Transform& dynamicParent);

    void SetupMenu() override;
    void SetupRace(int configIndex) override;
    void Clear() override;
    void ShowDynamic() override;
    void HideDynamic() override;

    /// What was created and not yet cleared, in creation order (destroyed entries read empty).
    const std::vector<engine::Ref<engine::GameObject>>& created() const { return created_; }

private:
    void InstantiateConfig(const Config& config);
    void SetDynamicActive(bool active);

    std::vector<engine::Ref<engine::GameObject>> created_;
    engine::Ref<engine::Transform> dynamicParent_;
};

}  // namespace zephrin
