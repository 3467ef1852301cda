/*
 * Creates game objects and drives their components through the fixed, normal and late update. A
 * waking component waits in a registration list and, separately, in a start queue. Each phase
 * first merges the registrations, and the fixed and normal ones also run the queued starts, before
 * walking a list sorted by creation sequence. Callbacks may create or destroy things meanwhile, so
 * those loops go by index and destroyed entries turn null in place.
 */
#include "engine/scene/World.h"

#include "engine/log/Format.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/tasks/CallGuard.h"
#include "engine/tasks/DelayedCalls.h"
#include "engine/tasks/TaskScheduler.h"

#include <algorithm>

namespace engine {

World& World::Current() {
    static World world;
    return world;
}

void World::NoteMoved(Transform& transform) {
    if (transform.movedSlot_ < 0) {
        transform.movedSlot_ = static_cast<int32_t>(moved_.size());
        moved_.push_back(&transform);
    }
}

// The slots go back to -1 before the swap, so a transform written again after the take is listed
// anew. The swap also hands the caller's old buffer to the next list, which saves an allocation.
void World::TakeMovedTransforms(std::vector<Transform*>& into) {
    into.clear();
    for (Transform* transform : moved_) {
        transform->movedSlot_ = -1;
    }
    into.swap(moved_);
}

// Fills the gap with the last entry, so removal takes constant time but does not keep the order:
// forgetting A in [A, B, C] gives [C, B], with C now in slot 0.
void World::ForgetMoved(Transform& transform) {
    if (transform.movedSlot_ < 0) {
        return;
    }
    Transform* last = moved_.back();
    moved_[static_cast<std::size_t>(transform.movedSlot_)] = last;
    last->movedSlot_ = transform.movedSlot_;
    moved_.pop_back();
    // Has to come last: when the transform is itself the last entry, the line that renumbers
    // `last` has just written its old slot back.
    transform.movedSlot_ = -1;
}

void World::Reset() {
    TaskScheduler::Instance().Clear();
    DelayedCalls::Instance().Clear();
    // Marked before anything is freed, so a destroy request that reaches one of these objects
    // during the teardown returns at once.
    for (auto& object : objects_) {
        if (object) {
            object->destroying_ = true;
        }
    }
    fixedUpdate_.clear();
    update_.clear();
    lateUpdate_.clear();
    registrations_.clear();
    pendingStarts_.clear();
    destroyQueue_.clear();
    builds_.clear();
    for (Transform* transform : moved_) {
        transform->movedSlot_ = -1;
    }
    moved_.clear();
    // The objects are moved out first, so whatever runs in their destructors finds an empty world
    // instead of a half-destroyed list.
    std::vector<std::unique_ptr<GameObject>> doomed = std::move(objects_);
    objects_.clear();
    doomed.clear();
    nextComponentSequence_ = 1;
    nextInstanceId_ = 1;
    // The versions are advanced, not set back to a starting value: a number remembered from before
    // the reset must not match again.
    NoteHierarchyChanged();
    NoteTagWritten();
    absentTags_.clear();
    needsCompaction_ = false;
}

GameObject& World::CreateObject(std::string name, const GameObject* original, bool asTemplate) {
    std::unique_ptr<GameObject> object(new GameObject(std::move(name), original));
    GameObject& created = *object;
    created.template_ = asTemplate;
    created.sceneHandle_ = asTemplate ? 0 : SceneManager::HandleForNewObjects();
    // The index of the entry about to be pushed. ReleaseObject finds the owning pointer through
    // it, and Compact renumbers it when entries shift.
    created.worldIndex_ = objects_.size();
    objects_.push_back(std::move(object));
    NoteTagWritten();
    // The object joins the innermost open build. The flag must be set before RefreshHierarchy
    // below, or the object could wake before its builder is done.
    if (!builds_.empty() && !asTemplate) {
        created.building_ = true;
        builds_.back().emplace_back(&created);
    }
    created.RefreshHierarchy();
    return created;
}

// An entry counts only while its stamp equals the current version. A tag noted absent at version 7
// is unknown again once any tag write makes it 8, so stale entries need no removal.
bool World::KnownAbsentTag(std::string_view tag) const {
    const auto found = absentTags_.find(tag);
    return found != absentTags_.end() && found->second == tagVersion_;
}

void World::NoteAbsentTag(std::string_view tag) {
    const auto found = absentTags_.find(tag);
    if (found != absentTags_.end()) {
        found->second = tagVersion_;
    } else {
        absentTags_.emplace(std::string(tag), tagVersion_);
    }
}

// Builds nest as a stack, and every call needs a matching EndBuild, which takes the top list
// without checking that there is one.
void World::BeginBuild() {
    builds_.emplace_back();
}

void World::EndBuild() {
    std::vector<Ref<GameObject>> built = std::move(builds_.back());
    builds_.pop_back();
    // Roots of the build: objects whose parent was not built with them.
    std::vector<Ref<GameObject>> roots;
    // Roots are picked while the flags are still set, because the test reads them. In a nested
    // build, an object placed under one that an outer build is still setting up is no root here
    // and is left to the outer build.
    for (const Ref<GameObject>& object : built) {
        const Transform* parent = object ? object->transform().parent() : nullptr;
        if (object && (!parent || !parent->gameObject().building_)) {
            roots.push_back(object);
        }
    }
    for (const Ref<GameObject>& object : built) {
        if (object) {
            object->building_ = false;
        }
    }
    for (const Ref<GameObject>& root : roots) {
        // Refreshing one root can run callbacks that destroy another, so each reference is checked
        // again.
        if (root) {
            root->RefreshHierarchy();
        }
    }
}

void World::Register(Component& component) {
    if (component.registered_) {
        return;
    }
    component.registered_ = true;
    if (component.traits_.phases & (detail::kFixedUpdate | detail::kUpdate | detail::kLateUpdate)) {
        registrations_.push_back(&component);
    }
}

void World::QueueStart(Component& component) {
    if (!component.started_ && !component.startQueued_) {
        component.startQueued_ = true;
        pendingStarts_.push_back(&component);
    }
}

void World::MergeRegistrations() {
    // Registered components join the lists between phases, never while one is iterated.
    auto insert = [](PhaseList& list, Component* component) {
        const PhaseEntry entry{component->sequence_, component};
        // Inserting by sequence keeps creation order however late a component wakes: 7 joins 2, 5,
        // 9 between 5 and 9. Unregister's binary search relies on this order.
        auto at = std::upper_bound(
            list.begin(), list.end(), entry,
            [](const PhaseEntry& a, const PhaseEntry& b) { return a.sequence < b.sequence; });
        list.insert(at, entry);
    };
    for (Component* component : registrations_) {
        if (!component) {
            continue;
        }
        const uint8_t phases = component->traits_.phases;
        if (phases & detail::kFixedUpdate) {
            insert(fixedUpdate_, component);
        }
        if (phases & detail::kUpdate) {
            insert(update_, component);
        }
        if (phases & detail::kLateUpdate) {
            insert(lateUpdate_, component);
        }
    }
    registrations_.clear();
}

void World::RunStarts() {
    // Components woken by a Start get theirs in the same pass.
    for (std::size_t i = 0; i < pendingStarts_.size(); ++i) {
        Component* component = pendingStarts_[i];
        if (!component) {
            continue;
        }
        // Cleared even if the component is not live now, so that it can be queued again later
        // instead of losing its Start.
        component->startQueued_ = false;
        pendingStarts_[i] = nullptr;
        if (component->live_ && !component->started_) {
            // Set before the call, so that QueueStart ignores the component while its own Start is
            // running.
            component->started_ = true;
            CallGuard::RunDescribed([component] { component->Start(); },
                                    [component] { return Format("Start on '{0}'", component->name()); });
        }
    }
    pendingStarts_.clear();
}

void World::RunPhase(PhaseList& list, void (Component::*call)(), const char* callName) {
    // Components added during the phase wait for the next one.
    const std::size_t count = list.size();
    // The entry is read at its turn, as an earlier call may have nulled it. The fixed count relies
    // on the list not shrinking, so Compact must not run during a phase.
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = list[i].component;
        if (component && component->live_ && component->started_) {
            CallGuard::RunDescribed(
                [component, call] { (component->*call)(); },
                [component, callName] { return Format("{0} on '{1}'", callName, component->name()); });
        }
    }
}

void World::RunFixedUpdate() {
    MergeRegistrations();
    RunStarts();
    RunPhase(fixedUpdate_, &Component::FixedUpdate, "FixedUpdate");
}

void World::RunUpdate() {
    MergeRegistrations();
    RunStarts();
    RunPhase(update_, &Component::Update, "Update");
}

// Runs no starts: a component that woke during the update is merged here but skipped by RunPhase
// until a later pass has started it.
void World::RunLateUpdate() {
    MergeRegistrations();
    RunPhase(lateUpdate_, &Component::LateUpdate, "LateUpdate");
}

void World::ForEachLiveComponent(const std::function<void(Component&)>& call) {
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        GameObject* object = objects_[i].get();
        if (!object || !object->activeInHierarchy()) {
            continue;
        }
        // The call may destroy the object that owns the component, so the reference is tested
        // before its component list is touched again.
        const Ref<GameObject> alive(object);
        for (std::size_t c = 0; alive && c < object->components_.size(); ++c) {
            if (object->components_[c]->live_) {
                call(*object->components_[c]);
            }
        }
    }
}

}  // namespace engine
