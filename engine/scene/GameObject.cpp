/*
 * Manages a game object's components, its place in the active hierarchy and the searches over
 * objects and tags. An activity change runs in two passes: flags are recomputed from parent to
 * child, then each component is refreshed and may run callbacks. Those callbacks can change the
 * hierarchy, so the second pass works on guarded references. Template and scene membership are
 * read from the root of the hierarchy, and the static searches walk the current world's object
 * list.
 */
#include "engine/scene/GameObject.h"

#include "engine/log/Format.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace engine {
namespace {
std::unique_ptr<Transform> MakeTransform(const GameObject* original) {
    return original ? std::make_unique<Transform>(original->transform()) : std::make_unique<Transform>();
}
}  // namespace

GameObject::GameObject(std::string name, const GameObject* original)
    : Object(original), name_(std::move(name)) {
    // The transform is owned by components_ as its first element, and transform_ is a plain
    // pointer to it. Moving the unique_ptr does not move the transform, so the pointer stays good.
    // This bypasses Attach, hence the owner is set by hand.
    auto transform = MakeTransform(original);
    transform_ = transform.get();
    transform_->gameObject_ = this;
    components_.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

GameObject& GameObject::Create(std::string name) {
    return World::Current().CreateObject(std::move(name), nullptr, false);
}

GameObject& GameObject::Create(std::string name, Transform& parent) {
    GameObject& object = World::Current().CreateObject(std::move(name), nullptr, false);
    object.transform().SetParent(&parent, false);
    return object;
}

GameObject& GameObject::CreateTemplate(std::string name) {
    return World::Current().CreateObject(std::move(name), nullptr, true);
}

void GameObject::SetLayer(int layer) {
    // 0 and 31 are accepted; -1 or 32 is logged and leaves the old layer in place.
    if (layer < 0 || layer > 31) {
        Log::Error(Format("GameObject.SetLayer: layer {0} of '{1}' is not in 0..31", layer, name_));
        return;
    }
    layer_ = layer;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) {
        return;
    }
    activeSelf_ = active;
    RefreshHierarchy();
}

// Only the root's flag counts, so a child placed under a template is a template too.
bool GameObject::isTemplate() const {
    return transform_->root().gameObject().template_;
}

Scene* GameObject::scene() const {
    return SceneManager::FindByHandle(transform_->root().gameObject().sceneHandle_);
}

Component& GameObject::Attach(std::unique_ptr<Component> component, detail::ComponentTraits traits) {
    Component& attached = *component;
    attached.gameObject_ = this;
    attached.traits_ = traits;
    // A class that does not override Start counts as started from the beginning.
    attached.started_ = (traits.phases & detail::kStart) == 0;
    components_.push_back(std::move(component));
    // Comes last because it can run Awake and OnEnable before Attach returns, and those need the
    // owner, the traits and the place in the list already set.
    attached.Refresh();
    return attached;
}

bool GameObject::ComputeActive() const {
    if (!activeSelf_ || template_ || building_ || destroying_) {
        return false;
    }
    const Transform* parent = transform_->parent();
    // Reads the parent's stored flag instead of climbing to the root, so the parent must be up to
    // date first.
    return parent == nullptr || parent->gameObject().activeInHierarchy_;
}

void GameObject::RefreshHierarchy() {
    // Every flag of the subtree is settled before the first callback, so that a callback sees the
    // whole hierarchy in its new state.
    UpdateActiveFlags();
    RefreshComponents();
}

void GameObject::UpdateActiveFlags() {
    // Must precede the children, whose own result depends on this flag. If this object turns
    // inactive, a child with activeSelf_ still true becomes inactive as well.
    activeInHierarchy_ = ComputeActive();
    for (Transform* child : transform_->children()) {
        child->gameObject().UpdateActiveFlags();
    }
}

