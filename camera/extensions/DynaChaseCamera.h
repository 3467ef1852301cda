#pragma once

#include "camera/extensions/DynaChaseState.h"
#include "engine/camerarig/CameraExtension.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>

namespace engine {
class Transform;
}  // namespace engine

namespace zephrin {

class CarController;

/// What the rig's framing stages say at the final stage, for the sustained-slope offset.
struct DynaChaseFraming {
    /// The framing body and composer aim stages exist (a plain virtual camera).
    bool hasStages = false;
    bool followIsLookAt = false;
    engine::Vector2 framingScreen{0.5f, 0.5f};
    engine::Vector2 composerScreen{0.5f, 0.5f};
    engine::Vector3 framingTrackedOffset;
    engine::Vector3 composerTrackedOffset;
    /// Metres.
    float cameraDistance = 10.0f;
};

/// One frame of the rig as the extension sees it at the rig's final stage.
struct DynaChaseFrame {
    /// Seconds; 0 when time is paused, negative to ask for a re-bind.
    float dt = 0.0f;
    /// The physics clock now, s.
    double physicsClock = 0.0;
    /// |gravity|, m/s².
    float gravity = 9.81f;
    engine::Transform* followTarget = nullptr;
    engine::Vector3 referenceUp = engine::Vector3::up;
    engine::Vector3 rawPosition;
    engine::Quaternion rawOrientation;
    /// final = raw + correction, final orientation = raw × correction.
    engine::Vector3 positionCorrection;
    engine::Quaternion orientationCorrection;
    /// The rig carried a valid state over from its previous frame.
    bool previousStateValid = true;
    DynaChaseFraming framing;
};

/// The extension's result: the rig's new corrections (replacing its own) and the lens growth.
struct DynaChaseResult {
    engine::Vector3 positionCorrection;
    engine::Quaternion orientationCorrection;
    /// Degrees added to the lens field of view (already times effectStrength).
    float fieldOfViewDelta = 0.0f;
};

/// Chase-rig extension that rebuilds the camera pose from the car's motion: it follows the travel
/// direction, leans into slides, looks along slopes, pitches on acceleration and braking, bounces on
/// vertical jerk, shakes with speed and impacts and widens the lens with speed. Holds tuning only;
/// the per-camera state is a DynaChaseState kept per virtual camera. Axes: y up, z forward, x right.
class DynaChaseCamera : public engine::CameraExtension {
public:
    /// The car to follow; when empty, the follow target's car.
    engine::Ref<CarController> sourceCar;
    float velocityResponse = 30.0f;
    float speedResponse = 30.0f;
    float verticalDirectionResponse = 4.0f;
    float elevationPitchInfluence = 1.0f;
    /// Degrees, 0 = no limit.
    float maximumElevationPitch = 0.0f;
    float elevationPositionInfluence = 1.0f;
    /// Metres, 0 = no limit.
    float maximumElevationPositionOffset = 0.0f;
    bool stabilizeSustainedSlopes = false;
    /// Seconds, at least 0.1.
    float sustainedSlopeResponseTime = 1.25f;
    float horizontalDirectionResponse = 10.0f;
    float horizontalOrbitPositionInfluence = 1.0f;
    float slipAngleResponse = 8.0f;
    float slipKickResponse = 30.0f;
    /// Radians of lean at saturation.
    float slipDirectionInfluence = 0.32f;
    float slipPositionInfluence = 0.16f;
    /// Below this alignment of nose and velocity the slip is ignored (reversing).
    float reverseDirectionDotThreshold = -0.25f;
    /// Pivot ahead of the target, in half wheelbases.
    float cameraForwardOffset = 0.5f;
    float vehicleDistanceInfluence = 1.0f;
    float vibrationResponse = 5.0f;
    float movementResponse = 1.0f;
    float maximumMeasuredG = 20.0f;
    float accelerationResponse = 2.0f;
    float brakingPitchInfluence = 1.0f;
    /// Degrees, 0 = no limit.
    float maximumBrakingPitch = 0.0f;
    float brakingDistanceInfluence = 1.0f;
    /// Metres, 0 = no limit.
    float maximumBrakingDistanceOffset = 0.0f;
    float jerkMultiplier = 1.0f;
    /// At least 0.001.
    float jerkDivisor = 16.0f;
    float maximumJerk = 1000.0f;
    float springStiffness = 10.0f;
    float springDamping = 10.0f;
    float maximumSpringOffset = 10.0f;
    float maximumSpringTilt = 5.0f;
    /// Tilt radians per unit of spring.
    float springPitchInfluence = 0.3f;
    float shakeIntensity = 1.0f;
    engine::Vector3 shakeAmplitude{1.0f, 1.0f, 1.0f};
    engine::Vector3 shakeTimeMultiplier{1.0f, 1.0f, 1.0f};
    /// At least 0.01.
    float speedShakeFactor = 1.0f;
    float speedShakeOffset = 0.0f;
    float aftershockThreshold = 8.0f;
    float maximumAftershock = 10.0f;
    float aftershockResponse = 8.0f;
    bool useDynamicFov = false;
    /// Degrees at saturated speed.
    float dynamicFovGain = 30.0f;
    float dynamicFovResponse = 10.0f;
    /// The field-of-view offset never goes below minus this, degrees.
    float fovDecreaseClamp = 0.0f;
    /// Blend of the computed pose into the rig's pose, 0..1.
    float effectStrength = 1.0f;

