/*
 * Builds the game's number-plate templates and keeps the one shared plate set, which is installed,
 * read and cleared through static methods.
 */
#include "car/customization/CustomizationPlates.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace zephrin {

void CustomizationPlates::SetInstance(std::shared_ptr<CustomizationPlates> plates) { instance_ = std::move(plates); }

const std::shared_ptr<CustomizationPlates>& CustomizationPlates::Instance() { return instance_; }

std::shared_ptr<CustomizationPlates> CustomizationPlates::Packaged() {
    auto plates = std::make_shared<CustomizationPlates>();
    // Plate sizes in metres: width, height.
    const struct {
        const char* name;
        float width, height;
    } kinds[] = {{"PlateEuropean", 0.52f, 0.11f}, {"PlateImport", 0.61f, 0.12f}, {"PlateSquare", 0.34f, 0.21f}};
    // The table's order becomes the index in plateBases: 0 is the European plate, 1 the import and
    // 2 the square one. Reordering rows or inserting one before the end changes which plate an
    // index selects.
    for (const auto& kind : kinds) {
        engine::GameObject& plate = engine::GameObject::CreateTemplate(kind.name);
        plate.transform().SetLocalScale(engine::Vector3(kind.width, kind.height, 0.01f));
        plates->plateBases.push_back(&plate);
    }
    return plates;
}

void CustomizationPlates::ResetForTests() { instance_.reset(); }

}  // namespace zephrin
