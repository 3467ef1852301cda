#pragma once

#include "ai/navigation/DenseTrafficScanner.h"
#include "ai/navigation/INavigatorDriver.h"
#include "ai/navigation/ObstacleAvoidance.h"
#include "ai/navigation/OncomingTrafficPredictor.h"
#include "ai/navigation/RoadLookAhead.h"
#include "engine/curve/AnimationCurve.h"
#include "engine/level/ProjectionHint.h"
#include "engine/level/SplineSample.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/tasks/Task.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace engine {
class Collider;
class FloatingOrigin;
class LevelGenerator;
class LevelSegment;
class Rigidbody;
class Transform;
}  // namespace engine

namespace zephrin {

class CarController;
class GameContext;
class IOpponentNavigator;
class IOpponentProximity;
class OpponentCheckTurns;
class OpponentFar;
class OpponentNavigation;
class OpponentRaycasts;
class DenseTrafficSpeedSettings;
class RoadProjection;
class TrafficLaneRunner;

/// The 29 values of AICarController::Configure, in its order. The records are kept by reference
/// and must outlive the driver (they belong to the race settings).
struct AiDriverSetup {
    const OpponentCheckTurns* checkTurns = nullptr;
    const OpponentNavigation* navigation = nullptr;
    std::vector<float> laneOffsets;
    float respawnHeight = 1.5f;
    float highSpeedSteerAngle = 11.0f;
    IOpponentProximity* proximity = nullptr;
    float raycastMinDistance = 20.0f;
    const OpponentFar* farSettings = nullptr;
    float fastForwardSpeedFactor = 1.0f;
    const OpponentRaycasts* raycastSettings = nullptr;
    bool rubberBanding = true;
    float farFightDistance = 0.0f;
    float farFightBoost = 1.0f;
    float farFightDuration = 3.0f;
    float farFightCooldown = 7.0f;
    float nearFightDistance = 0.0f;
    float nearFightBehindDistance = 6.0f;
    float nearFightBoost = 1.0f;
    float nearFightDuration = 3.0f;
    float nearFightCooldown = 7.0f;
    float startMatchDuration = 0.0f;
    float startMatchAcceleration = 0.0f;
    float startMatchDeceleration = 0.0f;
    bool failedLaneChangeGasCut = true;
    bool globalMapRace = false;
    bool tightRaycastCheck = true;
    float turnSpeedMultiplier = 1.0f;
    const DenseTrafficSpeedSettings* denseTrafficSpeed = nullptr;
    const engine::AnimationCurve* throttleCurve = nullptr;

    /// The values the shared AI set-up and the menu cars use, from the race settings.
    static AiDriverSetup Shared(const GameContext& context, const std::vector<float>& laneOffsets);
};

/// The driver of every car the player does not steer (opponents, police, garage background cars),
/// and of the player's own car on the developer hotkey. Once per physics step it follows the
/// navigator's target point on the generated road, avoids what its rays see, limits its speed
/// before bends and in dense traffic, keeps the race near the player, recovers from leaving the
/// road and, as a police car, pursues the player. It writes the car's inputs and, in a few places,
/// the body's velocity.
///
/// The work is spread over files by concern: set-up, life cycle and the step order here and in
/// AICarController.cpp; steering (Steering.cpp), throttle and brake (Speed.cpp), rubber-banding and
/// the start speed match (RubberBand.cpp), rays and side push (Rays.cpp), contacts, ghost mode,
/// respawns and teleport (Contacts.cpp), police pursuit (Pursuit.cpp).
class AICarController final : public engine::Component, public INavigatorDriver {
public:
    AICarController();
    ~AICarController() override;

    // ==== Public fields (object template values) ================================================
    engine::Rigidbody* rigid = nullptr;
    /// The player's car; the driver's own car when the player is driven by the AI.
    engine::Ref<CarController> playerCC;
    /// The player's projection on the generated road.
    engine::Ref<RoadProjection> projectedPlayer;
    engine::Ref<engine::Rigidbody> playerRigidbody;
    /// Where the driver reads the road, the traffic and the race; set by whoever creates it.
    GameContext* context = nullptr;

    bool menu = false;
    bool cop = false;
    /// s; sets the pause between two lateral manoeuvres of a police car.
    float copPeriod = 2.0f;
    bool limitSpeed = false;
    /// km/h.
    float maximumSpeed = 330.0f;
    bool newRaycasts = true;
    /// m; both become 33 when the component is created.
    int32_t wideRayLength = 75;
    int32_t wideRayLength2 = 18;
    int32_t sideRayLength = 4;
    int32_t obstacleLayersMask = 0;
    bool smoothedSteer = true;
    float smoothedSteerint = 4.0f;
    float navinput = 0.0f;
    float steerpower = 6.0f;
    bool brakefactorON = false;
    float brakefactor = 0.0f;
    float playerCollisionWheelStiffnessMultiplier = 0.7f;
    float playerCollisionWheelStiffnessDuration = 0.2f;
    /// m, signed road distance from the player, positive when this car is ahead.
    float distanceFromPlayer = 0.0f;
    bool ignoreWaypointNow = false;

    /// Cars fast-forwarded in the current frame; the play state zeroes it every frame.
    static inline int32_t fastForwardCount = 0;

    // ==== Life cycle ============================================================================
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnCollisionStay(const engine::Collision& collision) override;

