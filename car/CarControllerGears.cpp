// Gear changes (automatic and manual), clutch control, the downshift throttle blip and drift gear mode.
#include "car/CarController.h"

#include "car/CarMessages.h"
#include "core/messages/DataRouter.h"
#include "engine/input/Input.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Rigidbody.h"
#include "engine/random/Random.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

namespace zephrin {

namespace {
constexpr const char* kGearChangeTask = "StartGearChange";
// Handbrake input must exceed this to count as held, so exactly 0.1 still reads as released in the
// clutch, reverse and upshift tests alike.
constexpr float kHandbrakeHeld = 0.1f;
constexpr float kPedalPressed = 0.05f;

float SmoothStep01(float t) {
    t = engine::Mathf::Clamp01(t);
    return t * t * (3.0f - 2.0f * t);
}

// A gear outside the table gives 0, which makes an upshift threshold of zero (met at any
// non-negative speed) and a downshift threshold that such a speed cannot fall below.
float GearSpeedAt(const std::vector<float>& speeds, int gear) {
    return gear >= 0 && static_cast<std::size_t>(gear) < speeds.size() ? speeds[static_cast<std::size_t>(gear)] : 0.0f;
}
}  // namespace

// Turns the closing share of a shift into the progress at which closing starts: 0.3 gives 0.7, a
// share under 0.2 gives 0.8, and 0.9 is capped to give 0.45. The result stays between 0.45 and
// 0.8, so callers can divide by 1 - close, and the clutch does not begin to close before the 45 %
// point where the gear is applied.
float CarController::ShiftClutchCloseStart() const {
    const float close = shiftClutchCloseDurationRatio < 0.2f ? 0.8f : 1.0f - std::min(shiftClutchCloseDurationRatio, 0.55f);
    return std::max(close, 0.45f);
}

// Stays at 1 after a shift has ended, so it means something only while changingGear is set;
// callers test that flag first.
float CarController::ShiftProgress() const {
    return engine::Mathf::Clamp01((engine::Time::time() - shiftStartTime) / std::max(shiftDuration, 0.01f));
}

// Engine speed the driven wheels would force through the current gear with a locked clutch.
// UpdateClutchKick compares it with engineRPM to see whether slip is over.
float CarController::WheelImposedEngineRpm() const {
    return gearRatio ? drivenWheelRpm * gearRatio->OverallRatio(currentGear, reverseGear) : 0.0f;
}

// ---- Clutch ----------------------------------------------------------------------------------------

namespace {
// Leaves clutchInput, the armed flag and the cooldown alone; each caller sets the clutch itself
// afterwards.
void ClearClutchKick(CarControllerData& car) {
    car.clutchKickActive = false;
    car.launchClutchDumpActive = false;
    car.clutchKickReactionTorque = 0.0f;
}
}  // namespace

// Picks one source for clutchInput by priority: held handbrake, then a running kick, then the
// shift curve, else 0. Here 1 means fully open and 0 fully closed.
void CarController::UpdateClutchControl() {
    const float now = engine::Time::time();
    if (shiftClutchTailActive && now - shiftClutchTailStart >= std::max(shiftClutchTailDuration, 0.001f)) {
        shiftClutchTailActive = false;
    }
    if (handbrakeInput > kHandbrakeHeld) {
        ClearClutchKick(*this);
        shiftClutchTailActive = false;
        // Remembers that the handbrake was held, so the first call after it is let go runs the
        // release branch, and runs it once.
        clutchKickArmed = true;
        clutchInput = 1.0f;
        return;
    }
    if (clutchKickArmed) {
        ReleaseHandbrakeClutch(now);
    }
    if (clutchKickActive) {
        if (!changingGear && useHandbrakeClutchKick) {
            UpdateClutchKick(now);
            return;
        }
        // A gear change, or the option being switched off, cancels the kick for good rather than
        // pausing it; the line below then takes over the clutch.
        ClearClutchKick(*this);
    }
    clutchInput = changingGear ? ShiftClutchInput(ShiftProgress()) : 0.0f;
}

// The handbrake has just been let go: a moving car (or a launch with throttle) kicks the clutch.
void CarController::ReleaseHandbrakeClutch(float now) {
    clutchKickArmed = false;
    // CheckBrakeToReverse refuses to arm or fire until this time, whether or not a kick follows
    // the release.
    clutchKickCooldownUntil = now + 0.75f;
    const float forward = Rigid ? std::fabs(engine::Vector3::Dot(Rigid->velocity(), transform().forward())) : 0.0f;
    // A launch dump is the standing-start case: forward gear, hardly any motion and enough
    // throttle. With forward at 0.4, speed at 1.5 and throttle 0.8 against a minimum of 0.6 it is
    // true; at speed 6 it is an ordinary kick instead.
    const bool launchDump = useHandbrakeLaunchClutchDump && !reverseGear && forward < 1.0f && speed < 5.0f &&
                            gasInput >= engine::Mathf::Clamp01(launchClutchDumpMinimumThrottle);
    if (useHandbrakeClutchKick && (speed >= 5.0f || forward >= 1.0f || launchDump) && !changingGear) {
        launchClutchDumpActive = launchDump;
        clutchKickActive = true;
        clutchKickStartTime = now;
        return;
    }
    ClearClutchKick(*this);
    clutchInput = 0.0f;
}

// Ramps the clutch linearly from open to closed, then keeps the kick active until engine and wheel
// speeds agree within the tolerance or time runs out. With an engagement of 0.2 s and a multiplier
// of 3, the clutch is closed at 0.2 s and the kick ends at 0.6 s at the latest.
void CarController::UpdateClutchKick(float now) {
    const float engagement = std::max(clutchKickEngagementTime, 0.02f);
    const float elapsed = now - clutchKickStartTime;
    const float progress = engine::Mathf::Clamp01(elapsed / engagement);
    clutchInput = 1.0f - progress;
    // The multiplier is floored at 1 so the timeout cannot cut the ramp short.
    const bool timedOut = elapsed >= engagement * std::max(clutchKickMaxSlipTimeMultiplier, 1.0f);
    const bool locked = progress >= 1.0f && std::fabs(engineRPM - WheelImposedEngineRpm()) <= clutchKickLockRpmTolerance;
    if (timedOut || locked) {
        ClearClutchKick(*this);
        clutchInput = 0.0f;
    }
}

// Open quickly in the first quarter, stay open until the close start, then close smoothly.
float CarController::ShiftClutchInput(float t) const {
    // With close at 0.7, progress 0.125 gives 0.5 on the way open, 0.25 to 0.7 gives 1, and 0.85
    // gives 0.5 on the way shut.
    const float close = ShiftClutchCloseStart();
    if (t < 0.25f) {
        return SmoothStep01(4.0f * t);
    }
    if (t < close) {
        return 1.0f;
    }
    if (t >= 1.0f) {
        return 0.0f;
    }
    return 1.0f - SmoothStep01((t - close) / (1.0f - close));
}

// Scales clutch torque through a shift and just after it. The value holds at the shift multiplier
// until the clutch starts to close, eases to the final multiplier by the end, and the tail then
// eases that to 1. With 0.3 and 1.4 it is 0.85 halfway through closing and, halfway through the
// tail, 1.2.
float CarController::GetClutchTorqueMultiplier() const {
    if (changingGear) {
        const float close = ShiftClutchCloseStart();
        const float e = engine::Mathf::Clamp01((ShiftProgress() - close) / (1.0f - close));
        return engine::Mathf::Lerp(std::clamp(shiftClutchTorqueMultiplier, 0.05f, 1.0f),
                                   std::clamp(shiftFinalClutchTorqueMultiplier, 0.1f, 3.0f), SmoothStep01(e));
    }
    if (shiftClutchTailActive) {
        const float d = (engine::Time::time() - shiftClutchTailStart) / std::max(shiftClutchTailDuration, 0.001f);
        // The tail flag is cleared only in UpdateClutchControl, so a tail that has run out but is
        // still flagged must already give 1 here.
        return d >= 1.0f ? 1.0f : engine::Mathf::Lerp(shiftClutchTailTorqueMultiplier, 1.0f, SmoothStep01(d));
    }
    return 1.0f;
}

// Raises the throttle during a downshift while the engine is still below the target speed. It
// changes gasInput itself, so it has to run after the driver input has been written for the frame.
void CarController::UpdateThrottleBlip() {
    if (!(changingGear && shiftIsDownshift)) {
        shiftThrottleBlip = 0.0f;
        return;
    }
    const float t = ShiftProgress();
    // The blip may last at least until 55 % of the shift, even when the clutch starts closing at
    // 45 %.
    const float windowEnd = std::min(std::max(ShiftClutchCloseStart(), 0.55f), 0.95f);
    const bool wantBlip = engineRPM < shiftTargetRpm - std::max(shiftBlipRpmTolerance, 0.0f) && t >= 0.08f && t < windowEnd;
    const float aim = wantBlip ? 1.0f : 0.0f;
    // Rise and fall have separate rates per second, both floored at 1 so a zero setting cannot
    // leave the blip stuck.
    const float rate = aim > shiftThrottleBlip ? std::max(shiftBlipRiseRate, 1.0f) : std::max(shiftBlipFallRate, 1.0f);
    shiftThrottleBlip = engine::Mathf::MoveTowards(shiftThrottleBlip, aim, rate * engine::Time::deltaTime());
    // Taking the larger value means the blip can add throttle but never reduces what the driver is
    // giving.
    gasInput = std::max(gasInput, shiftThrottleBlip);
}

// ---- Gear decision ---------------------------------------------------------------------------------

// Runs each frame after the driver input: clutch first, then the throttle blip, then the gear choice
// (the brake-to-reverse test is part of the automatic choice).
void CarController::UpdateGearSelection() {
    UpdateThrottleBlip();
    if (automaticGear) {
        UpdateAutomaticGear();
    } else {
        UpdateManualGear();
    }
}

bool CarController::IsPlayerDriven() const { return !AIController && !NotPlayer && !ExternalRpm; }

void CarController::UpdateAutomaticGear() {
    // No decision is taken mid-shift or with the driven wheels off the ground; the drift downshift
    // timer simply keeps its value meanwhile.
    if (changingGear || !DrivenWheelsGrounded()) {
        return;
    }
    // Asked before the reverse checks because, for cars not driven by the player, the call also
    // refreshes driftExitTime.
    const bool drift = IsInDriftGearMode();
    if (IsPlayerDriven()) {
        if (CheckBrakeToReverse()) {
            RequestGearChange(-1);
            return;
        }
        // Throttle takes the player out of reverse into gear 0, the lowest forward gear. Other
        // cars get no such exit here and stop at the reverse test below.
        if (reverseGear && gasInput > 0.1f) {
            RequestGearChange(0);
            return;
        }
    }
    if (reverseGear) {
        driftDownshiftTimer = 0.0f;
        return;
    }
    if (ShouldUpshift(drift)) {
        RequestGearChange(currentGear + 1);
        return;
    }
    if (ShouldDownshift(drift)) {
        driftDownshiftTimer = 0.0f;
        RequestGearChange(currentGear - 1);
    }
}

// Needs the front left wheel pressed on the ground and the speed at a share of the current gear's
// table speed: with 60 in the table and a ratio of 0.9, the change comes at 54. ShouldHoldUpshift
// can still veto it.
bool CarController::ShouldUpshift(bool drift) const {
    if (currentGear >= topGear) {
        return false;
    }
    engine::WheelHit hit;
    const bool pressing = FrontLeftWheelCollider && FrontLeftWheelCollider->GetGroundHit(hit) && hit.force > 0.1f;
    const float ratio = drift ? automaticDriftUpshiftGearSpeedRatio : automaticUpshiftGearSpeedRatio;
    return pressing && speed >= ratio * GearSpeedAt(gearSpeed, currentGear) && !ShouldHoldUpshift();
}

bool CarController::ShouldDownshift(bool drift) {
    const float ratio = drift ? automaticDriftDownshiftGearSpeedRatio : automaticDownshiftGearSpeedRatio;
    const bool below = currentGear > 0 && speed < ratio * GearSpeedAt(gearSpeed, currentGear - 1) &&
                       engine::Time::time() - lastUpshiftTime >= std::max(automaticDownshiftLockAfterUpshiftTime, 0.0f);
    if (!below) {
        // One frame above the threshold restarts the confirmation, so in a drift the speed must
        // stay low without a break.
        driftDownshiftTimer = 0.0f;
        return false;
    }
    if (!drift) {
        return true;
    }
    driftDownshiftTimer += engine::Time::deltaTime();
    return driftDownshiftTimer >= std::max(automaticDriftDownshiftConfirmationTime, 0.0f);
}

void CarController::UpdateManualGear() {
    const bool keys = controls != Controls::Gamepad;
    const bool up = ctrShiftUp || (keys && engine::Input::GetKeyDown(engine::KeyCode::LeftShift));
    const bool down = ctrShiftDown || (keys && engine::Input::GetKeyDown(engine::KeyCode::LeftControl));
    // Cleared before any early return, so a press is used in this call or dropped and cannot
    // trigger a later shift.
    ctrShiftUp = false;
    ctrShiftDown = false;
    if (up == down) {
        return;
    }
    // During a change the pending request is the base, so presses add up: from gear 2, one press
    // starts the change to 3 and a second before it ends asks for 4. Reverse counts as -1, just
    // below gear 0.
    const int32_t base = changingGear ? requestedGear : (reverseGear ? -1 : currentGear);
    int32_t next = std::min(base + (up ? 1 : -1), topGear);
    if (next < 0) {
        next = -1;
    }
    if (next == base) {
        return;
    }
    requestedGear = next;
    // A running change is retargeted without restarting its clock. Before the 45 % point the
    // coroutine will pick up the new target; after it, the gear has already been set and must be
    // applied again here.
    if (changingGear) {
        UpdateShiftTarget();
        if (shiftInProgress) {
            ApplyShiftTarget();
        }
        return;
    }
    BeginGearChange();
}

void CarController::RequestGearChange(int32_t gear) {
    requestedGear = gear;
    BeginGearChange();
}

// changingGear is set inside the coroutine, not here, which is why StartGearChange tests it again
// before doing anything.
void CarController::BeginGearChange() {
    if (!changingGear) {
        StartTask(StartGearChange(), kGearChangeTask);
    }
}

// Splits the signed request into a gear and a reverse flag: -1 becomes gear 0 with reverse set and
// is not a downshift, while 2 from gear 3 is one. It needs shiftFromGear to be set already.
void CarController::UpdateShiftTarget() {
    const int32_t target = std::min(requestedGear, topGear);
    shiftTargetReverse = target < 0;
    shiftTargetGear = std::max(target, 0);
    shiftIsDownshift = target >= 0 && shiftTargetGear < shiftFromGear;
}

// Can run more than once per change when a manual press arrives late. Writing requestedGear back
// keeps it equal to the clamped target, which the next press builds on.
void CarController::ApplyShiftTarget() {
    shiftInProgress = true;
    currentGear = shiftTargetGear;
    reverseGear = shiftTargetReverse;
    requestedGear = shiftTargetReverse ? -1 : shiftTargetGear;
    if (!NotPlayer) {
        DataRouter::Publish(DataType::RaceGear, RaceGearValue{currentGear, reverseGear});
    }
}

// The target is applied at 45 % of the change, while the clutch is fully open.
engine::Task CarController::StartGearChange() {
    if (changingGear) {
        co_return;
    }
    PrepareGearChange();
    // The end is fixed at the start, so a late wake-up does not lengthen the shift. For 0.4 s the
    // gear is due at 0.18 s; if the task resumes at 0.20 s, it waits another 0.20 s, not 0.22 s.
    const float end = shiftStartTime + shiftDuration;
    co_await engine::WaitForSeconds{0.45f * shiftDuration};
    ApplyShiftTarget();
    const float remaining = end - engine::Time::time();
    if (remaining > 0.0f) {
        co_await engine::WaitForSeconds{remaining};
    }
    FinishGearChange();
}

void CarController::PrepareGearChange() {
    shiftClutchTailActive = false;
    changingGear = true;
    // Must come before UpdateShiftTarget below, which compares the target with it to detect a
    // downshift.
    shiftFromGear = currentGear;
    // The upper bound is exclusive, as the clip pick below also relies on, so this gives 0, 1 or
    // 2. None puts the next point at 1, a single one falls between 0.35 and 0.7, and the first of
    // two comes earlier.
    shiftBackfireCount = engine::Random::Range(0, 3);
    shiftBackfiresFired = 0;
    if (shiftBackfireCount == 0) {
        shiftBackfireNextPoint = 1.0f;
    } else {
        shiftBackfireNextPoint = shiftBackfireCount == 1 ? engine::Random::Range(0.35f, 0.7f) : engine::Random::Range(0.2f, 0.35f);
    }
    shiftInProgress = false;
    UpdateShiftTarget();
    shiftDuration = std::max(gearShiftingDelay, 0.01f);
    shiftStartTime = engine::Time::time();
    if (!AIController && !gearShiftingClips.empty()) {
        const auto pick = engine::Random::Range(0, static_cast<int32_t>(gearShiftingClips.size()));
        DataRouter::Publish(DataType::Sound_Play_GearShift,
                            GearShiftSound{engine::Ref<engine::Transform>(&transform()), maxGearShiftingSoundVolume,
                                           gearShiftingClips[static_cast<std::size_t>(pick)]});
    }
}

void CarController::FinishGearChange() {
    const float now = engine::Time::time();
    nextgearrpm = static_cast<float>(engine::Random::Range(50, 200));
    shiftThrottleBlip = 0.0f;
    // The downshift lock runs from the end of an automatic upshift, not its start. Leaving reverse
    // for gear 0 does not count, since both gear numbers are 0.
    if (automaticGear && !shiftTargetReverse && shiftFromGear < shiftTargetGear) {
        lastUpshiftTime = now;
    }
    shiftIsDownshift = false;
    // Uses the same clamp as the end value in GetClutchTorqueMultiplier, so torque does not jump
    // when the tail takes over from the shift.
    shiftClutchTailTorqueMultiplier = std::clamp(shiftFinalClutchTorqueMultiplier, 0.1f, 3.0f);
    shiftClutchTailDuration = shiftDuration * std::clamp(shiftClutchTailDurationRatio, 0.0f, 0.5f);
    shiftClutchTailStart = now;
    shiftClutchTailActive = shiftClutchTailDuration > 0.001f;
    changingGear = false;
    // A handbrake still held must keep the clutch open past the end of the shift.
    clutchInput = handbrakeInput > kHandbrakeHeld ? 1.0f : 0.0f;
    shiftInProgress = false;
}

// ---- Mode changes from outside -----------------------------------------------------------------------

void CarController::SetManualTransmission(bool manual) {
    // Returning when the mode is unchanged matters because the delay below is scaled relative to
    // itself: 0.3 s becomes 0.2 s in manual and 0.3 s again in automatic, but a repeated call
    // would shrink it further.
    if (automaticGear == !manual) {
        return;
    }
    automaticGear = !manual;
    reverseRequestArmed = false;
    gearShiftingDelay = manual ? gearShiftingDelay / 1.5f : gearShiftingDelay * 1.5f;
}

// Replaces the ratios inside the existing GearRatio, so whoever shares that object sees the new
// set, then brings all gear indices back into range. With five ratios topGear is 4, and a car in
// gear 5 drops to 4.
void CarController::SetGearRatios(std::vector<float> ratios) {
    if (!gearRatio) {
        gearRatio = std::make_shared<GearRatio>();
    }
    const auto count = static_cast<int32_t>(ratios.size());
    gearRatio->gearRatios = std::move(ratios);
    totalGears = count;
    topGear = count - 1;
    // An empty list makes topGear -1; the inner max keeps the upper bound of std::clamp from
    // falling below the lower one, which would be undefined behaviour.
    currentGear = std::clamp(currentGear, 0, std::max(topGear, 0));
    requestedGear = std::clamp(requestedGear, -1, std::max(topGear, -1));
    // A change under way still holds a target computed for the old top gear and would apply it at
    // the 45 % point.
    if (changingGear) {
        UpdateShiftTarget();
        shiftFromGear = std::clamp(shiftFromGear, 0, std::max(topGear, 0));
    }
}

// ---- Reverse, drift mode and upshift hold --------------------------------------------------------------

// Brake to a stop, release the brake, press it again: only then does the automatic box take reverse.
bool CarController::CheckBrakeToReverse() {
    if (!automaticGear || !IsPlayerDriven() || !canControl || reverseGear || !Rigid) {
        reverseRequestArmed = false;
        return false;
    }
    const engine::Vector3 velocity = Rigid->velocity();
    const engine::Vector3 up = transform().up();
    // Removes motion along the car's own up axis, so bouncing on the suspension does not count as
    // rolling.
    const engine::Vector3 flat = velocity - up * engine::Vector3::Dot(velocity, up);
    const float s2 = flat.sqrMagnitude();
    const float now = engine::Time::time();
    if (s2 < 2.25f && gasInput <= 0.1f && handbrakeInput <= kHandbrakeHeld && now >= clutchKickCooldownUntil) {
        if (brakeInput <= kPedalPressed) {
            // Speeds are compared squared, so 0.25 stands for 0.5. Arming needs the brake released
            // while almost still, so a driver who brakes to a halt and keeps the pedal down does
            // not slide into reverse.
            if (s2 < 0.25f) {
                reverseRequestArmed = true;
                return false;
            }
        } else if (brakeInput > 0.1f && s2 < 0.25f && !changingGear && DrivenWheelsGrounded() && reverseAllowed &&
                   reverseRequestArmed) {
            // Used up at once, so one press yields one request.
            reverseRequestArmed = false;
            return true;
        }
    }
    reverseRequestArmed = false;
    return false;
}

// The player's car uses the state kept by UpdateDriftGearMode; others count as drifting while the
// rear wheels slip and for a grace time after. With 0.5 s of grace, slip ending at 10.0 s holds
// the mode until 10.5 s.
bool CarController::IsInDriftGearMode() {
    if (IsPlayerDriven()) {
        return driftGearMode;
    }
    const float now = engine::Time::time();
    if (rearWheelSlipping) {
        driftExitTime = now;
        return true;
    }
    return now - driftExitTime <= std::max(automaticDriftExitGraceTime, 0.0f);
}

// Switches drift mode on after 0.15 s of continuous sliding and off once 0.6 s have passed without
// any. The timer adds fixedDeltaTime, so it has to be called once per physics step.
void CarController::UpdateDriftGearMode() {
    const bool eligible = automaticGear && IsPlayerDriven() && !reverseGear && engineRunning && Rigid && !IsWrecked();
    if (!eligible) {
        driftGearMode = false;
        driftDetectTimer = 0.0f;
        // Far enough in the past that the 0.6 s hold cannot keep the mode alive.
        lastDriftDetectedTime = -1000.0f;
        return;
    }
    const float now = engine::Time::time();
    const engine::Vector3 local = transform().InverseTransformDirection(Rigid->velocity());
    // Angle between the car's heading and its motion, from absolute values so left and right
    // slides match: 1 sideways to 10 forward is about 5.7 degrees and passes the limit of 5.
    const float angle = std::atan2(std::fabs(local.x), std::fabs(local.z)) * engine::Mathf::Rad2Deg;
    const bool moving = local.x * local.x + local.z * local.z >= 9.0f && local.z > 0.0f;
    if (angle >= 5.0f && moving && AnyDrivenWheelSlipping()) {
        driftDetectTimer += engine::Time::fixedDeltaTime();
        // Once the mode is on, any renewed slide refreshes the hold at once without another 0.15 s
        // of proof.
        if (driftDetectTimer >= 0.15f || driftGearMode) {
            driftGearMode = true;
            lastDriftDetectedTime = now;
        }
        return;
    }
    driftDetectTimer = 0.0f;
    if (now - lastDriftDetectedTime > 0.6f) {
        driftGearMode = false;
    }
}

bool CarController::AnyDrivenWheelSlipping() const {
    for (int index = 0; index < WheelCount(); ++index) {
        engine::WheelCollider* wheel = WheelAt(index);
        engine::WheelHit hit;
        if (wheel && WheelTorqueShare(index) > 0.0f && wheel->GetGroundHit(hit) && hit.force > 1.0f &&
            std::fabs(hit.sidewaysSlip) > 0.1f) {
            return true;
        }
    }
    return false;
}

// Handbrake not held, and brake or clutch pressed: the driver is working the drift, keep the gear.
bool CarController::ShouldHoldUpshift() const {
    if (!automaticGear || !IsPlayerDriven() || !driftGearMode || reverseGear || changingGear || !gearRatio ||
        currentGear + 1 >= gearRatio->gearCount()) {
        return false;
    }
    if (handbrakeInput <= kHandbrakeHeld && (brakeInput > kPedalPressed || clutchInput > kPedalPressed)) {
        return true;
    }
    const float now = engine::Time::time();
    // Without a positive loss estimate for this very gear from the last 0.4 s there is nothing to
    // weigh the next gear against, so the gear is kept.
    if (lossEstimateGear != currentGear || now - drivelineLossEstimateTime > 0.4f || drivelineLossEstimate <= 0.0f) {
        return true;
    }
    const float currentRatio = gearRatio->OverallRatio(currentGear);
    const float nextRatio = gearRatio->OverallRatio(currentGear + 1);
    if (currentRatio <= 1e-4f || nextRatio <= 1e-4f) {
        return false;
    }
    const float engineNow = std::min(std::max(engineRPM, 0.0f), gearboxRpm);
    // Engine speed falls with the ratio: 6000 rpm going from an overall 10 to 7.5 lands at 4500.
    const float nextRpm = engineNow * nextRatio / currentRatio;
    if (nextRpm <= 0.0f || nextRpm >= EngineCut) {
        return false;
    }
    // The next gear must pull with a quarter more than the estimated losses: for losses of 2000 it
    // needs 2500, otherwise the car would bog down in the slide.
    return NextGearDriveForce(nextRpm, nextRatio) < 1.25f * HeldLossEstimate();
}

// Reads gearRatio without a test; ShouldHoldUpshift has ruled out null before calling. Torque is
// floored at zero, and a cap of zero or less means no cap.
float CarController::NextGearDriveForce(float rpm, float overallRatio) const {
    const float boost = Turbine ? Turbine->result : 1.0f;
    float torque = std::max(gearRatio->torqueCurve().Evaluate(rpm / GearRatio::MaxRPM) * boost * EngineTorqueShape(rpm) *
                                Torquemult * nitroTorqueFactor * boostInput,
                            0.0f);
    if (engineTorqueCap > 0.0f) {
        torque = std::min(torque, engineTorqueCap);
    }
    float force = torque * 2.0f * overallRatio / std::max(driveTorqueWheelDivisor, 1.0f);
    if (useEngineInertia && useUnifiedDrivetrain) {
        force *= std::clamp(engineBrakingDrivetrainEfficiency, 0.5f, 1.0f);
    }
    return force;
}

// Takes the highest of the latest, previous and running average losses, which makes holding the
// gear more likely. The average counts only after 0.1 s of samples, which also avoids dividing by
// zero. During a handbrake hold the stored value is used instead.
float CarController::HeldLossEstimate() const {
    if (handbrakeLossHold) {
        return handbrakeHeldLoss;
    }
    float loss = std::max(drivelineLossEstimate, previousDrivelineLossEstimate);
    if (lossSampleTime >= 0.1f) {
        loss = std::max(loss, lossAccumulator / lossSampleTime);
    }
    return loss;
}

}  // namespace zephrin
