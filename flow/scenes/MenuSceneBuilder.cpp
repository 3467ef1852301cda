#include "flow/scenes/GameScenes.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "race/globalmap/GlobalMapContainer.h"

namespace zephrin {

void GameScenes::BuildMenuScene(engine::Scene&) {
    // The map stays hidden until the menu opens it; start-up finds it among the inactive objects.
    engine::GameObject& map = engine::GameObject::Create("GlobalMap");
    map.AddComponent<GlobalMapContainer>();
    map.SetActive(false);

    engine::GameObject& backdrop = engine::GameObject::Create("MenuBackdrop");
    engine::GameObject::Create("Garage", backdrop.transform());
    engine::GameObject::Create("Skyline", backdrop.transform())
        .transform()
        .SetLocalPosition(engine::Vector3(0, 0, 400));
}

}  // namespace zephrin