    // ==== Operations ============================================================================
    void Configure(const AiDriverSetup& setup);
    /// Makes the car AI-driven with the race settings' shared driving values (the menu car, random
    /// opponents, the player on the developer hotkey). A car that is already AI-driven is returned
    /// unchanged: nothing is configured or announced again.
    static engine::Ref<AICarController> MakeAiOpponent(CarController& car, GameContext& context, bool limitSpeed,
                                                       bool menu, const std::vector<float>& laneOffsets,
                                                       bool announce);

    void SetDriveCompensation(float strength, engine::Vector2 range, float rate);
    void ArmStartSpeedMatch();
    void TeleportTo(engine::Vector3 position, engine::Quaternion rotation);
    /// m/s in and out: a spawn or teleport speed capped by the speed limit and the next bend.
    float ClampSpeed(float speed);
    void RestoreMaximumSpeed();
    void ResetNavigator(bool resume);
    std::span<const engine::Ref<engine::Collider>> GetColliders() const;
    engine::Vector3 RoadForward() const { return roadSample_.forward; }
    engine::Quaternion RoadRotation() const { return roadSample_.rotation(); }
    double RoadPercent() const { return roadSample_.percent; }
    /// Puts the driver's road sample by hand (a driver that is not stepping, as in tests).
    void SetRoadSample(const engine::SplineSample& sample) { roadSample_ = sample; }

    bool configured() const { return configured_; }
    CarController* car() const;
    IOpponentNavigator* navigator() const { return navigator_; }
    /// The driver may drive this step: active, not a menu car, has a controllable car not in
    /// reverse and not wrecked.
    bool IsDriving() const;
    bool IsWrecked() const;
    bool InGhost() const { return ghost_.requested || ghost_.applied; }
    bool holdingBack() const { return speed_.holdingBack; }
    float steerTarget() const { return steer_.steerTarget; }
    float pathSteer() const { return steer_.pathSteer; }
    float avoidanceSteer() const { return steer_.avoidanceSteer; }
    float currentSpeed() const { return currentSpeed_; }
    /// The larger of the leftward and rightward threat of this step.
    float threat() const;

    // ==== INavigatorDriver ======================================================================
    engine::LevelGenerator* road() const override;
    engine::Rigidbody* body() const override { return rigid; }
    engine::Transform& carTransform() const override;
    const engine::SplineSample& roadSample() const override { return roadSample_; }
    float speedFactor() const override { return speedFactor_; }
    float carSpeedKmh() const override;
    int32_t obstacleLayers() const override { return obstacleLayersMask; }
    float GetPursuitOffset(bool& active) const override;
    bool TryGetDenseTrafficSpeed(float exitOffset, float& clearance) override;
    NavigatorSteering& steering() override { return navSteering_; }

