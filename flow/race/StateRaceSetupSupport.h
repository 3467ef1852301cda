#pragma once

#include "core/context/TireCurveLists.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/render/Light.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zephrin {

class CarController;
class CarData;
class GameContext;
class Skidmarks;
class WheelHitForceSound;

namespace race_detail {

/// The context's twelve tire friction-curve lists in the form the car takes them.
TireCurveLists ContextTireCurves(const GameContext& context);
/// The scene's skid-mark renderer as the car holds it (owning nothing).
std::shared_ptr<Skidmarks> SharedSkidmarks(const GameContext& context);
/// The suspension-hit sound settings of the player's car; none without car settings.
std::shared_ptr<WheelHitForceSound> WheelHitSounds(const GameContext& context);
/// The car template registered under the record's template name; empty when there is none.
engine::Ref<CarController> TemplateOf(const GameContext& context, const CarData& record);
/// A live copy of the template at the pose; null for an empty template.
CarController* SpawnCar(const engine::Ref<CarController>& carTemplate, engine::Vector3 position,
                        engine::Quaternion rotation);
/// For every head light of the type: adds the mask bits when none is present, or removes them when
/// all are present.
void SetHeadlightCullingBits(CarController& car, engine::LightType type, int32_t mask, bool add);
/// Dashboard, floating-origin target, (with `announceTurbine`) the turbine announcement, camera
/// rigs and head-light culling of the car the player watches.
void AttachCamera(GameContext& context, CarController& car, bool announceTurbine);

/// The race comes from an event whose special car is given by key, tuning and paint texts.
bool IsSpecialCarRace(const GameContext& context, std::string& carKey, std::string& tuning,
                      std::string& paint);
/// The current slot's car as GameContext::PlayerCar at the pose, kinematic, tuned and dressed;
/// clears the special-car slot. Null (logged) when the slot has no car or its car no template.
CarController* InstantiateSlotCar(GameContext& context, engine::Vector3 position, engine::Quaternion rotation,
                                  bool recalculatePower);

}  // namespace race_detail
}  // namespace zephrin
