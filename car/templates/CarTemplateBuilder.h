#pragma once

#include "car/templates/CarTemplate.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace zephrin {

class CarController;

/// Builds a car's template object from its packaged data, the way the editor would have saved it:
///   <key>            rigid body, body box collider, CarController, CarCrashDamage, CarSurfaceDamage
///     COM            centre-of-mass marker
///     Chassis        the visual body
///       Body/Roof, Left, Right, Nose, Tail  deformable panels painted with marks (CarSurfaceDamage on the root)
///     Wheels/FL..RR  engine wheel collider + CCWheelCollider each (front-left, front-right, rear-left, rear-right)
///     WheelModels/FL..RR  the wheel models, each with a wheel blur source; CarWheelsInstantiator on the
///                         root builds a rim under each when the car is created
///     Risk           the near-miss trigger box, reaching past the body (only other vehicles pass through it)
/// The template is never active; Spawn copies it into the scene, which creates the car.
class CarTemplateBuilder {
public:
    /// The shader the rims are drawn with (registered at start-up from the shader list).
    static constexpr const char* kRimShaderName = "Car/Wheel";
    /// The shader the body panels are painted with.
    static constexpr const char* kBodyShaderName = "Car/Body";

    /// The inactive template object of the car.
    static engine::GameObject& BuildTemplate(const CarTemplate& data);
    /// A live car copied from a template object, at a world pose, with its rims shown.
    static CarController& Spawn(const engine::GameObject& carTemplate, engine::Vector3 position,
                                engine::Quaternion rotation = engine::Quaternion::identity);
    /// Car settings from the data: drivetrain, brakes, steering, aero, materials and gearbox.
    static void ApplySettings(const CarTemplate& data, CarController& car);
};

}  // namespace zephrin
