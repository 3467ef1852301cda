#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {

class Scene;
class Transform;

/// Editor and save hints; the headless engine only stores them.
enum class HideFlags : uint32_t {
    None = 0,
    HideInHierarchy = 1,
    HideInInspector = 2,
    DontSaveInEditor = 4,
    NotEditable = 8,
    DontSaveInBuild = 16,
    DontUnloadUnusedAsset = 32,
    DontSave = 52,
    HideAndDontSave = 61,
};

/// A scene object: a name, tag, layer, active flag, a Transform (always its first component) and
/// components. Owned by the engine's world; hold it as Ref<GameObject> or GameObject& within a call.
class GameObject final : public Object {
public:
    /// A new active object at the root of the scene being built or else the active scene.
    static GameObject& Create(std::string name = "GameObject");
    static GameObject& Create(std::string name, Transform& parent);
    /// A template for Instantiate: never active, not in any scene, not found by lookups.
    static GameObject& CreateTemplate(std::string name);

    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag);
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    /// Physics and rendering layer, 0..31.
    int layer() const { return layer_; }
    void SetLayer(int layer);
    HideFlags hideFlags() const { return hideFlags_; }
    void SetHideFlags(HideFlags flags) { hideFlags_ = flags; }

    bool activeSelf() const { return activeSelf_; }
    /// Active itself and every parent (and not a template).
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Calls Awake/OnEnable or OnDisable at once on the components this wakes or puts to sleep.
    void SetActive(bool active);
    /// Part of a template hierarchy.
    bool isTemplate() const;
    /// Destroy was called; it happens at the end of the frame.
    bool destroyPending() const { return destroyPending_; }

    Transform& transform() const { return *transform_; }
    /// The loaded scene of the root object, or nullptr (templates, objects of an unloaded scene).
    Scene* scene() const;

    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    /// On this object or below it, depth first in child order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    /// On this object or above it.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

    std::size_t componentCount() const { return components_.size(); }
    Component& GetComponentAt(std::size_t index) const { return *components_[index]; }

    /// Visits this object and its descendants depth first (skipping inactive ones unless asked)
    /// until `visit` returns false.
    bool ForEachInHierarchy(bool includeInactive, const std::function<bool(GameObject&)>& visit) const;
    /// Walks this object and its parents until `visit` returns false.
    void ForEachInParents(bool includeInactive, const std::function<bool(GameObject&)>& visit) const;

    /// The first active object of the loaded scenes with that name.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

private:
    friend class World;
    friend class Transform;
    friend class Instantiator;
    friend class SceneManager;

    GameObject(std::string name, const GameObject* original);
    Component& Attach(std::unique_ptr<Component> component, detail::ComponentTraits traits);
    /// Recomputes activeInHierarchy below this object and refreshes each component's life cycle.
    void RefreshHierarchy();
    void UpdateActiveFlags();
    void RefreshComponents();
    bool ComputeActive() const;

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    HideFlags hideFlags_ = HideFlags::None;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool template_ = false;
    bool building_ = false;
    bool destroyPending_ = false;
    bool destroying_ = false;
    int sceneHandle_ = 0;
    std::size_t worldIndex_ = 0;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component class");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& added = *component;
    Attach(std::move(component), detail::TraitsOf<T>());
    return added;
}

namespace detail {

/// The component as a T, or null. A final class can only be the component's own class, so the exact
/// type is compared: the dynamic cast's answer, at the cost of a name comparison instead of a walk
/// of the class hierarchy (lookups run many times a step).
template <class T>
T* ComponentAs(Component* component) {
    if constexpr (std::is_final_v<T> && std::is_base_of_v<Component, T>) {
        return component != nullptr && typeid(*component) == typeid(T) ? static_cast<T*>(component) : nullptr;
    } else {
        return dynamic_cast<T*>(component);
    }
}

}  // namespace detail

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& component : components_) {
        if (auto* found = detail::ComponentAs<T>(component.get()); found && !component->destroying_) {
            return found;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> found;
    for (const auto& component : components_) {
        if (auto* typed = detail::ComponentAs<T>(component.get()); typed && !component->destroying_) {
            found.push_back(typed);
        }
    }
    return found;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    ForEachInHierarchy(includeInactive, [&found](GameObject& object) {
        found = object.GetComponent<T>();
        return found == nullptr;
    });
    return found;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> found;
    ForEachInHierarchy(includeInactive, [&found](GameObject& object) {
        for (T* typed : object.GetComponents<T>()) {
            found.push_back(typed);
        }
        return true;
    });
    return found;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    T* found = nullptr;
    ForEachInParents(includeInactive, [&found](GameObject& object) {
        found = object.GetComponent<T>();
        return found == nullptr;
    });
    return found;
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return gameObject_->GetComponents<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return gameObject_->GetComponentInParent<T>(includeInactive);
}

/// Keeps the object (its root) loaded when its scene unloads.
void DontDestroyOnLoad(GameObject& object);

}  // namespace engine
