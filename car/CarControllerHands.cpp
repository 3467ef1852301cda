// The driver's hands: on the wheel, let go of it in a hard turn, and reaching for the handbrake or
// the gear lever while the driver uses them.
#include "car/CarController.h"
#include "car/DriverIkSolver.h"

#include "engine/animation/Animator.h"
#include "engine/math/MathUtil.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

namespace zephrin {

namespace {

using engine::Mathf::Clamp01;

/// Beyond this steering-wheel angle, degrees, the hand on the inside of the turn lets go.
constexpr float kRelaxSteerAngle = 7.5f;
constexpr float kHandbrakeReach = 0.1f;
/// The gear lever's throw, metres, and the share of the shift before the lever moves.
constexpr float kShiftThrow = 0.05f;
// Equals the 0.45 at which StartGearChange applies the new gear, so hand and gear move together;
// change both or neither.
constexpr float kShiftThrowStart = 0.45f;
constexpr float kFreezeDelay = 4.0f;

struct Pose {
    engine::Vector3 position;
    engine::Quaternion rotation = engine::Quaternion::identity;
};

Pose PoseOf(const engine::Transform& transform) { return {transform.position(), transform.rotation()}; }

Pose Blend(const Pose& from, const Pose& to, float t) {
    return {engine::Vector3::Lerp(from.position, to.position, t), engine::Quaternion::Slerp(from.rotation, to.rotation, t)};
}

/// The hand on the wheel: its default target, eased towards its relax target by its relax weight.
Pose WheelPose(const IkEffector& effector, const engine::Ref<engine::Transform>& wheelTarget,
               const engine::Ref<engine::Transform>& relaxTarget, float relaxWeight) {
    // With no wheel target the effector's own current pose serves as the base.
    Pose pose = wheelTarget ? PoseOf(*wheelTarget) : Pose{effector.position, effector.rotation};
    if (relaxTarget) {
        // The linear weight is smoothed here, so a weight of 0.25 moves the hand only about 16 %
        // of the way.
        pose = Blend(pose, PoseOf(*relaxTarget), engine::Mathf::SmoothStep(0.0f, 1.0f, relaxWeight));
    }
    return pose;
}

void Write(IkEffector& effector, const Pose& pose) {
    effector.position = pose.position;
    effector.rotation = pose.rotation;
}

}  // namespace

// Places both hands on the wheel first, then overwrites the lever hand if it is busy. That hand
// goes from None to reaching, to returning, and back to None; a new demand during the return sends
// it out again.
void CarController::UpdateDriverHands() {
    if (!driverIK || !SteeringWheel || !leftHandEffector || !rightHandEffector) {
        return;
    }
    const float dt = engine::Time::deltaTime();
    if (appliedRightHandDrive != rightHandDrive) {
        // The lever moved to the other hand: whatever the old lever hand was doing is void.
        handControlPose = HandControlPose::None;
        handControlTarget = {};
        handControlReturning = false;
        handControlTime = 0.0f;
        appliedRightHandDrive = rightHandDrive;
    }

    // Share of the full travel covered this frame: with 0.25 s and a 0.02 s frame it is 0.08, so
    // letting go takes 13 frames.
    const float relaxStep = dt / std::max(handsRelaxTransitionTime, 1e-4f);
    leftHandRelaxWeight = engine::Mathf::MoveTowards(leftHandRelaxWeight,
                                                     steeringWheelAngle < -kRelaxSteerAngle ? 1.0f : 0.0f, relaxStep);
    rightHandRelaxWeight = engine::Mathf::MoveTowards(rightHandRelaxWeight,
                                                      steeringWheelAngle > kRelaxSteerAngle ? 1.0f : 0.0f, relaxStep);
    const Pose leftWheel = WheelPose(*leftHandEffector, leftHandDefaultTarget, transLeftArmRelax, leftHandRelaxWeight);
    const Pose rightWheel =
        WheelPose(*rightHandEffector, rightHandDefaultTarget, transRightArmRelax, rightHandRelaxWeight);
    Write(*leftHandEffector, leftWheel);
    Write(*rightHandEffector, rightWheel);

    // The lever sits between the seats: on the driver's left in a right-hand drive car.
    IkEffector& leverHand = rightHandDrive ? *leftHandEffector : *rightHandEffector;
    // Recomputed every frame, so a returning hand heads for where the wheel is now, not where it
    // was when it left.
    const Pose& leverHandOnWheel = rightHandDrive ? leftWheel : rightWheel;

    HandControlPose wanted = HandControlPose::None;
    engine::Ref<engine::Transform> wantedTarget;
    float reach = 0.0f;
    float back = 0.0f;
    // The handbrake wins over a gear change when both apply, and pulls the hand off the gear lever
    // if it is already there.
    if (handbrakeInput > kHandbrakeReach && handbrakeHandTarget) {
        wanted = HandControlPose::Handbrake;
        wantedTarget = handbrakeHandTarget;
        reach = handbrakeHandReachTime;
        back = handbrakeHandReturnTime;
    } else if (changingGear && gearShiftHandTarget) {
        wanted = HandControlPose::GearShift;
        wantedTarget = gearShiftHandTarget;
        reach = gearShiftHandReachTime;
        back = gearShiftHandReturnTime;
    }

    // Fires only when the goal changes or a return is interrupted; restarting on every frame would
    // hold the timer near zero and the hand would never arrive.
    if (wanted != HandControlPose::None && (wanted != handControlPose || handControlReturning)) {
        // Set off for the lever from wherever the hand is now, mid-return included.
        const bool fromWheel = handControlPose == HandControlPose::None;
        handStartPosition = fromWheel ? leverHandOnWheel.position : handLastPosition;
        handStartRotation = fromWheel ? leverHandOnWheel.rotation : handLastRotation;
        handControlPose = wanted;
        handControlTarget = wantedTarget;
        handControlReturning = false;
        handControlTime = 0.0f;
        handControlReachTime = reach;
        handControlReturnTime = back;
    } else if (wanted == HandControlPose::None && handControlPose != HandControlPose::None && !handControlReturning) {
        // Leaves from the last written pose, so letting go halfway through a reach causes no jump.
        handStartPosition = handLastPosition;
        handStartRotation = handLastRotation;
        handControlReturning = true;
        handControlTime = 0.0f;
    }
    if (handControlPose == HandControlPose::None) {
        // Keeps the last pose current while the hand is idle on the wheel.
        handLastPosition = leverHandOnWheel.position;
        handLastRotation = leverHandOnWheel.rotation;
        return;
    }

    handControlTime += dt;
    // The floor prevents a division by zero; a time of zero just finishes the move in one frame.
    const float duration = std::max(handControlReturning ? handControlReturnTime : handControlReachTime, 1e-4f);
    const float u = Clamp01(handControlTime / duration);
    // A curve without keys falls back to a smooth ease.
    const float eased = handControlTransitionCurve.length() > 0 ? handControlTransitionCurve.Evaluate(u)
                                                                : engine::Mathf::SmoothStep(0.0f, 1.0f, u);
    const Pose start{handStartPosition, handStartRotation};
    Pose pose;
    if (handControlReturning) {
        pose = Blend(start, leverHandOnWheel, eased);
        // Only now is the lever hand free; until then the pose kind stays set so a new reach
        // starts from the hand's real position.
        if (u >= 1.0f) {
            handControlPose = HandControlPose::None;
            handControlTarget = {};
            handControlReturning = false;
        }
    } else {
        // If the target has gone, the hand eases back to its place on the wheel.
        const Pose lever = handControlTarget ? PoseOf(*handControlTarget) : leverHandOnWheel;
        pose = Blend(start, lever, eased);
        if (handControlPose == HandControlPose::GearShift && changingGear) {
            const float s = Clamp01((ShiftProgress() - kShiftThrowStart) / (1.0f - kShiftThrowStart));
            const engine::Vector3 forward = handControlTarget ? handControlTarget->forward() : transform().forward();
            // A there-and-back throw: s runs from 0 to 1 over the last 55 % of the shift, so
            // progress 0.725 gives s = 0.5 and the full 0.05 m, and both ends give 0.
            pose.position += forward * (kShiftThrow * (1.0f - std::fabs(2.0f * s - 1.0f)));
        }
    }
    Write(leverHand, pose);
    // Recorded for reaches and returns alike, since either can be interrupted next frame.
    handLastPosition = pose.position;
    handLastRotation = pose.rotation;
}

void CarController::InstallDriverHands() {
    if (!driverIK) {
        return;
    }
    // Drops an earlier registration first, so repeated calls do not run the hands twice a frame.
    // An id of 0 means none is registered.
    if (driverHandsUpdateId != 0) {
        driverIK->RemovePreUpdate(driverHandsUpdateId);
    }
    // The callback holds a Ref and tests it, because the solver may still call it after the
    // controller is gone.
    driverHandsUpdateId = driverIK->AddPreUpdate([self = engine::Ref<CarController>(this)] {
        if (self) {
            self->UpdateDriverHands();
        }
    });
}

// Unhooks the update and hands both effectors back to their default targets, moving them there at
// once so no lever or relaxed pose lingers.
void CarController::RemoveDriverHands() {
    if (driverIK && driverHandsUpdateId != 0) {
        driverIK->RemovePreUpdate(driverHandsUpdateId);
    }
    driverHandsUpdateId = 0;
    const auto backOnTarget = [](const std::shared_ptr<IkEffector>& effector, const engine::Ref<engine::Transform>& target) {
        if (effector) {
            effector->target = target;
            if (target) {
                effector->position = target->position();
                effector->rotation = target->rotation();
            }
        }
    };
    backOnTarget(leftHandEffector, leftHandDefaultTarget);
    backOnTarget(rightHandEffector, rightHandDefaultTarget);
}

void CarController::FreezeDriverIkDelayed() {
    // An opponent far down the field needs no live arms; its pose is kept as it is after the start.
    if (!driverIK || !gameObject().activeInHierarchy()) {
        return;
    }
    // The solver is passed as a parameter, not captured: a coroutine copies its parameters into
    // its frame, while captures would die with the temporary lambda at the first wait.
    StartTask(
        [](engine::Ref<DriverIkSolver> rig) -> engine::Task {
            co_await engine::WaitForSeconds{kFreezeDelay};
            co_await engine::WaitForEndOfFrame{};
            // The solver may have been destroyed during the wait.
            if (!rig) {
                co_return;
            }
            engine::Animator* animator = rig->GetComponent<engine::Animator>();
            if (animator == nullptr) {
                // The animator may sit on a parent instead of on the solver's own object; if
                // neither has one, only the solver is switched off.
                animator = rig->GetComponentInParent<engine::Animator>(true);
            }
            if (animator != nullptr) {
                animator->SetEnabled(false);
            }
            rig->SetEnabled(false);
        }(driverIK),
        "FreezeDriverIk");
}

}  // namespace zephrin
