#pragma once

#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"
#include "engine/tasks/Task.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Collision;
class Collider;
class GameObject;
class Transform;
class Component;

namespace detail {
enum PhaseBits : uint8_t { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4, kStart = 8 };
using CloneFn = std::unique_ptr<Component> (*)(const Component&);
struct ComponentTraits {
    uint8_t phases = 0;
    CloneFn clone = nullptr;
};
template <class T>
ComponentTraits TraitsOf();
}  // namespace detail

/// A behaviour attached to a GameObject. Override the life-cycle calls you need; the engine calls
/// FixedUpdate/Update/LateUpdate only on classes that override them, so others cost nothing per frame.
/// Life cycle: Awake once (when its object is first active), OnEnable/OnDisable whenever it becomes
/// enabled-and-active or stops being so (at once, even inside another callback), Start once before
/// its first FixedUpdate or Update, OnDestroy when destroyed (after OnDisable).
/// A component is copyable by Instantiate when its class is copy-constructible; Ref members copied
/// that way point into the copy when their target is inside the copied hierarchy.
class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& name() const;
    bool CompareTag(std::string_view tag) const;

    bool enabled() const { return enabled_; }
    /// Calls OnEnable/OnDisable at once when this changes whether the component is live.
    void SetEnabled(bool enabled);
    /// Enabled, on an active object, and OnEnable has run.
    bool isActiveAndEnabled() const { return live_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    /// Runs the task at once up to its first wait. A task of an inactive object is refused (logged);
    /// tasks stop when this component is destroyed or its object deactivated.
    TaskHandle StartTask(Task task, std::string name = {});
    void StopTask(TaskHandle handle);
    /// Stops every task of this component started under that name.
    void StopTask(std::string_view name);
    void StopAllTasks();

    /// Calls `call` after `delaySec` seconds of scaled time, in the Update phase.
    void Invoke(std::string name, float delaySec, std::function<void()> call);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;

protected:
    Component();
    /// Copies the settings (enabled) of a component for Instantiate, never its identity or state.
    Component(const Component& original);
    Component& operator=(const Component&) = delete;

private:
    friend class GameObject;
    friend class World;
    friend class Instantiator;

    /// Brings OnEnable/OnDisable (and the first Awake) in line with the object's state.
    void Refresh();
    void CallAwake();
    void SetLive(bool live);

    GameObject* gameObject_ = nullptr;
    detail::ComponentTraits traits_;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;
    bool started_ = false;
    bool destroying_ = false;
    bool registered_ = false;
    bool startQueued_ = false;
    int64_t sequence_ = 0;
};

namespace detail {
// A class overrides a call when &T::Call no longer names the base's function (a private or
// overloaded override makes the expression ill-formed, which also counts as overriding).
template <class T>
constexpr bool kOverridesFixedUpdate = !requires {
    requires std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
};
template <class T>
constexpr bool kOverridesUpdate = !requires {
    requires std::is_same_v<decltype(&T::Update), void (Component::*)()>;
};
template <class T>
constexpr bool kOverridesLateUpdate = !requires {
    requires std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
};
template <class T>
constexpr bool kOverridesStart = !requires {
    requires std::is_same_v<decltype(&T::Start), void (Component::*)()>;
};

template <class T>
std::unique_ptr<Component> CloneAs(const Component& original) {
    return std::make_unique<T>(static_cast<const T&>(original));
}

template <class T>
ComponentTraits TraitsOf() {
    ComponentTraits traits;
    traits.phases = static_cast<uint8_t>(
        (kOverridesFixedUpdate<T> ? kFixedUpdate : 0) | (kOverridesUpdate<T> ? kUpdate : 0) |
        (kOverridesLateUpdate<T> ? kLateUpdate : 0) | (kOverridesStart<T> ? kStart : 0));
    if constexpr (std::is_copy_constructible_v<T>) {
        traits.clone = &CloneAs<T>;
    }
    return traits;
}
}  // namespace detail

}  // namespace engine

#include "engine/scene/GameObject.h"
