#pragma once

#include <memory>

namespace zephrin {

/// Stand-in for the number-plate set of the cars' customization; start-up makes one set the shared
/// instance. It holds no plates yet.
class CustomizationPlates {
public:
    /// Makes `plates` the shared instance (logs that plates are not built yet).
    static void SetInstance(std::shared_ptr<CustomizationPlates> plates);
    /// The shared instance, or null before start-up set it.
    static const std::shared_ptr<CustomizationPlates>& Instance();

    static void ResetForTests();

private:
    static inline std::shared_ptr<CustomizationPlates> instance_;
};

}  // namespace zephrin
