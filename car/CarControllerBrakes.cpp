// Brakes and handbrake, ABS on every brake torque, anti-roll bars, stability control and the reset of
// the driving state.
#include "car/CarController.h"

#include "car/drivetrain/Brakes.h"
#include "core/messages/DataRouter.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

namespace zephrin {

namespace {

// Indexes run front left, front right, rear left, rear right, the order in which ApplyBrakes walks
// its plan. The pointer leads to the car's own field, so the pressure can last from one step to
// the next. Another index gives null, and ApplyWheelBrake then leaves that wheel alone.
float* AbsPressure(CarControllerData& car, int index) {
    switch (index) {
        case 0:
            return &car.absPressureFrontLeft;
        case 1:
            return &car.absPressureFrontRight;
        case 2:
            return &car.absPressureRearLeft;
        case 3:
            return &car.absPressureRearRight;
        default:
            return nullptr;
    }
}

AbsSettings AbsSettingsOf(const CarControllerData& car) {
    // The values are matched by position, so their order must follow the fields of AbsSettings.
    return {car.ABS,
            car.ABSThreshold,
            car.absMinimumSpeedKmh,
            car.absSlipHysteresis,
            car.absPressureReleaseRate,
            car.absPressureApplyRate,
            car.absUseLoadSensitiveTorqueLimit,
            car.absGripTorqueMultiplier};
}

// What the ABS sees of a wheel: contact speed relative to the ground body and the tyre's grip.
AbsWheelInput AbsInputOf(const CarController& car, const engine::WheelCollider& wheel, float torque,
                         bool handbrake) {
    AbsWheelInput input;
    input.brakeTorque = torque;
    input.handbrake = handbrake;
    engine::WheelHit hit;
    // Without a body or a ground hit the input goes back early with its torque and handbrake flag
    // set, and the speeds and grip stay as AbsWheelInput starts them.
    input.grounded = car.Rigid && wheel.GetGroundHit(hit);
    if (!input.grounded)
        return input;
    engine::Vector3 relative = car.Rigid->GetPointVelocity(hit.point);
    if (hit.collider) {
        if (const engine::Rigidbody* ground = hit.collider->attachedRigidbody())
            relative -= ground->GetPointVelocity(hit.point);
    }
    const float along = engine::Vector3::Dot(relative, hit.forwardDir);
    input.contactSpeed = std::fabs(along);
    // Multiplying by the sign of travel makes a wheel that rolls with the car positive in reverse
    // too. At -5 m/s along the wheel, a 0.3 m wheel turning at -15 rad/s gives a contact speed of
    // 5 and a surface speed of 4.5, the same pair as going forward.
    input.wheelSurfaceSpeed = wheel.angularVelocity() * wheel.radius * engine::Mathf::Sign(along);
    // The torque limit of the tyre is radius times load times peak friction: 0.3 m, 4000 N and a
    // friction of 1 give 1200 Nm. The clamps keep a negative load or friction from turning the
    // limit round.
    input.gripTorque = wheel.radius * std::max(hit.force, 0.0f) *
                       std::max(wheel.forwardFriction.extremumValue * wheel.forwardFriction.stiffness, 0.0f);
    return input;
}

// Every brake torque passes here: ABS modulates it unless it is handbrake torque.
void ApplyWheelBrake(CarController& car, int index, float torque, bool handbrake) {
    engine::WheelCollider* wheel = car.WheelAt(index);
    float* pressure = AbsPressure(car, index);
    if (!wheel || !pressure)
        return;
    // Rear torque counts as handbrake torque while the handbrake input is above 0.1, even when the
    // caller passed false, as ApplyStabilityControl does.
    const bool rearHandbrake = index >= 2 && car.handbrakeInput > 0.1f;
    const AbsResult result =
        Brakes::ApplyAbs(*pressure, AbsInputOf(car, *wheel, torque, handbrake || rearHandbrake),
                         AbsSettingsOf(car), engine::Time::fixedDeltaTime());
    wheel->brakeTorque = result.torque;
    // Or-ing keeps the flag up once one wheel has ABS at work; a later wheel without it must not
    // clear it.
    car.ABSAct = car.ABSAct || result.active;
}

float SidewaysSlip(const engine::WheelCollider* wheel) {
    engine::WheelHit hit;
    return wheel && wheel->GetGroundHit(hit) ? std::fabs(hit.sidewaysSlip) : 0.0f;
}

void ApplyAntiRollPair(CarController& car, engine::WheelCollider* a, engine::WheelCollider* b,
                       float stiffness) {
    if (!a || !b || stiffness <= 0.0f || !car.Rigid)
        return;
    const auto compression = [](const engine::WheelCollider& wheel, bool& grounded) {
        engine::WheelHit hit;
        grounded = wheel.GetGroundHit(hit);
        const float hitHeight = grounded ? wheel.transform().InverseTransformPoint(hit.point).y : 0.0f;
        return Brakes::SuspensionCompression(grounded, wheel.suspensionDistance, wheel.center.y, hitHeight,
                                             wheel.radius);
    };
    bool groundedA = false;
    bool groundedB = false;
    const float compressionA = compression(*a, groundedA);
    const float compressionB = compression(*b, groundedB);
    // One grounded wheel is enough to go on, since a lifted wheel opposite a loaded one is a case
    // where the bar has work to do.
    if (!groundedA && !groundedB)
        return;
    const float force = Brakes::AntiRollForce(compressionA, compressionB, stiffness);
    const engine::Vector3 up = car.transform().up();
    // The two forces are equal and opposite, so they add no net lift and just turn the body. A
    // positive force raises side a and presses side b down.
    car.Rigid->AddForceAtPosition(up * force, a->transform().position());
    car.Rigid->AddForceAtPosition(up * -force, b->transform().position());
}

}  // namespace

void CarController::ApplyBrakes() {
    const float dt = engine::Time::fixedDeltaTime();
    // The ramp continues from its own last value, and it has to move before PlanBrakes reads it
    // below, or the plan would lag one step behind.
    handbrakeApplication =
        Brakes::HandbrakeApplication(handbrakeApplication, handbrakeInput, dt, handbrakeApplyTime);
    BrakeInput input;
    input.brakeInput = brakeInput;
    input.gasInput = gasInput;
    input.handbrakeInput = handbrakeInput;
    input.handbrakeApplication = handbrakeApplication;
    input.speedKmh = speed;
    input.gearSpeedKmh = GetGearTopSpeed(currentGear);
    input.brake = brake;
    input.frontPercent = brakeTorqueFrontPercent;
    input.rearPercent = brakeTorqueRearPercent;
    input.reversing = reverseGear;
    input.automaticGear = automaticGear;
    input.launchClutchDump = launchClutchDumpActive && clutchKickActive && !reverseGear &&
                             brakeInput <= 0.1f && clutchInput > 0.5f;
    const BrakePlan plan = Brakes::PlanBrakes(input);
    for (int index = 0; index < 4; ++index) {
        const WheelBrake& wheel = plan[static_cast<std::size_t>(index)];
        ApplyWheelBrake(*this, index, wheel.torque, wheel.handbrake);
    }
}

void CarController::ApplyAntiRollBars() {
    ApplyAntiRollPair(*this, FrontLeftWheelCollider.Get(), FrontRightWheelCollider.Get(), antiRoll);
    ApplyAntiRollPair(*this, RearLeftWheelCollider.Get(), RearRightWheelCollider.Get(), antiRollR);
}

// The absolute sideways slips of the pair are added, with a missing or airborne wheel counting as
// zero, and the sum decides the torque for the target wheel. That torque replaces the wheel's
// brake torque instead of adding to it, so a later ApplyBrakes in the same step would overwrite
// it. True means the target was handed a brake torque.
bool CarController::ApplyStabilityControl(int pairFirst, int pairSecond, int target) {
    const float slip = SidewaysSlip(WheelAt(pairFirst)) + SidewaysSlip(WheelAt(pairSecond));
    const float torque = Brakes::StabilityBrake(slip, ESPThreshold, ESPStrength, brake);
    if (torque <= 0.0f)
        return false;
    ApplyWheelBrake(*this, target, torque, false);
    return true;
}

void CarController::ResetDrivingState() {
    bodyContactEffect.lastCollider = {};
    bodyContactEffect.targetVolume = bodyContactEffect.targetPitch = 0.0f;
    bodyContactEffect.lastContactTime = 0.0f;
    wheelContactEffect.lastCollider = {};
    wheelContactEffect.targetVolume = wheelContactEffect.targetPitch = 0.0f;
    wheelContactEffect.lastContactTime = 0.0f;
    boostInput = 1.0f;
    gasInput = brakeInput = steerInput = clutchInput = handbrakeInput = 0.0f;
    handbrakeApplication = 0.0f;
    clutchKickActive = launchClutchDumpActive = clutchKickArmed = false;
    clutchKickReactionTorque = clutchKickWheelTorque = 0.0f;
    clutchFullyLocked = false;
    lockedReactionValid = false;
    lockedEngineInertiaReactionTorque = 0.0f;
    syncLastClutchTorque = syncLastGearRatio = syncLastThrottle = 0.0f;
    syncLastValid = false;
    drivelineWindup = drivelineWindupRate = drivelineShuntTorque = 0.0f;
    clutchLastTargetValid = false;
    for (int index = 0; index < WheelCount(); ++index) {
        if (engine::WheelCollider* wheel = WheelAt(index)) {
            wheel->motorTorque = 0.0f;
            wheel->brakeTorque = 0.0f;
        }
    }
    // This also cancels a start still in progress, so the car leaves the reset with its engine
    // running even if it was off before.
    StartEngineInstantly();
}

}  // namespace zephrin
