// Object pools, engine layer: TemplatePool is a named pool of scene objects copied from templates.
// Spawn places and activates an idle copy of a template (making one when none waits), Despawn
// deactivates a copy and keeps it for the next Spawn, and the spawned copies of each template form
// its active set, which can be listed. Copies destroyed from outside simply drop out of the pool.
#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {

class Transform;

/// Scene objects made from templates and reused, one idle list and one active set per template.
class TemplatePool {
public:
    explicit TemplatePool(std::string name) : name_(std::move(name)) {}
    TemplatePool(const TemplatePool&) = delete;
    TemplatePool& operator=(const TemplatePool&) = delete;

    const std::string& name() const { return name_; }

    /// Makes inactive copies of the template until `count` wait idle.
    void Prewarm(const GameObject& templateObject, int count);
    /// An idle copy of the template (or a new one) at the pose, under `parent` when given, active.
    GameObject& Spawn(const GameObject& templateObject, Vector3 position, Quaternion rotation,
                      Transform* parent = nullptr);
    /// Deactivates a spawned copy and keeps it idle; false (logged) when this pool did not spawn it
    /// or it was despawned already.
    bool Despawn(GameObject& instance);
    bool IsSpawned(const GameObject& instance) const;
    /// The live spawned copies of the template, oldest spawn first.
    std::vector<GameObject*> Spawned(const GameObject& templateObject) const;
    std::size_t SpawnedCount(const GameObject& templateObject) const { return Spawned(templateObject).size(); }
    std::size_t IdleCount(const GameObject& templateObject) const;
    /// Despawns every spawned copy of every template.
    void DespawnAll();
    /// Destroys every copy, spawned or idle, and forgets the templates.
    void DestroyAll();

private:
    struct Entry {
        std::vector<Ref<GameObject>> idle;
        std::vector<Ref<GameObject>> spawned;
    };

    Entry* EntryOf(const GameObject& instance);
    GameObject& MakeCopy(const GameObject& templateObject, Vector3 position, Quaternion rotation);

    std::string name_;
    /// By the template's instance id.
    std::map<int32_t, Entry> entries_;
    /// Instance id of a copy -> instance id of its template.
    std::map<int32_t, int32_t> templateOf_;
};

}  // namespace engine