    /// Raises the generation so that the sustained-slope filter restarts.
    void OnEnable() override;
    /// The rig forced the camera to a pose: the sustained-slope filter restarts.
    void OnForceCameraPosition();
    int32_t generation() const { return generation_; }

    /// Handles the rig's final stage only: rebuilds the pose and widens the lens.
    void PostPipelineStageCallback(engine::VirtualCamera& camera, engine::CameraStageKind stage,
                                   engine::CameraState& state, float deltaTime) override;
    void ForceCameraPosition(engine::Vector3 position, engine::Quaternion rotation) override;
    /// What the rig's framing and composer stages say, for the sustained-slope offset.
    static DynaChaseFraming FramingOf(const engine::VirtualCamera& camera);

    /// The rig's final stage: updates the record and returns true with the new corrections, or
    /// false when the rig's own pose stands this frame.
    bool PostFinalStage(DynaChaseState& state, const DynaChaseFrame& frame, DynaChaseResult& result);

    /// sourceCar when set, else the car on the follow target or its parents.
    CarController* ResolveCar(engine::Transform* followTarget) const;

    // Shared formulas.
    static float SmoothToward(float a, float b, float response, float dt);
    static engine::Vector3 SmoothToward(engine::Vector3 a, engine::Vector3 b, float response, float dt);
    /// x / sqrt(x² + 1).
    static float SoftSaturate(float x);
    /// v rotated about axis by angle radians (positive about right raises a forward vector, positive
    /// about up turns it left).
    static engine::Vector3 Turn(engine::Vector3 v, float angleRadians, engine::Vector3 axis);
    /// Degrees of d above the plane of up; 0 for a near-zero d.
    static float ElevationAngle(engine::Vector3 d, engine::Vector3 up);
    /// Half the distance between the front-left and rear-left wheels, m; 1.25 without them.
    static float HalfWheelbase(const CarController* car);
    /// Exact closed-form step of a damped spring toward a (moving) goal.
    static void SpringStep(float& position, float& velocity, float goal, float goalVelocity, float stiffness,
                           float damping, float dt);
    /// 1 / (1 + x + 0.48x² + 0.235x³), the spring's cheap e^-x.
    static float NegExp(float x);
    /// atan with a polynomial approximation (error below 0.0015 rad).
    static float FastAtan(float z);

    /// Samples the car's acceleration (at physics rate) and runs the three G filters and the
    /// aftershock level; velocity in m/s, physicsClock in s.
    void MeasureAcceleration(DynaChaseState& state, engine::Vector3 velocity, float dt, double physicsClock,
                             float gravity) const;
    /// Offset that keeps the framing of level ground while the car holds a steady slope, in the
    /// car's frame.
    engine::Vector3 SlopeStabilisation(DynaChaseState& state, const DynaChaseFrame& frame, float carPitch,
                                       float k, float extraDistance, float pitchDelta,
                                       engine::Vector3 localRel, float dt) const;
    engine::Vector3 SlopeCameraOffset(engine::Vector3 p, engine::Quaternion look, engine::Quaternion turn,
                                      float k, float extraDistance) const;

private:
    struct ChaseWork;
    /// Steps of the frame law: the car's motion and heading, shake and spring, the view frames,
    /// the camera's place, its aim, and the lens.
    bool TrackCar(DynaChaseState& state, const DynaChaseFrame& frame, ChaseWork& w) const;
    void ShakeAndSpring(DynaChaseState& state, float dt, ChaseWork& w) const;
    bool BuildFrames(const DynaChaseState& state, const DynaChaseFrame& frame, ChaseWork& w) const;
    bool PlaceCamera(DynaChaseState& state, const DynaChaseFrame& frame, ChaseWork& w) const;
    void AimCamera(const DynaChaseState& state, ChaseWork& w) const;
    void WidenLens(DynaChaseState& state, float speed, float dt, DynaChaseResult& result) const;

    int32_t generation_ = 0;
};

}  // namespace zephrin
