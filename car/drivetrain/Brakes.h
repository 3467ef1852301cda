#pragma once

#include <array>

namespace zephrin {

/// Brake torque of one wheel and whether it counts as handbrake torque (ABS leaves that alone).
struct WheelBrake {
    /// N m.
    float torque = 0.0f;
    bool handbrake = false;
};

/// Brake torques of the four wheels: 0 FL, 1 FR, 2 RL, 3 RR.
using BrakePlan = std::array<WheelBrake, 4>;

/// What the brake step reads of the car.
struct BrakeInput {
    float brakeInput = 0.0f;
    float gasInput = 0.0f;
    float handbrakeInput = 0.0f;
    /// Handbrake ramp 0..1.
    float handbrakeApplication = 0.0f;
    float speedKmh = 0.0f;
    /// gearSpeed entry of the current gear, km/h.
    float gearSpeedKmh = 0.0f;
    /// Maximum brake torque, N m.
    float brake = 4000.0f;
    float frontPercent = 0.7f;
    float rearPercent = 0.3f;
    bool reversing = false;
    bool automaticGear = true;
    /// A launch clutch dump holds the car on the rears.
    bool launchClutchDump = false;
};

struct AbsSettings {
    bool enabled = true;
    float threshold = 0.14f;
    float minimumSpeedKmh = 5.0f;
    float slipHysteresis = 0.03f;
    /// Per second.
    float releaseRate = 15.0f;
    float applyRate = 5.0f;
    bool loadSensitiveLimit = true;
    float gripTorqueMultiplier = 1.05f;
};

/// One wheel as the ABS sees it.
struct AbsWheelInput {
    /// Requested brake torque, N m.
    float brakeTorque = 0.0f;
    /// Handbrake torque, or a rear wheel while the handbrake is held: never modulated.
    bool handbrake = false;
    bool grounded = false;
    /// |contact velocity along the wheel's forward|, m/s.
    float contactSpeed = 0.0f;
    /// Tyre surface speed along that velocity, m/s.
    float wheelSurfaceSpeed = 0.0f;
    /// Torque the tyre can pass to the road, N m.
    float gripTorque = 0.0f;
};

struct AbsResult {
    float torque = 0.0f;
    bool active = false;
};

/// Brakes, handbrake, ABS, stability control and anti-roll formulas.
class Brakes {
public:
    /// The handbrake ramp: rises over applyTime while held above 0.1, else 0.
    static float HandbrakeApplication(float current, float handbrakeInput, float stepSec, float applyTimeSec);
    /// The brake torques of a step.
    static BrakePlan PlanBrakes(const BrakeInput& input);
    /// ABS on one wheel; `pressure` 0..1 is the wheel's modulator state.
    static AbsResult ApplyAbs(float& pressure, const AbsWheelInput& wheel, const AbsSettings& settings,
                              float stepSec);
    /// Stability-control torque on the target wheel for the pair's summed |sideways slip|; 0 below
    /// the threshold.
    static float StabilityBrake(float slipSum, float threshold, float strength, float brake);
    /// Compression of one suspension: distance - clamp(centre - hit - radius, 0, distance); 0 in the air.
    static float SuspensionCompression(bool grounded, float suspensionDistance, float centreHeight,
                                       float hitHeight, float radius);
    /// Anti-roll force pushing wheel A down (and B up), N.
    static float AntiRollForce(float compressionA, float compressionB, float stiffness);
};

}  // namespace zephrin
