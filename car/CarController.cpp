#include "car/CarController.h"

#include "engine/scene/GameObject.h"

namespace zephrin {

CarController::CarController() = default;

// A copy made from a car template gets its own gearbox: tuning one car must not retune another. Nor
// does it share a turbo, whose sounds and flames belong to the original: it starts without one.
CarController::CarController(const CarController& original)
    : engine::Component(original), CarControllerData(original),
      steeringInputHandler(original.steeringInputHandler), drivenWheelsGrounded(original.drivenWheelsGrounded) {
    gearRatio = std::make_shared<GearRatio>(original.gearRatio ? *original.gearRatio : GearRatio{});
    Turbine = std::make_shared<NullTurbine>();
}

CarController::~CarController() = default;

CarCrashDamage* CarController::CrashDamage() const { return crashDamage.Get(); }

void CarController::SetCrashDamage(CarCrashDamage* damage) { crashDamage = engine::Ref<CarCrashDamage>(damage); }

void CarController::SetCockpitGlassVisible(bool visible) {
    if (cockpitGlassObject && cockpitGlassObject->activeSelf() != visible) {
        cockpitGlassObject->SetActive(visible);
    }
}

}  // namespace zephrin