    // ==== State, grouped by concern (read by tests) =============================================
    /// Path steering and its heading-error damping.
    struct SteeringState {
        float pathSteer = 0.0f;
        /// The path steer with the bend's bearing left in: the dead band is judged on it, so that a car
        /// off its lane in a bend is still brought back by the path steer.
        float plainPathSteer = 0.0f;
        float avoidanceSteer = 0.0f;
        float steerTarget = 0.0f;
        float lastHeadingError = 0.0f;
        double lastHeadingTime = -1.0;
        float smoothedErrorRate = 0.0f;
        float headingRecoveryBlend = 0.2f;
        int32_t escapeSide = 0;
        float escapeSteer = 0.0f;
        float leftPushRatio = 0.0f;
        float rightPushRatio = 0.0f;
        float smoothedNetPush = 0.0f;
        float collisionSwerve = 0.0f;
        engine::ProjectionHint aimHint;
        engine::ProjectionHint bendHint;
        /// The steer that follows the road's bend between the car and its target (input units).
        float bendSteer = 0.0f;
        /// Learned on top of it while the dead band holds: what the tyres' slip takes away.
        float bendTrim = 0.0f;
        /// 1/m, + to the right: the road's, between the car and its target.
        float bendCurvature = 0.0f;
        engine::TaskHandle headingRecoveryTask;
    };
    /// Throttle, brake, turn braking and drive compensation.
    struct SpeedState {
        float throttleTarget = 1.0f;
        float brakeTarget = 0.0f;
        float smoothedThrottle = 0.0f;
        bool turnBrakeLatched = false;
        float turnBrake = 0.0f;
        float turnInThrottle = 1.0f;
        bool lifting = false;
        float surfaceFactor = 1.0f;
        bool surfaceSampled = false;
        float turnSpeedMultiplier = 1.0f;
        bool tightObstacle = false;
        bool tightRaycastCheck = true;
        bool failedLaneChangeGasCut = true;
        engine::TaskHandle gasCutTask;
        float compensationStrength = 0.0f;
        engine::Vector2 compensationRange{1.0f, 1.0f};
        float compensationRate = 2.0f;
        float compensationMultiplier = 1.0f;
        bool holdingBack = false;
        engine::TaskHandle numberGenTask;
    };
    /// Boost fights, speed as player, start speed match and the grip drop after touching the player.
    struct RubberBandState {
        bool rubberBanding = true;
        bool globalMapRace = false;
        float farDistance = 0.0f, farBoost = 1.0f, farDuration = 3.0f, farCooldown = 7.0f;
        bool farActive = false;
        double farStart = -1.0;
        engine::TaskHandle farTask;
        float nearDistance = 0.0f, nearBehind = 6.0f, nearBoost = 1.0f, nearDuration = 3.0f, nearCooldown = 7.0f;
        bool nearActive = false;
        double nearStart = -1.0;
        engine::TaskHandle nearTask;
        bool speedAsPlayerActive = false;
        bool speedAsPlayerReady = true;
        float startMatchDuration = 0.0f;
        float startMatchAcceleration = 0.0f;
        float startMatchDeceleration = 0.0f;
        float startMatchTimer = 0.0f;
        bool startMatchArmed = false;
        bool startMatchSubscribed = false;
        float initialMaximumSpeed = 330.0f;
        std::vector<engine::WheelCollider*> wheels;
        std::vector<engine::WheelFrictionCurve> savedForward;
        std::vector<engine::WheelFrictionCurve> savedSideways;
        bool gripReduced = false;
        double wheelGripUntil = -1.0;
        engine::TaskHandle gripTask;
    };
    /// Rays, threats and side push of one step.
    struct AvoidanceState {
        static constexpr int32_t kSlots = 8;
        std::array<engine::Collider*, kSlots> slotColliders{};
        std::array<float, kSlots> slotSteer{};
        std::array<float, kSlots> slotDistance{};
        float rightSideSteer = 0.0f;
        float leftSideSteer = 0.0f;
        float leftwardThreat = 0.0f;
        float rightwardThreat = 0.0f;
        /// 1: a right steer above 0.05 was asked; 2: a left steer below -0.05.
        int32_t steerRequests = 0;
        bool closeSide = false;
        /// m; -1 until measured in a step.
        float frontExtent = -1.0f;
        /// Bit per slot: the hit is an AI car or the player that is not closing fast.
        uint32_t carHitMask = 0;
        float nearestObstacle = 1000.0f;
        bool anyHit = false;
        float leftPush = 0.0f;
        float rightPush = 0.0f;
        double leftContactUntil = -1.0;
        double rightContactUntil = -1.0;
        float netPush = 0.0f;
        engine::Rigidbody* leftNeighbour = nullptr;
        engine::Rigidbody* rightNeighbour = nullptr;
        std::vector<engine::RaycastHit> hits = std::vector<engine::RaycastHit>(16);
        std::vector<engine::RaycastHit> neighbourHits = std::vector<engine::RaycastHit>(16);
    };
    /// Contacts with other cars, the push from behind and ghost mode.
    struct ContactState {
        AICarController* partner = nullptr;
        engine::Rigidbody* partnerBody = nullptr;
        double contactStart = -1.0;
        double contactLastSeen = -1.0;
        double sideContactUntil = -1.0;
        double yieldUntil = -1.0;
        float yieldGasCap = 1.0f;
        bool resolved = false;
        engine::Rigidbody* pushBody = nullptr;
        double pushStart = -1.0;
        double pushLastSeen = -1.0;
        double noGasUntil = -1.0;
        /// Outlives a partner that is destroyed mid-contact; `partner` is only read through it.
        engine::Ref<AICarController> partnerRef;
    };
    struct GhostState {
        bool requested = false;
        bool applied = false;
        int32_t mask = 0;
        std::vector<engine::LayerMask> savedExcludeLayers;
    };
    /// A slow car at the road's edge with its nose out, too close to turn back in going forward: it
    /// stops, backs away from the edge with the nose swinging in, then drives on.
    struct EdgeBackOutState {
        /// Braking to a stop before backing.
        bool stopping = false;
        bool backing = false;
        /// Backed out, waiting for the box to leave reverse, held on the handbrake.
        bool leaving = false;
        double start = -1.0;
        engine::Vector3 startPosition;
        /// The edge's side: +1 right, -1 left; backing out of a standoff, the side the car moves to.
        float side = 1.0f;
        /// Backing out of a head-on standoff rather than away from the edge.
        bool standoff = false;
        /// Physics time since which the car has stood nose to nose with an oncoming vehicle; -1: not.
        double standoffSince = -1.0;
        /// The wheels' lock while the box leaves reverse.
        float leaveSteer = 0.0f;
        std::vector<engine::RaycastHit> hits = std::vector<engine::RaycastHit>(16);
    };
    /// Police pursuit.
    struct PursuitState {
        AICarController* leader = nullptr;
        double leaderUntil = 0.0;
        bool leaderChoice = false;
        engine::SplineSample leaderSample;
        engine::ProjectionHint leaderHint;
        float pursuitGap = 0.0f;
        int32_t role = 0;
        double nextRoleChange = 0.0;
        bool offsetActive = false;
        float offset = 0.0f;
        int32_t side = 1;
        bool beside = false;
        bool cutOff = false;
        bool cutOffAnnounced = false;
        double nextOffsetTime = 0.0;
        /// When the manoeuvre last set off for its offset (its start, or the turn from flank to cut-off).
        double manoeuvreSince = 0.0;
        float copBrake = 0.0f;
        bool extraBraking = false;
        double extraBrakingEnd = 0.0;
        /// Outlives a leader that is destroyed; `leader` is only read through it.
        engine::Ref<AICarController> leaderRef;
    };

    const SteeringState& steerState() const { return steer_; }
    const SpeedState& speedState() const { return speed_; }
    const RubberBandState& rubberBandState() const { return band_; }
    const AvoidanceState& avoidanceState() const { return avoid_; }
    const ContactState& contactState() const { return contact_; }
    const PursuitState& pursuitState() const { return pursuit_; }
    const EdgeBackOutState& edgeBackOutState() const { return edgeBackOut_; }

