// Forces and torques the car adds to its body besides the wheels: down force, air drag, the rigid
// body's own drag and the wheels' gyroscopic torque.
#include "car/CarController.h"

#include "car/drivetrain/BodyForces.h"
#include "car/wheels/CCWheelCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <algorithm>

namespace zephrin {

using engine::Vector3;

namespace {

// Presses one axle down at a point derived from the midpoint of its two wheels. Handling the axles
// separately lets front and rear carry different factors. An axle without both wheel transforms
// gets no force.
void ApplyAxleDownForce(CarController& car, const engine::Transform* left, const engine::Transform* right,
                        float factor, float forwardSpeed) {
    if (!left || !right || !car.Rigid)
        return;
    const Vector3 up = car.transform().up();
    // The car's own marker takes precedence over the centre of mass the physics body reports.
    const Vector3 com = car.COM ? car.COM->position() : car.Rigid->worldCenterOfMass();
    const Vector3 point = BodyForces::DownForcePoint((left->position() + right->position()) * 0.5f, up, com);
    // The force acts along the car's own down direction, not the world's, so it follows the body
    // on slopes and banks.
    car.Rigid->AddForceAtPosition(up * -BodyForces::DownForce(forwardSpeed, factor), point);
}

bool WheelActive(const engine::WheelCollider& wheel) {
    return wheel.enabled() && wheel.gameObject().activeInHierarchy();
}

}  // namespace

void CarController::ApplyDownForce() {
    if (!Rigid)
        return;
    // Only the part of the velocity along the nose counts: 20 at 60 degrees to it gives 10, a pure
    // sideways slide 0, and reversing a negative value.
    const float forward = Vector3::Dot(Rigid->velocity(), transform().forward());
    ApplyAxleDownForce(*this, FrontLeftWheelTransform.Get(), FrontRightWheelTransform.Get(), downForce,
                       forward);
    ApplyAxleDownForce(*this, RearLeftWheelTransform.Get(), RearRightWheelTransform.Get(), downForceRear,
                       forward);
}

// The one switch shared by ApplyAerodynamicDrag and ApplyBodyDrag, so the force and the body's
// linear drag change mode together.
bool CarController::IsPhysicalDriveAndDragActive() const {
    return enabled() && usePhysicalDriveAndDrag && useEngineInertia && useUnifiedDrivetrain && !ExternalRpm;
}

void CarController::ApplyAerodynamicDrag() {
    if (!Rigid || !IsPhysicalDriveAndDragActive())
        return;
    const AerodynamicSettings air{aerodynamicDragCoefficient, aerodynamicFrontalArea, aerodynamicAirDensity,
                                  aerodynamicBodyDragReference};
    // Takes the fixed time step, so this belongs in the physics step.
    Rigid->AddForce(BodyForces::AerodynamicDrag(
        Rigid->velocity(), Rigid->mass(), engine::Time::fixedDeltaTime(), bodyDrag, dragReduction, air));
}

void CarController::ApplyBodyDrag() {
    // Until bodyDrag has been initialised, the drag already set on the rigid body is left alone.
    if (Rigid && bodyDragInitialised)
        Rigid->SetDrag(
            BodyForces::RigidBodyLinearDrag(IsPhysicalDriveAndDragActive(), bodyDrag, dragReduction));
}

void CarController::SetDragReduction(float reduction) {
    dragReduction = std::max(reduction, 0.0f);
    // The body's linear drag is refreshed at once; the aerodynamic force reads the new reduction
    // the next time it is applied.
    ApplyBodyDrag();
}

void CarController::ApplyWheelGyroscopicTorque() {
    const bool usable = useWheelGyroscopicEffect && wheelGyroscopicInertia > 0.0f &&
                        maxWheelGyroscopicTorque > 0.0f && Rigid && !Rigid->isKinematic() &&
                        !Rigid->IsSleeping();
    if (!usable) {
        // Forgets the stored axes, so the first step after a gap is not compared with directions
        // from before it.
        wheelSpinAxisHistoryValid = false;
        return;
    }
    if (wheelSpinAxisHistory.size() != allWheels.size()) {
        // The history is matched to the wheels by index, so a changed wheel count makes the old
        // entries meaningless.
        wheelSpinAxisHistory.assign(allWheels.size(), Vector3{});
        wheelSpinAxisHistoryValid = false;
    }
    const engine::Quaternion carRotation = transform().rotation();
    const float step = engine::Time::fixedDeltaTime();
    Vector3 sum;
    for (std::size_t i = 0; i < allWheels.size(); ++i) {
        const CCWheelCollider* companion = allWheels[i].Get();
        const engine::WheelCollider* wheel = companion ? companion->wheel.Get() : nullptr;
        if (!wheel || !WheelActive(*wheel)) {
            // A wheel that returns later must not be compared with the axis it had before it was
            // switched off.
            wheelSpinAxisHistory[i] = Vector3{};
            continue;
        }
        const engine::Transform& frame = wheel->transform();
        // The steering angle is added by hand to get the axis the wheel really spins around.
        const Vector3 axis = engine::Quaternion::AngleAxis(wheel->steerAngle, frame.up()) * frame.right();
        // Kept relative to the car, so the history shows only steering and suspension changes; the
        // turning of the body enters through its angular velocity.
        const Vector3 local = transform().InverseTransformDirection(axis);
        sum += BodyForces::WheelGyroTorque(axis, local, wheelSpinAxisHistory[i], wheelSpinAxisHistoryValid,
                                           Rigid->angularVelocity(), carRotation, step,
                                           wheelGyroscopicInertia, wheel->rpm());
        // Stored after the torque is computed, because that call needs the axis of the previous
        // step.
        wheelSpinAxisHistory[i] = local;
    }
    // Set only after the whole loop, so a first pass treats all wheels alike as having no history.
    wheelSpinAxisHistoryValid = true;
    // The limit applies to the sum of the wheels, not to each one, and no torque is added when the
    // result is empty.
    if (const auto torque = BodyForces::LimitGyroTorque(sum, maxWheelGyroscopicTorque))
        Rigid->AddTorque(*torque);
}

}  // namespace zephrin
