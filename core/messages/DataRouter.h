#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/messages/DataType.h"
#include "core/messages/MessageValue.h"
#include "core/messages/ObserverCallback.h"
#include "core/messages/TypeName.h"
#include "engine/tasks/Task.h"

namespace zephrin {

/// Raised by the hub when a key is published again from inside its own dispatch; the dispatch that
/// called the publishing callback catches and logs it.
class DataRouterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The one channel through which components tell each other that something happened. A sender
/// publishes a key with one value; every callback subscribed to that key runs at once, in
/// subscription order, and reads the value with GetData while the dispatch runs.
///
/// While any dispatch runs the live subscriber lists do not change: subscriptions and
/// unsubscriptions made meanwhile wait until the outermost dispatch ends, and are then applied
/// removals first, additions second. Main thread only; no locks.
class DataRouter {
public:
    using ObserverCallback = zephrin::ObserverCallback;

    DataRouter() = delete;

    /// Adds the callback to the key's list (once); deferred while a dispatch runs.
    static void Subscribe(DataType key, ObserverCallback callback);
    /// Removes the callback from the key's list; deferred while a dispatch runs.
    static void Unsubscribe(DataType key, const ObserverCallback& callback);

    /// Calls every live subscriber of the key with the value readable through GetData. Returns false,
    /// storing and allocating nothing, when the key has no live subscriber. Texts given as character
    /// pointers or views travel as std::string.
    template <typename T>
    static bool Publish(DataType key, T value) {
        if (!HasLiveSubscribers(key)) {
            return false;
        }
        Dispatch(key, MessageValue(StoredForm(std::move(value))));
        return true;
    }

    /// The value of the key whose dispatch is running; T's default when none runs. A value of another
    /// type is logged as an error and read as T's default.
    template <typename T>
    static T GetData(DataType key) {
        const MessageValue* value = FindValue(key);
        if (value == nullptr) {
            return T{};
        }
        if (const T* typed = value->Get<T>()) {
            return *typed;
        }
        if constexpr (HubObjectHandle<T>::value) {
            if (value->IsEmptyObject()) {
                return T{};
            }
        }
        LogWrongType(key, value->TypeName(), detail::TypeName<T>());
        return T{};
    }

    /// A task that waits one frame, then publishes the value (ignoring the result) and ends. The
    /// caller starts it on a task host.
    template <typename T>
    static engine::Task PublishNextFrame(DataType key, T value) {
        co_await engine::NextFrame{};
        Publish(key, std::move(value));
    }

    /// Number of dispatches now running, nested ones included.
    static int32_t DispatchDepth();

    /// Drops every subscription, pending change and value. For test isolation; never during a dispatch.
    static void ResetForTests();

private:
    template <typename T>
    static auto StoredForm(T&& value) {
        if constexpr (std::is_convertible_v<T, std::string_view> &&
                      !std::is_same_v<std::decay_t<T>, std::string>) {
            return std::string(std::string_view(value));
        } else {
            return std::forward<T>(value);
        }
    }

    static bool HasLiveSubscribers(DataType key);
    static void Dispatch(DataType key, MessageValue&& value);
    static void NotifyWithCallbacks(DataType key);
    static void CallGuarded(DataType key, const ObserverCallback& callback);
    static void EndDispatch();
    static void ApplyPendingUnsubscriptions();
    static void ApplyPendingSubscriptions();
    static const MessageValue* FindValue(DataType key);
    static void LogWrongType(DataType key, std::string_view storedType, std::string_view wantedType);
};

}  // namespace zephrin
