/*
 * Keeps the list of loaded scenes, the builders that can fill new ones and the listeners told
 * about each load, all in one SceneState reached through State(). A scene holds no objects itself:
 * objects carry a scene handle, and GetRootGameObjects filters the world's list by it. Loading
 * pushes the new handle on the building stack, runs the builder inside BeginBuild and EndBuild,
 * then notifies listeners. Unloading queues the roots for destruction and drops the scene entry at
 * once.
 */
#include "engine/scene/Scene.h"

#include "engine/log/Format.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/tasks/CallGuard.h"

#include <algorithm>

namespace engine {
namespace {

struct SceneState {
    std::map<std::string, SceneManager::Builder, std::less<>> builders;
    std::vector<std::unique_ptr<Scene>> loaded;
    // Kept apart from loaded, so it is not counted, found by name or unloaded; FindByHandle checks
    // for its handle separately.
    Scene persistent{"DontDestroyOnLoad", SceneManager::kPersistentHandle};
    std::vector<std::pair<int, SceneManager::LoadedListener>> listeners;
    // A stack, because a builder may load another scene; the innermost one receives new objects.
    std::vector<int> building;
    // Matches the handle of "Untitled" below, which is why nextHandle starts at 2.
    int activeHandle = 1;
    int nextHandle = 2;
    int nextListener = 1;

    SceneState() { loaded.push_back(std::make_unique<Scene>("Untitled", 1)); }
};

SceneState& State() {
    static SceneState state;
    return state;
}

// The iterator is good only until loaded grows or shrinks.
std::vector<std::unique_ptr<Scene>>::iterator FindLoaded(std::string_view name) {
    auto& loaded = State().loaded;
    return std::find_if(loaded.begin(), loaded.end(), [name](const auto& s) { return s->name() == name; });
}

void NotifyLoaded(Scene& scene) {
    // Iterates over a copy, so a listener may add or remove listeners while it runs. One added now
    // waits for the next load, and one removed now may still be called this time.
    const auto listeners = State().listeners;
    for (const auto& entry : listeners) {
        CallGuard::Run("SceneManager scene-loaded listener", [&] { entry.second(scene); });
    }
}

}  // namespace

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& object : World::Current().objects()) {
        // Entries in the world's list can be null, hence the first test.
        if (object && !object->transform().parent() && !object->destroyPending() && object->scene() == this) {
            roots.push_back(object.get());
        }
    }
    return roots;
}

void SceneManager::RegisterSceneBuilder(std::string name, Builder builder) {
    State().builders[std::move(name)] = std::move(builder);
}

bool SceneManager::LoadSceneAdditive(std::string_view name) {
    SceneState& state = State();
    auto builder = state.builders.find(name);
    if (builder == state.builders.end()) {
        Log::Error(Format("SceneManager.LoadSceneAdditive: no scene named '{0}'", name));
        return false;
    }
    if (FindLoaded(name) != state.loaded.end()) {
        Log::Error(Format("SceneManager.LoadSceneAdditive: scene '{0}' is already loaded", name));
        return false;
    }
    state.loaded.push_back(std::make_unique<Scene>(std::string(name), state.nextHandle++));
    Scene& scene = *state.loaded.back();
    // Copied so that a builder which registers its own name again does not replace the function
    // being run. The scene reference survives nested loads because the vector holds pointers, not
    // scenes.
    const Builder build = builder->second;
    state.building.push_back(scene.handle());
    World::Current().BeginBuild();
    CallGuard::Run(Format("SceneManager building '{0}'", name), [&] { build(scene); });
    State().building.pop_back();
    // Ends the build before listeners run, so they meet objects that are already awake.
    World::Current().EndBuild();
    NotifyLoaded(scene);
    return true;
}

bool SceneManager::UnloadScene(std::string_view name) {
    SceneState& state = State();
    auto it = FindLoaded(name);
    if (it == state.loaded.end()) {
        Log::Error(Format("SceneManager.UnloadScene: scene '{0}' is not loaded", name));
        return false;
    }
    // At least one scene has to remain, as the active handle must name a loaded one.
    if (state.loaded.size() == 1) {
        Log::Error(Format("SceneManager.UnloadScene: '{0}' is the last loaded scene", name));
        return false;
    }
    // The roots are gathered while the scene still exists, since the filter compares each object's
    // scene with it.
    for (GameObject* root : (*it)->GetRootGameObjects()) {
        Destroy(*root);
    }
    const int handle = (*it)->handle();
    state.loaded.erase(it);
    // With handles 1 and 2 loaded and 2 active, unloading 2 makes 1 active; unloading 1 leaves 2
    // active.
    if (state.activeHandle == handle) {
        state.activeHandle = state.loaded.front()->handle();
    }
    return true;
}

Scene* SceneManager::GetSceneByName(std::string_view name) {
    auto it = FindLoaded(name);
    return it == State().loaded.end() ? nullptr : it->get();
}

Scene& SceneManager::GetActiveScene() {
    // Not null because activeHandle is only ever set from a loaded scene and UnloadScene moves it
    // on when that scene goes.
    return *FindByHandle(State().activeHandle);
}

bool SceneManager::SetActiveScene(std::string_view name) {
    Scene* scene = GetSceneByName(name);
    if (!scene) {
        Log::Error(Format("SceneManager.SetActiveScene: scene '{0}' is not loaded", name));
        return false;
    }
    State().activeHandle = scene->handle();
    return true;
}

std::size_t SceneManager::sceneCount() {
    return State().loaded.size();
}
Scene& SceneManager::GetSceneAt(std::size_t index) {
    // An index past the end throws std::out_of_range.
    return *State().loaded.at(index);
}
Scene& SceneManager::persistentScene() {
    return State().persistent;
}

int SceneManager::AddSceneLoadedListener(LoadedListener listener) {
    SceneState& state = State();
    state.listeners.emplace_back(state.nextListener, std::move(listener));
    return state.nextListener++;
}

void SceneManager::RemoveSceneLoadedListener(int id) {
    std::erase_if(State().listeners, [id](const auto& entry) { return entry.first == id; });
}

Scene* SceneManager::FindByHandle(int handle) {
    SceneState& state = State();
    if (handle == kPersistentHandle) {
        return &state.persistent;
    }
    for (const auto& scene : state.loaded) {
        if (scene->handle() == handle) {
            return scene.get();
        }
    }
    return nullptr;
}

int SceneManager::HandleForNewObjects() {
    const SceneState& state = State();
    return state.building.empty() ? state.activeHandle : state.building.back();
}

void SceneManager::MoveToPersistent(GameObject& root) {
    // Only this object's handle changes; descendants follow because an object's scene is that of
    // its root.
    root.sceneHandle_ = kPersistentHandle;
}

void SceneManager::Reset() {
    SceneState& state = State();
    // Handles and listener ids start over as well, so values kept from before may match new scenes
    // or listeners.
    state = SceneState{};
}

}  // namespace engine
