/*
 * Holds the hub's single state and runs dispatches on it. Dispatch puts the value on a stack,
 * where GetData finds it through FindValue, then NotifyWithCallbacks walks the key's live list and
 * EndDispatch closes the level. Subscribe and Unsubscribe write only to pending lists, which are
 * merged into the live ones at once when nothing is being dispatched, otherwise when the outermost
 * dispatch ends. That delay lets callbacks publish, subscribe and unsubscribe freely while a live
 * list is being iterated.
 */
#include "core/messages/DataRouter.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <vector>

#include "engine/log/Format.h"
#include "engine/log/Log.h"

namespace zephrin {

namespace {

using CallbackList = std::vector<ObserverCallback>;

struct DispatchedValue {
    DataType key;
    MessageValue value;
};

struct RouterState {
    std::unordered_map<DataType, CallbackList> subscribers;
    /// Values of the dispatches now running, innermost last.
    std::vector<DispatchedValue> values;
    std::map<DataType, CallbackList> pendingRemovals;
    std::map<DataType, CallbackList> pendingAdditions;
    int32_t dispatchDepth = 0;

    // Up to 16 nested dispatches run without reallocating the stack; a deeper one moves the
    // values, so a pointer from FindValue must not be kept across a nested publish.
    RouterState() { values.reserve(16); }
};

// Created on first use and never destroyed, so components that unsubscribe while static objects
// are torn down at exit still find the hub.
RouterState& State() {
    // A union does not destroy its members by itself, so the empty destructor leaves `state` alive
    // when the static holder is torn down.
    union Holder {
        RouterState state;
        Holder() : state() {}
        ~Holder() {}
    };
    static Holder holder;
    return holder.state;
}

bool Contains(const CallbackList& list, const ObserverCallback& callback) {
    return std::find(list.begin(), list.end(), callback) != list.end();
}

void AddUnique(CallbackList& list, const ObserverCallback& callback) {
    if (!Contains(list, callback)) {
        list.push_back(callback);
    }
}

// Erasing one match is enough because AddUnique keeps the lists free of duplicates; a callback
// that is not listed is ignored.
void Remove(CallbackList& list, const ObserverCallback& callback) {
    auto it = std::find(list.begin(), list.end(), callback);
    if (it != list.end()) {
        list.erase(it);
    }
}

// A key without a name appears in the log as its number.
std::string KeyText(DataType key) {
    std::string_view name = DataTypeName(key);
    return name.empty() ? engine::ToText(static_cast<int32_t>(key)) : std::string(name);
}

// Pops the value of a dispatch when it ends, however it ends.
class ValueScope {
public:
    ValueScope(DataType key, MessageValue&& value) { State().values.push_back({key, std::move(value)}); }
    ~ValueScope() { State().values.pop_back(); }
    ValueScope(const ValueScope&) = delete;
    ValueScope& operator=(const ValueScope&) = delete;
};

}  // namespace

void DataRouter::Subscribe(DataType key, ObserverCallback callback) {
    RouterState& state = State();
    // Queued even when nothing runs, so additions reach the live lists by one path only. An
    // earlier removal of the same callback stays queued, as removals are applied first.
    AddUnique(state.pendingAdditions[key], callback);
    if (state.dispatchDepth == 0) {
        ApplyPendingSubscriptions();
    }
}

void DataRouter::Unsubscribe(DataType key, const ObserverCallback& callback) {
    RouterState& state = State();
    // The later call wins: a callback subscribed and then unsubscribed within one dispatch must not
    // stay subscribed, or the hub would keep calling an object that has already let go of it.
    if (auto pending = state.pendingAdditions.find(key); pending != state.pendingAdditions.end()) {
        Remove(pending->second, callback);
    }
    // Until the removal is applied the callback stays in the live list, so the running dispatches
    // can still call it.
    AddUnique(state.pendingRemovals[key], callback);
    if (state.dispatchDepth == 0) {
        ApplyPendingUnsubscriptions();
    }
}

int32_t DataRouter::DispatchDepth() {
    return State().dispatchDepth;
}

void DataRouter::ResetForTests() {
    RouterState& state = State();
    state.subscribers.clear();
    state.values.clear();
    state.pendingRemovals.clear();
    state.pendingAdditions.clear();
    state.dispatchDepth = 0;
}

// Both checks are needed, since removals can leave an empty list behind. Pending additions do not
// count.
bool DataRouter::HasLiveSubscribers(DataType key) {
    const RouterState& state = State();
    auto it = state.subscribers.find(key);
    return it != state.subscribers.end() && !it->second.empty();
}

void DataRouter::Dispatch(DataType key, MessageValue&& value) {
    // Checked before anything is pushed or counted, so the throw leaves the state as it was. If
    // A's callback publishes B and B's callback publishes A again, the throw ends B's callback and
    // A's dispatch goes on.
    if (FindValue(key) != nullptr) {
        throw DataRouterError(engine::Format("the key {0} is already being dispatched", KeyText(key)));
    }
    ValueScope scope(key, std::move(value));
    NotifyWithCallbacks(key);
}

void DataRouter::NotifyWithCallbacks(DataType key) {
    RouterState& state = State();
    ++state.dispatchDepth;
    // The live lists do not change until the outermost dispatch ends, so this reference stays valid.
    if (auto it = state.subscribers.find(key); it != state.subscribers.end()) {
        const CallbackList& callbacks = it->second;
        for (const ObserverCallback& callback : callbacks) {
            CallGuarded(key, callback);
        }
    }
    // Reached even when callbacks throw, because CallGuarded catches what they throw; otherwise
    // the depth would stay raised and pending changes would never be applied.
    EndDispatch();
}

void DataRouter::CallGuarded(DataType key, const ObserverCallback& callback) {
    constexpr std::string_view kPattern = "DataRouter.NotifyWithCallbacks:  {0}  {1}  {2}";
    try {
        callback();
    } catch (const std::exception& failure) {
        engine::Log::Error(engine::Format(kPattern, KeyText(key), callback.Name(), failure.what()));
    } catch (...) {
        engine::Log::Error(engine::Format(kPattern, KeyText(key), callback.Name(), "unknown failure"));
    }
}

void DataRouter::EndDispatch() {
    RouterState& state = State();
    // Depth 1 is the outermost dispatch; a nested one, at 2 or more, only steps the depth down.
    if (state.dispatchDepth < 2) {
        // Removals go first so that a callback unsubscribed and then subscribed again in one
        // dispatch ends up subscribed, now at the end of the list.
        ApplyPendingUnsubscriptions();
        ApplyPendingSubscriptions();
        state.dispatchDepth = 0;
    } else {
        --state.dispatchDepth;
    }
}

void DataRouter::ApplyPendingUnsubscriptions() {
    RouterState& state = State();
    for (const auto& [key, removed] : state.pendingRemovals) {
        auto live = state.subscribers.find(key);
        if (live == state.subscribers.end()) {
            continue;
        }
        for (const ObserverCallback& callback : removed) {
            Remove(live->second, callback);
        }
    }
    state.pendingRemovals.clear();
}

void DataRouter::ApplyPendingSubscriptions() {
    RouterState& state = State();
    for (const auto& [key, added] : state.pendingAdditions) {
        CallbackList& live = state.subscribers[key];
        for (const ObserverCallback& callback : added) {
            AddUnique(live, callback);
        }
    }
    state.pendingAdditions.clear();
}

const MessageValue* DataRouter::FindValue(DataType key) {
    const std::vector<DispatchedValue>& values = State().values;
    // Dispatch refuses a key already on the stack, so at most one entry matches; outer dispatches'
    // values stay readable from nested ones.
    for (auto it = values.rbegin(); it != values.rend(); ++it) {
        if (it->key == key) {
            return &it->value;
        }
    }
    return nullptr;
}

void DataRouter::LogWrongType(DataType key, std::string_view storedType, std::string_view wantedType) {
    std::string failure =
        engine::Format("Unable to cast a value of type '{0}' to type '{1}'.", storedType, wantedType);
    engine::Log::Error(engine::Format("DataRouter.GetData: {0} {1}", KeyText(key), failure));
}

}  // namespace zephrin
