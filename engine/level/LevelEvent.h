#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

/// A list of handlers called in the order they were added. Add returns an id for Remove; handlers
/// may add or remove handlers while it is being raised (a removed one is not called any more, an
/// added one is called from the next Raise on).
template <class... Args>
class LevelEvent {
public:
    using Handler = std::function<void(Args...)>;

    int32_t Add(Handler handler) {
        const int32_t id = nextId_++;
        handlers_.push_back({id, std::move(handler)});
        return id;
    }
    /// False when no handler has that id.
    bool Remove(int32_t id) {
        for (auto& entry : handlers_) {
            if (entry.id == id && entry.handler) {
                entry.handler = nullptr;
                dirty_ = true;
                Compact();
                return true;
            }
        }
        return false;
    }
    void Raise(Args... args) {
        ++raising_;
        const std::size_t count = handlers_.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (handlers_[i].handler) {
                auto handler = handlers_[i].handler;  // the handler may remove itself
                handler(args...);
            }
        }
        --raising_;
        Compact();
    }
    void Clear() {
        for (auto& entry : handlers_) {
            entry.handler = nullptr;
        }
        dirty_ = true;
        Compact();
    }
    std::size_t size() const {
        std::size_t live = 0;
        for (const auto& entry : handlers_) {
            live += entry.handler ? 1 : 0;
        }
        return live;
    }

private:
    struct Entry {
        int32_t id;
        Handler handler;
    };

    void Compact() {
        if (raising_ > 0 || !dirty_) {
            return;
        }
        std::erase_if(handlers_, [](const Entry& entry) { return !entry.handler; });
        dirty_ = false;
    }

    std::vector<Entry> handlers_;
    int32_t nextId_ = 1;
    int raising_ = 0;
    bool dirty_ = false;
};

}  // namespace engine
