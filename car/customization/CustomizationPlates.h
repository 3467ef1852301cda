#pragma once

#include <memory>
#include <vector>

namespace engine {
class GameObject;
}

namespace zephrin {

/// The number-plate templates of the cars' customization; start-up makes one set the shared instance.
class CustomizationPlates {
public:
    /// Plate templates, by the plate item's index.
    std::vector<const engine::GameObject*> plateBases;

    /// Makes `plates` the shared instance.
    static void SetInstance(std::shared_ptr<CustomizationPlates> plates);
    /// The shared instance, or null before start-up set it.
    static const std::shared_ptr<CustomizationPlates>& Instance();

    /// The plate set the game ships with: a European, a long import and a short square plate.
    static std::shared_ptr<CustomizationPlates> Packaged();

    static void ResetForTests();

private:
    static inline std::shared_ptr<CustomizationPlates> instance_;
};

}  // namespace zephrin
