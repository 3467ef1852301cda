#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/messages/TypeName.h"

namespace zephrin {

namespace detail {
template <typename Member>
struct MemberClass;
template <typename Class, typename Signature>
struct MemberClass<Signature Class::*> {
    using type = Class;
};

// One distinct object per bound function: its address identifies the function even where the
// linker folds identical thunks together.
template <auto Callable>
struct CallableTag {
    static inline char id = 0;
};
}  // namespace detail

/// A parameterless hub subscriber: a target object (none for a free function) and a function.
/// Two callbacks are equal when both the target and the function are the same, so a component can
/// unsubscribe by binding the same method again. Cheap to copy; holds no ownership of the target.
class ObserverCallback {
public:
    /// An empty callback: calling it does nothing.
    ObserverCallback() = default;

    /// Binds a member function: ObserverCallback::Bind<&Car::OnSpeed>(this). The name appears in the
    /// hub's failure lines and defaults to "Car::OnSpeed"; a given name must outlive the callback.
    template <auto Method>
    requires std::is_member_function_pointer_v<decltype(Method)>
    static ObserverCallback Bind(typename detail::MemberClass<decltype(Method)>::type* target,
                                 std::string_view name = detail::CallableName<Method>()) {
        using Class = typename detail::MemberClass<decltype(Method)>::type;
        ObserverCallback callback;
        callback.target_ = target;
        callback.function_ = &detail::CallableTag<Method>::id;
        callback.thunk_ = [](const ObserverCallback& self) {
            std::invoke(Method, static_cast<Class*>(const_cast<void*>(self.target_)));
        };
        callback.name_ = name;
        return callback;
    }

    /// Binds a free or static function: ObserverCallback::Bind<&OnLanguageChanged>().
    template <auto Function>
    requires std::is_invocable_v<decltype(Function)> &&
        (!std::is_member_pointer_v<decltype(Function)>)static ObserverCallback
        Bind(std::string_view name = detail::CallableName<Function>()) {
        ObserverCallback callback;
        callback.function_ = &detail::CallableTag<Function>::id;
        callback.thunk_ = [](const ObserverCallback&) { std::invoke(Function); };
        callback.name_ = name;
        return callback;
    }

    /// Wraps any callable; callbacks made with the same identity token are equal, whatever they wrap.
    static ObserverCallback FromFunction(const void* identity, std::function<void()> function,
                                         std::string name);

    void operator()() const { thunk_(*this); }

    /// Readable name of the bound function ("Car::OnSpeed").
    std::string_view Name() const { return closure_ ? std::string_view(closure_->name) : name_; }
    /// The bound object, or the identity token; null for a free function.
    const void* Target() const { return target_; }

    friend bool operator==(const ObserverCallback& a, const ObserverCallback& b) {
        return a.target_ == b.target_ && a.function_ == b.function_;
    }

private:
    struct Closure {
        std::function<void()> function;
        std::string name;
    };
    using Thunk = void (*)(const ObserverCallback&);

    static void DoNothing(const ObserverCallback&) {}

    const void* target_ = nullptr;
    const void* function_ = nullptr;
    Thunk thunk_ = &DoNothing;
    std::string_view name_;
    std::shared_ptr<const Closure> closure_;
};

inline ObserverCallback ObserverCallback::FromFunction(const void* identity, std::function<void()> function,
                                                       std::string name) {
    static char closureTag = 0;
    ObserverCallback callback;
    callback.target_ = identity;
    callback.function_ = &closureTag;
    callback.closure_ = std::make_shared<const Closure>(Closure{std::move(function), std::move(name)});
    callback.thunk_ = [](const ObserverCallback& self) { self.closure_->function(); };
    return callback;
}

}  // namespace zephrin
