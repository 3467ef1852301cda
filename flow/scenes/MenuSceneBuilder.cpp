/*
 * Sets up the menu's objects: the global map from its layout, or only the map's root and container
 * when no layout loads, then a backdrop with a garage and a skyline child placed 400 units along
 * z.
 */
#include "flow/scenes/GameScenes.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "flow/scenes/GlobalMapLayout.h"
#include "flow/scenes/GlobalMapSceneBuilder.h"

namespace zephrin {

void GameScenes::BuildMenuScene(engine::Scene&) {
    const std::optional<GlobalMapLayout> layout = GlobalMapLayout::Load();
    GlobalMapSceneBuilder::Build(layout ? &*layout : nullptr);

    engine::GameObject& backdrop = engine::GameObject::Create("MenuBackdrop");
    engine::GameObject::Create("Garage", backdrop.transform());
    engine::GameObject::Create("Skyline", backdrop.transform())
        .transform()
        .SetLocalPosition(engine::Vector3(0, 0, 400));
}

}  // namespace zephrin
