#pragma once

#include "car/customization/CustomizationParameter.h"
#include "data/gamedata/GameDataRecord.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Light;
class Material;
class Renderer;
class Transform;
}  // namespace engine

namespace zephrin {

class CarController;
class CarSurfaceDamage;
class CarWheelsInstantiator;
class CustomizationItemData;

/// The customization categories; the numbers are stored in the game data.
enum class CategoryType : int32_t {
    TintedGlass = 0,
    FrontLights = 1,
    FrontLightsColor = 2,
    BackLights = 3,
    BackLightsColor = 4,
    BodyPaint = 5,
    BodyLacquer = 6,
    DiskFront = 7,
    DiskColorFront = 8,
    DiskRear = 9,
    DiskColorRear = 10,
    DiskLacquerFront = 11,
    DiskLacquerRear = 12,
    PlateBase = 13,
};

/// The name of a category, or nothing for a number that is none.
const char* CategoryTypeName(int32_t type);

/// Links of a rim model's renderers to the material slots that rim colours and lacquers replace.
class CustomizationMaterialModifier final : public engine::Component {
public:
    struct MaterialLink {
        engine::Ref<engine::Renderer> meshRenderer;
        int32_t materialIndex = 0;
    };
    std::vector<MaterialLink> materialLinks;
};

/// Sits on a car's root and shows customization items on it: swaps the materials of the renderers
/// linked to a category, colours the lights, picks rims and spawns number plates.
class CustomizationBehaviour final : public engine::Component {
public:
    struct MaterialLink {
        CategoryType categoryType = CategoryType::BodyPaint;
        engine::Ref<engine::Renderer> meshRenderer;
        /// Slot in the renderer's material list.
        int32_t materialIndex = 0;
    };

    std::vector<engine::Ref<engine::Light>> frontLightColor;
    std::vector<engine::Ref<engine::Light>> backLightColor;
    std::vector<MaterialLink> materialsLinks;
    /// Where plates go.
    std::vector<engine::Ref<engine::Transform>> platesParents;

    /// The rim model each axle was last given (-1: as built).
    int32_t frontRimIndex = -1;
    int32_t rearRimIndex = -1;

    void Awake() override;

    /// Shows one item: `parameters` are the item's parsed parameters, `ignoreTextures` the texture
    /// properties kept from the material being replaced (paint damage, for one).
    void ApplyCustomizationItem(int32_t categoryType, const CustomizationItemData& item,
                                const std::vector<CustomizationParameter>& parameters, const TextList& ignoreTextures);

    /// The objects spawned as plates, oldest first.
    const std::vector<engine::Ref<engine::GameObject>>& SpawnedPlates() const { return spawnedPlates_; }

private:
    void BuildLinks();
    void ApplyMaterial(CategoryType category, const CustomizationItemData& item,
                       const std::vector<CustomizationParameter>& parameters, const TextList& ignoreTextures);
    void ApplyMaterialDisk(bool front, const CustomizationItemData& item,
                           const std::vector<CustomizationParameter>& parameters, const TextList& ignoreTextures);
    void ApplyPlate(const std::vector<CustomizationParameter>& parameters);
    /// Fits rim model `model` on an axle; throws when there is no such model or nothing to fit it with.
    int32_t SwapRims(bool front, int32_t model);
    CarSurfaceDamage* SurfaceDamage();
    CarWheelsInstantiator* WheelsInstantiator();

    bool linksBuilt_ = false;
    std::map<CategoryType, std::vector<MaterialLink>> linksByCategory_;
    std::vector<engine::Ref<engine::GameObject>> spawnedPlates_;
    engine::Ref<CarWheelsInstantiator> wheelsInstantiator_;
    engine::Ref<CarSurfaceDamage> surfaceDamage_;
};

}  // namespace zephrin
