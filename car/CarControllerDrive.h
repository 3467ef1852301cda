#pragma once

// Steps of the car's engine and drivetrain that CarController's engine, drivetrain and brake files
// share. They work on the car's public fields; nothing outside the car calls them.
#include "car/CarController.h"
#include "car/drivetrain/EngineModel.h"

namespace zephrin::drive {

DriveType DriveTypeOf(const CarControllerData& car);
/// Boost factor of the car's turbo this step (1 without one).
float TurbineBoost(const CarControllerData& car);
/// Torque-shape factor of the drivetrain at an engine speed.
float EngineTorqueShape(const CarDrivetrainState& drivetrain, float rpm);
/// Past 1.22 times the current gear's top speed, or reversing above 130 km/h: no drive torque then.
bool OverSpeed(const CarGearboxState& gearbox);
/// The idle rpm target with its wobble.
float IdleTargetRpm(const CarController& car, float throttle);

/// Engine, clutch and driven wheels solved together; `integrate` false leaves the engine speed as
/// it was written from outside.
void UnifiedDrivetrainStep(CarController& car, float throttle, bool integrate);
/// Engine speed integrated from its torques through a compliant clutch.
void EngineInertiaStep(CarController& car, float targetRpm, float limitRpm, float throttle);
/// Torque to the driven wheels in the simple and engine-inertia modes, then the reactions, the
/// driveline shunt and the rear differential.
void DeliverEngineTorque(CarController& car);
/// Shares the rear wheels' drive by the car's rear differential type.
void ApplyRearDifferential(CarController& car);

}  // namespace zephrin::drive