    // The driving laws, as pure functions so that they can be read and tested on their own.
    /// Heading-error damping; `primed`, the stored error, time and rate are updated.
    static float DampHeadingError(SteeringState& state, bool& primed, float error, float dt, double now);
    /// The throttle factor of the speed cap: 1 up to 90 % of the cap, 0 at it.
    static float SpeedCapFactor(float speedKmh, float maximumKmh);
    /// Turn-brake latch and level for a speed excess over the safe speed, m/s.
    static void UpdateTurnBrake(SpeedState& state, const OpponentCheckTurns& settings, float excess, float dt);
    static float FightBoost(float boost, double start, float duration, double now);
    /// A boost above 1 scaled down for a player car stronger than 200 hp.
    static float ScaleBoostByPlayerPower(float boost, int32_t playerMaxPower);
    static float ThreatFromGap(float gap, float closing);
    static float SidePushAmount(float gap, float closing, float speed);
    static float ScaleWallSteer(float value, float hitDistance, float currentSpeed, bool front);
    /// Degrees (+ right) the front fan turns on top of the wheels' angle in a bend of `curvature` (1/m,
    /// + to the right), so that a ray of `reachM` ends on the car's own path rather than across the
    /// bend's outside: the chord's angle to that point, less the wheels' share of it in a steady bend
    /// at `wheelbaseM`. 0 on a straight, never against the bend.
    static float FanBendDegrees(float curvature, float reachM, float wheelbaseM);
    /// How far a ray along the nose reaches in a bend of `curvature` (1/m) while the car's own path
    /// stays within a metre of it; `reachM` on a straight, never more.
    static float NoseRayReach(float curvature, float reachM);
    /// The escape steer's target for a threat on the committed side (+1 right, -1 left): it fades
    /// out over the last 2 m before the outermost lane's centre on that side, so an escape never
    /// takes the car off the lanes. `lateral` is the car's offset right of the road's centre line;
    /// while the car already moves toward the side at `acrossMs` (m/s, + right), the room is judged
    /// where it will be in half a second.
    static float EscapeSteerTarget(float threat, int32_t side, float lateral, float acrossMs, float minLaneOffset,
                                   float maxLaneOffset);
    /// How much the lane steer overrides an outward steer (0..1) for a car `lateral` m right of the
    /// road's centre line on a road `halfWidth` m either side: none up to the outermost lane's centre
    /// and 2.4 m from the edge, fully from 1.2 m (the car's side about at the edge) or 0.6 m past
    /// the lane's centre, whichever is further out.
    static float RoadEdgeGuardWeight(float lateral, float halfWidth, float minLaneOffset, float maxLaneOffset);
    /// The offset the edge guard judges a car by: where it will be in half a second when it moves
    /// outward at `acrossMs` (m/s, positive to the right), its offset now when it moves inward.
    static float RoadEdgeGuardLateral(float lateral, float acrossMs);
    /// How close a car `lateral` m right of the road's centre line, moving across it at `acrossMs` (m/s,
    /// + right), comes to running its side over the edge of a road `halfWidth` m either side (0..1):
    /// 0 while the room between its side and that edge exceeds by 0.5 m the distance it needs to stop
    /// drifting out (a reaction time at that speed, then a modest sideways deceleration), 1 once the
    /// room is no more than that distance. A car moving inward, or on a road too narrow to judge, gives 0.
    static float EdgeDriftWeight(float lateral, float acrossMs, float halfWidth);
    /// The brake a drift toward the edge of that weight holds: 0.8 at full weight, short of locking
    /// the wheels the car steers back with.
    static float EdgeDriftBrake(float weight);
    /// Metres to move the steering aim toward the road's centre when the chord from the car to it
    /// passes `midLateral` m from the centre line at its middle, on a road `halfWidth` m either side:
    /// enough to keep that middle 1.6 m inside the edge (a far aim round a bend cuts its inside).
    static float ChordAimShift(float midLateral, float halfWidth);
    /// Steer input that turns the wheels to follow a bend of `curvature` (1/m, + to the right) at the
    /// wheelbase, given the steer already added by the car's helper (degrees) and the full-lock angle.
    static float BendFollowSteer(float curvature, float wheelbaseM, float helperDeg, float steerAngleDeg);
    /// Degrees (+ right) a target on the car's own lane lies off the wheels in a steady bend that turns
    /// the road `turnDeg` from the car to the target: half that turn, less what the bend's wheel angle
    /// and its steer (at the path steer's gain `navInput`) already take up. Never against the bend.
    static float BendAimBearing(float turnDeg, float wheelDeg, float bendSteer, float navInput);
    /// Steer input on top of the bend's that brings the car's turn rate (rad/s, + right) to the
    /// road's and takes its drift across the road (`acrossMs`, + right) out.
    static float CourseHoldSteer(float curvature, float speedMs, float yawRate, float acrossMs, float wheelbaseM,
                                 float steerAngleDeg);
    /// How much a near road edge takes from the side push (0..1): none inside the outermost lane's
    /// centre or 2.6 m from the edge, whichever is further out, fully once the car's side is about at
    /// the edge (1.2 m from it, the band at least 0.6 m wide). Judged like the edge guard: a car
    /// moving outward at `acrossMs` (m/s, + right) by where it will be in half a second.
    static float SidePushEdgeWeight(float lateral, float acrossMs, float halfWidth, float minLaneOffset,
                                    float maxLaneOffset);
    /// The side push's steer for `steer` given the smoothed net push and the two push ratios: a steer
    /// toward a neighbour is held back by that side's ratio and the net push is added. With the car
    /// near an edge on `edgeSide` (+1 right, -1 left) by `edgeWeight`, neither a push toward that
    /// edge nor the hold on a steer back in from it applies.
    static float SidePushSteer(float steer, float netPush, float leftRatio, float rightRatio, float edgeSide,
                               float edgeWeight);
    /// How much the lane steer overrides a steer toward a traffic vehicle alongside (0..1), for a gap of
    /// `gapM` between the car's side and the vehicle: none at 1.2 m (two cars in the middles of
    /// neighbouring lanes keep more), fully from 0.3 m.
    static float FlankGuardWeight(float gapM);
    /// The largest steering input (0..) whose wheel angle the tires can still hold at a speed, m/s:
    /// the angle of a bend taken at `kSteerGripLateralAccel` plus the front tires' slip allowance,
    /// over the car's lock `steerAngleDeg`. Beyond it the front washes out or the rear lets go.
    static float GripSteerLimit(float speedMs, float steerAngleDeg, float wheelbaseM);
    /// m/s² needed to stop short of a vehicle `gapM` ahead of the ray origin while closing on it
    /// at `closingMs`; 0 when not closing.
    static float TrafficStopDeceleration(float gapM, float closingMs);
    /// The same for a vehicle standing in the car's path, stopping 5.5 m from it (room to steer
    /// round it); within that room at least the full lift, so the car never creeps up to it.
    static float StandingVehicleDeceleration(float gapM, float closingMs);
    /// The throttle cap and brake (both 0..1) for a needed deceleration: the gas lifts from 2 m/s²,
    /// the brake comes in from 3.5 and is full at 7.
    static void TrafficBrakeInputs(float deceleration, float& gasCap, float& brake);
    /// A car on the road as the path watch sees it: its lateral extent (m right of the road's centre
    /// line), its speed across the road (m/s, + to the right) and along it.
    struct PathCar {
        float left = 0.0f;
        float right = 0.0f;
        float lateralSpeed = 0.0f;
        float speed = 0.0f;
    };
    /// A vehicle ahead: road metres from the car's nose to its rear, its lateral extent and its
    /// speed along the road.
    struct PathVehicle {
        float gap = 0.0f;
        float left = 0.0f;
        float right = 0.0f;
        float speed = 0.0f;
    };
    /// m/s² needed to stop behind a vehicle that the car's body will meet: it overlaps the strip the
    /// car sweeps across the road (its width, drifting at its lateral speed for up to 0.8 s) and the
    /// car closes on it. 0 otherwise.
    static float PathVehicleDeceleration(const PathCar& car, const PathVehicle& vehicle);
    /// The throttle cap (0..1) of a car whose nose points `headingOffDeg` away from the road's
    /// direction at `speedMs`: from 60° off it turns round slowly instead of circling at full gas.
    static float TurnAroundGasCap(float headingOffDeg, float speedMs);
    /// A car `edgeRoomM` from the road's edge (its centre's distance), its nose `outwardDeg` toward
    /// the edge at `speedMs`, cannot turn back in going forward: rolling (1..7 m/s: slower it creeps
    /// round something and steers as it goes, faster it is still driving), and the room its nose needs
    /// to swing round at full lock after a stop exceeds what is left.
    static bool EdgeTrapped(float edgeRoomM, float outwardDeg, float speedMs);
    /// Backing away from the edge ends once the nose points at most a few degrees out, after 3 m or
    /// 3 s, or with under 0.8 m of room behind.
    static bool EdgeBackOutDone(float outwardDeg, float backedM, float seconds, float tailRoomM);
    /// A vehicle at `relative` (the car's frame: x right, z ahead, centre to centre), its forward
    /// `headingDot` against the car's, moving at `speedMs`: nose to nose with the car, standing and
    /// close enough that its brake zone holds it for the car while the car cannot pass it. Returns the
    /// side (+1 right, -1 left) the car backs out toward, away from the vehicle, or 0.
    static float StandoffBackOutSide(engine::Vector3 relative, float headingDot, float speedMs);
    /// A police car beside its target blocks it: 4..26 m ahead (road gap), at least 6 m more than its
    /// lead (the room the target's higher speed eats) and less than 2.2 m to the side of it.
    static bool PursuitBlocks(float gap, float lead, float lateralGap);
    /// m/s; the speed a police car drives for: `desiredGap` (its role's) ahead of the target, or
    /// hard braking. Behind the target and less than 2.2 m to the side of it, it cannot pass through
    /// it: it closes only to a tail gap behind and waits there until its manoeuvre takes it out of
    /// line.
    static float PursuitSpeedGoal(float targetSpeed, float gap, float lead, float desiredGap,
                                  float lateralGap, bool extraBraking);
    /// How hard (0..1) a car brakes to drop in behind a police car cutting in on it from the road's
    /// inner side and shoving it toward the edge: the police car's centre 0.5..5 m ahead of the car's
    /// (along the road) and 0.2..2.3 m further in; the car beyond 0.5 m inside its outermost lane's
    /// centre (`outerLane`, m from the centre line), fully from that centre outward, and moving out
    /// faster than 0.3 m/s, fully from 1 m/s; a car already 0.5 m past that centre is held while the
    /// police car is up to 6.5 m ahead. Laterals are m right of the road's centre line,
    /// `lateralSpeed` m/s to the right.
    static float PoliceCutInBrake(float lateral, float lateralSpeed, float policeLateral, float policeAheadM,
                                  float outerLane);

private:
    // ==== Set-up and step (AICarController.cpp) =================================================
    void ResetAvoidance();
    void ResetForEnableOrDisable(bool disabling);
    void Step();
    /// navinput, steerpower and smoothedSteerint live in navSteering_ (the navigator switches them);
    /// the public fields mirror it. Push: fields -> struct; Pull: struct -> fields; Sync: the side
    /// that changed since the last sync wins.
    void PushSteeringFields();
    void PullSteeringFields();
    void SyncSteeringFields();
    NavigatorSteering steeringSeen_;

