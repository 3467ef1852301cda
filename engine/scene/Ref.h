#pragma once

#include "engine/scene/Object.h"

#include <cstddef>
#include <memory>
#include <type_traits>

namespace engine {

namespace detail {
/// While Instantiate copies a hierarchy, maps the slots of the original objects to those of the copies,
/// so that every Ref copied inside the copy points into the copy.
class RefRemap {
public:
    inline static const RefRemap* active = nullptr;
    virtual std::shared_ptr<ObjectSlot> Map(const std::shared_ptr<ObjectSlot>& slot) const = 0;

protected:
    ~RefRemap() = default;
};

inline std::shared_ptr<ObjectSlot> RemapSlot(const std::shared_ptr<ObjectSlot>& slot) {
    return RefRemap::active && slot ? RefRemap::active->Map(slot) : slot;
}

/// Logs the programming error of using an empty Ref and throws std::logic_error.
[[noreturn]] void EmptyRefUsed();
}  // namespace detail

/// A handle to an object the holder does not own. It reads as empty (false, Get() == nullptr) once its
/// target is destroyed; dereferencing an empty handle logs an error and throws. T may be incomplete
/// where the Ref is declared; it must be complete where the Ref is made from a pointer or dereferenced.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : slot_(target ? static_cast<const Object*>(target)->slot() : nullptr) {}
    Ref(T& target) : Ref(&target) {}
    Ref(const Ref& other) : slot_(detail::RemapSlot(other.slot_)) {}
    Ref(Ref&& other) noexcept = default;
    Ref& operator=(const Ref& other) {
        slot_ = detail::RemapSlot(other.slot_);
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept = default;
    /// From a handle to a derived type.
    template <class U>
    requires(!std::is_same_v<U, T>) Ref(const Ref<U>& other) : slot_(detail::RemapSlot(other.slot())) {
        static_assert(std::is_convertible_v<U*, T*>, "Ref<U> converts only to a Ref of a base of U");
    }

    bool alive() const { return slot_ && slot_->object; }
    explicit operator bool() const { return alive(); }
    /// The target, or nullptr once it is destroyed.
    T* Get() const { return alive() ? static_cast<T*>(slot_->object) : nullptr; }
    T& operator*() const { return *Checked(); }
    T* operator->() const { return Checked(); }
    void Reset() { slot_.reset(); }
    /// The same target seen as another type, empty when it is not one.
    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(Get()));
    }

    const std::shared_ptr<detail::ObjectSlot>& slot() const { return slot_; }

    /// Equal when both point to the same live object, or both are empty.
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return Target() == other.Target();
    }
    bool operator==(std::nullptr_t) const { return !alive(); }
    const detail::ObjectSlot* Target() const { return alive() ? slot_.get() : nullptr; }

private:
    T* Checked() const {
        if (!alive()) {
            detail::EmptyRefUsed();
        }
        return static_cast<T*>(slot_->object);
    }

    std::shared_ptr<detail::ObjectSlot> slot_;
};

}  // namespace engine
