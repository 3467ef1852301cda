/*
 * Every Instantiate overload and InstantiateComponent ends in Instantiator::Copy, which reserves
 * slots, copies the tree parent before child, then names and places the root copy. While the tree
 * is copied, RefRemap::active points at the Instantiator, so both the Object constructor and the
 * copied Ref fields fetch their slots through Map. The work sits between the world's BeginBuild
 * and EndBuild, so the copy is complete before its components wake.
 */
#include "engine/scene/Instantiate.h"

#include "engine/log/Format.h"
#include "engine/log/Log.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <stdexcept>
#include <unordered_map>

namespace engine {

/// Copies one hierarchy. Every object of the original gets a slot for its copy before anything is
/// copied, so that a Ref copied early may already point to an object copied later.
class Instantiator final : public detail::RefRemap {
public:
    GameObject& Copy(const GameObject& original, const InstantiatePlacement& placement);
    std::shared_ptr<detail::ObjectSlot> Map(const std::shared_ptr<detail::ObjectSlot>& slot) const override;

private:
    void Reserve(const GameObject& original);
    GameObject& CopyObject(const GameObject& source, Transform* parentCopy);
    void CopyComponents(const GameObject& source, GameObject& copy);
    static void Place(GameObject& copy, const GameObject& original, const InstantiatePlacement& placement);

    // Looked up only, never iterated: the order of copying follows the hierarchy.
    std::unordered_map<const detail::ObjectSlot*, std::shared_ptr<detail::ObjectSlot>> slots_;
};

// A slot from outside the hierarchy comes back unchanged, so a Ref to an outside object keeps its
// target. The Object constructor reads that same answer as "nothing was reserved for me".
std::shared_ptr<detail::ObjectSlot> Instantiator::Map(const std::shared_ptr<detail::ObjectSlot>& slot) const {
    auto it = slots_.find(slot.get());
    return it == slots_.end() ? slot : it->second;
}

void Instantiator::Reserve(const GameObject& original) {
    // Passing true includes inactive objects, since CopyObject copies those too. A component that
    // CopyComponents leaves out keeps its reserved slot empty, so a copied Ref to it reads as
    // destroyed.
    original.ForEachInHierarchy(true, [this](GameObject& object) {
        slots_[object.slot().get()] = std::make_shared<detail::ObjectSlot>();
        for (std::size_t i = 0; i < object.componentCount(); ++i) {
            slots_[object.GetComponentAt(i).slot().get()] = std::make_shared<detail::ObjectSlot>();
        }
        return true;
    });
}

GameObject& Instantiator::Copy(const GameObject& original, const InstantiatePlacement& placement) {
    Reserve(original);
    World& world = World::Current();
    world.BeginBuild();
    // The previous remap is kept so that an Instantiate called while another copy is under way,
    // say from a component's copy constructor, hands control back to the outer one.
    const RefRemap* previous = std::exchange(RefRemap::active, this);
    GameObject* copy = nullptr;
    try {
        copy = &CopyObject(original, nullptr);
    } catch (...) {
        // Without this, active would go on pointing at an Instantiator that is gone once its
        // caller's frame unwinds, and BeginBuild would stay unmatched.
        RefRemap::active = previous;
        world.EndBuild();
        throw;
    }
    RefRemap::active = previous;
    copy->SetName(original.name() + "(Clone)");
    // Placed before EndBuild, so Awake and OnEnable see the final name, parent and pose.
    Place(*copy, original, placement);
    world.EndBuild();
    return *copy;
}

GameObject& Instantiator::CopyObject(const GameObject& source, Transform* parentCopy) {
    GameObject& copy = World::Current().CreateObject(source.name(), &source, false);
    copy.SetTag(source.tag());
    copy.layer_ = source.layer_;
    copy.hideFlags_ = source.hideFlags_;
    // Written directly because SetActive would run life cycle calls at once, on a half-copied
    // object.
    copy.activeSelf_ = source.activeSelf_;
    if (parentCopy) {
        // False keeps the local pose the Transform has just copied. SetParent appends, and
        // children are visited in order, so sibling order matches the source.
        copy.transform().SetParent(parentCopy, false);
    }
    CopyComponents(source, copy);
    for (const Transform* child : source.transform().children()) {
        CopyObject(child->gameObject(), &copy.transform());
    }
    return copy;
}

void Instantiator::CopyComponents(const GameObject& source, GameObject& copy) {
    // Index 0 is the Transform, copied with the object itself.
    for (std::size_t i = 1; i < source.componentCount(); ++i) {
        const Component& component = source.GetComponentAt(i);
        if (component.destroying_) {
            continue;
        }
        if (!component.traits_.clone) {
            Log::Error(
                Format("Instantiate: a component of '{0}' is not copyable and is left out", source.name()));
            continue;
        }
        // The clone runs while the remap is active, which redirects its Ref fields. The traits go
        // along so that the copy can itself be instantiated later.
        copy.Attach(component.traits_.clone(component), component.traits_);
    }
}

// Example with an original at local (1,0,0) and world (3,0,0), and an unrotated, unscaled new
// parent at (10,0,0): worldPositionStays leaves the copy at world (3,0,0), otherwise it keeps
// local (1,0,0) and lands at world (11,0,0).
void Instantiator::Place(GameObject& copy, const GameObject& original,
                         const InstantiatePlacement& placement) {
    Transform& transform = copy.transform();
    const Transform& source = original.transform();
    if (!placement.parent || placement.worldPositionStays) {
        transform.SetPositionAndRotation(source.position(), source.rotation());
    }
    if (placement.parent) {
        transform.SetParent(placement.parent, placement.worldPositionStays);
    }
    // The explicit pose is in world space and is converted through the current parent, so it has
    // to follow SetParent.
    if (placement.position) {
        transform.SetPosition(*placement.position);
    }
    if (placement.rotation) {
        transform.SetRotation(*placement.rotation);
    }
}

GameObject& Instantiate(const GameObject& original, const InstantiatePlacement& placement) {
    Instantiator instantiator;
    return instantiator.Copy(original, placement);
}

GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation) {
    return Instantiate(original, InstantiatePlacement{nullptr, position, rotation, false});
}

GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                        Transform& parent) {
    return Instantiate(original, InstantiatePlacement{&parent, position, rotation, false});
}

GameObject& Instantiate(const GameObject& original, Transform& parent, bool worldPositionStays) {
    return Instantiate(original,
                       InstantiatePlacement{&parent, std::nullopt, std::nullopt, worldPositionStays});
}

Component& InstantiateComponent(const Component& original, const InstantiatePlacement& placement) {
    Instantiator instantiator;
    instantiator.Copy(original.gameObject(), placement);
    // The slot map outlives Copy, so the original's slot leads straight to its counterpart. The
    // object is null when the component was skipped as not copyable or already being destroyed.
    Object* copy = instantiator.Map(original.slot())->object;
    if (copy == nullptr) {
        Log::Error("Instantiate: the component asked for could not be copied");
        throw std::logic_error("Instantiate: component not copyable");
    }
    return static_cast<Component&>(*copy);
}

}  // namespace engine
