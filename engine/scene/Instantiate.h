#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/GameObject.h"

#include <optional>

namespace engine {

class Transform;

/// Where the copy goes: under `parent` (or at the root of the active scene), at the original's local
/// pose unless a world pose is given.
struct InstantiatePlacement {
    Transform* parent = nullptr;
    std::optional<Vector3> position;
    std::optional<Quaternion> rotation;
    bool worldPositionStays = false;
};

/// Copies `original` with its children and components. Ref fields of the copied components that point
/// inside the original hierarchy point to the matching objects of the copy; others stay as they are.
/// The copy's Awake and OnEnable calls run before this returns. Components whose class is not
/// copy-constructible are left out (logged). The root copy is named "<name>(Clone)".
GameObject& Instantiate(const GameObject& original, const InstantiatePlacement& placement = {});
GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation);
GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation, Transform& parent);
GameObject& Instantiate(const GameObject& original, Transform& parent, bool worldPositionStays = false);

/// Copies the object of `original` and returns the copy's matching component.
Component& InstantiateComponent(const Component& original, const InstantiatePlacement& placement);

template <class T>
requires std::is_base_of_v<Component, T> T& Instantiate(const T& original,
                                                        const InstantiatePlacement& placement = {}) {
    return static_cast<T&>(InstantiateComponent(original, placement));
}
template <class T>
requires std::is_base_of_v<Component, T> T& Instantiate(const T& original, Vector3 position,
                                                        Quaternion rotation) {
    return Instantiate(original, InstantiatePlacement{nullptr, position, rotation, false});
}
template <class T>
requires std::is_base_of_v<Component, T> T& Instantiate(const T& original, Transform& parent,
                                                        bool worldPositionStays = false) {
    return Instantiate(original,
                       InstantiatePlacement{&parent, std::nullopt, std::nullopt, worldPositionStays});
}

}  // namespace engine