    // ==== Steering (AICarControllerSteering.cpp) ================================================
    void ComputePathSteer();
    /// The navigator's target moved in by `ChordAimShift`, for the path steer only.
    engine::Vector3 SteeringAim(engine::Vector3 position, engine::Vector3 target);
    /// Mean curvature (1/m, + to the right) of the road from the car's sample to the target's, and the
    /// road's turn between them in degrees.
    float RoadBendCurvature(engine::Vector3 target, float& turnDeg);
    /// 1/m, + to the right: the bend of the car's own line under it (the road's over the next two
    /// metres it travels, at the car's offset from the middle); the mean bend to the target when unknown.
    float RoadCurvatureUnderCar();
    /// The steer inside the dead band: the bend's, the course hold and the learned trim.
    float BendHoldSteer();
    /// The car is between the outermost lanes' centres: beyond them, toward the road's edge, the
    /// waypoint is never ignored, however small the heading error.
    bool InsideLaneBand() const;
    void UpdateSteeringAndBoost();
    void ApplyObstacleAvoidance();
    void ApplyEscapeSteer();
    void ApplySidePush();
    /// Near the road's edge the lane steer wins over every steer that would take the car further out:
    /// the road has no walls the rays could see, and beyond the edge there is only a drop.
    void ApplyRoadEdgeGuard();
    /// A car drifting toward the edge faster than it can turn back lifts and brakes: a slower car
    /// turns in tighter, and a swerve it had to make is not paid for with the drop.
    void ApplyEdgeDriftBrake();
    /// EdgeDriftWeight for the car as it is this step.
    float EdgeDriftNow() const;
    /// Beside a traffic vehicle the lane steer wins over every steer that would take the car closer
    /// to it: no front ray sees a vehicle level with the car or just behind it, and the side push
    /// counts only AI cars and the player.
    void ApplyFlankGuard();
    /// m from the car's side to the nearest traffic vehicle overlapping it lengthwise on that side;
    /// infinity when there is none.
    float FlankGap(bool right);
    /// Half the drivable width of the road under the car, m; 0 when unknown.
    float RoadHalfWidth() const;
    /// m the car stands right of the road's centre line at its sample.
    float RoadLateral() const;
    /// m/s the car moves across the road, + to the right; 0 without a body.
    float RoadAcrossSpeed() const;
    void WriteSteering();
    /// m between the front and rear axles along the car.
    float Wheelbase() const;
    void StartHeadingRecovery();
    engine::Task HeadingRecovery();

