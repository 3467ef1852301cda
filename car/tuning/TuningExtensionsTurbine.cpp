/*
 * Hands the turbine, null included, and the settings straight to the car's SetTurbine.
 */
#include "car/CarController.h"
#include "car/tuning/TuningExtensions.h"

namespace zephrin {

void TuningExtensions::InstallTurbine(CarController& car, const TurbineData* turbine, const TuningSettings& settings) {
    car.SetTurbine(turbine, settings);
}

}  // namespace zephrin
