#pragma once

#include "car/CarController.h"
#include "engine/curve/AnimationCurve.h"
#include "engine/math/Vector3.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zephrin {

/// The twelve friction curves of a tire over absolute slip (see CCWheelCollider).
struct TireCurves {
    engine::AnimationCurve forwardExtremumSlip;
    engine::AnimationCurve forwardExtremumValue;
    engine::AnimationCurve forwardAsymptoteSlip;
    engine::AnimationCurve forwardAsymptoteValue;
    engine::AnimationCurve forwardStiffness;
    engine::AnimationCurve sidewaysExtremumSlip;
    engine::AnimationCurve sidewaysExtremumValue;
    engine::AnimationCurve sidewaysAsymptoteSlip;
    engine::AnimationCurve sidewaysAsymptoteValue;
    engine::AnimationCurve sidewaysStiffness;
    engine::AnimationCurve massByForwardSlip;
    engine::AnimationCurve massBySidewaysSlip;
};

/// One axle's wheels: the right wheel sits at (+x, y, z) in car space, the left one mirrored.
struct AxleTemplate {
    /// Half track, m.
    float x = 0.78f;
    /// Height of the wheel centre at full extension, m.
    float y = 0.35f;
    /// Along the car, m (front positive).
    float z = 1.3f;
    /// m.
    float radius = 0.32f;
    /// kg.
    float mass = 20.0f;
    /// m of travel.
    float suspensionDistance = 0.2f;
    /// N/m.
    float spring = 32000.0f;
    /// N s/m.
    float damper = 2800.0f;
    /// 0 extended .. 1 compressed.
    float targetPosition = 0.5f;
    /// The wheel's own curves, which grip mode starts from.
    engine::WheelFrictionCurve forwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    engine::WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    TireCurves tire;
};

/// Static friction of the car's ground materials (the wheel reads them as grip factors).
struct GroundFrictions {
    float asphalt = 0.5f;
    float grass = 0.4f;
    float sand = 0.35f;
    float snow = 0.25f;
};

/// Where the dressable pieces sit, car space, m: the right lamp of each pair (the left one mirrored)
/// and the two plate holders.
struct LooksTemplate {
    engine::Vector3 headLight{0.6f, 0.75f, 2.1f};
    engine::Vector3 tailLight{0.62f, 0.9f, -2.12f};
    engine::Vector3 frontPlate{0.0f, 0.5f, 2.16f};
    engine::Vector3 rearPlate{0.0f, 0.7f, -2.16f};
};

/// A car as packaged data ("Cars/<key>"): what its template object is built from. Values not given
/// in the file keep the defaults here or the car's own initial values.
struct CarTemplate {
    std::string key;
    CarController::WheelType wheelType = CarController::WheelType::RWD;
    CarController::RearDifferentialType rearDifferential = CarController::RearDifferentialType::LimitedSlip;

    // Body.
    /// kg.
    float mass = 1200.0f;
    /// Rigid-body linear drag.
    float drag = 0.03f;
    float angularDrag = 0.05f;
    /// Body box, m, in car space.
    engine::Vector3 bodySize{1.8f, 1.2f, 4.3f};
    engine::Vector3 bodyCenter{0.0f, 0.9f, 0.0f};
    /// Centre-of-mass marker, car space, m.
    engine::Vector3 centerOfMass{0.0f, 0.45f, 0.0f};
    /// kg m^2.
    engine::Vector3 tensor{1450.0f, 1600.0f, 420.0f};
    /// Quadratic air drag from the coefficient and area below instead of the rigid body's linear drag;
    /// `drag` then scales it (drag / 0.03 times the drag of the coefficient).
    bool usePhysicalDriveAndDrag = false;
    float aerodynamicDragCoefficient = 0.3f;
    /// m^2.
    float aerodynamicFrontalArea = 1.8f;

    AxleTemplate front;
    AxleTemplate rear;
    GroundFrictions grounds;
    LooksTemplate looks;

    // Engine.
    /// Engine torque over rpm / 10000, N m.
    engine::AnimationCurve torqueCurve;
    float EngineCut = 7000.0f;
    float maxEngineRPM = 7500.0f;
    float minEngineRPM = 900.0f;
    float engineInertia = 0.28f;
    float engineFrictionTorque = 12.0f;
    float engineTorqueLow = 1.0f;
    float engineTorqueMedium = 1.0f;
    float engineTorqueHigh = 1.0f;

    // Gearbox and brakes.
    std::vector<float> gearRatios{3.6f, 2.2f, 1.5f, 1.15f, 0.92f, 0.78f};
    float differentialRatio = 3.9f;
    /// Scale of the gear ratios against the wheels (the car's drivetrainModelScale); 1 for a car built
    /// at full size.
    float drivetrainModelScale = 1.27f;
    float gearShiftingDelay = 0.3f;
    /// N m.
    float brake = 2000.0f;
    float brakeTorqueFrontPercent = 0.7f;

    // Driving aids.
    bool ABS = true;
    bool TCS = true;
    /// Forward slip above which traction control cuts fuel.
    float TCSThreshold = 0.01f;
    float TCSStrength = 1.0f;
    bool ESP = true;

    // Steering, aero and roll.
    float steerHAngle = 40.0f;
    float highspeedsteerAngle = 9.0f;
    /// km/h -> blend to the high-speed lock.
    engine::AnimationCurve highspeedsteerAngleAtspeed = engine::AnimationCurve::Linear(0.0f, 0.0f, 180.0f, 1.0f);
    float downForce = 25.0f;
    float downForceRear = 25.0f;
    /// N per unit of travel difference.
    float antiRoll = 5000.0f;
    float antiRollR = 5000.0f;

    /// The template of `key` from the packaged resource "Cars/<key>"; nothing (logged) when it is
    /// missing or malformed.
    static std::optional<CarTemplate> Load(std::string_view key);
    /// From JSON text; `key` names it in log lines. Fields of the wrong type are logged and left at
    /// their defaults; text that is not a JSON object gives nothing.
    static std::optional<CarTemplate> Parse(std::string_view key, std::string_view json);
};

}  // namespace zephrin
