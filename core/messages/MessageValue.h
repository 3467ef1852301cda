#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/messages/TypeName.h"

namespace engine {
template <typename T>
class Ref;
}  // namespace engine

namespace zephrin {

/// Handle types that stand for an object on the hub; an empty one reads as an empty handle of any
/// handle type, without a type failure. Specialise for further handle types.
template <typename T>
struct HubObjectHandle : std::false_type {};
template <typename T>
struct HubObjectHandle<T*> : std::true_type {};
template <typename T>
struct HubObjectHandle<std::shared_ptr<T>> : std::true_type {};
template <typename Signature>
struct HubObjectHandle<std::function<Signature>> : std::true_type {};
template <>
struct HubObjectHandle<std::nullptr_t> : std::true_type {};
template <typename T>
struct HubObjectHandle<engine::Ref<T>> : std::true_type {};

/// A copy of one published value with its type, checked on every read. Values up to kInlineBytes
/// that move without throwing live inside the slot, so publishing them allocates nothing.
class MessageValue {
public:
    static constexpr std::size_t kInlineBytes = 64;

    template <typename T, typename Stored = std::decay_t<T>>
    requires(!std::is_same_v<Stored, MessageValue>) explicit MessageValue(T&& value)
        : ops_(&kOpsFor<Stored>) {
        if constexpr (FitsInline<Stored>()) {
            object_ = ::new (static_cast<void*>(buffer_)) Stored(std::forward<T>(value));
        } else {
            object_ = std::make_unique<Stored>(std::forward<T>(value)).release();
        }
        if constexpr (HubObjectHandle<Stored>::value) {
            emptyObject_ = !static_cast<bool>(*static_cast<const Stored*>(object_));
        }
    }

    MessageValue(MessageValue&& other) noexcept : ops_(other.ops_), emptyObject_(other.emptyObject_) {
        ops_->relocate(*this, other);
    }
    MessageValue(const MessageValue&) = delete;
    MessageValue& operator=(const MessageValue&) = delete;
    MessageValue& operator=(MessageValue&&) = delete;
    ~MessageValue() {
        if (object_ != nullptr) {
            ops_->destroy(*this);
        }
    }

    /// The stored value when it is exactly of type T, else null.
    template <typename T>
    const T* Get() const {
        return ops_->typeId == &TypeId<T>::id ? static_cast<const T*>(object_) : nullptr;
    }

    /// The stored type as the compiler spells it ("int", "float").
    std::string_view TypeName() const { return ops_->typeName; }
    /// True when the value is an empty object handle (a null pointer, an empty callback).
    bool IsEmptyObject() const { return emptyObject_; }
    /// True when the value sits inside the slot rather than on the heap.
    bool IsInline() const { return object_ == static_cast<const void*>(buffer_); }

private:
    template <typename T>
    struct TypeId {
        static inline char id = 0;
    };

    struct Ops {
        const void* typeId;
        std::string_view typeName;
        void (*destroy)(MessageValue& self);
        void (*relocate)(MessageValue& to, MessageValue& from);
    };

    template <typename T>
    static constexpr bool FitsInline() {
        return sizeof(T) <= kInlineBytes && alignof(T) <= alignof(std::max_align_t) &&
               std::is_nothrow_move_constructible_v<T>;
    }

    template <typename T>
    static void Destroy(MessageValue& self) {
        if constexpr (FitsInline<T>()) {
            static_cast<T*>(self.object_)->~T();
        } else {
            std::unique_ptr<T> owned(static_cast<T*>(self.object_));
        }
        self.object_ = nullptr;
    }

    template <typename T>
    static void Relocate(MessageValue& to, MessageValue& from) {
        if constexpr (FitsInline<T>()) {
            to.object_ = ::new (static_cast<void*>(to.buffer_)) T(std::move(*static_cast<T*>(from.object_)));
            Destroy<T>(from);
        } else {
            to.object_ = std::exchange(from.object_, nullptr);
        }
    }

    template <typename T>
    static constexpr Ops kOpsFor{&TypeId<T>::id, detail::TypeName<T>(), &Destroy<T>, &Relocate<T>};

    alignas(std::max_align_t) unsigned char buffer_[kInlineBytes];
    void* object_ = nullptr;
    const Ops* ops_;
    bool emptyObject_ = false;
};

}  // namespace zephrin
