// Object pools, engine layer: reusable items are taken and given back instead of being made and
// destroyed while the game runs. ObjectPool holds items of any kind made by a factory, with hooks
// for taking, giving back and discarding, a check against giving an item back twice, a size limit
// and pre-warming; it knows how many items are out (its active set is counted, not listed).
#pragma once

#include "engine/log/Log.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

/// A pool of reusable items. Get hands out an idle item (made by `create` when none waits), Release
/// takes it back; items beyond `maxSize` idle ones are discarded through `onDestroy`. Main thread only.
template <class T>
class ObjectPool {
public:
    struct Hooks {
        std::function<T()> create;
        /// Called on every item handed out by Get.
        std::function<void(T&)> onGet;
        /// Called on every item taken back by Release.
        std::function<void(T&)> onRelease;
        /// Called on an item the pool throws away (beyond its size, or by Clear).
        std::function<void(T&)> onDestroy;
    };

    /// `collectionCheck` refuses an item given back while it already waits in the pool (logged).
    explicit ObjectPool(Hooks hooks, bool collectionCheck = true, std::size_t defaultCapacity = 10,
                        std::size_t maxSize = 10000)
        : hooks_(std::move(hooks)), collectionCheck_(collectionCheck), maxSize_(std::max<std::size_t>(maxSize, 1)) {
        idle_.reserve(defaultCapacity);
    }
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;
    ~ObjectPool() { Clear(); }

    /// The most recently released idle item, or a new one.
    T Get() {
        T item = TakeIdleOrCreate();
        ++countActive_;
        if (hooks_.onGet) {
            hooks_.onGet(item);
        }
        return item;
    }

    /// Takes an item back; false (and an error) when the collection check finds it already idle.
    bool Release(T item) {
        if (collectionCheck_ && std::find(idle_.begin(), idle_.end(), item) != idle_.end()) {
            Log::Error("ObjectPool.Release: the item is already in the pool.");
            return false;
        }
        if (hooks_.onRelease) {
            hooks_.onRelease(item);
        }
        if (countActive_ > 0) {
            --countActive_;
        }
        if (idle_.size() < maxSize_) {
            idle_.push_back(std::move(item));
        } else {
            Discard(item);
        }
        return true;
    }

    /// Makes idle items until `count` wait (never beyond the size limit); the take and release hooks
    /// do not run for them.
    void Prewarm(std::size_t count) {
        const std::size_t target = std::min(count, maxSize_);
        while (idle_.size() < target) {
            idle_.push_back(Create());
        }
    }

    /// Discards every idle item; items handed out stay with their holders.
    void Clear() {
        std::vector<T> idle = std::move(idle_);
        idle_.clear();
        for (T& item : idle) {
            Discard(item);
        }
    }

    std::size_t CountInactive() const { return idle_.size(); }
    /// Items handed out and not given back.
    std::size_t CountActive() const { return countActive_; }
    std::size_t CountAll() const { return countActive_ + idle_.size(); }
    std::size_t maxSize() const { return maxSize_; }

private:
    T TakeIdleOrCreate() {
        if (idle_.empty()) {
            return Create();
        }
        T item = std::move(idle_.back());
        idle_.pop_back();
        return item;
    }
    T Create() { return hooks_.create ? hooks_.create() : T{}; }
    void Discard(T& item) {
        if (hooks_.onDestroy) {
            hooks_.onDestroy(item);
        }
    }

    Hooks hooks_;
    bool collectionCheck_;
    std::size_t maxSize_;
    std::size_t countActive_ = 0;
    std::vector<T> idle_;
};

}  // namespace engine