    // ==== Speed (AICarControllerSpeed.cpp) ======================================================
    void UpdateSpeedPart();
    void WriteInputs();
    void ApplyTurnBraking();
    bool TryGetTurnSpeed(float speed, float dt, float& safeSpeed);
    void ResetTurnBraking();
    void SampleSurfaceFactor();
    void ApplyTurnInLift();
    void ApplyDenseTraffic();
    /// Lifts and brakes for a vehicle in the car's own path that it closes on faster than it could
    /// still stop for gently: steering round it is the rays' job, this keeps a failed pass from
    /// becoming a crash.
    void ApplyTrafficBrake();
    /// Caps the gas while the car points well away from the road, after a spin.
    void ApplyTurnAroundGas();
    /// Starts, drives and ends the stop and back-out at the road's edge (see `EdgeTrapped`); the last
    /// word on the inputs of a car the step drives.
    void UpdateEdgeBackOut(CarController& owner);
    using TrafficBodies = std::array<const engine::Rigidbody*, 16>;
    /// The traffic bodies, other than the car's own, with a collider within `reach` of `centre`, into
    /// `bodies` (a body once per collider found); their count.
    int TrafficBodiesNear(engine::Vector3 centre, float reach, TrafficBodies& bodies) const;
    /// A standing traffic vehicle lies within a few metres of the car: a pile-up, not a clear edge.
    bool NearStandingTraffic() const;
    /// The side to back out toward from the oncoming vehicle the car stands nose to nose with
    /// (`StandoffBackOutSide`), 0 without one.
    float HeadOnStandoffSide() const;
    /// Counts the car's stand in a head-on standoff and, once it has lasted, starts backing out of it.
    bool StartStandoffBackOut(CarController& owner, double now);
    /// Backs out of the standoff (see `kStandoffBackDistance`), then leaves reverse.
    void StandoffBackOut(CarController& owner, double now);
    /// Ends the backing: the handbrake holds the car while the box leaves reverse, the wheels at `steer`.
    void LeaveBackOut(CarController& owner, float steer);
    /// m of free room behind the car's tail, up to `reach`, over its width.
    float TailRoom(float reach);
    /// Every hit along the ray into `buffer`, which doubles while a cast fills it; the car's own body
    /// is left out.
    int32_t CastAll(engine::Vector3 origin, engine::Vector3 direction, float length, int32_t mask,
                    std::vector<engine::RaycastHit>& buffer);
    /// m/s² needed to stop behind the vehicles in the car's path: those the near-centre rays hit this
    /// step and those on the road across the car's whole width; 0 for none.
    float TrafficAheadDeceleration();
    /// The road part of it: every traffic vehicle close ahead, measured from its colliders (a
    /// trailer too), whether or not a ray sees it, and also while a lane change casts no front rays.
    float PathTrafficDeceleration();
    /// Reused by the path watch every step.
    std::vector<engine::Ref<TrafficLaneRunner>> pathRunners_;
    engine::SplineSample pathSample_;
    void ApplyHoldingBack();
    void ApplyThrottleCurve();
    void UpdateDriveCompensation();
    void ResetDriveCompensation();
    void OnLaneChangeFailed();
    engine::Task FailedLaneChangeGasCut();
    engine::Task NumberGen();
    /// The start speed match is armed or counting down: turn-in lift and dense traffic stand aside.
    bool StartMatchRunning() const;

