#pragma once

#include "car/ATurbine.h"

#include <memory>

namespace zephrin {

/// The turbo and the nitro factors on engine torque, rev cut and gear speeds.
/// Units as in CarControllerData; CarControllerData combines this with the other parts of the car.
struct CarTurboNitroState {
    // ==== Turbo and nitro =======================================================================
    std::shared_ptr<ATurbine> Turbine = std::make_shared<NullTurbine>();
    /// Between SetNitro and ResetNitro; the factors alone cannot tell (a factor of 1 is allowed).
    bool nitroActive = false;
    float nitroTorqueFactor = 1.0f;
    float nitroCutFactor = 1.0f;
    float nitroGearSpeedFactor = 1.0f;
};

}  // namespace zephrin
