/*
 * Recycles scene objects per template through two lists of handles, idle and spawned. Spawn moves
 * a copy from idle to spawned, or instantiates one, and Despawn moves it back. Everything is keyed
 * by instance id: entries_ goes from template to its lists, and templateOf_ leads from a copy to
 * its template, which is how Despawn and IsSpawned find the right lists from the copy alone. The
 * handles do not keep objects alive, so a copy destroyed elsewhere is filtered out when the lists
 * are used.
 */
#include "engine/pool/TemplatePool.h"

#include "engine/log/Log.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"

#include <algorithm>

namespace engine {

namespace {

void DropDead(std::vector<Ref<GameObject>>& objects) {
    std::erase_if(objects, [](const Ref<GameObject>& object) { return !object; });
}

}  // namespace

GameObject& TemplatePool::MakeCopy(const GameObject& templateObject, Vector3 position, Quaternion rotation) {
    GameObject& copy = Instantiate(templateObject, position, rotation);
    templateOf_[copy.GetInstanceID()] = templateObject.GetInstanceID();
    return copy;
}

void TemplatePool::Prewarm(const GameObject& templateObject, int count) {
    // A std::map keeps references to its values valid while other keys are inserted, so this one
    // survives template entries added during the loop.
    Entry& entry = entries_[templateObject.GetInstanceID()];
    DropDead(entry.idle);
    // Only the shortfall is made: with 2 live idle copies and a count of 5, three are added; a
    // count of zero or less adds none.
    while (static_cast<int>(entry.idle.size()) < count) {
        GameObject& copy = MakeCopy(templateObject, Vector3::zero, Quaternion::identity);
        copy.SetActive(false);
        entry.idle.emplace_back(copy);
    }
}

GameObject& TemplatePool::Spawn(const GameObject& templateObject, Vector3 position, Quaternion rotation,
                                Transform* parent) {
    Entry& entry = entries_[templateObject.GetInstanceID()];
    // With dead handles gone, the handle taken from the back below must yield an object, so it can
    // be used without a null check.
    DropDead(entry.idle);
    GameObject* copy = nullptr;
    if (!entry.idle.empty()) {
        copy = entry.idle.back().Get();
        entry.idle.pop_back();
    } else {
        copy = &MakeCopy(templateObject, position, rotation);
    }
    if (parent != nullptr) {
        copy->transform().SetParent(parent, true);
    }
    // The pose is set after parenting, so it holds under the new parent, and before activation, so
    // a reused copy does not wake at its old place.
    copy->transform().SetPositionAndRotation(position, rotation);
    copy->SetActive(true);
    entry.spawned.emplace_back(*copy);
    return *copy;
}

TemplatePool::Entry* TemplatePool::EntryOf(const GameObject& instance) {
    auto owner = templateOf_.find(instance.GetInstanceID());
    if (owner == templateOf_.end()) {
        return nullptr;
    }
    auto entry = entries_.find(owner->second);
    return entry == entries_.end() ? nullptr : &entry->second;
}

bool TemplatePool::Despawn(GameObject& instance) {
    Entry* entry = EntryOf(instance);
    const Ref<GameObject> handle(instance);
    const auto spawned = entry == nullptr ? std::vector<Ref<GameObject>>::iterator{}
                                          : std::find(entry->spawned.begin(), entry->spawned.end(), handle);
    // The null test comes first and short-circuits, so the default-made iterator is not compared
    // when there is no entry.
    if (entry == nullptr || spawned == entry->spawned.end()) {
        Log::Error("TemplatePool.Despawn: " + instance.name() + " is not spawned by the pool " + name_);
        return false;
    }
    // Leaving the active set before deactivation means a nested Despawn of the same copy, made
    // while SetActive runs, is refused instead of queueing it idle twice.
    entry->spawned.erase(spawned);
    instance.SetActive(false);
    entry->idle.push_back(handle);
    return true;
}

bool TemplatePool::IsSpawned(const GameObject& instance) const {
    auto owner = templateOf_.find(instance.GetInstanceID());
    if (owner == templateOf_.end()) {
        return false;
    }
    // A copy is recorded in templateOf_ only after its template's entry exists, and DestroyAll
    // clears both maps, so the lookup succeeds.
    const Entry& entry = entries_.at(owner->second);
    const Ref<GameObject> handle(const_cast<GameObject&>(instance));
    return std::find(entry.spawned.begin(), entry.spawned.end(), handle) != entry.spawned.end();
}

std::vector<GameObject*> TemplatePool::Spawned(const GameObject& templateObject) const {
    std::vector<GameObject*> live;
    auto entry = entries_.find(templateObject.GetInstanceID());
    if (entry == entries_.end()) {
        return live;
    }
    for (const Ref<GameObject>& object : entry->second.spawned) {
        if (GameObject* alive = object.Get()) {
            live.push_back(alive);
        }
    }
    return live;
}

std::size_t TemplatePool::IdleCount(const GameObject& templateObject) const {
    auto entry = entries_.find(templateObject.GetInstanceID());
    if (entry == entries_.end()) {
        return 0;
    }
    // Being const, this cannot prune dead handles as Spawn does, so it counts around them.
    return static_cast<std::size_t>(std::count_if(entry->second.idle.begin(), entry->second.idle.end(),
                                                  [](const Ref<GameObject>& object) { return object.alive(); }));
}

void TemplatePool::DespawnAll() {
    for (auto& [id, entry] : entries_) {
        // Moved out so the loop walks a private list: spawning or despawning from code run by
        // SetActive cannot invalidate it.
        std::vector<Ref<GameObject>> spawned = std::move(entry.spawned);
        entry.spawned.clear();
        for (Ref<GameObject>& object : spawned) {
            if (GameObject* alive = object.Get()) {
                alive->SetActive(false);
                entry.idle.push_back(object);
            }
        }
    }
}

void TemplatePool::DestroyAll() {
    for (auto& [id, entry] : entries_) {
        for (auto* list : {&entry.spawned, &entry.idle}) {
            for (Ref<GameObject>& object : *list) {
                if (GameObject* alive = object.Get()) {
                    Destroy(*alive);
                }
            }
        }
    }
    entries_.clear();
    templateOf_.clear();
}

}  // namespace engine