    // ==== Rubber-banding and start speed match (AICarControllerRubberBand.cpp) ==================
    void UpdateBoost();
    engine::Task FarFight();
    engine::Task NearFight();
    engine::Task SpeedAsPlayer();
    engine::Task NeedSpeedAsPlayer();
    void OnRacePlayActivated(bool afterIntro);
    void SubscribeRacePlay();
    void UnsubscribeRacePlay();
    void ApplyStartSpeedMatch();
    void OnPlayerCollision();
    void ReduceWheelGrip();
    void RestoreWheelGrip();
    engine::Task WheelGripDrop();
    void StopRubberBandTasks();
    /// The hub's StateRacePlay_Activated callback: reads the message's bool.
    void OnRacePlayActivatedMessage();

    // ==== Rays, threats and side push (AICarControllerRays.cpp) =================================
    void CastSideRays();
    void CastFrontRays();
    void CastFrontRaysClassic();
    void CastRayFan(bool classic);
    /// `rayOrigin` and `base` are RayOrigin() and RayBaseDirection() of this step.
    void CastSideRay(bool right, engine::Vector3 rayOrigin, engine::Vector3 base);
    bool CastAvoidanceRay(engine::Vector3 origin, engine::Vector3 direction, float length, int32_t mask,
                          bool carFilter, engine::RaycastHit& hit);
    float GetThreat(const engine::RaycastHit& hit);
    bool IsFastClosing(const engine::RaycastHit& hit) const;
    bool IsCarHit(const engine::RaycastHit& hit) const;
    bool IsWreckHit(const engine::RaycastHit& hit) const;
    float ScoreFrontHit(const engine::RaycastHit& hit, int32_t slot, float value, float threat);
    float ScoreSideHit(const engine::RaycastHit& hit, float value);
    void NoteSteerRequest(float value, float hitDistance, bool wall);
    float VoteRay(int32_t slot, float value);
    void UpdateObstacleLayers();
    engine::Vector3 RayOrigin() const;
    /// The layout's centre direction, turned with the front wheels.
    engine::Vector3 RayBaseDirection() const;
    float LongRayLength() const;
    void BeginFrontRays();
    /// What one ray of the front fan saw.
    struct FrontRayResult {
        bool found = false;
        engine::RaycastHit hit;
    };
    /// Scores a front-fan ray of `length` into its slot.
    void ScoreFrontRay(int32_t slot, const FrontRayResult& result, float length);
    engine::Vector3 GetSideRayOrigin(engine::Vector3 rayOrigin) const;
    engine::Vector3 GetSideRayDirection(bool right, engine::Vector3 base) const;
    void CastNeighbourRay(engine::Vector3 point, bool right);
    void MeasureNeighbour(const engine::RaycastHit& hit, bool right);
    void MeasureFrontExtent();
    bool NearestAcceptedHit(engine::Vector3 origin, engine::Vector3 direction, float length, int32_t mask,
                            bool carFilter, engine::RaycastHit& hit);
    bool IsOwnRoot(const engine::Collider& collider) const;
    bool IsOwnSolidCollider(const engine::Collider& collider) const;
    bool IsWallHit(const engine::RaycastHit& hit) const;

