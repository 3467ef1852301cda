/*
 * Sets up the AI driver of a car and runs its physics step in a fixed order. Awake caches the car,
 * its wheels and the layer masks; Configure then copies the settings, creates the navigator once
 * and hands it the lanes. FixedUpdate calls Step, which works on shared state structs: steering
 * and rays produce a steer, WriteInputs turns it into car inputs, and the calls after it adjust
 * the gas and brake in turn, so a later call has the stronger say. The steering values exist
 * twice, in public fields and in the navigator's struct, and are reconciled at the start of each
 * step. Enabling and disabling clear what one run must not hand to the next.
 */
#include "ai/AICarController.h"

#include "ai/navigation/IOpponentNavigator.h"
#include "ai/navigation/OpponentNavigator.h"
#include "car/CarController.h"
#include "car/CarUtils.h"
#include "car/wheels/CCWheelCollider.h"
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "core/services/GameLayers.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/level/LevelGenerator.h"
#include "engine/log/Log.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "world/roads/RoadProjection.h"

#include <algorithm>

namespace zephrin {

// The struct and its snapshot start from the public fields' defaults, so the first
// SyncSteeringFields finds both sides level and not a change made by the navigator.
AICarController::AICarController() {
    PushSteeringFields();
}

AICarController::~AICarController() = default;

CarController* AICarController::car() const {
    return car_.Get();
}

// ==== Life cycle ================================================================================

void AICarController::Awake() {
    transform_ = &transform();
    if (CarController* owner = GetComponent<CarController>()) {
        car_ = engine::Ref<CarController>(*owner);
        rigid = owner->Rigid.Get();
        band_.wheels.clear();
        // Empty wheel references are skipped, so code that walks `band_.wheels` gets non-null raw
        // pointers. They are borrowed from the car's wheels, not owned.
        for (const engine::Ref<CCWheelCollider>& wheel : owner->allWheels) {
            if (wheel && wheel->wheel) {
                band_.wheels.push_back(wheel->wheel.Get());
            }
        }
    }
    trafficLayer_ = engine::LayerMask::NameToLayer("Traffic");
    aiVehicleLayer_ = GameLayers::AiVehicle();
    aiVehicleMask_ = GameLayers::AiVehicleMask();
    // The player's car body sits on "PlayerVehicle": the rays that look for the player's car test
    // that layer too, or no AI car ever sees it beside or ahead of it.
    playercarMask_ = GameLayers::PlayercarMask() | GameLayers::PlayerVehicleMask();
    aiWallLayer_ = GameLayers::AiWallCollider();
    aiWallMask_ = GameLayers::AiWallColliderMask();
    vehiclesMask_ = GameLayers::VehiclesMask();
    // Car templates carry no driver of their own; what they would hold is the traffic layer, so
    // the rays see traffic from the first step (each step adds the car and wall layers).
    if (obstacleLayersMask == 0 && trafficLayer_ >= 0) {
        // With a negative layer number there is no bit to set, so the mask stays 0; a mask the
        // template did fill in is kept.
        obstacleLayersMask = GameLayers::SingleBitMask(trafficLayer_);
    }
    // The template's front-ray lengths are too long for dense traffic; every car uses 33 m.
    wideRayLength = 33;
    wideRayLength2 = 33;
    // The colliders' layers must be saved before the first ghost phase, because ending ghost mode
    // puts back what was saved here.
    SaveColliderLayers();
    StartGhost(4.0f);
}

void AICarController::Start() {
    started_ = true;
    // RestoreMaximumSpeed returns to this value. A limit written to `maximumSpeed` before Start
    // becomes the base; one written later counts as temporary.
    band_.initialMaximumSpeed = maximumSpeed;
    if (menu) {
        // The old task is stopped before its handle is overwritten, otherwise two number
        // generators could run at once with one of them out of reach.
        StopTask(speed_.numberGenTask);
        speed_.numberGenTask = StartTask(NumberGen(), "NumberGen");
    }
    speed_.throttleTarget = 1.0f;
    sideRayLength = 4;
    if (CarController* owner = car()) {
        owner->ESP = false;
        owner->TCSThreshold = 0.01f;
        owner->TCSStrength = 0.7f;
    }
    brakefactorON = false;
}

void AICarController::OnEnable() {
    ResetForEnableOrDisable(false);
    StartGhost(4.0f);
    SubscribeOriginShift();
    // On the first enable the driver is usually not configured yet, and Configure starts the
    // recovery itself. This branch serves a car that is switched off and on again.
    if (configured_) {
        StartHeadingRecovery();
    }
    // OnDisable drops the subscription but keeps the duration, so a re-enabled car can subscribe
    // again from the stored setting.
    if (band_.startMatchDuration > 0.0f && !band_.startMatchSubscribed) {
        SubscribeRacePlay();
    }
}

void AICarController::OnDisable() {
    ResetForEnableOrDisable(true);
    RestoreCollisionLayers();
    StopTask(steer_.headingRecoveryTask);
    steer_.headingRecoveryTask = {};
    StopRubberBandTasks();
    if (CarController* owner = car()) {
        owner->SetLaunchWindow(0.0f, 0.0f);
    }
    UnsubscribeOriginShift();
    UnsubscribeRacePlay();
    // A speed match that was armed or counting down does not survive disabling; it has to be armed
    // anew.
    band_.startMatchTimer = 0.0f;
    band_.startMatchArmed = false;
}

void AICarController::OnDestroy() {
    oncomingPredictor_.Dispose();
    UnsubscribeOriginShift();
    // The navigator's object may already be gone when the whole scene is torn down.
    if (navigator_ != nullptr && navigatorComponent_.Get() != nullptr) {
        // The callback registered in Configure captures `this`, so it has to be taken off the
        // navigator before the driver is gone. An id of -1 means none is registered.
        if (laneChangeFailedId_ >= 0) {
            navigator_->RemoveLaneChangeFailed(laneChangeFailedId_);
        }
        navigator_->Destroy();
    }
    laneChangeFailedId_ = -1;
    navigator_ = nullptr;
    navigatorComponent_.Reset();
    proximity_ = nullptr;
}

void AICarController::FixedUpdate() {
    Step();
}

void AICarController::ResetForEnableOrDisable(bool disabling) {
    speed_.smoothedThrottle = 0.0f;
    navSteering_.steeringFilterPrimed = false;
    oncomingPredictor_.Reset();
    denseTrafficScanner_.Reset();
    ResetDriveCompensation();
    ResetAvoidance();
    ResetContacts(true);
    ResetPursuit();
    // Turn braking is cleared on the way out, so enabling has nothing left to clear there.
    if (disabling) {
        ResetTurnBraking();
    }
}

// ==== Set-up ====================================================================================

void AICarController::Configure(const AiDriverSetup& setup) {
    // Everything learned or latched under the previous set-up goes first, which lets Configure be
    // called again on a driver that has already been driving.
    ResetAvoidance();
    ResetContacts(true);
    ResetTurnBraking();
    SetDriveCompensation(0.0f, engine::Vector2(1.0f, 1.0f), 2.0f);
    speed_.smoothedThrottle = 0.0f;
    speed_.surfaceFactor = 1.0f;
    speed_.surfaceSampled = false;
    ResetPursuit();
    speed_.tightObstacle = false;
    navSteering_.steeringFilterPrimed = false;
    navSteering_.sideRaysOnly = false;
    oncomingPredictor_.Reset();
    denseTrafficScanner_.Reset();

    checkTurns_ = setup.checkTurns;
    navigation_ = setup.navigation;
    // Without a navigation record the three steering fields keep their present values, and the
    // navigator further down is created but not set up.
    if (navigation_ != nullptr) {
        navinput = navigation_->navInput;
        steerpower = navigation_->steerpower;
        smoothedSteerint = static_cast<float>(navigation_->smooth);
    }
    // The struct must hold the new values before the navigator's Setup sees this driver;
    // PullSteeringFields after Setup then takes over whatever it switched.
    PushSteeringFields();
    std::vector<float> laneOffsets = setup.laneOffsets;
    if (laneOffsets.empty()) {
        engine::Log::Error("AICarController.Configure: laneOffsets is empty, the middle of the road is used");
        // The minimum and maximum below are read through iterators, which an empty list would
        // leave pointing past its end.
        laneOffsets.push_back(0.0f);
    }
    // These two bounds are the outermost lane centres: offsets of -3, 0 and 3 give -3 and 3, in
    // whatever order they are listed.
    const auto [smallest, largest] = std::minmax_element(laneOffsets.begin(), laneOffsets.end());
    minLaneOffset_ = *smallest;
    maxLaneOffset_ = *largest;
    respawnHeight_ = setup.respawnHeight;
    if (CarController* owner = car()) {
        owner->highspeedsteerAngle = setup.highSpeedSteerAngle;
        owner->steerHAngle = 45.0f;
    }
    proximity_ = setup.proximity;
    raycastMinDistance_ = setup.raycastMinDistance;
    farSettings_ = setup.farSettings;
    fastForwardSpeedFactor_ = setup.fastForwardSpeedFactor;
    raycastSettings_ = setup.raycastSettings;
    band_.rubberBanding = setup.rubberBanding;
    // Turning rubber-banding off also has to undo what an earlier configuration may have left
    // behind, so the boost returns to the neutral 1 and the swerve to 0.
    if (!setup.rubberBanding) {
        band_.speedAsPlayerActive = false;
        band_.speedAsPlayerReady = false;
        steer_.collisionSwerve = 0.0f;
        if (CarController* owner = car()) {
            owner->boostInput = 1.0f;
        }
    }
    // Distances, times and rates are raised to at least 0 and boosts to at least 1, so a fight
    // cannot slow the car: a boost of 0.8 becomes 1, a distance of -5 becomes 0.
    band_.farDistance = std::max(setup.farFightDistance, 0.0f);
    band_.farBoost = std::max(setup.farFightBoost, 1.0f);
    band_.farDuration = std::max(setup.farFightDuration, 0.0f);
    band_.farCooldown = std::max(setup.farFightCooldown, 0.0f);
    band_.nearDistance = std::max(setup.nearFightDistance, 0.0f);
    band_.nearBehind = std::max(setup.nearFightBehindDistance, 0.0f);
    band_.nearBoost = std::max(setup.nearFightBoost, 1.0f);
    band_.nearDuration = std::max(setup.nearFightDuration, 0.0f);
    band_.nearCooldown = std::max(setup.nearFightCooldown, 0.0f);
    band_.startMatchDuration = std::max(setup.startMatchDuration, 0.0f);
    band_.startMatchAcceleration = std::max(setup.startMatchAcceleration, 0.0f);
    band_.startMatchDeceleration = std::max(setup.startMatchDeceleration, 0.0f);
    if (band_.startMatchDuration > 0.0f) {
        SubscribeRacePlay();
    }
    speed_.failedLaneChangeGasCut = setup.failedLaneChangeGasCut;
    // A gas cut already under way is stopped as well, so that it does not outlast the setting that
    // allowed it.
    if (!setup.failedLaneChangeGasCut) {
        StopTask(speed_.gasCutTask);
        speed_.gasCutTask = {};
    }
    band_.globalMapRace = setup.globalMapRace;
    speed_.tightRaycastCheck = setup.tightRaycastCheck;
    // The limits keep a zero or negative multiplier out of the turn speeds: 0 becomes 0.1 and 3
    // becomes 2.
    speed_.turnSpeedMultiplier = engine::Mathf::Clamp(setup.turnSpeedMultiplier, 0.1f, 2.0f);
    denseTrafficSpeed_ = setup.denseTrafficSpeed;
    throttleCurve_ = setup.throttleCurve;

    // The navigator is created on the first call and reused afterwards, so a repeated Configure
    // does not register the lane-change callback twice. The component reference is kept beside the
    // raw interface pointer because it can tell whether the object still exists.
    if (navigator_ == nullptr) {
        OpponentNavigator& created = OpponentNavigator::CreateFor(transform());
        navigator_ = &created;
        navigatorComponent_ = engine::Ref<engine::Component>(created);
        laneChangeFailedId_ = navigator_->AddLaneChangeFailed([this] { OnLaneChangeFailed(); });
    }
    if (navigation_ != nullptr) {
        navigator_->Setup(*this, *navigation_, laneOffsets);
    }
    PullSteeringFields();
    configured_ = true;
    // A driver configured while disabled skips this; OnEnable does the same work later, now that
    // `configured_` is set.
    if (isActiveAndEnabled()) {
        // The context usually arrives after the component is enabled.
        SubscribeOriginShift();
        StartHeadingRecovery();
    }
}

AiDriverSetup AiDriverSetup::Shared(const GameContext& context, const std::vector<float>& laneOffsets) {
    AiDriverSetup setup;
    setup.laneOffsets = laneOffsets;
    setup.proximity = context.OpponentProximity;
    // Without race settings the record pointers stay null and the numbers keep the struct's
    // defaults. With them, the pointers lead into the settings object, which has to outlive the
    // driver.
    if (const RaceSettings* settings = context.RaceSettings.get()) {
        setup.checkTurns = &settings->opponentCheckTurns;
        setup.navigation = &settings->OpponentNavigation;
        setup.respawnHeight = settings->OpponentSpawnShiftY;
        setup.highSpeedSteerAngle = settings->OpponentHighspeedsteerAngle;
        setup.raycastMinDistance = settings->OpponentsRaycastMinDistance;
        setup.farSettings = &settings->OpponentFar;
        setup.raycastSettings = &settings->opponentRaycasts;
        setup.denseTrafficSpeed = &settings->denseTrafficSpeed;
    }
    // These are neutral values: boosts of 1 add no power, and a start match duration of 0 keeps
    // Configure from subscribing to the start of the race.
    setup.fastForwardSpeedFactor = 1.0f;
    setup.rubberBanding = true;
    setup.farFightDistance = 0.0f;
    setup.farFightBoost = 1.0f;
    setup.farFightDuration = 3.0f;
    setup.farFightCooldown = 7.0f;
    setup.nearFightDistance = 0.0f;
    setup.nearFightBehindDistance = 6.0f;
    setup.nearFightBoost = 1.0f;
    setup.nearFightDuration = 3.0f;
    setup.nearFightCooldown = 7.0f;
    setup.startMatchDuration = 0.0f;
    setup.startMatchAcceleration = 0.0f;
    setup.startMatchDeceleration = 0.0f;
    setup.failedLaneChangeGasCut = true;
    setup.globalMapRace = false;
    setup.tightRaycastCheck = true;
    setup.turnSpeedMultiplier = 1.0f;
    setup.throttleCurve = nullptr;
    return setup;
}

engine::Ref<AICarController> AICarController::MakeAiOpponent(CarController& car, GameContext& context,
                                                             bool limitSpeed, bool menu,
                                                             const std::vector<float>& laneOffsets,
                                                             bool announce) {
    const float helper =
        context.RaceSettings ? context.RaceSettings->AISteeringHelper : RaceSettings{}.AISteeringHelper;
    const bool alreadyAi = CarUtils::PrepareForAiDriver(car, helper);
    AICarController* driver = car.GetComponent<AICarController>();
    // Both conditions are needed for the early return. Such a driver keeps its limits, menu flag
    // and lanes, and the arguments of this call are ignored.
    if (alreadyAi && driver != nullptr) {
        return engine::Ref<AICarController>(driver);
    }
    // A car marked AI-driven without a driver (a template saved that way) still gets one.
    if (driver == nullptr) {
        driver = &car.gameObject().AddComponent<AICarController>();
    }
    driver->limitSpeed = limitSpeed;
    driver->menu = menu;
    driver->SetEnabled(true);
    // The context has to be in place before Configure, since the navigator's Setup receives this
    // driver and road() yields null without one.
    driver->context = &context;
    // The driver's own car stands in as the player's car here, so a distance to the player is
    // measured against itself until a caller assigns another car.
    driver->playerCC = engine::Ref<CarController>(car);
    driver->projectedPlayer = engine::Ref<RoadProjection>(car.GetComponent<RoadProjection>());
    driver->playerRigidbody = car.Rigid;
    driver->Configure(AiDriverSetup::Shared(context, laneOffsets));
    const engine::Ref<AICarController> handle(driver);
    // The announcement comes last, so listeners receive a driver that is already configured.
    if (announce) {
        DataRouter::Publish(DataType::RaceOpponentInstantiated, handle);
    }
    return handle;
}

// ==== Operations ================================================================================

void AICarController::RestoreMaximumSpeed() {
    // Before Start has run, this gives the struct's default of 330 km/h.
    maximumSpeed = band_.initialMaximumSpeed;
}

void AICarController::ResetNavigator(bool resume) {
    // The steering filter is unprimed even when there is no navigator, so that old filter state is
    // not carried across the interruption.
    navSteering_.steeringFilterPrimed = false;
    if (navigator_ == nullptr) {
        return;
    }
    if (resume) {
        navigator_->Resume();
    } else {
        navigator_->Suspend();
    }
}

// The result is a view of the car's own collider list, not a copy: it must not be kept beyond a
// change to that list. Without a car it is empty.
std::span<const engine::Ref<engine::Collider>> AICarController::GetColliders() const {
    const CarController* owner = car();
    if (owner == nullptr) {
        return {};
    }
    return std::span<const engine::Ref<engine::Collider>>(owner->allColliders);
}

// A menu car gives false here although Step still steers it; what ends a step early is a missing,
// uncontrollable or wrecked car.
bool AICarController::IsDriving() const {
    const CarController* owner = car();
    return isActiveAndEnabled() && !menu && owner != nullptr && owner->canControl && !owner->reverseGear &&
           !IsWrecked();
}

// A car without a damage part counts as intact.
bool AICarController::IsWrecked() const {
    const CarController* owner = car();
    const CarCrashDamage* damage = owner != nullptr ? owner->CrashDamage() : nullptr;
    return damage != nullptr && damage->IsWrecked();
}

engine::LevelGenerator* AICarController::road() const {
    return context != nullptr ? context->LevelGenerator.Get() : nullptr;
}

// The interface asks for a const method while transform() is not const, hence the cast; callers
// get a transform they can modify.
engine::Transform& AICarController::carTransform() const {
    return const_cast<AICarController*>(this)->transform();
}

float AICarController::carSpeedKmh() const {
    const CarController* owner = car();
    return owner != nullptr ? owner->speed : 0.0f;
}

bool AICarController::TryGetDenseTrafficSpeed(float exitOffset, float& clearance) {
    // The clearance is set first, so a caller that ignores a false result from a disabled or
    // absent setting reads 0, not a stale number.
    clearance = 0.0f;
    if (denseTrafficSpeed_ == nullptr || !denseTrafficSpeed_->enabled) {
        return false;
    }
    return denseTrafficScanner_.TryGetExitClearance(exitOffset, clearance);
}

void AICarController::ResetAvoidance() {
    obstacleAvoidance_.Reset();
    avoid_.slotColliders.fill(nullptr);
    avoid_.slotSteer.fill(0.0f);
    avoid_.slotDistance.fill(0.0f);
    avoid_.rightSideSteer = 0.0f;
    avoid_.leftSideSteer = 0.0f;
    avoid_.leftwardThreat = 0.0f;
    avoid_.rightwardThreat = 0.0f;
    avoid_.steerRequests = 0;
    avoid_.closeSide = false;
    // Values that 0 would misrepresent get their own resting state: -1 for an extent not yet
    // measured, 1000 for no obstacle near, and -1 for contact times, which lies before any physics
    // time and so reads as expired.
    avoid_.frontExtent = -1.0f;
    avoid_.carHitMask = 0;
    avoid_.nearestObstacle = 1000.0f;
    avoid_.anyHit = false;
    avoid_.leftPush = 0.0f;
    avoid_.rightPush = 0.0f;
    avoid_.leftContactUntil = -1.0;
    avoid_.rightContactUntil = -1.0;
    avoid_.netPush = 0.0f;
    avoid_.leftNeighbour = nullptr;
    avoid_.rightNeighbour = nullptr;
    steer_.avoidanceSteer = 0.0f;
    steer_.escapeSide = 0;
    steer_.escapeSteer = 0.0f;
    steer_.leftPushRatio = 0.0f;
    steer_.rightPushRatio = 0.0f;
    steer_.smoothedNetPush = 0.0f;
}

void AICarController::PushSteeringFields() {
    navSteering_.navinput = navinput;
    navSteering_.steerpower = steerpower;
    navSteering_.smoothedSteerint = smoothedSteerint;
    // The snapshot is what SyncSteeringFields later compares with, so each copy in either
    // direction has to renew it.
    steeringSeen_ = navSteering_;
}

void AICarController::PullSteeringFields() {
    navinput = navSteering_.navinput;
    steerpower = navSteering_.steerpower;
    smoothedSteerint = navSteering_.smoothedSteerint;
    steeringSeen_ = navSteering_;
}

void AICarController::SyncSteeringFields() {
    // The navigator switches the values in its struct; whoever writes the public fields (a template,
    // a test, the menu driving) is taken as the newer word when the navigator did not move.
    const bool navigatorMoved = navSteering_.navinput != steeringSeen_.navinput ||
                                navSteering_.steerpower != steeringSeen_.steerpower ||
                                navSteering_.smoothedSteerint != steeringSeen_.smoothedSteerint;
    // If the navigator changes `steerpower` from 6 to 4, the struct differs from the snapshot and
    // the fields become 4. If only the field was set to 5, the struct still matches and receives
    // 5. When both changed, the navigator wins for all three values.
    if (navigatorMoved) {
        PullSteeringFields();
    } else {
        PushSteeringFields();
    }
}

// ==== The physics step ==========================================================================

void AICarController::Step() {
    // The sync runs before the skip below, so a change of steering values is not missed in a
    // skipped step.
    SyncSteeringFields();
    if (skipNextStep_) {
        // The flag works once; the skipped step leaves the car's inputs as the previous step wrote
        // them.
        skipNextStep_ = false;
        return;
    }
    // These three run before any early return, so compensation, ghost mode and contact timers go
    // on for a car that is not being driven.
    UpdateDriveCompensation();
    UpdateGhost();
    UpdateContactState();
    CarController* owner = car();
    const bool driving = IsDriving();
    // Old threats and predictions must not steer the car when it takes up driving again. A menu
    // car passes here every step, so its smoothed push restarts from 0 each time.
    if (!driving) {
        ResetAvoidance();
        oncomingPredictor_.Reset();
        denseTrafficScanner_.Reset();
    }
    // The inputs are left untouched here, as someone else may be in control of the car.
    if (owner == nullptr || !owner->canControl) {
        speed_.smoothedThrottle = 0.0f;
        return;
    }
    SampleSurfaceFactor();
    if (IsWrecked()) {
        speed_.smoothedThrottle = 0.0f;
        // A wreck gets no new inputs, but its place on the road and its distance from the player
        // are still kept up to date.
        UpdateRoadPosition();
        UpdateDistanceFromPlayer();
        return;
    }
    currentSpeed_ = rigid != nullptr ? rigid->velocity().magnitude() : 0.0f;
    // The factor rises linearly to 1 at 100 m/s: 25 m/s gives 0.25, and 120 m/s is held at 1.
    speedFactor_ = std::min(currentSpeed_ * 0.01f, 1.0f);
    UpdateSteeringAndBoost();
    if (driving) {
        oncomingPredictor_.Step(road(), rigid, GetColliders(), roadSample_);
    }
    // Results that belong to one step are cleared before the rays fill them again. The slots'
    // steers and distances, the contact times and the smoothed push are left alone at this point.
    obstacleAvoidance_.Reset();
    avoid_.frontExtent = -1.0f;
    avoid_.slotColliders.fill(nullptr);
    avoid_.leftwardThreat = 0.0f;
    avoid_.rightwardThreat = 0.0f;
    avoid_.steerRequests = 0;
    avoid_.closeSide = false;
    avoid_.netPush = 0.0f;
    CastSideRays();
    if (newRaycasts) {
        CastFrontRays();
    } else {
        CastFrontRaysClassic();
    }
    ApplyObstacleAvoidance();
    const float dt = engine::Time::fixedDeltaTime();
    // The push follows its target by at most 0.2 per second, so a jump from 0 to 0.1 takes half a
    // second. It comes after the rays, which supply the target, and before ApplySidePush, which
    // uses the smoothed value.
    steer_.smoothedNetPush = engine::Mathf::MoveTowards(steer_.smoothedNetPush, avoid_.netPush, 0.2f * dt);
    ApplyEscapeSteer();
    ApplySidePush();
    // The two guards come after the avoidance, escape and push steers because they have to
    // overrule them, and before WriteInputs so that their result reaches the wheels.
    ApplyRoadEdgeGuard();
    ApplyFlankGuard();
    // From here on the gas and brake are on the car, and the calls below work on them; a limit
    // applied earlier would be overwritten.
    WriteInputs();
    ApplyTurnBraking();
    ApplyHoldingBack();
    ApplyPursuitSpeed();
    ApplyStartSpeedMatch();
    ApplyTurnInLift();
    ApplyDenseTraffic();
    ApplyTrafficBrake();
    ApplyPoliceCutInBrake();
    ApplyTurnAroundGas();
    // The cap can lower the gas but not raise it: with a cap of 0.5, a gas of 0.8 drops to 0.5 and
    // one of 0.3 stays.
    if (contact_.yieldGasCap < 1.0f) {
        owner->gasInput = std::min(owner->gasInput, contact_.yieldGasCap);
    }
    // The initial time of -1 lies in the past, so the gas is free until a contact sets a later
    // moment.
    if (engine::Time::fixedTimeAsDouble() < contact_.noGasUntil) {
        owner->gasInput = 0.0f;
    }
    ApplyEdgeDriftBrake();
    if (!menu) {
        owner->ApplyAirborneThrottleCut();
    }
    ApplyThrottleCurve();
    // During its launch window a menu car takes the launch throttle and no brake, whatever the
    // limits above decided, which is why this follows them.
    if (menu && owner->IsInLaunchWindow()) {
        owner->gasInput = owner->GetLaunchThrottle();
        owner->brakeInput = 0.0f;
    }
    UpdateEdgeBackOut(*owner);
}

}  // namespace zephrin
