/*
 * Gives the scene manager one builder function for each scene name, so that loading by name can
 * find its builder.
 */
#include "flow/scenes/GameScenes.h"

#include "engine/scene/Scene.h"

#include <string>

namespace zephrin {

void GameScenes::Register() {
    engine::SceneManager::RegisterSceneBuilder(std::string(kStartScene), &BuildStartScene);
    engine::SceneManager::RegisterSceneBuilder(std::string(kMenuScene), &BuildMenuScene);
    engine::SceneManager::RegisterSceneBuilder(std::string(kRaceScene), &BuildRaceScene);
}

}  // namespace zephrin
