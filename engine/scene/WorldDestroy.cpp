/*
 * Destroys objects and components, either at once or queued until the flush, which sends each
 * queued entry through the immediate path. An object's subtree is marked first, then disabled,
 * then told OnDestroy, and only then released from the bottom up. Releasing nulls the world's list
 * entries without erasing them, so indexes held by running loops stay good. Compact closes the
 * gaps at the end of a flush.
 */
#include "engine/log/Format.h"
#include "engine/log/Log.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/tasks/CallGuard.h"
#include "engine/tasks/DelayedCalls.h"
#include "engine/tasks/TaskScheduler.h"

#include <algorithm>

namespace engine {
namespace {
// Returns true when the request was refused. An object has to keep its transform for life:
// ReleaseObject dereferences it without a check.
bool RefuseTransform(Object& object, const char* operation) {
    auto* transform = dynamic_cast<Transform*>(&object);
    if (transform) {
        Log::Error(Format("{0}: a Transform cannot be destroyed; destroy the object '{1}' instead", operation,
                          transform->name()));
    }
    return transform != nullptr;
}
}  // namespace

void World::Destroy(Object& object) {
    if (RefuseTransform(object, "Destroy")) {
        return;
    }
    if (auto* gameObject = dynamic_cast<GameObject*>(&object)) {
        if (gameObject->destroyPending_) {
            return;
        }
        // One queue entry covers the whole subtree, so a later Destroy of a child below it finds
        // the mark and adds nothing.
        gameObject->ForEachInHierarchy(true, [](GameObject& o) { return o.destroyPending_ = true; });
    }
    destroyQueue_.emplace_back(&object);
}

void World::DestroyImmediate(Object& object) {
    if (RefuseTransform(object, "DestroyImmediate")) {
        return;
    }
    if (auto* gameObject = dynamic_cast<GameObject*>(&object)) {
        DestroyObjectNow(*gameObject);
    } else {
        // With transforms refused and game objects handled above, the cast relies on everything
        // else that derives from Object being a Component.
        DestroyComponentNow(static_cast<Component&>(object));
    }
}

void World::FlushDestroyed() {
    // Destroys requested by OnDisable/OnDestroy join the queue and run in this same pass.
    for (std::size_t i = 0; i < destroyQueue_.size(); ++i) {
        Object* object = destroyQueue_[i].Get();
        if (object) {
            DestroyImmediate(*object);
        }
    }
    destroyQueue_.clear();
    if (needsCompaction_) {
        Compact();
    }
}

void World::DestroyObjectNow(GameObject& top) {
    // Callbacks further down may ask to destroy this object or one below it again. The whole
    // subtree is marked before the first callback, so such a nested call ends here.
    if (top.destroying_) {
        return;
    }
    std::vector<Ref<GameObject>> subtree;
    top.ForEachInHierarchy(true, [&subtree](GameObject& object) {
        subtree.emplace_back(&object);
        object.destroying_ = true;
        object.destroyPending_ = true;
        return true;
    });
    // OnDisable of the whole subtree first (its tasks stop with it), then OnDestroy.
    top.RefreshHierarchy();
    for (const Ref<GameObject>& object : subtree) {
        // Both the reference and the size are tested each round, because an OnDestroy can remove
        // components or objects. Components that never woke get no OnDestroy.
        for (std::size_t i = 0; object && i < object->components_.size(); ++i) {
            Component* component = object->components_[i].get();
            if (component->awoken_ && !component->destroying_) {
                CallGuard::RunDescribed(
                    [component] { component->OnDestroy(); },
                    [component] { return Format("OnDestroy on '{0}'", component->name()); });
            }
            component->destroying_ = true;
        }
    }
    // Walks the list backwards: A, B, C collected from parent to grandchild are released as C, B,
    // A, so each one detaches from a parent that still exists.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        if (*it) {
            ReleaseObject(**it);
        }
    }
}

void World::DestroyComponentNow(Component& component) {
    if (component.destroying_) {
        return;
    }
    component.destroying_ = true;
    component.Refresh();
    if (component.awoken_) {
        CallGuard::RunDescribed([&component] { component.OnDestroy(); },
                                [&component] { return Format("OnDestroy on '{0}'", component.name()); });
    }
    ReleaseComponent(component);
    // Taken before the erase, which frees the component and with it the way to its owner.
    // ReleaseComponent has to run earlier too, while the pointers it clears are still valid.
    auto& owned = component.gameObject_->components_;
    std::erase_if(owned, [&component](const std::unique_ptr<Component>& c) { return c.get() == &component; });
}

// Drops what the world and the schedulers hold on the component, but does not free it; the owner's
// component list does that.
void World::ReleaseComponent(Component& component) {
    TaskScheduler::Instance().StopAll(&component);
    DelayedCalls::Instance().CancelAll(&component);
    Unregister(component);
    component.slot_->object = nullptr;
}

void World::ReleaseObject(GameObject& object) {
    Transform& transform = *object.transform_;
    // Children go first, so a parent still here is alive; anything a callback moved into the subtree
    // is cut loose rather than left dangling.
    if (transform.parent_) {
        transform.parent_->DetachChild(transform);
    }
    // Iterates over a copy, since detaching a child changes the list being walked.
    for (Transform* child : std::vector<Transform*>(transform.children_)) {
        if (!child->gameObject().destroying_) {
            transform.DetachChild(*child);
            child->gameObject().RefreshHierarchy();
        }
    }
    for (const auto& component : object.components_) {
        ReleaseComponent(*component);
    }
    // Comes after the detaching, which writes a parent and may therefore put this transform on the
    // moved list once more.
    ForgetMoved(transform);
    object.slot_->object = nullptr;
    // Leaves a null in the list and frees the object when this function returns. Nothing shifts,
    // so the other objects' indexes stay right until Compact.
    std::unique_ptr<GameObject> owned = std::move(objects_[object.worldIndex_]);
    needsCompaction_ = true;
}

void World::Unregister(Component& component) {
    auto clear = [&component](PhaseList& list) {
        auto at =
            std::lower_bound(list.begin(), list.end(), component.sequence_,
                             [](const PhaseEntry& e, int64_t sequence) { return e.sequence < sequence; });
        // The search yields the first entry not below the sequence, which may be another
        // component: looking for 7 in 2, 5, 9 lands on 9. A nulled entry keeps its sequence, so
        // the list stays sorted for later searches.
        if (at != list.end() && at->component == &component) {
            at->component = nullptr;
        }
    };
    if (component.registered_) {
        clear(fixedUpdate_);
        clear(update_);
        clear(lateUpdate_);
        // The component may have registered but not been merged yet, so it can still be waiting
        // here.
        std::replace(registrations_.begin(), registrations_.end(), &component,
                     static_cast<Component*>(nullptr));
    }
    if (component.startQueued_) {
        std::replace(pendingStarts_.begin(), pendingStarts_.end(), &component,
                     static_cast<Component*>(nullptr));
    }
    needsCompaction_ = true;
}

void World::Compact() {
    auto dead = [](const PhaseEntry& e) { return e.component == nullptr; };
    std::erase_if(fixedUpdate_, dead);
    std::erase_if(update_, dead);
    std::erase_if(lateUpdate_, dead);
    std::erase(registrations_, nullptr);
    std::erase(pendingStarts_, nullptr);
    std::erase(objects_, nullptr);
    // Erasing shifts the later objects down: in [A, null, C], C moves from 2 to 1, and a stale
    // index would make ReleaseObject free the wrong object.
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        objects_[i]->worldIndex_ = i;
    }
    needsCompaction_ = false;
}

}  // namespace engine
