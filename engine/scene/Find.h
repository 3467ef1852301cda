#pragma once

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

#include <vector>

namespace engine {

/// The first component of type T on an object of the loaded scenes (templates excluded), in creation
/// order; inactive objects count only when asked.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    for (const auto& object : World::Current().objects()) {
        if (!object || object->destroyPending() || object->isTemplate()) {
            continue;
        }
        if (!includeInactive && !object->activeInHierarchy()) {
            continue;
        }
        if (T* found = object->template GetComponent<T>()) {
            return found;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> found;
    for (const auto& object : World::Current().objects()) {
        if (!object || object->destroyPending() || object->isTemplate()) {
            continue;
        }
        if (includeInactive || object->activeInHierarchy()) {
            for (T* typed : object->template GetComponents<T>()) {
                found.push_back(typed);
            }
        }
    }
    return found;
}

}  // namespace engine
