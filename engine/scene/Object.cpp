/*
 * Ties each Object to the slot its Refs share, filling it on construction and clearing it on
 * destruction.
 */
#include "engine/scene/Object.h"

#include "engine/log/Log.h"
#include "engine/scene/Ref.h"
#include "engine/scene/World.h"

#include <stdexcept>

namespace engine {

Object::Object(const Object* original) : instanceId_(World::Current().NextInstanceId()) {
    if (original && detail::RefRemap::active) {
        slot_ = detail::RefRemap::active->Map(original->slot_);
    }
    // Map returns the original's own slot when none was reserved; sharing it would redirect the
    // original's Refs to this object, so a fresh slot is made.
    if (!slot_ || slot_ == (original ? original->slot_ : nullptr)) {
        slot_ = std::make_shared<detail::ObjectSlot>();
    }
    slot_->object = this;
}

Object::~Object() {
    if (slot_ && slot_->object == this) {
        slot_->object = nullptr;
    }
}

void Destroy(Object& object) {
    World::Current().Destroy(object);
}
void DestroyImmediate(Object& object) {
    World::Current().DestroyImmediate(object);
}

namespace detail {
void EmptyRefUsed() {
    Log::Error("Ref: used an empty reference (its object was destroyed or never set)");
    throw std::logic_error("empty engine::Ref dereferenced");
}
}  // namespace detail

}  // namespace engine
