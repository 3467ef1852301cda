#pragma once

#include "car/CarController.h"
#include "engine/curve/AnimationCurve.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <optional>

namespace engine {
class Rigidbody;
class Transform;
}  // namespace engine

namespace zephrin {

class Skidmarks;

/// The friction companion of an engine wheel collider on the same object. Every physics step it
/// reads the wheel's last ground hit, lays skid marks, follows the tire's slip curves (drift mode),
/// finds the ground under the wheel and hands the wheel friction curves scaled by that ground, the
/// tuning multipliers and the crash grip boost. Allocates nothing per step.
class CCWheelCollider final : public engine::Component {
public:
    using GroundMaterial = CarController::GroundMaterial;

    CCWheelCollider() = default;
    CCWheelCollider(const CCWheelCollider&) = default;

    // ---- Settings ----
    /// Target wheel mass before the slip curves scale it, kg.
    float MaxMass = 100.0f;
    /// Slip above which skid marks are laid (0.08 once a car attaches the wheel).
    float startSlipValue = 0.12f;
    /// Wheel grip multiplier kept for tuning; the friction step does not read it.
    float multiplier = 1.0f;
    /// Forward grip multiplier.
    float multiplierF = 1.0f;
    /// Sideways grip multiplier.
    float multiplierS = 1.0f;
    /// Scales MaxMass.
    float massMultiplier = 1.0f;
    /// Drift mode: friction curves and wheel mass follow the tire's slip curves.
    bool drift = true;

    // ---- Run-time state ----
    engine::Ref<CarController> car;
    engine::Ref<engine::Rigidbody> body;
    engine::Ref<Skidmarks> skidmarks;
    /// -1 while no skid strip is open.
    int32_t lastSkidIndex = -1;
    engine::Ref<engine::WheelCollider> wheel;
    engine::Ref<engine::Transform> wheelTransform;
    /// |sideways slip| of the last ground hit, rad.
    float sidewaysSlip = 0.0f;
    /// |forward slip| of the last ground hit.
    float forwardSlip = 0.0f;
    engine::WheelFrictionCurve forwardCurve;
    engine::WheelFrictionCurve sidewaysCurve;
    GroundMaterial ground = GroundMaterial::Asphalt;
    engine::WheelHit hit;
    bool grounded = false;
    /// The "Road" layer mask, read at creation.
    int32_t surfaceLayerMask = 0;

    // ---- Tire curves over absolute slip ----
    engine::AnimationCurve forwardAsymptoteSlipCurve;
    engine::AnimationCurve forwardAsymptoteValueCurve;
    engine::AnimationCurve forwardStiffnessCurve;
    engine::AnimationCurve forwardExtremumSlipCurve;
    engine::AnimationCurve forwardExtremumValueCurve;
    engine::AnimationCurve sidewaysExtremumSlipCurve;
    engine::AnimationCurve sidewaysExtremumValueCurve;
    engine::AnimationCurve sidewaysAsymptoteSlipCurve;
    engine::AnimationCurve sidewaysAsymptoteValueCurve;
    engine::AnimationCurve sidewaysStiffnessCurve;
    engine::AnimationCurve massByForwardSlipCurve;
    engine::AnimationCurve massBySidewaysSlipCurve;

    /// 0.85 outside drift mode.
    float gripModeFactor = 1.0f;
    /// kg.
    float smoothedMass = 100.0f;

    void Awake() override;
    void FixedUpdate() override;

    /// Keeps the car, its body and the shared skid marks (may be null); startSlipValue becomes 0.08.
    void Attach(CarController& owner, Skidmarks* marks);
    /// Both slips 0, no hit, not grounded, the skid strip closed.
    void ResetSlip();
    /// The twelve tire curves, in the tire application's order.
    void SetFrictionCurves(engine::AnimationCurve forwardAsymptoteSlip, engine::AnimationCurve sidewaysExtremumSlip,
                           engine::AnimationCurve forwardAsymptoteValue, engine::AnimationCurve forwardStiffness,
                           engine::AnimationCurve sidewaysAsymptoteValue, engine::AnimationCurve sidewaysStiffness,
                           engine::AnimationCurve massByForwardSlip, engine::AnimationCurve massBySidewaysSlip,
                           engine::AnimationCurve forwardExtremumSlip, engine::AnimationCurve forwardExtremumValue,
                           engine::AnimationCurve sidewaysExtremumValue, engine::AnimationCurve sidewaysAsymptoteSlip);

    bool IsGrounded() const { return grounded; }
    /// Suspension force of the last ground hit, N.
    float GroundForce() const { return hit.force; }

    /// The wheel's own curves as they were at creation (what the grip mode starts from each step).
    const engine::WheelFrictionCurve& baseForwardCurve() const { return baseForwardCurve_; }
    const engine::WheelFrictionCurve& baseSidewaysCurve() const { return baseSidewaysCurve_; }

    /// Ground grip factor: static friction of the car's physics material for that ground times the
    /// ground's factor (asphalt's material and 1.75 when that ground has none); empty when the car has
    /// no asphalt material either, and the curves keep their stiffness.
    static std::optional<float> GroundGripFactor(const CarControllerData& car, GroundMaterial ground);
    /// A mark is laid while the wheel slips sideways above the start slip or forwards above three times
    /// it, and the car moves faster than 1 m/s.
    static bool ShouldLaySkidMark(float sidewaysSlip, float forwardSlip, float startSlip, float sqrSpeed) {
        return (sidewaysSlip > startSlip || forwardSlip > 3.0f * startSlip) && sqrSpeed > 1.0f;
    }
    /// Skid-mark intensity of the slips (the mark buffer clamps it to 1).
    static float SkidIntensity(float sidewaysSlip, float forwardSlip) {
        return 0.05f + 0.85f * sidewaysSlip + 0.85f * forwardSlip;
    }

private:
    void ReadGroundHit();
    void LaySkidMark(float dtSec);
    /// The per-step curve update.
    void FrictionStep(float dtSec);
    void FollowTireCurves();
    void DetectGround();
    void ApplyGroundFactor();
    void HandCurvesToWheel();
    float CrashGripMultiplier() const;

    engine::WheelFrictionCurve baseForwardCurve_;
    engine::WheelFrictionCurve baseSidewaysCurve_;
};

}  // namespace zephrin
