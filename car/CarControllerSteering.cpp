// Steering of the front wheels (each frame), front suspension geometry and the wheel models (each
// physics step).
#include "car/CarController.h"

#include "car/drivetrain/Steering.h"
#include "data/settings/SettingsController.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

namespace zephrin {

using engine::Mathf::Clamp;

namespace {

// One turn a minute is 360 degrees in 60 seconds, so 6 degrees a second.
constexpr float kSpinDegreesPerRpmSecond = 6.0f;

// Averages over the wheels that touch the ground: with one at 0.4 and the other in the air the
// result is 0.4, not 0.2. With both in the air it is 0.
float MeanRearSlip(const CarController& car) {
    float sum = 0.0f;
    int grounded = 0;
    for (int index = 2; index < 4; ++index) {
        engine::WheelHit hit;
        const engine::WheelCollider* wheel = car.WheelAt(index);
        if (wheel && wheel->GetGroundHit(hit)) {
            sum += std::fabs(hit.sidewaysSlip);
            ++grounded;
        }
    }
    return grounded > 0 ? sum / static_cast<float>(grounded) : 0.0f;
}

float RearSlipLimiter(CarController& car, float dtSec) {
    const bool active = !car.AIController && !car.NotPlayer && car.rearSlipSteeringLimiter &&
                        SettingsController::DriftAssist() && car.canControl && !car.reverseGear;
    // The state goes in as a copy, is updated by the call and is written back below, so it carries
    // over to the next frame.
    RearSlipLimiterState state{car.rearSlipSteeringEngaged, car.rearSlipSteeringAmount};
    const RearSlipLimiterSettings settings{
        car.rearSlipSteeringActivationSlip, car.rearSlipSteeringReleaseSlip, car.rearSlipSteeringAngleDivisor,
        car.rearSlipSteeringEngagementRate, car.rearSlipSteeringReleaseRate};
    const float factor = Steering::RearSlipSteeringFactor(state, active, MeanRearSlip(car), settings, dtSec);
    car.rearSlipSteeringEngaged = state.engaged;
    car.rearSlipSteeringAmount = state.amount;
    return factor;
}

// The helper angle towards the velocity and the blend it fades in with.
float SteeringHelper(CarController& car, float dtSec) {
    // Must run before the final angle is worked out, since it can change car.steerAngle when the
    // car rolls backwards.
    const engine::Vector3 heading = car.transform().forward();
    const engine::Vector3 velocity = car.Rigid ? car.Rigid->velocity() : engine::Vector3{};
    float target = 0.0f;
    if (const auto angle = Steering::HelperAngle(heading, velocity)) {
        // Faded in over the first few km/h, so that a car rolling to a stop keeps its heading.
        const float fade = Steering::HelperSpeedFade(velocity.magnitude() * 3.6f);
        // Kept when a later frame has no angle, so the helper fades out from its last direction
        // instead of dropping to 0 at once.
        car.steeringHelperAngle = *angle;
        if (car.predictiveSteeringHelper && car.Rigid) {
            const float lookAhead =
                car.AIController ? car.aiSteeringPredictionTime : SettingsController::SteeringHelperScaled();
            // Only the spin about the car's own up axis counts as yaw; roll and pitch are left
            // out.
            const float yawRate = engine::Vector3::Dot(car.Rigid->angularVelocity(), car.transform().up());
            // The fade shortens the look-ahead as well, so at walking pace the prediction adds
            // little.
            car.steeringHelperAngle =
                Steering::PredictedHelperAngle(heading, velocity, yawRate, lookAhead * fade);
        }
        target = fade;
    } else if (Steering::MovingBackwards(heading, velocity)) {
        car.steerAngle = car.steerHAngle;
    }
    car.steeringHelperBlend = Steering::HelperBlendStep(car.steeringHelperBlend, target, dtSec);
    // The blend scales the angle: half faded in, an angle of 8 degrees steers 4.
    return car.steeringHelperBlend * car.steeringHelperAngle;
}

void SetFrontAngles(CarController& car, float left, float right) {
    if (car.FrontLeftWheelCollider)
        car.FrontLeftWheelCollider->steerAngle = left;
    if (car.FrontRightWheelCollider)
        car.FrontRightWheelCollider->steerAngle = right;
}

// Camber is shown by the wheel models of a later part; until then the value has no receiver.
void ApplyCamber(engine::WheelCollider& /*wheel*/, float /*degrees*/) {}

// Works from the captured centre each time, not from wheel.center, so the offsets do not add up
// step after step.
void UpdateFrontWheelGeometry(CarController& car, engine::WheelCollider& wheel, engine::Vector3 baseCentre) {
    if (!car.useFrontSuspensionGeometry) {
        wheel.center = baseCentre;
        ApplyCamber(wheel, car.CamberAngleFR);
        return;
    }
    const FrontGeometry geometry{car.frontCasterAngle,     car.frontKingpinInclination, car.frontScrubRadius,
                                 car.frontMechanicalTrail, car.frontCamberGainPerMeter, car.CamberAngleFR};
    // Mirrors the geometry between the two sides; a wheel at exactly x = 0 counts as positive.
    const float side = wheel.transform().localPosition().x >= 0.0f ? 1.0f : -1.0f;
    wheel.center = Steering::SuspensionCentre(baseCentre, side, wheel.steerAngle, geometry);
    engine::WheelHit hit;
    const bool hasHit = wheel.GetGroundHit(hit);
    // Contact height in the wheel's own space, from which the suspension travel is worked out. In
    // the air there is no contact point, and hasHit tells WheelTravel so.
    const float hitLocalY = hasHit ? wheel.transform().InverseTransformPoint(hit.point).y : 0.0f;
    const float travel = Steering::WheelTravel(hasHit, wheel.suspensionDistance, hitLocalY, wheel.radius);
    ApplyCamber(wheel, Steering::FrontCamber(side, wheel.steerAngle, travel, geometry));
}

// Entries are matched by collider identity. A wheel without one gets a zero offset, so its model
// sits right at the collider's pose.
engine::Vector3 WorldTrackOffset(const CarController& car, const engine::WheelCollider& wheel) {
    for (const CarControllerData::WheelTrackOffset& entry : car.wheelTrackOffsets) {
        if (entry.collider.Get() == &wheel)
            return wheel.transform().TransformVector(entry.offset);
    }
    return engine::Vector3{};
}

void PlaceWheelModel(const CarController& car, const engine::WheelCollider* wheel, engine::Transform* model,
                     float& spin, float stepSec) {
    if (!wheel || !model)
        return;
    engine::Vector3 position;
    engine::Quaternion rotation;
    wheel->GetWorldPose(position, rotation);
    // At 600 rpm and a 0.02 s step the wheel turns 72 degrees.
    const float turned = spin + wheel->rpm() * kSpinDegreesPerRpmSecond * stepSec;
    model->SetPosition(position - WorldTrackOffset(car, *wheel));
    // Built from the collider's transform, the stored spin and the steer angle; the rotation from
    // GetWorldPose is not used.
    model->SetRotation(wheel->transform().rotation() *
                       engine::Quaternion::Euler(turned, wheel->steerAngle, 0.0f));
    // Keeps the sum within one turn, so it does not lose precision on a long drive.
    spin = std::fmod(turned, 360.0f);
}

}  // namespace

// Wrecked, AI and player cars take separate paths, in that order, so a wrecked AI car is handled
// as wrecked. Both SteeringHelper and the rear slip limiter keep state between frames, so this
// should run once a frame.
void CarController::UpdateSteering() {
    SetFrontAngles(*this, 0.0f, 0.0f);
    const float dt = engine::Time::deltaTime();
    const float helper = SteeringHelper(*this, dt);
    if (IsWrecked()) {
        // A bent wheel keeps its toe on top of whatever the steering helper does.
        const float angle = Clamp(helper, -steerHAngle, steerHAngle);
        // The toe is added after the clamp, so a bent wheel may stand beyond steerHAngle: 40
        // degrees plus 5 of toe gives 45. steerInput has no part in this branch.
        SetFrontAngles(*this, angle + crashDamage->GetWheelToe(FrontLeftWheelCollider.Get()),
                       angle + crashDamage->GetWheelToe(FrontRightWheelCollider.Get()));
        return;
    }
    if (AIController) {
        // Both front wheels get the same angle here, with no rear slip limiter and no Ackermann
        // split.
        const float angle = Clamp(helper + steerAngle * steerInput, -steerHAngle, steerHAngle);
        SetFrontAngles(*this, angle, angle);
        return;
    }
    const float limiter = RearSlipLimiter(*this, dt);
    // The limiter reduces the driver's share only, not the helper's: steerAngle 30, full input,
    // limiter 0.5 and helper 5 give 20 degrees.
    const float steer = Clamp(helper + limiter * steerAngle * steerInput, -steerHAngle, steerHAngle);
    const auto [left, right] = Steering::FrontWheelAngles(steer, ackermann, steerHAngle);
    SetFrontAngles(*this, left, right);
}

void CarController::UpdateFrontSuspensionGeometry() {
    // The centres must be captured before the first write to wheel.center below, or an already
    // shifted centre would become the base.
    if (!frontWheelCentersCaptured)
        CaptureFrontWheelCenters();
    // A wheel bent by a crash keeps the pose the crash gave it.
    const auto own = [this](engine::WheelCollider* wheel) {
        // Gives back the wheel only if it exists and is undamaged, so each use below needs a
        // single null test.
        return wheel != nullptr && !(crashDamage && crashDamage->IsWheelDamaged(wheel)) ? wheel : nullptr;
    };
    if (engine::WheelCollider* left = own(FrontLeftWheelCollider.Get()))
        UpdateFrontWheelGeometry(*this, *left, frontLeftWheelCenter);
    if (engine::WheelCollider* right = own(FrontRightWheelCollider.Get()))
        UpdateFrontWheelGeometry(*this, *right, frontRightWheelCenter);
    if (engine::WheelCollider* rearLeft = own(RearLeftWheelCollider.Get()))
        ApplyCamber(*rearLeft, CamberAngleRR);
    if (engine::WheelCollider* rearRight = own(RearRightWheelCollider.Get()))
        ApplyCamber(*rearRight, CamberAngleRR);
}

// The geometry goes first because it moves the wheel centres from which GetWorldPose places the
// models.
void CarController::UpdateWheelModels() {
    UpdateFrontSuspensionGeometry();
    const float step = engine::Time::fixedDeltaTime();
    PlaceWheelModel(*this, FrontLeftWheelCollider.Get(), FrontLeftWheelTransform.Get(), frontLeftWheelSpin,
                    step);
    PlaceWheelModel(*this, FrontRightWheelCollider.Get(), FrontRightWheelTransform.Get(), frontRightWheelSpin,
                    step);
    PlaceWheelModel(*this, RearLeftWheelCollider.Get(), RearLeftWheelTransform.Get(), rearLeftWheelSpin,
                    step);
    PlaceWheelModel(*this, RearRightWheelCollider.Get(), RearRightWheelTransform.Get(), rearRightWheelSpin,
                    step);
    // New entries start at 0 while existing wheels keep their spin, so this can run on every step.
    extraRearWheelSpin.resize(ExtraRearWheelsCollider.size(), 0.0f);
    // Stops at the shorter list, so a collider without a matching model is left out.
    for (std::size_t i = 0; i < ExtraRearWheelsCollider.size() && i < ExtraRearWheelsTransform.size(); ++i)
        PlaceWheelModel(*this, ExtraRearWheelsCollider[i].Get(), ExtraRearWheelsTransform[i].Get(),
                        extraRearWheelSpin[i], step);
}

}  // namespace zephrin