    // ==== Contacts, ghost mode, respawns, teleport (AICarControllerContacts.cpp) ================
    void StartGhost(float seconds);
    void ApplyGhostLayers();
    void RestoreCollisionLayers();
    void EnableVehicleCollisions();
    void UpdateGhost();
    void UpdateContactState();
    void ResetContacts(bool notDriving);
    void TrackPush(engine::Rigidbody& body, double now);
    void ResolveSideBySide(double now);
    void UpdateRoadPosition();
    void UpdateDistanceFromPlayer();
    void RespawnAtSegmentStart(engine::LevelSegment& segment, float height);
    void FastForward();
    /// Puts body and transform on the pose with the work every move does before and after.
    void MoveCar(engine::Vector3 position, engine::Quaternion rotation);
    void RepairDamage();
    void PauseInterpolation();
    void OnOriginShift(engine::Vector3 shift);
    bool IsRearEndContact(const engine::ContactPoint& contact, const engine::Rigidbody& other) const;
    /// Whether the body is one this car deals with (the player's, or a driving AI car's not in
    /// ghost); `partner` gets that AI car's driver, null for the player.
    bool FindContactPartner(engine::Rigidbody& other, AICarController*& partner) const;
    void MarkSideContacts(const engine::Collision& collision, const engine::Rigidbody& other, double now);
    void TrackSideBySide(const engine::Collision& collision, engine::Rigidbody& other, AICarController* partner,
                         double now);
    /// The player's body when the player's car is there, live and controllable; else null.
    engine::Rigidbody* TouchablePlayerBody() const;
    engine::Task RestoreInterpolationAfterStep();
    /// Each car collider back on its saved excluded layers (ghost applied only).
    void RestoreSavedLayers();
    /// Core hooks. Awake: SaveColliderLayers (before the first StartGhost). OnEnable:
    /// SubscribeOriginShift; OnDisable and OnDestroy: UnsubscribeOriginShift.
    void SaveColliderLayers();
    void SubscribeOriginShift();
    void UnsubscribeOriginShift();
    engine::ProjectionHint roadHint_;
    engine::Ref<engine::FloatingOrigin> originShiftSource_;
    bool interpolationPaused_ = false;
    engine::RigidbodyInterpolation pausedInterpolation_ = engine::RigidbodyInterpolation::None;
    engine::TaskHandle interpolationTask_;

    // ==== Police pursuit (AICarControllerPursuit.cpp) ===========================================
    void ResetPursuit();
    void ChoosePursuitLeader();
    void CyclePursuitRole();
    void ApplyPursuitSpeed();
    void RestorenNavigationOffset();
    void SetPursuitLeader(AICarController* leader);
    bool CanLead(const AICarController* driver) const;
    CarController* GetPursuitTargetCar() const;
    const engine::SplineSample* GetPursuitTargetSample() const;
    /// GetPursuitOffset's work: the navigator's query starts and ends the manoeuvres.
    float UpdatePursuitOffset(bool& active);
    AICarController* PursuitLeader() const { return pursuit_.leaderRef.Get(); }
    /// m; the target's and the cop's lateral positions on their road samples.
    bool PursuitLateral(float& target, float& own) const;
    void StartPursuitManoeuvre(float target, float own, float gap);
    /// Hard braking in front of the target while the cop blocks it, for at most 1.25 s.
    void UpdateExtraBraking(bool blocks, float gap);
    /// The pursued side: brakes while a police car cutting in from the inner side has the car's nose
    /// against its rear quarter near the edge; pinned there, no steer turns the car back in.
    void ApplyPoliceCutInBrake();

    // ==== Owned parts ===========================================================================
    engine::Ref<CarController> car_;
    engine::Transform* transform_ = nullptr;
    IOpponentNavigator* navigator_ = nullptr;
    /// UpdateRoadPosition has just had the navigator place its target, this step.
    bool targetPlacedNow_ = false;
    engine::Ref<engine::Component> navigatorComponent_;
    int32_t laneChangeFailedId_ = -1;
    OncomingTrafficPredictor oncomingPredictor_;
    DenseTrafficScanner denseTrafficScanner_;
    ObstacleAvoidance obstacleAvoidance_;
    RoadLookAhead roadLookAhead_;
    NavigatorSteering navSteering_;

    // Settings kept by reference.
    const OpponentCheckTurns* checkTurns_ = nullptr;
    const OpponentNavigation* navigation_ = nullptr;
    const OpponentRaycasts* raycastSettings_ = nullptr;
    const OpponentFar* farSettings_ = nullptr;
    const DenseTrafficSpeedSettings* denseTrafficSpeed_ = nullptr;
    const engine::AnimationCurve* throttleCurve_ = nullptr;
    IOpponentProximity* proximity_ = nullptr;
    float raycastMinDistance_ = 20.0f;

    // Road and motion. `roadSample_.percent` is the fraction of the generated road.
    engine::SplineSample roadSample_;
    engine::SplineSample lookAheadSample_;
    float minLaneOffset_ = 0.0f;
    float maxLaneOffset_ = 0.0f;
    float respawnHeight_ = 1.5f;
    float fastForwardSpeedFactor_ = 1.0f;
    float currentSpeed_ = 0.0f;
    float speedFactor_ = 0.0f;
    bool skipNextStep_ = false;
    bool configured_ = false;
    bool started_ = false;
    int32_t originShiftSubscription_ = -1;

    // Layers resolved when the component is created.
    int32_t trafficLayer_ = -1;
    int32_t aiVehicleLayer_ = -1;
    int32_t aiVehicleMask_ = 0;
    int32_t playercarMask_ = 0;
    int32_t aiWallLayer_ = -1;
    int32_t aiWallMask_ = 0;
    int32_t vehiclesMask_ = 0;

    SteeringState steer_;
    SpeedState speed_;
    RubberBandState band_;
    AvoidanceState avoid_;
    ContactState contact_;
    GhostState ghost_;
    PursuitState pursuit_;
    EdgeBackOutState edgeBackOut_;
};

}  // namespace zephrin
