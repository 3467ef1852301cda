#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace zephrin {

/// Hands out listener handles that are unique across every list.
inline uint64_t NextPrefsListenerHandle() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1);
}

/// A listener list that is replaced as a whole by compare-and-swap, so adding or removing (from a
/// listener or another thread) never disturbs a notification that is walking its snapshot.
template <typename Function>
class PrefsListenerList {
public:
    struct Entry {
        uint64_t handle;
        Function listener;
    };
    using List = std::vector<Entry>;

    uint64_t Add(Function listener) {
        uint64_t handle = NextPrefsListenerHandle();
        Update([&](List& list) { list.push_back({handle, listener}); });
        return handle;
    }

    void Remove(uint64_t handle) {
        Update([&](List& list) {
            std::erase_if(list, [handle](const Entry& entry) { return entry.handle == handle; });
        });
    }

    std::shared_ptr<const List> Snapshot() const { return list_.load(); }

private:
    template <typename Change>
    void Update(const Change& change) {
        std::shared_ptr<const List> current = list_.load();
        std::shared_ptr<const List> next;
        do {
            auto copy = std::make_shared<List>(*current);
            change(*copy);
            next = std::move(copy);
        } while (!list_.compare_exchange_weak(current, next));
    }

    std::atomic<std::shared_ptr<const List>> list_{std::make_shared<const List>()};
};

}  // namespace zephrin
