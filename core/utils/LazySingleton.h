#pragma once

#include <memory>

namespace zephrin {

/// A plain object made with its parameterless constructor on first access and kept for the
/// process. Derive as `class Config : public LazySingleton<Config>`.
template <typename T>
class LazySingleton {
public:
    static T& Instance() {
        std::unique_ptr<T>& slot = Slot();
        if (!slot) {
            slot = std::make_unique<T>();
        }
        return *slot;
    }
    static bool HasInstance() { return Slot() != nullptr; }

protected:
    LazySingleton() = default;
    ~LazySingleton() = default;

private:
    static std::unique_ptr<T>& Slot() {
        static std::unique_ptr<T> slot;
        return slot;
    }
};

}  // namespace zephrin
