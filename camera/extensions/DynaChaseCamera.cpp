/*
 * Rebuilds the camera pose at the end of the rig's pipeline. PostPipelineStageCallback gathers a
 * DynaChaseFrame, and PostFinalStage re-binds the state when the car or target has changed, then
 * runs TrackCar, ShakeAndSpring, BuildFrames, PlaceCamera, AimCamera and WidenLens in that order.
 * Later steps read what earlier ones left in ChaseWork, while filters that must last across frames
 * live in DynaChaseState. A step that finds no usable direction or distance ends the frame early,
 * and the rig then keeps its own pose.
 */
#include "camera/extensions/DynaChaseCamera.h"

#include "car/CarController.h"
#include "engine/camerarig/Composer.h"
#include "engine/camerarig/FramingTransposer.h"
#include "engine/camerarig/VirtualCamera.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <cmath>

namespace zephrin {

using engine::Quaternion;
using engine::Vector3;
namespace Mathf = engine::Mathf;

namespace {

constexpr float kRad2Deg = 57.29578f;

// Removes the part of v along the normal. The normal must have length 1, or the wrong amount is
// subtracted.
Vector3 OnPlane(Vector3 v, Vector3 unitNormal) {
    return v - unitNormal * Vector3::Dot(v, unitNormal);
}

bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool Finite(Quaternion q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

/// Degrees into (-180, 180].
float WrapDegrees(float x) {
    // A tiny negative x can round up to exactly 360 here, and the clamp keeps the value within the
    // turn. For example, 270 stays 270 and becomes -90 below, while -190 becomes 170.
    float wrapped = Mathf::Clamp(x - 360.0f * Mathf::Floor(x / 360.0f), 0.0f, 360.0f);
    return wrapped > 180.0f ? wrapped - 360.0f : wrapped;
}

/// A direction with its right and up about the reference up.
struct ViewFrame {
    Vector3 d, r, u;
};

// When d is parallel to up, the cross product vanishes and there is no right vector. BuildFrames
// checks the lengths of r and u of the view frame for this case.
ViewFrame FrameOf(Vector3 d, Vector3 up) {
    ViewFrame frame{d, Vector3::Normalize(Vector3::Cross(up, d)), {}};
    frame.u = Vector3::Normalize(Vector3::Cross(d, frame.r));
    return frame;
}

/// The shake signals of one frame.
struct ShakeInputs {
    float weight = 0.0f;
    float shake1 = 0.0f, shake2 = 0.0f, shake3 = 0.0f;
    float aftershock = 0.0f;
    float jerk = 0.0f;
};

}  // namespace

// Each camera's state remembers the generation it last saw, so raising the counter makes
// SlopeStabilisation clear that state on its next run. No state has to be reached from here.
void DynaChaseCamera::OnEnable() {
    ++generation_;
}

void DynaChaseCamera::OnForceCameraPosition() {
    ++generation_;
}

void DynaChaseCamera::ForceCameraPosition(Vector3 position, Quaternion rotation) {
    engine::CameraExtension::ForceCameraPosition(position, rotation);
    OnForceCameraPosition();
}

DynaChaseFraming DynaChaseCamera::FramingOf(const engine::VirtualCamera& camera) {
    DynaChaseFraming framing;
    const auto* body = camera.GetStage<engine::FramingTransposer>();
    const auto* aim = camera.GetStage<engine::Composer>();
    framing.hasStages = body != nullptr && aim != nullptr;
    // Without both stages the remaining fields keep their defaults, and hasStages = false keeps
    // the sustained-slope offset off.
    if (!framing.hasStages) {
        return framing;
    }
    framing.followIsLookAt = camera.Follow == camera.LookAt;
    framing.framingScreen = {body->screenX, body->screenY};
    framing.composerScreen = {aim->screenX, aim->screenY};
    framing.framingTrackedOffset = body->trackedObjectOffset;
    framing.composerTrackedOffset = aim->trackedObjectOffset;
    framing.cameraDistance = body->cameraDistance;
    return framing;
}

void DynaChaseCamera::PostPipelineStageCallback(engine::VirtualCamera& camera, engine::CameraStageKind stage,
                                                engine::CameraState& state, float deltaTime) {
    if (stage != engine::CameraStageKind::Finalize) {
        return;
    }
    DynaChaseFrame frame;
    frame.dt = deltaTime;
    frame.physicsClock = engine::Time::fixedTimeAsDouble();
    frame.gravity = engine::Physics::gravity().magnitude();
    frame.followTarget = camera.Follow.Get();
    frame.referenceUp = state.referenceUp;
    frame.rawPosition = state.rawPosition;
    frame.rawOrientation = state.rawOrientation;
    frame.positionCorrection = state.positionCorrection;
    frame.orientationCorrection = state.orientationCorrection;
    frame.previousStateValid = camera.PreviousStateIsValid;
    frame.framing = FramingOf(camera);
    DynaChaseResult result;
    // On false nothing is written, so position, orientation and lens all stay as the rig left
    // them.
    if (!PostFinalStage(GetExtraState<DynaChaseState>(camera), frame, result)) {
        return;
    }
    state.positionCorrection = result.positionCorrection;
    state.orientationCorrection = result.orientationCorrection;
    state.lens.fieldOfView += result.fieldOfViewDelta;
}

CarController* DynaChaseCamera::ResolveCar(engine::Transform* followTarget) const {
    if (sourceCar) {
        return sourceCar.Get();
    }
    return followTarget != nullptr ? followTarget->GetComponentInParent<CarController>() : nullptr;
}

// Moves a fraction response * dt of the way to b: response 10 at dt 0.02 covers 20 %. The clamp
// makes a long frame land on b instead of overshooting, and a negative response holds a.
float DynaChaseCamera::SmoothToward(float a, float b, float response, float dt) {
    return a + (b - a) * Mathf::Clamp01(Mathf::Max(0.0f, response) * dt);
}

Vector3 DynaChaseCamera::SmoothToward(Vector3 a, Vector3 b, float response, float dt) {
    return a + (b - a) * Mathf::Clamp01(Mathf::Max(0.0f, response) * dt);
}

// Passes small values almost unchanged and stays between -1 and 1. For example, 0.75 gives 0.75 /
// 1.25 = 0.6.
float DynaChaseCamera::SoftSaturate(float x) {
    return x / Mathf::Sqrt(x * x + 1.0f);
}

Vector3 DynaChaseCamera::Turn(Vector3 v, float angleRadians, Vector3 axis) {
    return Quaternion::AngleAxis(-angleRadians * kRad2Deg, axis) * v;
}

float DynaChaseCamera::ElevationAngle(Vector3 d, Vector3 up) {
    if (d.sqrMagnitude() <= 0.0001f) {
        return 0.0f;
    }
    // Rounding can push the dot product of two unit vectors just past 1, where the arcsine is not
    // a number, hence the clamp.
    return Mathf::Asin(Mathf::Clamp(Vector3::Dot(Vector3::Normalize(d), up), -1.0f, 1.0f)) * kRad2Deg;
}

float DynaChaseCamera::HalfWheelbase(const CarController* car) {
    if (car == nullptr || !car->FrontLeftWheelCollider || !car->RearLeftWheelCollider) {
        return 1.25f;
    }
    const Vector3 front = car->FrontLeftWheelCollider->transform().position();
    const Vector3 rear = car->RearLeftWheelCollider->transform().position();
    return 0.5f * Vector3::Distance(front, rear);
}

// For x >= 0 the result stays positive and falls steadily, so a large step decays toward the goal
// and does not blow up. At x = 1 it gives about 0.3683, against 0.3679 for the true exponential.
float DynaChaseCamera::NegExp(float x) {
    return 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
}

float DynaChaseCamera::FastAtan(float z) {
    // The polynomial only fits 0 to 1, so larger inputs use atan(z) = pi/2 - atan(1/z). For z = 2,
    // t is 0.5, q is about 0.462 and the result about 1.109. The sign is put back at the end.
    const bool inverted = Mathf::Abs(z) > 1.0f;
    const float t = inverted ? 1.0f / Mathf::Abs(z) : Mathf::Abs(z);
    float q = (Mathf::PI / 4.0f) * t - t * (t - 1.0f) * (0.2447f + 0.0663f * t);
    if (inverted) {
        q = Mathf::PI / 2.0f - q;
    }
    return std::copysign(q, z);
}

void DynaChaseCamera::SpringStep(float& position, float& velocity, float goal, float goalVelocity,
                                 float stiffness, float damping, float dt) {
    // A zero step must hold still; the approximate arctangent below would not give the start back.
    if (!(dt > 0.0f)) {
        return;
    }
    const float s = Mathf::Max(stiffness, 0.00001f);
    const float d = Mathf::Max(damping, 0.0f);
    // The point the spring settles at. A moving goal shifts it by damping / stiffness times the
    // goal's velocity, which is how jerk drives the camera spring although its goal is 0.
    const float c = goal + d * goalVelocity / (s + 0.00001f);
    const float y = d / 2.0f;
    const float disc = s - d * d / 4.0f;
    const float x = position;
    const float v = velocity;
    // Near critical damping both other branches would divide by a value close to zero, so this
    // case has its own solution.
    if (Mathf::Abs(disc) < 0.00001f) {
        const float j0 = x - c;
        const float j1 = v + j0 * y;
        const float e = NegExp(y * dt);
        position = j0 * e + dt * j1 * e + c;
        velocity = -y * j0 * e - y * dt * j1 * e + j1 * e;
    } else if (disc > 0.0f) {
        const float w = Mathf::Sqrt(disc);
        const float offset = x - c;
        const float swing = v + y * offset;
        float j = Mathf::Sqrt(swing * swing / (w * w + 0.00001f) + offset * offset);
        // FastAtan stays within a quarter turn of zero, so its cosine cannot be negative and the
        // amplitude has to carry the sign of the offset. An offset of exactly 0 takes the negative
        // sign too: the phase then has the sign of v, and the velocity comes out in the right
        // direction.
        if (!(offset > 0.0f)) {
            j = -j;
        }
        const float p = FastAtan((v + offset * y) / (-offset * w + 0.00001f));
        const float e = NegExp(y * dt);
        const float phase = w * dt + p;
        position = j * e * Mathf::Cos(phase) + c;
        velocity = -y * j * e * Mathf::Cos(phase) - w * j * e * Mathf::Sin(phase);
    } else {
        // Overdamped: two separate decay rates. The default stiffness 10 and damping 10 land here,
        // since 10 - 100 / 4 = -15, with rates of about 8.87 and 1.13 per second.
        const float root = Mathf::Sqrt(d * d - 4.0f * s);
        const float y0 = (d + root) / 2.0f;
        const float y1 = (d - root) / 2.0f;
        const float j1 = (c * y0 - x * y0 - v) / (y1 - y0);
        const float j0 = x - j1 - c;
        const float e0 = NegExp(y0 * dt);
        const float e1 = NegExp(y1 * dt);
        position = j0 * e0 + j1 * e1 + c;
        velocity = -y0 * j0 * e0 - y1 * j1 * e1;
    }
}

void DynaChaseCamera::MeasureAcceleration(DynaChaseState& state, Vector3 velocity, float dt,
                                          double physicsClock, float gravity) const {
    // Velocity changes only with the physics clock. Measuring on a rendered frame without a
    // physics step would read zero acceleration and then a spike, so the last sample is held until
    // the clock moves. Several steps within one frame are averaged through dtF.
    const double advance = physicsClock - state.lastFixedTime;
    if (advance > 0.0001) {
        const float dtF = static_cast<float>(advance);
        const float g = Mathf::Max(Mathf::Abs(gravity), 0.001f);
        const Quaternion carRotation =
            state.carTransform ? state.carTransform->rotation() : Quaternion::identity;
        const Vector3 a = Quaternion::Inverse(carRotation) * ((velocity - state.previousVelocity) / dtF);
        // In units of g and in the car's axes, with x negated: z is positive when speeding up and
        // negative when braking. Later steps rely on that sign.
        const Vector3 measured = Vector3::ClampMagnitude({-a.x / g, a.y / g, a.z / g}, maximumMeasuredG);
        const Vector3 jerk =
            jerkMultiplier * (state.previousG - measured) / dtF / Mathf::Max(jerkDivisor, 0.001f);
        // Previous minus new, so a sudden loss of upward acceleration gives a positive y. With the
        // defaults, a change of 3 g within 0.02 s gives 3 / 0.02 / 16 = 9.375, and the aftershock
        // target below becomes 1.375.
        state.jerk = Vector3::ClampMagnitude(jerk, maximumJerk);
        state.previousVelocity = velocity;
        state.rawG = state.previousG = measured;
        state.lastFixedTime = physicsClock;
    }
    // The filters run on every frame with the frame's dt, also between physics samples, so the
    // motion stays smooth. They share one input and differ only in response.
    state.accelG = SmoothToward(state.accelG, state.rawG, accelerationResponse, dt);
    state.vibrationG = SmoothToward(state.vibrationG, state.rawG, vibrationResponse, dt);
    state.movementG = SmoothToward(state.movementG, state.rawG, movementResponse, dt);
    const float jerkSize = state.jerk.magnitude();
    const float target =
        jerkSize > aftershockThreshold ? Mathf::Min(jerkSize - aftershockThreshold, maximumAftershock) : 0.0f;
    state.aftershock = SmoothToward(state.aftershock, target, aftershockResponse, dt);
}

Vector3 DynaChaseCamera::SlopeCameraOffset(Vector3 p, Quaternion look, Quaternion turn, float k,
                                           float extraDistance) const {
    // Keeps the height of the turned point but swings it straight behind the view, at its flat
    // distance plus extraDistance. The result is relative to the target in a frame with z along
    // the car, and k moves the pivot forward.
    const Vector3 v = turn * p;
    const Vector3 q = look * Vector3{0.0f, v.y, -(Mathf::Sqrt(v.x * v.x + v.z * v.z) + extraDistance)} +
                      Vector3::forward * k;
    // An influence of 1 without a limit gives turn * q, the point fully carried along with the
    // slope; 0 leaves q as it is.
    Vector3 c = elevationPositionInfluence * (turn * q - q);
    if (maximumElevationPositionOffset > 0.0f) {
        c = Vector3::ClampMagnitude(c, maximumElevationPositionOffset);
    }
    return q + c;
}

Vector3 DynaChaseCamera::SlopeStabilisation(DynaChaseState& state, const DynaChaseFrame& frame,
                                            float carPitch, float k, float extraDistance, float pitchDelta,
                                            Vector3 localRel, float dt) const {
    auto clear = [&state, carPitch] {
        state.steadyTime = 0.0f;
        state.levelReferenceValid = false;
        state.slopeTarget = state.slopeLag1 = state.slopeLag2 = Vector3{};
        state.lastCarPitch = carPitch;
    };
    // A new generation or a cut in the rig makes the stored reference and lags meaningless, so
    // they are dropped before anything reads them.
    if (state.slopeGeneration != generation_ || !frame.previousStateValid) {
        state.slopeGeneration = generation_;
        clear();
    }
    const DynaChaseFraming& f = frame.framing;
    const engine::Vector2 centre{0.5f, 0.5f};
    const Vector3 offsetGap = f.composerTrackedOffset - f.framingTrackedOffset;
    // The level pose can be worked out only for a centred, symmetric framing: same target for both
    // stages, screen points in the middle, no sideways offsets, and tracked points more than 1 cm
    // apart to give a view direction. Otherwise the state is cleared and the offset drops to zero
    // at once.
    const bool works = stabilizeSustainedSlopes && state.hasFramingStages && f.hasStages &&
                       f.followIsLookAt && f.framingScreen == centre && f.composerScreen == centre &&
                       f.framingTrackedOffset.x == 0.0f && f.composerTrackedOffset.x == 0.0f &&
                       offsetGap.sqrMagnitude() > 0.0001f;
    if (!works) {
        clear();
        return {};
    }
    const float delta = WrapDegrees(carPitch - state.lastCarPitch);
    // Steady means the pitch changes by less than 2 degrees per second, which is 0.04 degrees in a
    // frame of 0.02 s. A single faster frame restarts the count.
    state.steadyTime = Mathf::Abs(delta) < 2.0f * dt ? state.steadyTime + dt : 0.0f;
    state.lastCarPitch = carPitch;

    const Vector3 m = Vector3::Normalize(offsetGap);
    const float dist0 = Mathf::Max(f.cameraDistance, 0.01f);
    const Quaternion pitchRot = Quaternion::AngleAxis(-carPitch, Vector3::right);
    const Vector3 levelPoint =
        SlopeCameraOffset(f.framingTrackedOffset - m * dist0, Quaternion::LookRotation(m, Vector3::up),
                          Quaternion::identity, k, extraDistance);
    const Vector3 currentPoint = SlopeCameraOffset(
        localRel, Quaternion::AngleAxis(-pitchDelta * kRad2Deg, Vector3::right), pitchRot, k, extraDistance);
    const Vector3 levelledCurrent = Quaternion::Inverse(pitchRot) * currentPoint;
    // On nearly flat ground held for 0.75 s, the framing actually seen becomes the reference.
    // Until then the point computed from the stage settings stands in.
    if (Mathf::Abs(carPitch) < 0.1f && state.steadyTime >= 0.75f) {
        state.levelReference = levelledCurrent;
        state.levelReferenceValid = true;
    }
    const Vector3 reference = state.levelReferenceValid ? state.levelReference : levelPoint;
    // The target changes only while the pitch is steady; otherwise the last one stays and the lags
    // keep moving toward it. It fades in with the slope: half at 2.5 degrees, full from 5 degrees.
    if (state.steadyTime >= 0.75f) {
        state.slopeTarget = Mathf::Min(Mathf::Abs(carPitch) / 5.0f, 1.0f) * (reference - levelledCurrent);
    }
    // Two first-order lags in a row, exact for any step length.
    const float h = dt / Mathf::Max(sustainedSlopeResponseTime, 0.1f);
    const float w = Mathf::Exp(-h);
    // The second lag's exact step needs the first lag's value from before this frame, so it is
    // saved before being overwritten.
    const Vector3 oldLag1 = state.slopeLag1;
    state.slopeLag1 = state.slopeTarget + (oldLag1 - state.slopeTarget) * w;
    state.slopeLag2 =
        state.slopeTarget + w * ((oldLag1 - state.slopeTarget) * h + (state.slopeLag2 - state.slopeTarget));
    return state.slopeLag2;
}

/// What one frame of the chase law works out on its way to the pose.
struct DynaChaseCamera::ChaseWork {
    // Motion of the car (steps 2 to 9).
    Vector3 U, F, Fh, V, R, carUp, chaseDir;
    float S = 0.0f;
    float slip = 0.0f;
    // Shake and spring (steps 10 and 11).
    ShakeInputs shake;
    float springTilt = 0.0f;
    float springOffset = 0.0f;
    // Pitch references and frames (steps 12 to 14).
    float carPitch = 0.0f;
    // This and the next two angles are in radians, while carPitch above is in degrees.
    float pitchDelta = 0.0f;
    float slope = 0.0f;
    float elevPitch = 0.0f;
    ViewFrame A, B, C, D;
    // Placement (steps 15 to 21).
    float K = 0.0f;
    Vector3 P;
    Quaternion Q;
};

bool DynaChaseCamera::TrackCar(DynaChaseState& state, const DynaChaseFrame& frame, ChaseWork& w) const {
    const float dt = frame.dt;
    engine::Transform& carTransform = *state.carTransform;
    w.U = frame.referenceUp.sqrMagnitude() <= 0.0001f ? Vector3::up : Vector3::Normalize(frame.referenceUp);
    w.F = Vector3::Normalize(carTransform.forward());
    w.Fh = Vector3::Normalize(OnPlane(w.F, w.U));
    // With the nose pointing almost straight up or down there is no flat heading. This returns
    // before any filter is touched.
    if (w.Fh.sqrMagnitude() <= 0.0001f) {
        return false;
    }
    w.V = state.carBody->velocity();
    MeasureAcceleration(state, w.V, dt, frame.physicsClock, frame.gravity);
    state.smoothedVelocity = SmoothToward(state.smoothedVelocity, w.V, velocityResponse, dt);
    state.smoothedSpeed = SmoothToward(state.smoothedSpeed, w.V.magnitude(), speedResponse, dt);
    w.S = state.smoothedSpeed;

    // Travel direction: the nose below 1 m/s, the velocity from 2 m/s.
    const Vector3 Dv =
        state.smoothedVelocity.sqrMagnitude() > 0.0001f ? Vector3::Normalize(state.smoothedVelocity) : w.F;
    const Vector3 D = Vector3::Normalize(w.F + (Dv - w.F) * Mathf::Clamp01(w.S - 1.0f));
    state.smoothedVertical = SmoothToward(state.smoothedVertical, w.F.y, verticalDirectionResponse, dt);
    const Vector3 Dh = OnPlane(D, w.U);
    // When the travel direction has no flat part, the old heading is kept instead of being pulled
    // toward zero.
    if (Dh.sqrMagnitude() > 0.0001f) {
        state.heading = SmoothToward(state.heading, Vector3::Normalize(Dh), horizontalDirectionResponse, dt);
    }

    // Slip: negative when the travel direction lies clockwise of the nose seen from above.
    w.slip = -Vector3::SignedAngle(w.Fh, state.heading, w.U) * Mathf::Deg2Rad;
    // In reverse the travel direction lies far from the nose and would read as a huge slide. Only
    // the slip is zeroed, so the lean still eases back through its filter.
    if (w.V.sqrMagnitude() > 0.0001f &&
        Vector3::Dot(w.F, Vector3::Normalize(w.V)) < reverseDirectionDotThreshold) {
        w.slip = 0.0f;
    }
    // The lean turns the view further toward the side the car slides to. With the default
    // influence, a slip of 0.5 rad aims at 0.32 * 0.707 = 0.226 rad, about 13 degrees.
    state.slipLean = SmoothToward(state.slipLean, slipDirectionInfluence * SoftSaturate(2.0f * w.slip),
                                  slipAngleResponse, dt);
    w.R = Vector3::Normalize(Vector3::Cross(w.U, state.heading));
    if (w.R.sqrMagnitude() <= 0.0001f) {
        return false;
    }
    w.carUp = carTransform.up();
    w.chaseDir = Vector3::Normalize(Turn(state.heading, state.slipLean, w.carUp));
    return w.chaseDir.sqrMagnitude() > 0.0001f;
}

void DynaChaseCamera::ShakeAndSpring(DynaChaseState& state, float dt, ChaseWork& w) const {
    ShakeInputs& shake = w.shake;
    // An S-curve over speed. With the defaults it is about 0.007 at rest and reaches 0.5 at 45
    // m/s, so speed shake is hardly there in slow driving.
    shake.weight =
        1.0f /
        (1.0f + Mathf::Exp((speedShakeOffset + 5.0f) - w.S / (9.0f * Mathf::Max(speedShakeFactor, 0.01f))));
    // Falls from 10 at rest to 4 at 72 m/s and stays there; 36 m/s gives 7.
    const float periodScale = w.S / 12.0f < 0.0f ? 10.0f : 10.0f - Mathf::Min(w.S / 12.0f, 6.0f);
    const float c1 = state.channel1.Next(periodScale, shakeTimeMultiplier.x, dt);
    const float c2 = state.channel2.Next(periodScale, shakeTimeMultiplier.y, dt);
    const float c3 =
        state.channel3.Next(5.0f - Mathf::Min(Mathf::Abs(state.aftershock), 4.0f), shakeTimeMultiplier.z, dt);
    shake.shake1 = c1 * shakeAmplitude.x * shakeIntensity;
    shake.shake2 = c2 * shakeAmplitude.y * shakeIntensity;
    shake.shake3 = c3 * shakeAmplitude.z * shakeIntensity;
    shake.aftershock = state.aftershock;
    shake.jerk = state.jerk.magnitude();

    // Vertical spring driven by jerk.
    SpringStep(state.springPosition, state.springVelocity, 0.0f, state.jerk.y, springStiffness, springDamping,
               Mathf::Min(dt, 0.1f));
    // Tilt and offset are limited separately, and the spring's own position is left unclamped.
    w.springTilt = Mathf::Clamp(state.springPosition, -maximumSpringTilt, maximumSpringTilt);
    w.springOffset = Mathf::Clamp(state.springPosition, -maximumSpringOffset, maximumSpringOffset);
}

bool DynaChaseCamera::BuildFrames(const DynaChaseState& state, const DynaChaseFrame& frame,
                                  ChaseWork& w) const {
    w.carPitch = ElevationAngle(w.F, w.U);
    const float camPitch = ElevationAngle(frame.rawOrientation * Vector3::forward, w.U);
    // How far the rig's camera looks above or below the car's own pitch. Adding it to every frame
    // below keeps the rig's chosen view angle.
    w.pitchDelta = WrapDegrees(camPitch - w.carPitch) * Mathf::Deg2Rad;
    // The smoothed value is the height of the unit nose vector, which is the sine of the slope. It
    // lags the real pitch, so a bump does not swing the camera at once.
    w.slope = Mathf::Asin(Mathf::Clamp(state.smoothedVertical, -1.0f, 1.0f));
    w.elevPitch = w.slope * elevationPitchInfluence;
    if (maximumElevationPitch > 0.0f) {
        const float limit = maximumElevationPitch * Mathf::Deg2Rad;
        w.elevPitch = Mathf::Clamp(w.elevPitch, -limit, limit);
    }
    // A no slip, B slip, C slip and slope, D the view.
    w.A = FrameOf(Vector3::Normalize(Turn(state.heading, w.pitchDelta, w.R)), w.U);
    w.B = FrameOf(Vector3::Normalize(Turn(Turn(state.heading, state.slipLean, w.carUp), w.pitchDelta, w.R)),
                  w.U);
    w.C = FrameOf(Vector3::Normalize(Turn(w.B.d, w.slope, w.R)), w.U);
    w.D = FrameOf(Vector3::Normalize(Turn(Turn(w.chaseDir, w.pitchDelta, w.R), w.elevPitch, w.R)), w.U);
    // The view must not be parallel to up, or placing and aiming would have no right or up to work
    // with.
    return w.D.r.sqrMagnitude() > 0.0001f && w.D.u.sqrMagnitude() > 0.0001f;
}

bool DynaChaseCamera::PlaceCamera(DynaChaseState& state, const DynaChaseFrame& frame, ChaseWork& w) const {
    // Where the rig put the camera relative to the target.
    const Vector3 followPosition = frame.followTarget->position();
    const Vector3 rel = frame.rawPosition - followPosition;
    // The rig's offset is split into height and flat distance. Only these two are kept; the
    // direction is replaced by the frames. A camera almost straight above the target has no
    // distance to work with.
    const float h = Vector3::Dot(w.U, rel);
    const float dist = OnPlane(rel, w.U).magnitude();
    if (dist <= 0.01f) {
        return false;
    }
    // Pivots and distance.
    const float L = state.halfWheelbase;
    const float k = L * cameraForwardOffset;
    const Vector3 flatRight = Vector3::Normalize(Vector3::Cross(w.U, w.Fh));
    const Vector3 slopeFwd = Vector3::Normalize(Turn(w.Fh, w.slope, flatRight));
    const Vector3 pivotA = followPosition + w.Fh * k;
    const Vector3 pivotB = followPosition + slopeFwd * k;
    // Extra distance for the length of the car. With a half wheelbase of 1.25 m and the defaults
    // it is 1.25 * 1.5 + 0.1 = 1.975 m.
    const float E = vehicleDistanceInfluence * (L * (cameraForwardOffset + 1.0f) + 0.1f);
    // The camera falls back when speeding up and closes in when braking. At 1 g and a half
    // wheelbase of 1.25 m it moves 1.25 * 0.625 * 0.6, about 0.47 m. Influence and limit apply to
    // braking only.
    float brake = L * 0.625f * SoftSaturate(0.75f * state.movementG.z);
    if (state.movementG.z < 0.0f) {
        brake *= brakingDistanceInfluence;
        if (maximumBrakingDistanceOffset > 0.0f) {
            brake = Mathf::Clamp(brake, -maximumBrakingDistanceOffset, maximumBrakingDistanceOffset);
        }
    }
    const float Dist = dist + E + brake;

    const Vector3 offA = w.A.u * h - w.A.d * Dist;
    const Vector3 offB = w.B.u * h - w.B.d * Dist;
    const Vector3 offC = w.C.u * h - w.C.d * Dist;
    const Vector3 posA = pivotA + offA;
    // Uses the same pivot as posA, so the difference to posC holds the whole slope effect, the
    // raised pivot included. With both influences at 1 and no limit, posA plus the two shifts is
    // exactly posC.
    const Vector3 posB = pivotA + offB;
    const Vector3 posC = pivotB + offC;
    Vector3 elevShift = elevationPositionInfluence * (posC - posB);
    if (maximumElevationPositionOffset > 0.0f) {
        elevShift = Vector3::ClampMagnitude(elevShift, maximumElevationPositionOffset);
    }
    const Vector3 orbitShift = horizontalOrbitPositionInfluence * (offB - offA);
    // Starts from the smoothed lean and goes part of the way to the current slip's target, 60 % at
    // the default response and dt 0.02. It is not stored, so a sudden slide shows in the position
    // before the lean has caught up.
    w.K = state.slipLean + (slipPositionInfluence * SoftSaturate(6.0f * w.slip) - state.slipLean) *
                               Mathf::Clamp01(Mathf::Max(0.0f, slipKickResponse) * frame.dt);
    const Vector3 carRight = state.carTransform->right();
    // The part of the car's right along the view is removed, so the slide moves the camera across
    // the picture and not toward the car.
    const Vector3 slide = (carRight - w.D.d * Vector3::Dot(carRight, w.D.d)) * (-L * w.K);
    const Quaternion carFrame = Quaternion::LookRotation(w.F, w.U);
    // Called on every frame, even with the option off, because that call is what clears the
    // filter. It works in a frame built from nose and up, so body roll does not enter, and the
    // result is turned back into world space.
    const Vector3 slopeShift = carFrame * SlopeStabilisation(state, frame, w.carPitch, k, E, w.pitchDelta,
                                                             Quaternion::Inverse(carFrame) * rel, frame.dt);
    const ShakeInputs& s = w.shake;
    // Terms with the weight follow speed, and those with the aftershock follow impacts, so a hard
    // hit shakes the camera even at low speed.
    w.P = posA + orbitShift + elevShift + slide + w.D.u * (w.springOffset - 0.1f * s.shake3 * s.aftershock) +
          w.carUp * (0.001f * s.weight * s.shake2 + 0.005f * s.shake3 * s.aftershock) +
          w.D.r * (s.weight * s.shake1 * (s.jerk / 100.0f + 0.0005f) + 0.005f * s.shake2 * s.aftershock) +
          slopeShift;
    return true;
}

void DynaChaseCamera::AimCamera(const DynaChaseState& state, ChaseWork& w) const {
    const ShakeInputs& s = w.shake;
    const Vector3 dE = Turn(w.D.d, w.springTilt * springPitchInfluence, w.D.r);
    // Acceleration pitch: down on braking, a little up on acceleration.
    const float a = state.accelG.z;
    float pb = 0.0f;
    if (a < 0.0f) {
        // A negative angle looks down. At -2 g the saturation gives 0.707, so the view dips by
        // about 9.9 degrees before influence and limit; the lift in the other branch stays below
        // 0.7 degrees.
        pb = -14.0f * SoftSaturate(-0.5f * a) * Mathf::Deg2Rad * brakingPitchInfluence;
        if (maximumBrakingPitch > 0.0f) {
            const float limit = maximumBrakingPitch * Mathf::Deg2Rad;
            pb = Mathf::Clamp(pb, -limit, limit);
        }
    } else {
        pb = 0.7f * SoftSaturate(10.0f * a) * Mathf::Deg2Rad;
    }
    const Vector3 dF = Turn(dE,
                            pb + s.weight * s.shake2 * (s.jerk / 500.0f + 0.0009f) +
                                0.06f * s.shake3 * s.aftershock + 0.02f * w.K * s.shake1,
                            w.D.r);
    const Vector3 dG =
        Vector3::Normalize(Turn(dF, 0.0008f * s.weight * s.shake3 + 0.025f * s.shake1 * s.aftershock, w.D.u));
    const float vx = state.vibrationG.x;
    // The two shifted curves nearly cancel around zero, so light cornering rolls the view very
    // little. The roll builds fastest near 0.9 g and levels off at 0.06 rad, about 3.4 degrees.
    const float roll = -0.03f * (std::tanh(1.7f * vx + 1.5f) + std::tanh(1.7f * vx - 1.5f)) +
                       0.0025f * s.weight * s.shake3 + 0.1f * s.shake1 * s.aftershock;
    w.Q = Quaternion::LookRotation(dG, Turn(w.U, roll, dG));
}

void DynaChaseCamera::WidenLens(DynaChaseState& state, float speed, float dt, DynaChaseResult& result) const {
    if (!useDynamicFov) {
        state.fovOffset = 0.0f;
        result.fieldOfViewDelta = 0.0f;
        return;
    }
    const float m = state.movementG.z;
    const float f = m > 0.0f ? SoftSaturate(m) : 0.5f * SoftSaturate(2.0f * m);
    // Speeding up adds up to 20 degrees and braking takes off at most 10. Speed adds its own
    // share: with the default gain, 36 m/s gives 30 * 0.707, about 21 degrees.
    state.fovOffset = SmoothToward(state.fovOffset, 20.0f * f + dynamicFovGain * SoftSaturate(speed / 36.0f),
                                   dynamicFovResponse, dt);
    // The limited value is stored, so the lens opens again without first working off a hidden
    // deficit. The default clamp of 0 means that it never gets narrower than the rig's.
    state.fovOffset = Mathf::Max(state.fovOffset, -fovDecreaseClamp);
    result.fieldOfViewDelta = effectStrength * state.fovOffset;
}

bool DynaChaseCamera::PostFinalStage(DynaChaseState& state, const DynaChaseFrame& frame,
                                     DynaChaseResult& result) {
    engine::Transform* follow = frame.followTarget;
    CarController* car = ResolveCar(follow);
    // The reset comes before the checks below, so they test the references of the current car. A
    // negative dt resets and then leaves through the next test.
    if (frame.dt < 0.0f || !state.bound || state.followTarget.Get() != follow || state.car.Get() != car) {
        state.Reset(follow, car, frame.framing.hasStages, frame.physicsClock);
    }
    // A zero dt keeps the state but lets the rig's own pose stand. The negated comparison also
    // catches a dt that is not a number.
    if (!(frame.dt > 0.0f) || follow == nullptr || !state.carTransform || !state.carBody ||
        !Finite(frame.rawPosition) || !Finite(frame.rawOrientation)) {
        return false;
    }
    ChaseWork w;
    if (!TrackCar(state, frame, w)) {
        return false;
    }
    ShakeAndSpring(state, frame.dt, w);
    if (!BuildFrames(state, frame, w) || !PlaceCamera(state, frame, w)) {
        return false;
    }
    AimCamera(state, w);
    // A value that is not finite may already sit in the filters and would spoil every later frame,
    // so the state starts over.
    if (!Finite(w.P) || !Finite(w.Q)) {
        state.Reset(follow, car, frame.framing.hasStages, frame.physicsClock);
        return false;
    }
    // Blend into the rig's own pose; both corrections are replaced.
    const float t = Mathf::Clamp01(effectStrength);
    const Vector3 finalPosition = frame.rawPosition + frame.positionCorrection;
    const Quaternion finalOrientation = frame.rawOrientation * frame.orientationCorrection;
    // Corrections are relative to the raw pose, so the raw part is taken off again. At t = 0 this
    // returns the rig's own correction, at t = 1 it lands exactly on the computed pose.
    result.positionCorrection = finalPosition + (w.P - finalPosition) * t - frame.rawPosition;
    result.orientationCorrection =
        Quaternion::Inverse(frame.rawOrientation) * Quaternion::Slerp(finalOrientation, w.Q, t);
    WidenLens(state, w.S, frame.dt, result);
    return true;
}

}  // namespace zephrin
