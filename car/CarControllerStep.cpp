// The car's physics step and frame update, and the small state machines they run directly.
#include "car/CarController.h"

#include "core/messages/DataRouter.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

namespace zephrin {

namespace {
constexpr float kMsToKmh = 3.6f;
constexpr float kHandbrakeHeld = 0.1f;
}  // namespace

void CarController::FixedUpdate() { PhysicsStep(); }

void CarController::Update() { FrameUpdate(); }

// Physics step, in this order (the order is part of the driving feel):
//  1. drift gear mode, then the driveline-loss estimator: both judge the state the last step left;
//  2. a pending floating-origin shift: clear the lean and gyroscope histories (their samples jumped) and stop;
//  3. jointed-chassis freeze; 4. wheel gyroscopic torque;
//  5. ABSAct is remembered and cleared, so that the brakes of this step decide it afresh;
//  6. a wrecked car runs its own short branch and stops;
//  7. AI launch gate and 8. airborne throttle cut: inputs are settled before the engine runs;
//  9. engine and drivetrain (sets the motor torques), 10. brakes (after torque), 11. anti-roll bars,
// 12. down force then drag, once the wheels have their torques;
// 13. rear-slip measure, 14. skid sounds then slip effects, 15. stability control by yaw direction;
// 16. RaceABSAct when ABSAct changed; 17. wheel models unless at rest; 18. chassis lean.
void CarController::PhysicsStep() {
    UpdateDriftGearMode();
    UpdateDrivelineLossEstimator();
    if (skipNextPhysicsStep) {
        skipNextPhysicsStep = false;
        chassisLeanPrimed = false;
        wheelSpinAxisHistoryValid = false;
        return;
    }
    UpdateChassisJointFreeze();
    ApplyWheelGyroscopicTorque();
    absActAtStepStart_ = ABSAct;
    ABSAct = false;
    if (IsWrecked()) {
        WreckedPhysicsStep(speed, engineRPM);
        return;
    }
    ApplyLaunchGate();
    ApplyAirborneThrottleCut();
    Engine();
    ApplyBrakes();
    ApplyAntiRollBars();
    ApplyDownForce();
    ApplyAerodynamicDrag();
    MeasureRearSlip();
    UpdateSkidSounds();
    UpdateWheelSlipEffects();
    if (ESP) {
        RunStabilityControl();
    }
    CheckAbsActChange();
    if (!isAtRest) {
        UpdateWheelModels();
    }
    if (chassis) {
        UpdateChassisLean();
    }
}

void CarController::WreckedPhysicsStep(float previousSpeed, float previousRpm) {
    gasInput = brakeInput = steerInput = handbrakeInput = 0.0f;
    clutchInput = 1.0f;
    engineRunning = false;
    FollowCenterOfMass();
    speed = Rigid ? Rigid->velocity().magnitude() * kMsToKmh : 0.0f;
    engineRPM = engine::Mathf::MoveTowards(engineRPM, 0.0f, maxEngineRPM * engine::Time::fixedDeltaTime());
    UpdatePresentedRpm();
    if (engineRPM == 0.0f) {
        presentedEngineRpm = 0.0f;
    }
    PublishSpeedAndRpm(previousSpeed, previousRpm);
    UpdateEngineSound();
    drivetrainWheelTorque = 0.0f;
    for (int index = 0; index < WheelCount(); ++index) {
        if (engine::WheelCollider* wheel = WheelAt(index)) {
            wheel->motorTorque = 0.0f;
            wheel->brakeTorque = 0.0f;
        }
    }
    // The most damaged wheel drags once the crash's grip boost is over.
    if (engine::WheelCollider* dragging = crashDamage->MostDamagedWheel(); dragging && dragging->isGrounded()) {
        dragging->brakeTorque = crashDamage->WreckBrakeTorque();
    }
    UpdateWreckedRimScrape();
    ApplyDownForce();
    ApplyAerodynamicDrag();
    UpdateSkidSounds();
    UpdateWheelSlipEffects();
    engineRunning = false;
    UpdateWheelModels();
    if (chassis) {
        UpdateChassisLean();
    }
    CheckAbsActChange();
}

void CarController::ApplyLaunchGate() {
    if (AIController && canControl && engine::Time::time() < launchWindowEnd) {
        brakeInput = 0.0f;
        gasInput = GetLaunchThrottle();
    }
}

// The yaw direction picks which pair watches which wheel: the brake goes to the wheel that turns the
// car against its rotation.
// ESPAct says whether either pair braked in this step, and is announced once per step at most: the
// two pairs deciding in turn would otherwise flash it on and off within one step.
void CarController::RunStabilityControl() {
    if (!Rigid) {
        return;
    }
    const bool before = ESPAct;
    const float yaw = (transform().rotation() * Rigid->angularVelocity()).y;
    if (yaw > 0.0f) {
        const bool front = ApplyStabilityControl(0, 1, 2);
        const bool rear = ApplyStabilityControl(2, 3, 0);
        ESPAct = front || rear;
    } else if (yaw < 0.0f) {
        const bool front = ApplyStabilityControl(0, 1, 3);
        const bool rear = ApplyStabilityControl(2, 3, 1);
        ESPAct = front || rear;
    }
    if (!NotPlayer && ESPAct != before) {
        DataRouter::Publish(DataType::RaceESPAct, ESPAct);
    }
}

void CarController::CheckAbsActChange() {
    if (!NotPlayer && ABSAct != absActAtStepStart_) {
        DataRouter::Publish(DataType::RaceABSAct, ABSAct);
    }
}

// Frame update, in this order:
//  1. surface damage follows its switches; 2. contact effects end and fade;
//  3. a wrecked car drops its inputs, a controllable player car reads the driver (and ticks the keyboard);
//  4. lights (they follow the brake just read);
//  5. the race intro roll-in of a car that may not be driven yet;
//  6. clutch control and gear selection (after the inputs they react to);
//  7. wind, brake and wheel-hit sounds; 8. mesh repair; 9. RaceHandbreak; 10. front wheel steering last,
//     from the steer input of this frame.
void CarController::FrameUpdate() {
    if (surfaceDamage) {
        surfaceDamage->SetEnabled(SurfaceDamageEnabled());
    }
    UpdateContactEffects();
    const bool wrecked = IsWrecked();
    if (wrecked) {
        gasInput = 0.0f;
        engineRunning = false;
        brakeInput = steerInput = handbrakeInput = 0.0f;
        clutchInput = 1.0f;
    } else if (canControl && !AIController) {
        ReadDriverInput();
        TickKeyboardInput(engine::Time::deltaTime());
    }
    UpdateLights();
    if (!wrecked && !reverseGear && !canControl && !AIController) {
        ApplyIntroRollIn();
    }
    if (!wrecked) {
        UpdateClutchControl();
        UpdateGearSelection();
    }
    UpdateWindBrakeAndHitSounds();
    if (useDamage && useMeshDeformation) {
        RepairMeshes();
    }
    PublishHandbrakeState();
    UpdateSteering();
}

void CarController::ApplyIntroRollIn() {
    brakeInput = 0.0f;
    gasInput = 1.0f;
    boostInput = 1.0f;
    handbrakeInput = 0.0f;
}

// ---- Launch window and airborne cut -----------------------------------------------------------------

void CarController::SetLaunchWindow(float fullThrottleSeconds, float delaySeconds) {
    launchThrottleStart = engine::Time::time() + std::max(delaySeconds, 0.0f);
    launchWindowEnd = launchThrottleStart + std::max(fullThrottleSeconds, 0.0f);
}

bool CarController::IsInLaunchWindow() const {
    return AIController && canControl && engine::Time::time() < launchWindowEnd;
}

float CarController::GetLaunchThrottle() const { return engine::Time::time() < launchThrottleStart ? 0.0f : 1.0f; }

void CarController::ResetAirborneThrottleCut() {
    airborneCutAirborne = false;
    airborneCutUntil = 0.0;
}

void CarController::ApplyAirborneThrottleCut() {
    if (!AIController || IsInLaunchWindow()) {
        ResetAirborneThrottleCut();
        return;
    }
    const double now = engine::Time::fixedTimeAsDouble();
    const bool airborne = !AnyWheelGrounded();
    if (airborne) {
        airborneCutAirborne = true;
    } else if (airborneCutAirborne) {
        airborneCutAirborne = false;
        airborneCutUntil = now + 1.0;
    }
    if (airborne || now < airborneCutUntil) {
        gasInput = 0.0f;
    }
}

// ---- Damage link, centre of mass, chassis joint -------------------------------------------------------

bool CarController::IsWrecked() const { return crashDamage && crashDamage->IsWrecked(); }

float CarController::CrashCenterOfMassOffsetY() const { return crashDamage ? crashDamage->CenterOfMassRaise() : 0.0f; }

void CarController::FollowCenterOfMass() {
    if (!Rigid || !COM) {
        return;
    }
    engine::Vector3 target = transform().InverseTransformPoint(COM->position());
    if (crashDamage) {
        target.y += CrashCenterOfMassOffsetY();
    }
    if ((Rigid->centerOfMass() - target).magnitude() > 1e-5f) {
        Rigid->SetCenterOfMass(target);
    }
}

bool CarController::ChassisJointUsable() const {
    return !chassisJointSuppressed && chassisJoint && jointRigid && Rigid && chassisTransform &&
           !Rigid->isKinematic() && !jointRigid->isKinematic();
}

// A jointed chassis would swing wildly on its joint in the air: it rides loose until the car has been
// back on the ground for 2 s.
void CarController::UpdateChassisJointFreeze() {
    if (!ChassisJointUsable()) {
        if (chassisJointDetached) {
            RestoreChassisJoint();
        }
        return;
    }
    const double now = engine::Time::fixedTimeAsDouble();
    const bool airborne = !AnyWheelGrounded();
    if (!chassisJointDetached) {
        const bool attached = chassisJoint->gameObject().activeInHierarchy() &&
                              chassisTransform->parent() == &chassisJoint->transform();
        if (attached && airborne) {
            chassisAirborne = true;
            DetachChassisJoint();
        }
        return;
    }
    if (airborne) {
        chassisAirborne = true;
        return;
    }
    if (chassisAirborne) {
        chassisAirborne = false;
        chassisReattachTime = now + 2.0;
    }
    if (now >= chassisReattachTime) {
        RestoreChassisJoint();
    }
}

// ---- Rear slip and messages ------------------------------------------------------------------------

void CarController::MeasureRearSlip() {
    engine::WheelHit hit;
    if (RearRightWheelCollider && RearRightWheelCollider->GetGroundHit(hit)) {
        RearSidewaysSlip = std::fabs(hit.sidewaysSlip);
        rearWheelSlipping = std::fabs(hit.sidewaysSlip) > 0.1f || std::fabs(hit.forwardSlip) > 0.1f;
    } else {
        RearSidewaysSlip = 0.0f;
        rearWheelSlipping = false;
    }
    if (!AIController) {
        return;
    }
    const bool inWindow = IsInLaunchWindow();
    if (RearSidewaysSlip > 0.15f) {
        steerInput /= 1.15f;
        if (!inWindow) {
            gasInput = 0.3f;
        }
    }
    if (!inWindow && RearSidewaysSlip > 0.15f && RearSidewaysSlip < 0.45f) {
        gasInput = 0.0f;
    }
}

void CarController::PublishSpeedAndRpm(float previousSpeed, float previousRpm) {
    if (NotPlayer) {
        return;
    }
    const auto truncated = static_cast<int32_t>(speed);
    if (truncated != static_cast<int32_t>(previousSpeed)) {
        DataRouter::Publish(DataType::RaceSpeed, truncated);
    }
    if (engineRPM != previousRpm) {
        DataRouter::Publish(DataType::RaceEngineRPM, presentedEngineRpm);
    }
    DataRouter::Publish(DataType::RaceSpeedDelta, speed - previousSpeed);
}

void CarController::PublishHandbrakeState() {
    if (!canControl) {
        return;
    }
    const bool held = handbrakeInput > kHandbrakeHeld;
    if (held != handbrakePublished) {
        handbrakePublished = held;
        if (!NotPlayer) {
            DataRouter::Publish(DataType::RaceHandbreak, held);
        }
    }
}

// ---- Wheels ----------------------------------------------------------------------------------------

engine::WheelCollider* CarController::WheelAt(int index) const {
    switch (index) {
    case 0:
        return FrontLeftWheelCollider.Get();
    case 1:
        return FrontRightWheelCollider.Get();
    case 2:
        return RearLeftWheelCollider.Get();
    case 3:
        return RearRightWheelCollider.Get();
    default:
        break;
    }
    const auto extra = static_cast<std::size_t>(index - 4);
    return index >= 4 && extra < ExtraRearWheelsCollider.size() ? ExtraRearWheelsCollider[extra].Get() : nullptr;
}

namespace {
bool Grounded(const engine::Ref<engine::WheelCollider>& wheel) { return wheel && wheel->isGrounded(); }
}  // namespace

bool CarController::AreFrontWheelsGrounded() const {
    return Grounded(FrontLeftWheelCollider) && Grounded(FrontRightWheelCollider);
}

bool CarController::AreRearWheelsGrounded() const {
    return Grounded(RearLeftWheelCollider) && Grounded(RearRightWheelCollider);
}

bool CarController::AreAllWheelsGrounded() const { return AreFrontWheelsGrounded() && AreRearWheelsGrounded(); }

bool CarController::AnyWheelGrounded() const {
    return Grounded(FrontLeftWheelCollider) || Grounded(FrontRightWheelCollider) ||
           Grounded(RearLeftWheelCollider) || Grounded(RearRightWheelCollider);
}

bool CarController::DrivenWheelsGrounded() const {
    return drivenWheelsGrounded ? (this->*drivenWheelsGrounded)() : AreRearWheelsGrounded();
}

}  // namespace zephrin
