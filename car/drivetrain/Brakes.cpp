/*
 * Turns pedal, handbrake and speed values into a brake torque per wheel and limits it against
 * locking. PlanBrakes chooses one plan, with the handbrake ahead of the launch hold and that ahead
 * of the service brake; the front pair comes first in each. ApplyAbs scales one wheel's torque by
 * a pressure that the caller must keep per wheel between steps, and HandbrakeApplication likewise
 * advances a value held by the caller.
 */
#include "car/drivetrain/Brakes.h"

#include "engine/math/MathUtil.h"

namespace zephrin {

using engine::Mathf::Abs;
using engine::Mathf::Clamp;
using engine::Mathf::Clamp01;
using engine::Mathf::Max;
using engine::Mathf::Min;
using engine::Mathf::MoveTowards;

namespace {

BrakePlan HandbrakePlan(const BrakeInput& in) {
    const float g = in.gearSpeedKmh;
    // Well above the gear speed the torque grows with the excess: at 60 km/h with a gear speed of
    // 40 it is 20 x 75 = 1500 at full application. At 45 km/h, below the limit of 50, it is twice
    // the brake torque.
    const float rear = in.speedKmh > 1.25f * g ? (in.speedKmh - g) * 75.0f * in.handbrakeApplication
                                               : in.brake * 2.0f * in.handbrakeApplication;
    const float front = in.brakeInput * in.brake * Clamp01(in.frontPercent);
    return {WheelBrake{front, false}, WheelBrake{front, false}, WheelBrake{rear, true},
            WheelBrake{rear, true}};
}

BrakePlan ServicePlan(const BrakeInput& in) {
    float b = in.brakeInput <= 0.1f ? 0.0f : in.brakeInput * in.brake;
    // Throttle above half weakens the brakes: a full pedal with a brake of 3000 gives 1000 from 5
    // km/h upwards and about 1667 below that.
    if (in.gasInput > 0.5f)
        b /= in.speedKmh < 5.0f ? 1.8f : 3.0f;
    float front = b * in.frontPercent;
    float rear = b * in.rearPercent;
    // In reverse the front and rear shares are ignored, so all four wheels get the same torque.
    if (in.reversing) {
        // With the automatic gearbox the pedal is the reverse throttle.
        front = rear = in.automaticGear ? 0.0f : b;
    }
    return {WheelBrake{front, false}, WheelBrake{front, false}, WheelBrake{rear, false},
            WheelBrake{rear, false}};
}

}  // namespace

float Brakes::HandbrakeApplication(float current, float handbrakeInput, float stepSec, float applyTimeSec) {
    if (handbrakeInput <= 0.1f)
        return 0.0f;
    if (applyTimeSec <= 0.0f)
        return 1.0f;
    // With an apply time of 0.2 s and steps of 0.02 s the value rises by 0.1 per step and is full
    // after ten. Releasing the lever drops it to 0 at once.
    return MoveTowards(current, 1.0f, stepSec / applyTimeSec);
}

BrakePlan Brakes::PlanBrakes(const BrakeInput& input) {
    if (input.handbrakeInput > 0.1f)
        return HandbrakePlan(input);
    if (input.launchClutchDump) {
        const float hold = input.brake * 2.0f;
        return {WheelBrake{}, WheelBrake{}, WheelBrake{hold, true}, WheelBrake{hold, true}};
    }
    return ServicePlan(input);
}

AbsResult Brakes::ApplyAbs(float& pressure, const AbsWheelInput& wheel, const AbsSettings& settings,
                           float stepSec) {
    const float b = wheel.brakeTorque;
    if (b <= 0.0f) {
        // Pressure recovers at the apply rate while the pedal is released, so braking again soon
        // after a slide starts with what has been regained.
        pressure = MoveTowards(pressure, 1.0f, settings.applyRate * stepSec);
        return {};
    }
    // Handbrake wheels skip the slip control, as it would keep them from locking.
    if (wheel.handbrake || !settings.enabled) {
        pressure = 1.0f;
        return {b, false};
    }
    // In the air the torque is cut at once but the pressure only sinks, so after a short hop
    // braking resumes from the remaining pressure.
    if (!wheel.grounded) {
        pressure = MoveTowards(pressure, 0.0f, settings.releaseRate * stepSec);
        return {0.0f, true};
    }
    const float v = wheel.contactSpeed;
    if (v <= Max(settings.minimumSpeedKmh, 0.0f) / 3.6f) {
        pressure = 1.0f;
        return {b, false};
    }
    // Slip is 0 for a rolling wheel and 1 for a locked one: 20 m/s over the ground with a wheel
    // surface speed of 15 gives 0.25.
    const float slip = Clamp01((v - wheel.wheelSurfaceSpeed) / Max(v, 0.1f));
    const float threshold = settings.threshold < 0.02f ? 0.02f : Min(settings.threshold, 0.4f);
    // A threshold of 0.2 with a hysteresis of 0.05 releases above 0.25, builds up below 0.15 and
    // holds the pressure in between. Capping the band at half the threshold keeps the lower bound
    // above 0, so a rolling wheel can regain pressure.
    const float hysteresis = Clamp(settings.slipHysteresis, 0.0f, Min(threshold * 0.5f, 0.15f));
    if (slip > threshold + hysteresis)
        pressure = MoveTowards(pressure, 0.0f, settings.releaseRate * stepSec);
    else if (slip < threshold - hysteresis)
        pressure = MoveTowards(pressure, 1.0f, settings.applyRate * stepSec);
    pressure = Clamp01(pressure);
    const float limit = settings.loadSensitiveLimit
                            ? Min(b, wheel.gripTorque * Clamp(settings.gripTorqueMultiplier, 0.5f, 2.0f))
                            : b;
    // The flag also reports a torque cut by grip alone: 2000 asked with a limit of 1500 at full
    // pressure gives 1500 and true.
    return {pressure * limit, pressure < 0.999f || b > limit};
}

float Brakes::StabilityBrake(float slipSum, float threshold, float strength, float brake) {
    // The full slip sum counts, not the excess over the threshold, so the torque sets in with a
    // jump.
    return slipSum > threshold ? slipSum * brake * strength : 0.0f;
}

float Brakes::SuspensionCompression(bool grounded, float suspensionDistance, float centreHeight,
                                    float hitHeight, float radius) {
    if (!grounded || suspensionDistance <= 0.0f)
        return 0.0f;
    // The clamped term is the extension: a centre at 0.5, ground at 0 and radius 0.35 extend by
    // 0.15, so a travel of 0.2 is compressed by 0.05.
    return suspensionDistance - Clamp(centreHeight - hitHeight - radius, 0.0f, suspensionDistance);
}

float Brakes::AntiRollForce(float compressionA, float compressionB, float stiffness) {
    // The force is positive when side A is compressed more, and swapping the sides flips its sign.
    return (compressionA - compressionB) * stiffness;
}

}  // namespace zephrin
