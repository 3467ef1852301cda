#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

/// A loaded scene: a name and the root objects created while it was built or moved into it.
class Scene {
public:
    Scene(std::string name, int handle) : name_(std::move(name)), handle_(handle) {}

    const std::string& name() const { return name_; }
    int handle() const { return handle_; }
    /// Its root objects in creation order (those already asked to be destroyed are left out).
    std::vector<GameObject*> GetRootGameObjects() const;

private:
    std::string name_;
    int handle_;
};

/// Scenes built by code. A builder creates the scene's objects and sets their values; they wake
/// (Awake, OnEnable) only after the builder returns, as if loaded from saved data. Loading is
/// immediate; unloading destroys the scene's objects at the end of the frame, except those kept
/// across loads (DontDestroyOnLoad), which live in their own scene.
class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;
    using LoadedListener = std::function<void(Scene&)>;
    static constexpr int kPersistentHandle = -1;

    static void RegisterSceneBuilder(std::string name, Builder builder);
    /// Builds and adds the scene; false (logged) for an unknown or already loaded name.
    static bool LoadSceneAdditive(std::string_view name);
    /// False (logged) when not loaded or the last loaded scene.
    static bool UnloadScene(std::string_view name);

    static Scene* GetSceneByName(std::string_view name);
    /// New objects go to the active scene (to the scene being built while a builder runs).
    static Scene& GetActiveScene();
    static bool SetActiveScene(std::string_view name);
    static std::size_t sceneCount();
    static Scene& GetSceneAt(std::size_t index);
    /// The scene that holds the objects kept across loads.
    static Scene& persistentScene();

    /// Called after each scene has loaded and its objects have woken; returns an id for removal.
    static int AddSceneLoadedListener(LoadedListener listener);
    static void RemoveSceneLoadedListener(int id);

    static Scene* FindByHandle(int handle);
    static int HandleForNewObjects();
    static void MoveToPersistent(GameObject& root);
    /// One empty scene "Untitled", active; no builders, no listeners.
    static void Reset();
};

}  // namespace engine
