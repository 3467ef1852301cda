/*
 * Applies a bought customization item to a car by its category: materials on body, glass and
 * lights, light colours, rims, rim paint or number plates. ApplyCustomizationItem checks the
 * category number and sends the item on. Body materials find their slots through the links grouped
 * by BuildLinks, which must have run first, while rim paint reads the links carried by the rims
 * fitted at that moment. Both end in ApplyToSlot, which puts a new material instance in the slot.
 * An unknown rim or plate index throws, whereas missing links or wheel models are logged or
 * skipped.
 */
#include "car/customization/CustomizationBehaviour.h"

#include "car/CarController.h"
#include "car/CarSurfaceDamage.h"
#include "car/CarWheelsInstantiator.h"
#include "car/customization/ChangableWheels.h"
#include "car/customization/CustomizationPlates.h"
#include "data/gamedata/CustomizationRecords.h"
#include "engine/log/Log.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

namespace zephrin {
namespace {

// The position is the category number, so 5 is BodyPaint. Reordering the names would mislabel the
// log messages, and the length sets which numbers are accepted.
constexpr std::array<const char*, 14> kCategoryNames = {
    "TintedGlass", "FrontLights",   "FrontLightsColor", "BackLights",       "BackLightsColor",
    "BodyPaint",   "BodyLacquer",   "DiskFront",        "DiskColorFront",   "DiskRear",
    "DiskColorRear", "DiskLacquerFront", "DiskLacquerRear", "PlateBase"};

/// The item's material as a new instance: the content's material of that name in the item's colour.
/// Item materials are made for the shader of the slot they go into (paints for the body shader, rim
/// paints for the wheel shader), so the new one takes the old one's shader and, with it, whether it
/// can show surface damage.
std::shared_ptr<engine::Material> ItemMaterial(const CustomizationItemData& item, const engine::Material* old) {
    // Null tells ApplyToSlot to keep the look of the present material and change only its
    // parameters.
    if (item.Material.empty()) return nullptr;
    auto material = std::make_shared<engine::Material>(item.Material);
    material->color = item.ImageColor;
    if (old != nullptr) {
        material->shader = old->shader;
        if (old->HasProperty(CarSurfaceDamage::SupportedProperty)) {
            material->SetFloat(CarSurfaceDamage::SupportedProperty, old->GetFloat(CarSurfaceDamage::SupportedProperty));
        }
    }
    return material;
}

void SetParameters(engine::Material& material, const std::vector<CustomizationParameter>& parameters) {
    // Parameters are set in list order, so the later of two with the same name and type wins. An
    // unsupported type is logged and the rest still apply.
    for (const CustomizationParameter& parameter : parameters) {
        switch (parameter.type) {
            case CustomizationParameter::ParamType::Float: material.SetFloat(parameter.name, parameter.value); break;
            case CustomizationParameter::ParamType::Color: material.SetColor(parameter.name, parameter.color); break;
            default:
                engine::Log::Error("CustomizationBehaviour.ApplyMaterial: неподдерживаемый ParamType " +
                                   std::to_string(static_cast<int32_t>(parameter.type)) + ".");
        }
    }
}

using Callback = void (*)(engine::Material&);

/// Replaces (or, without an item material, reuses) the material in the link's slot and sets the
/// parameters on it. The kept texture properties carry over from the material replaced.
void ApplyToSlot(engine::Renderer& renderer, int32_t index, const CustomizationItemData& item,
                 const std::vector<CustomizationParameter>& parameters, const TextList& ignoreTextures,
                 Callback callback) {
    auto& materials = renderer.sharedMaterials;
    if (index < 0) return;
    // Growing the list comes before taking the slot reference, because a resize may move the
    // elements. Index 3 in a list of two gives four slots, with slot 2 left empty.
    if (static_cast<std::size_t>(index) >= materials.size()) materials.resize(static_cast<std::size_t>(index) + 1);
    std::shared_ptr<engine::Material>& slot = materials[static_cast<std::size_t>(index)];
    if (auto fresh = ItemMaterial(item, slot.get())) {
        // Holds the replaced material alive after the slot is overwritten, since its textures are
        // read below.
        const std::shared_ptr<engine::Material> old = slot;
        slot = fresh;
        // Runs before the textures and parameters are set, so an item can still override what the
        // callback switched on.
        if (callback) callback(*slot);
        for (const std::string& property : ignoreTextures) {
            // A texture is carried over only if the old material really has one, so an empty one
            // does not overwrite what the new material holds.
            if (old && old->HasProperty(property) && !old->GetTexture(property).empty()) {
                slot->SetTexture(property, old->GetTexture(property));
            }
        }
    } else if (slot) {
        // The renderer's own instance: a copy shared with no other car.
        slot = std::make_shared<engine::Material>(*slot);
    } else {
        // An empty slot gets a blank material, so that the parameters have something to be set on.
        slot = std::make_shared<engine::Material>();
    }
    // Parameters come last and therefore win over the item's colour and over the textures carried
    // across.
    SetParameters(*slot, parameters);
}

void PrepareRimMaterial(engine::Material& material) {
    // Reached only when the item names a material. A reused rim material is copied with whatever
    // settings it already has.
    material.SetFloat("_UseColorMask", 1.0f);
    material.SetFloat("_UseNormalMap", 1.0f);
    material.EnableKeyword("USE_COLOR_MASK");
    material.EnableKeyword("USE_NORMAL_MAP");
}

int32_t FirstIndex(const std::vector<CustomizationParameter>& parameters) {
    // Rim and plate items carry their model index as the first parameter's value, whatever its
    // name. 2.7 gives 2, -0.5 gives -1, and no parameters give 0.
    return parameters.empty() ? 0 : static_cast<int32_t>(std::floor(parameters.front().value));
}

}  // namespace

const char* CategoryTypeName(int32_t type) {
    // The null result for an unknown number also serves as the validity test in
    // ApplyCustomizationItem.
    return type >= 0 && type < static_cast<int32_t>(kCategoryNames.size()) ? kCategoryNames[static_cast<std::size_t>(type)]
                                                                            : nullptr;
}

void CustomizationBehaviour::Awake() { BuildLinks(); }

void CustomizationBehaviour::BuildLinks() {
    // Clearing first lets the method be called again without doubling the links. After a change to
    // materialsLinks it must be called again, because ApplyMaterial reads only the grouped copy.
    linksByCategory_.clear();
    for (const MaterialLink& link : materialsLinks) linksByCategory_[link.categoryType].push_back(link);
    linksBuilt_ = !materialsLinks.empty();
}

void CustomizationBehaviour::ApplyCustomizationItem(int32_t categoryType, const CustomizationItemData& item,
                                                    const std::vector<CustomizationParameter>& parameters,
                                                    const TextList& ignoreTextures) {
    // Checked before the cast, so the switch below sees only numbers that have a name.
    if (!CategoryTypeName(categoryType)) {
        engine::Log::Error("CustomizationBehaviour.ApplyCustomizationItem: неправильный CategoryType " +
                           std::to_string(categoryType) + ".");
        return;
    }
    const auto category = static_cast<CategoryType>(categoryType);
    switch (category) {
        case CategoryType::TintedGlass:
        case CategoryType::FrontLights:
        case CategoryType::BackLights:
        case CategoryType::BodyPaint:
        case CategoryType::BodyLacquer:
            ApplyMaterial(category, item, parameters, ignoreTextures);
            if (category == CategoryType::BodyPaint || category == CategoryType::BodyLacquer) {
                // The damage marks are drawn through the paint's own material: bind the new one.
                if (CarSurfaceDamage* surface = SurfaceDamage()) surface->SetupMaterials();
            }
            break;
        case CategoryType::FrontLightsColor:
            // Light colours go straight onto the light components. No material is touched and the
            // parameters are not used.
            for (const auto& light : frontLightColor) {
                if (light) light->color = item.ImageColor;
            }
            break;
        case CategoryType::BackLightsColor:
            for (const auto& light : backLightColor) {
                if (light) light->color = item.ImageColor;
            }
            break;
        // The index is stored only after SwapRims returns, so a swap that throws leaves the
        // previous value in place.
        case CategoryType::DiskFront: frontRimIndex = SwapRims(true, FirstIndex(parameters)); break;
        case CategoryType::DiskRear: rearRimIndex = SwapRims(false, FirstIndex(parameters)); break;
        case CategoryType::DiskColorFront:
        // Rim colour and rim lacquer go to the same slots. A later item that names a material
        // replaces the earlier one's, while an item without one only adds its parameters.
        case CategoryType::DiskLacquerFront: ApplyMaterialDisk(true, item, parameters, ignoreTextures); break;
        case CategoryType::DiskColorRear:
        case CategoryType::DiskLacquerRear: ApplyMaterialDisk(false, item, parameters, ignoreTextures); break;
        case CategoryType::PlateBase: ApplyPlate(parameters); break;
    }
}

CarSurfaceDamage* CustomizationBehaviour::SurfaceDamage() {
    // The result is cached, and the search repeats while the reference is empty. The controller's
    // own reference is preferred over a search of the children, inactive ones included. The result
    // can still be null.
    if (!surfaceDamage_) {
        const CarController* car = gameObject().GetComponent<CarController>();
        surfaceDamage_ = car != nullptr && car->surfaceDamage
                             ? car->surfaceDamage
                             : engine::Ref<CarSurfaceDamage>(gameObject().GetComponentInChildren<CarSurfaceDamage>(true));
    }
    return surfaceDamage_.Get();
}

CarWheelsInstantiator* CustomizationBehaviour::WheelsInstantiator() {
    // Found and cached in the same way as the surface damage. SwapRims treats a null result as an
    // error.
    if (!wheelsInstantiator_) {
        const CarController* car = gameObject().GetComponent<CarController>();
        wheelsInstantiator_ =
            car != nullptr && car->WheelsInstantiator
                ? car->WheelsInstantiator
                : engine::Ref<CarWheelsInstantiator>(gameObject().GetComponentInChildren<CarWheelsInstantiator>(true));
    }
    return wheelsInstantiator_.Get();
}

int32_t CustomizationBehaviour::SwapRims(bool front, int32_t model) {
    const engine::Ref<engine::GameObject> rim = ChangableWheels::Instance().Wheel(model);
    // Both the rim and the instantiator are checked before any wheel is changed, so a throw leaves
    // the fitted rims as they were.
    if (!rim) {
        throw std::out_of_range("rim model " + std::to_string(model) + " is not in " + ChangableWheels::kResource + ".");
    }
    CarWheelsInstantiator* wheels = WheelsInstantiator();
    if (wheels == nullptr) throw std::logic_error("the car has no CarWheelsInstantiator.");
    if (front) {
        wheels->SetFrontWheels(*rim);
    } else {
        wheels->SetRearWheels(*rim);
    }
    return model;
}

void CustomizationBehaviour::ApplyMaterial(CategoryType category, const CustomizationItemData& item,
                                           const std::vector<CustomizationParameter>& parameters,
                                           const TextList& ignoreTextures) {
    // A car with no links at all is skipped silently. The warning below is for a car that has
    // links, but none for this category.
    if (!linksBuilt_) return;
    const auto found = linksByCategory_.find(category);
    if (found == linksByCategory_.end()) {
        engine::Log::Warning(std::string("CustomizationBehaviour.ApplyMaterial: CategoryType ") +
                             CategoryTypeName(static_cast<int32_t>(category)) + " отсутствует в materialsLinks.");
        return;
    }
    for (const MaterialLink& link : found->second) {
        // One item can cover several slots. A link whose renderer is gone is passed over and the
        // others are still painted.
        if (link.meshRenderer) {
            ApplyToSlot(*link.meshRenderer, link.materialIndex, item, parameters, ignoreTextures, nullptr);
        }
    }
}

void CustomizationBehaviour::ApplyMaterialDisk(bool front, const CustomizationItemData& item,
                                               const std::vector<CustomizationParameter>& parameters,
                                               const TextList& ignoreTextures) {
    const CarController* car = gameObject().GetComponent<CarController>();
    const std::string operation = front ? "ApplyMaterialDiskFront" : "ApplyMaterialDiskRear";
    // Without a CarController both references stay empty, so each side is logged as missing below
    // instead of being dereferenced.
    const engine::Ref<engine::Transform> models[2] = {
        car ? (front ? car->FrontLeftWheelTransform : car->RearLeftWheelTransform) : engine::Ref<engine::Transform>(),
        car ? (front ? car->FrontRightWheelTransform : car->RearRightWheelTransform) : engine::Ref<engine::Transform>()};
    const char* sides[2] = {"left", "right"};
    for (int side = 0; side < 2; ++side) {
        const CustomizationMaterialModifier* modifier =
            models[side] ? models[side]->gameObject().GetComponentInChildren<CustomizationMaterialModifier>(true)
                         : nullptr;
        // The sides are handled independently: if the left wheel has no modifier, the right one is
        // still painted.
        if (!modifier) {
            engine::Log::Error("CustomizationBehaviour." + operation + ": cmm " + sides[side] + " is null");
            continue;
        }
        if (modifier->materialLinks.empty()) {
            engine::Log::Error("CustomizationBehaviour." + operation + ": links " + sides[side] + " is null");
            continue;
        }
        for (const auto& link : modifier->materialLinks) {
            if (link.meshRenderer) {
                // Each call makes its own material instance, so the left and right rims do not
                // share one.
                ApplyToSlot(*link.meshRenderer, link.materialIndex, item, parameters, ignoreTextures,
                            &PrepareRimMaterial);
            }
        }
    }
}

void CustomizationBehaviour::ApplyPlate(const std::vector<CustomizationParameter>& parameters) {
    // The old plates go first, newest to oldest, skipping those already destroyed. A bad index
    // further down therefore leaves the car without plates.
    for (auto it = spawnedPlates_.rbegin(); it != spawnedPlates_.rend(); ++it) {
        if (*it) engine::Destroy(**it);
    }
    spawnedPlates_.clear();
    // A car with no plate mounts returns before the index check, so it cannot throw for a plate it
    // could not show.
    if (platesParents.empty()) return;
    const auto& plates = CustomizationPlates::Instance();
    const int32_t index = FirstIndex(parameters);
    // The order matters: the set must exist and the index must be non-negative and in range before
    // the entry itself is read. An empty entry counts as unknown too.
    if (!plates || index < 0 || static_cast<std::size_t>(index) >= plates->plateBases.size() ||
        !plates->plateBases[static_cast<std::size_t>(index)]) {
        throw std::out_of_range("plate " + std::to_string(index) + " is not in the plate set.");
    }
    for (const auto& parent : platesParents) {
        if (!parent) continue;
        engine::GameObject& plate = engine::Instantiate(*plates->plateBases[static_cast<std::size_t>(index)], *parent);
        // Recording each copy is what lets the next call remove it. Without this, plates would
        // pile up on the mounts.
        spawnedPlates_.emplace_back(&plate);
    }
}

}  // namespace zephrin
