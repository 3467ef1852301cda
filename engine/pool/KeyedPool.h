// Object pools, engine layer: KeyedPool keeps idle items in one first-in, first-out queue per key
// (a template name, say), for callers that make and configure their items themselves and only need
// somewhere to park them between uses. It owns nothing: discarding an item is the caller's hook.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <utility>

namespace engine {

/// Idle items by key, each key a queue (oldest first). Keys stay known once used, even when their
/// queue runs empty, until Clear. Main thread only.
template <class Key, class T>
class KeyedPool {
public:
    /// Parks an item at the back of the key's queue (the queue is made on first use).
    void Put(const Key& key, T item) { queues_[key].push_back(std::move(item)); }

    /// The oldest idle item of the key that `usable` accepts; items it refuses (dead handles) are
    /// dropped on the way. Nothing when the queue holds no usable item.
    std::optional<T> Take(const Key& key, const std::function<bool(const T&)>& usable = {}) {
        auto found = queues_.find(key);
        if (found == queues_.end()) {
            return std::nullopt;
        }
        std::deque<T>& queue = found->second;
        while (!queue.empty()) {
            T item = std::move(queue.front());
            queue.pop_front();
            if (!usable || usable(item)) {
                return item;
            }
        }
        return std::nullopt;
    }

    /// The key has been used since the last Clear.
    bool HasKey(const Key& key) const { return queues_.contains(key); }
    std::size_t keyCount() const { return queues_.size(); }
    std::size_t IdleCount(const Key& key) const {
        auto found = queues_.find(key);
        return found == queues_.end() ? 0 : found->second.size();
    }
    std::size_t IdleCount() const {
        std::size_t count = 0;
        for (const auto& [key, queue] : queues_) {
            count += queue.size();
        }
        return count;
    }

    /// Forgets every key; `discard` is called on each idle item first (key order, then queue order).
    void Clear(const std::function<void(T&)>& discard = {}) {
        std::map<Key, std::deque<T>> queues = std::move(queues_);
        queues_.clear();
        if (!discard) {
            return;
        }
        for (auto& [key, queue] : queues) {
            for (T& item : queue) {
                discard(item);
            }
        }
    }

private:
    std::map<Key, std::deque<T>> queues_;
};

}  // namespace engine
