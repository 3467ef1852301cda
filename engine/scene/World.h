#pragma once

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Owns every game object (in creation order) and runs the per-frame phases of the components.
/// Phase lists hold only the components whose class overrides that call, in creation order; a
/// component joins them on its first Awake, so templates and never-activated objects cost nothing.
class World {
public:
    static World& Current();

    /// Destroys everything without life-cycle calls and starts over (instance ids included).
    void Reset();

    GameObject& CreateObject(std::string name, const GameObject* original, bool asTemplate);
    /// Every object alive, in creation order (entries may be null during a frame).
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    /// Calls `call` on every live component of every active object, in creation order.
    void ForEachLiveComponent(const std::function<void(Component&)>& call);

    void Destroy(Object& object);
    void DestroyImmediate(Object& object);
    /// Runs the destroys requested during the frame (and those they request in turn).
    void FlushDestroyed();

    /// Objects created while a build runs wake only when it ends, after the builder has set them up.
    void BeginBuild();
    void EndBuild();

    /// Transforms whose local pose or parent was written since the last take, each listed once.
    /// The physics takes them before a step or query and re-syncs only what sits at or below them.
    void NoteMoved(Transform& transform);
    /// Hands the list over (into `into`, emptied first) and starts a new one.
    void TakeMovedTransforms(std::vector<Transform*>& into);
    /// Whether any transform was written since the last take.
    bool AnyMoved() const { return !moved_.empty(); }
    /// Changes at every parent-child link made or cut: whoever walks a subtree can keep what it found
    /// while this stays the same.
    uint64_t hierarchyVersion() const { return hierarchyVersion_; }
    void NoteHierarchyChanged() { ++hierarchyVersion_; }

    /// Tags: whether no object at all (active or not) has carried `tag` since the last search found
    /// none, so that a search for a tag nobody wears need not scan every object again.
    bool KnownAbsentTag(std::string_view tag) const;
    void NoteAbsentTag(std::string_view tag);
    /// Every tag write and every new object (which wears "Untagged") ends what is known absent.
    void NoteTagWritten() { ++tagVersion_; }

    int64_t NextComponentSequence() { return nextComponentSequence_++; }
    int32_t NextInstanceId() { return nextInstanceId_++; }

private:
    friend class Component;
    friend class GameObject;

    struct PhaseEntry {
        int64_t sequence;
        Component* component;
    };
    using PhaseList = std::vector<PhaseEntry>;

    /// Called on a component's first Awake.
    void Register(Component& component);
    void QueueStart(Component& component);
    void MergeRegistrations();
    void RunStarts();
    void RunPhase(PhaseList& list, void (Component::*call)(), const char* callName);
    void Unregister(Component& component);
    void DestroyObjectNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void ReleaseComponent(Component& component);
    void ReleaseObject(GameObject& object);
    void Compact();
    void ForgetMoved(Transform& transform);

    // Declared before the objects, so that it outlives them.
    std::vector<Transform*> moved_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    PhaseList fixedUpdate_;
    PhaseList update_;
    PhaseList lateUpdate_;
    std::vector<Component*> registrations_;
    std::vector<Component*> pendingStarts_;
    std::vector<Ref<Object>> destroyQueue_;
    std::vector<std::vector<Ref<GameObject>>> builds_;
    int64_t nextComponentSequence_ = 1;
    int32_t nextInstanceId_ = 1;
    uint64_t hierarchyVersion_ = 0;
    uint64_t tagVersion_ = 0;
    std::map<std::string, uint64_t, std::less<>> absentTags_;  // tag -> tagVersion_ when none wore it
    bool needsCompaction_ = false;
};

}  // namespace engine