void GameObject::RefreshComponents() {
    const Ref<GameObject> self(this);
    // The index and size are used afresh each time because a callback may attach a component and
    // reallocate the list. Refreshing the newcomer again changes nothing if its state is already
    // in line.
    for (std::size_t i = 0; i < components_.size() && self; ++i) {
        components_[i]->Refresh();
    }
    if (!self || transform_->childCount() == 0) {
        return;
    }
    // Callbacks may add, move or destroy children, which would upset a walk over the live list, so
    // the walk uses a copy.
    std::vector<Ref<GameObject>> children;
    children.reserve(transform_->childCount());
    for (Transform* child : transform_->children()) {
        children.emplace_back(&child->gameObject());
    }
    for (const Ref<GameObject>& child : children) {
        // Skips a child that an earlier callback destroyed or moved to another parent.
        if (child && child->transform().parent() == transform_) {
            child->RefreshComponents();
        }
    }
}

bool GameObject::ForEachInHierarchy(bool includeInactive,
                                    const std::function<bool(GameObject&)>& visit) const {
    if (!includeInactive && !activeInHierarchy_) {
        // True means carry on: the inactive subtree is skipped, but the caller still goes on to
        // the siblings. False comes only from a visitor that wants the whole walk ended.
        return true;
    }
    if (!visit(const_cast<GameObject&>(*this))) {
        return false;
    }
    for (Transform* child : transform_->children()) {
        if (!child->gameObject().ForEachInHierarchy(includeInactive, visit)) {
            return false;
        }
    }
    return true;
}

void GameObject::ForEachInParents(bool includeInactive, const std::function<bool(GameObject&)>& visit) const {
    // Starts with this object itself. An inactive object is passed over without ending the climb,
    // so its ancestors are still considered.
    for (const Transform* t = transform_; t != nullptr; t = t->parent()) {
        GameObject& object = t->gameObject();
        if ((includeInactive || object.activeInHierarchy_) && !visit(object)) {
            return;
        }
    }
}

namespace {
// Returns the first hit in the order of the world's list. FindWithTag relies on the match running
// before the activity test, since its match also notes tags on inactive objects.
template <class Match>
GameObject* FindFirst(Match match) {
    for (const auto& object : World::Current().objects()) {
        // The match first: it rejects almost every object, and all three tests are plain reads.
        if (object && match(*object) && object->activeInHierarchy() && !object->destroyPending()) {
            return object.get();
        }
    }
    return nullptr;
}
}  // namespace

GameObject* GameObject::Find(std::string_view name) {
    return FindFirst([name](const GameObject& o) { return o.name() == name; });
}

void GameObject::SetTag(std::string tag) {
    tag_ = std::move(tag);
    // The world remembers tags found absent, and this write may have made one of them present.
    World::Current().NoteTagWritten();
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    World& world = World::Current();
    // Headless runs have no main camera, and every car asks for one now and then.
    if (world.KnownAbsentTag(tag)) {
        return nullptr;
    }
    // An object wearing the tag while inactive is not absent: activating it must find it.
    bool worn = false;
    GameObject* found = FindFirst([tag, &worn](const GameObject& o) {
        const bool wears = o.CompareTag(tag);
        worn = worn || wears;
        return wears;
    });
    // If only an inactive object wears the tag, found is null but worn is true: the tag is not
    // noted as absent, and the next call searches again.
    if (!found && !worn) {
        world.NoteAbsentTag(tag);
    }
    return found;
}

// Does not consult the absent-tag record: each call scans the list, and no match gives an empty
// vector.
std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> found;
    for (const auto& object : World::Current().objects()) {
        if (object && object->activeInHierarchy() && !object->destroyPending() && object->CompareTag(tag)) {
            found.push_back(object.get());
        }
    }
    return found;
}

void DontDestroyOnLoad(GameObject& object) {
    // The whole hierarchy is kept, even when the call names a child, because scene membership
    // belongs to the root.
    GameObject& root = object.transform().root().gameObject();
    if (root.isTemplate()) {
        Log::Error(Format("DontDestroyOnLoad: '{0}' is a template", root.name()));
        return;
    }
    SceneManager::MoveToPersistent(root);
}

}  // namespace engine
