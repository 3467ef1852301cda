/*
 * Describes the designer settings as macro lists of type, name and default, and expands a list
 * twice inside its class: once into public data members and once into a VisitFields template that
 * passes the members, with their names, to a visitor. Code that reads or writes settings by name
 * can thus be written once as a visitor and stays in step with the fields. Records nest by value,
 * with RaceSettings and CarSettings holding many of the smaller ones. A nested record reaches the
 * visitor as a single field, so the visitor must call that record's own VisitFields to go deeper.
 */
#pragma once

#include "core/messages/RaceType.h"
#include "data/settings_records/GenerationSettings.h"
#include "engine/curve/AnimationCurve.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"

#include <string>
#include <vector>

namespace zephrin {

// The designer settings records. Speeds named ...KMH/...Kmh are km/h, distances metres, durations
// seconds. Audio clips, particle templates and template objects are named by their content names.

/// Declares a setting with its code default and names it to the visitor.
#define ZEPHRIN_SETTING_DECLARE(Type, Name, ...) Type Name = __VA_ARGS__;
// The member name itself becomes the string the visitor sees, so renaming a member also renames
// its key, and unusual spellings such as spawmSpeedMultiplier are part of that key. The default is
// variadic so that a braced value with commas still passes as one. The type has no such help: a
// template type with a comma in it would be split in two and needs an alias first.
#define ZEPHRIN_SETTING_VISIT(Type, Name, ...) v(#Name, Name);
// LIST is the name of another macro, called once with each of the two worker macros above.
// ZEPHRIN_SPEED_BONUS, for example, becomes the members points = 0, speed = 0.0f and duration =
// 0.0f, and a VisitFields that calls v("points", points), then v("speed", speed), then
// v("duration", duration). Fields are visited in declaration order. They are passed as modifiable
// members and VisitFields isn't const, so a const record can't be visited, and the visitor must be
// a named object because it is taken by non-const reference.
#define ZEPHRIN_SETTINGS(LIST)       \
    LIST(ZEPHRIN_SETTING_DECLARE)    \
    template <typename V>            \
    void VisitFields(V& v) {         \
        LIST(ZEPHRIN_SETTING_VISIT)  \
    }

using ClipName = std::string;
using ClipList = std::vector<std::string>;
using engine::AnimationCurve;
using engine::Vector2;
using engine::Vector2Int;
using engine::Vector3;

/// One custom camera blend of the menu transitions: from one camera to another, its style and seconds.
#define ZEPHRIN_CAMERA_BLEND(F) \
    F(std::string, from, {})    \
    F(std::string, to, {})      \
    F(int, style, 1)            \
    F(float, time, 1.0f)
// Has to be defined before MenuSettings, which keeps a vector of these. That vector starts empty;
// a blend added without values has no camera names, style 1 and a time of 1 second.
class CameraBlend {
public:
    ZEPHRIN_SETTINGS(ZEPHRIN_CAMERA_BLEND)
};

// GenerationSettings is written with its namespace because the member has the same name as its
// type: inside the class the bare name would change its meaning once the member is declared. The
// race list does the same for its own members of this kind. Range pairs hold the lower bound
// first, as in 4 and 7 for DeliveryRoadsRange. "Percent" alone doesn't tell the scale, since
// PlayerSpawnPercent defaults to 0.5 and GlobalMapGoldRewardChancePercent to 15.
#define ZEPHRIN_MENU_SETTINGS(F)                                   \
    F(float, PlayerSpawnPercent, 0.5f)                             \
    F(float, PlayerSpawnPositionOffsetY, 0.5f)                     \
    F(std::string, PlayerTireID, {})                               \
    F(std::string, LevelName, "GM 1.11")                           \
    F(std::string, TrafficDefault, "MenuDefault")                  \
    F(int, TrafficRandomMin, 0)                                    \
    F(int, TrafficRandomMax, 1)                                    \
    F(int, TrafficSpeed, 30)                                       \
    F(float, GraphicPowerTorqueMaxY, 400.0f)                       \
    F(zephrin::GenerationSettings, GenerationSettings, {})         \
    F(std::vector<CameraBlend>, TransitionInOut, {})               \
    F(float, TransitionRaceDuration, 4.0f)                         \
    F(float, TransitionRaceFadeDuration, 3.0f)                     \
    F(Vector3, MenuCamera2Shift, {})                               \
    F(float, TransitionInTerrainShowDelay, 3.0f)                   \
    F(float, TransitionOutTerrainHideDelay, 3.0f)                  \
    F(float, GMScrollCameraOffsetZ, -58.0f)                        \
    F(Vector2Int, DeliveryRoadsRange, Vector2Int(4, 7))            \
    F(int, DeliveryEventsCount, 3)                                 \
    F(int, GlobalMapRewardsCount, 6)                               \
    F(float, GlobalMapGoldRewardChancePercent, 15.0f)              \
    F(Vector2Int, GlobalMapSilverRewardRange, Vector2Int(500, 2000)) \
    F(Vector2Int, GlobalMapGoldRewardRange, Vector2Int(1, 3))
/// Menu scene, garage and global map.
class MenuSettings {
public:
    ZEPHRIN_SETTINGS(ZEPHRIN_MENU_SETTINGS)
};

// Several speeds are whole numbers of metres per second written in km/h: 3.6 is 1 m/s, 7.2 is 2,
// 10.8 is 3, 28.8 is 8 and 54 is 15. The horizon and the distance limit belong together: 270 km/h
// is 75 m/s, which covers 300 m in the 4-second horizon and so stays inside the 350 m limit. With
// a horizon of 5 seconds the same speed would cover 375 m, and the distance would become the
// tighter limit.
#define ZEPHRIN_DENSE_TRAFFIC_SPEED_SETTINGS(F) \
    F(bool, enabled, true)                      \
    F(float, horizonSeconds, 4.0f)              \
    F(float, scanIntervalSeconds, 0.12f)        \
    F(float, maxDistanceMeters, 350.0f)         \
    F(int, minimumVehicles, 2)                  \
    F(float, groupingGapMeters, 5.0f)           \
    F(float, minimumClosingSpeedKmh, 7.2f)      \
    F(float, blockedClearanceMeters, 0.12f)     \
    F(float, freePassClearanceMeters, 0.6f)     \
    F(float, narrowPassSpeedKmh, 190.0f)        \
    F(float, blockedExitSpeedKmh, 0.0f)         \
    F(float, widePassSpeedKmh, 270.0f)          \
    F(float, speedAboveTrafficKmh, 54.0f)       \
    F(float, lateralReachSpeed, 3.5f)           \
    F(float, laneChangeDelaySeconds, 0.25f)     \
    F(float, driftPredictionSeconds, 0.5f)      \
    F(float, brakingAcceleration, 6.0f)         \
    F(float, reactionSeconds, 0.35f)            \
    F(float, stopGapMeters, 4.0f)               \
    F(float, brakeEngageExcessKmh, 3.6f)        \
    F(float, fullBrakeExcessKmh, 28.8f)         \
    F(float, passBrakeLimit, 0.12f)             \
    F(float, blockedBrakeLimit, 0.9f)           \
    F(float, brakeApplyRate, 3.0f)              \
    F(float, brakeReleaseRate, 5.0f)            \
    F(float, throttleRecoveryKmh, 10.8f)
/// The AI driver's speed control in dense traffic.
class DenseTrafficSpeedSettings {
public:
    // The defaults keep the lower threshold of a pair below the upper one: clearance 0.12 and 0.6
    // m, pass speed 190 and 270 km/h, brake excess 3.6 and 28.8 km/h. Weigh a change to one
    // against its partner.
    ZEPHRIN_SETTINGS(ZEPHRIN_DENSE_TRAFFIC_SPEED_SETTINGS)
};

// mathPointMaxSqrDistance is a squared length, so 1000 means about 31.6 m, and it has to be
// compared with a squared distance. To double the reach, multiply it by four. The lane offset
// bounds lie evenly around zero, so moving just one of them shifts the middle of the range to one
// side.
#define ZEPHRIN_TRAFFIC_SETTINGS(F)                                                  \
    F(float, secsPerFixed, 0.05f)                                                    \
    F(float, mathPointAdvance, 5.0f)                                                 \
    F(float, mathPointMaxSqrDistance, 1000.0f)                                       \
    F(float, laneOffsetOffsetMin, -0.1f)                                             \
    F(float, laneOffsetOffsetMax, 0.1f)                                              \
    F(float, breakSpeedMultiplier, 0.5f)                                             \
    F(AnimationCurve, spawnDensityByPlayerSpeed, AnimationCurve::Linear(0, 1, 340, 0.7f)) \
    F(std::string, collisionParticlesTemplate, {})                                   \
    F(int, collisionParticlesPoolSize, 10)                                           \
    F(int, particleSystemsPerCar, 2)                                                 \
    F(AnimationCurve, soundCurve, {})                                                \
    F(bool, lightweightWheelsOnly, false)
/// Traffic vehicles. `lightweightWheelsOnly` keeps every traffic car on its lightweight wheels
/// (never handed over to the engine's wheel colliders).
class Traffic {
public:
    ZEPHRIN_SETTINGS(ZEPHRIN_TRAFFIC_SETTINGS)
};

// The two pairs are bounds, a factor from 1 to 2 and a distance from 2 to 8 m. The values alone
// don't say which end of the distance goes with the larger factor.
#define ZEPHRIN_TWIN_DRIFT_CONFIG(F) \
    F(float, minKoeff, 1.0f)         \
    F(float, maxKoeff, 2.0f)         \
    F(float, minDistance, 2.0f)      \
    F(float, maxDistance, 8.0f)
/// Tandem drift scoring against the ghost.
class TwinDriftConfig {
public:
    ZEPHRIN_SETTINGS(ZEPHRIN_TWIN_DRIFT_CONFIG)
};

/// Turn speed factor by car mass (kg).
AnimationCurve DefaultMassTurnSpeedMultiplier();

#define ZEPHRIN_OPPONENT_CHECK_TURNS(F)                                      \
    F(float, minDistance, 10.0f)                                             \
    F(float, maxDistance, 200.0f)                                            \
    F(AnimationCurve, speedDistance, {})                                     \
    F(AnimationCurve, dotSpeed, {})                                          \
    F(float, updown, 1.0f)                                                   \
    F(float, elevationWindowMeters, 20.0f)                                   \
    F(float, elevationDeadZoneDegrees, 2.0f)                                 \
    F(float, elevationMaxSpeedReduction, 0.12f)                              \
    F(bool, crestTurnBraking, true)                                          \
    F(float, crestGripBudget, 0.7f)                                          \
    F(float, crestMaxSpeedReduction, 0.35f)                                  \
    F(float, crestTurnWindowMeters, 30.0f)                                   \
    F(float, massTurnSpeedInfluence, 1.0f)                                   \
    F(AnimationCurve, massTurnSpeedMultiplier, DefaultMassTurnSpeedMultiplier()) \
    F(float, brakeEngageMargin, 1.0f)                                        \
    F(float, brakeReleaseMargin, 0.5f)                                       \
    F(float, fullBrakeExcess, 5.0f)                                          \
    F(float, turnBrakeRate, 4.0f)                                            \
    F(float, minSpeedRigid, 5.0f)                                            \
    F(float, maxSpeedRigid, 150.0f)                                          \
    F(float, bendGripAcceleration, 0.0f)                                     \
    F(float, bendBrakeDeceleration, 4.0f)                                    \
    F(float, bendBrakeLeadSeconds, 0.0f)                                     \
    F(float, offroadTurnSpeedMultiplier, 0.8f)                               \
    F(float, snowTurnSpeedMultiplier, 0.65f)
/// AI braking before turns and crests.
class OpponentCheckTurns {
public:
    // The default mass curve comes from a function call in the member's initialiser, so it is
    // built anew for each default-constructed record, and the function must be declared above this
    // class. The curves speedDistance and dotSpeed start without keys of their own.
    ZEPHRIN_SETTINGS(ZEPHRIN_OPPONENT_CHECK_TURNS)
};

// Names with "Sqr" hold squared distances: 100 means 10 m, 25 means 5 m, and the 10 of
// changeLinePointCarMinDistSqr2 about 3.2 m. The two box settings look alike but differ in scale:
// a half size of 1 spans 2 m along an axis, a full size of 1 spans 1 m. The two blue-dot offsets
// have opposite signs, 1 and -2, so by default they lie on opposite sides.
#define ZEPHRIN_OPPONENT_NAVIGATION(F)                          \
    F(float, minDistance, 10.0f)                                \
    F(float, maxDistance, 200.0f)                               \
    F(AnimationCurve, OpponentNavigationSpeedDistance, {})      \
    F(float, changeLineDuration, 1.0f)                          \
    F(float, navInput, 0.0f)                                    \
    F(float, changeLineNavInput, 0.0f)                          \
    F(float, steerpower, 6.0f)                                  \
    F(float, changeLineSteerpower, 6.0f)                        \
    F(int, smooth, 30)                                          \
    F(int, changeLineSmooth, 30)                                \
    F(float, nextLineBoxColliderShift, 1.0f)                    \
    F(float, lerpT, 0.1f)                                       \
    F(bool, onlySideRacast, true)                               \
    F(Vector2, smoothClamp, Vector2(-0.1f, 0.1f))               \
    F(AnimationCurve, smoothClampAnim, {})                      \
    F(float, changeLineIgnoreDuration, 0.3f)                    \
    F(float, changeLinePointCarMinDistSqr, 100.0f)              \
    F(float, changeLineSoloPointCarMinDistSqr, 25.0f)           \
    F(AnimationCurve, changeLinePointCarMinDistSqrAnim, {})     \
    F(float, changeLinePointCarMinDistSqr2, 10.0f)              \
    F(float, changeLineSingleForwardShift, 2.0f)                \
    F(Vector3, boxColliderHalfSize, Vector3(1, 1, 1))           \
    F(Vector3, navigatorColliderSize, Vector3(1, 1, 1))         \
    F(float, nextLineBoxColliderEndShift, 0.0f)                 \
    F(float, blueDotOffsetX, 1.0f)                              \
    F(float, changeLineSoloBlueDotOffsetX, -2.0f)               \
    F(float, changeLineSoloDuration, 1.0f)                      \
    F(float, failedChangeLineZeroGasInputDuration, 0.5f)        \
    F(float, changeLineSpeed, 20.0f)
/// AI lane following and lane changes.
class OpponentNavigation {
public:
    // Steering power, smoothing and navigation input exist twice, once in general and once for a
    // lane change. The defaults of the two sets are equal, so a new value in one makes them
    // differ. The limits of 10 and 200 m also appear in OpponentCheckTurns, but as separate fields
    // that don't follow these.
    ZEPHRIN_SETTINGS(ZEPHRIN_OPPONENT_NAVIGATION)
};

// This record is used twice, as OpponentFar in the race settings and as copFar in the police
// settings. A new default here changes both, while a value set on one object leaves the other as
// it was.
#define ZEPHRIN_OPPONENT_FAR(F)                   \
    F(float, distance, 100.0f)                    \
    F(float, brake, 0.5f)                         \
    F(float, velocityKMH, 100.0f)                 \
    F(bool, playerVelocity, false)                \
    F(float, playerVelocityOpponentMinKMH, 30.0f) \
    F(float, playerVelocityOffset, 30.0f)
/// Holding back or catching up when far from the player (also police cars).
class OpponentFar {
public:
    ZEPHRIN_SETTINGS(ZEPHRIN_OPPONENT_FAR)
};

// For scale, 100 km/h is about 27.8 m/s, at which 20 m is covered in about 0.72 seconds.
#define ZEPHRIN_OPPONENT_RAYCASTS(F)    \
    F(float, tightDistanceM, 20.0f)     \
    F(float, tightVelocityKMH, 100.0f)
// Its distance is separate from OpponentsRaycastMinDistance in RaceSettings, which also defaults
// to 20, so changing one doesn't move the other.
class OpponentRaycasts {
public:
    ZEPHRIN_SETTINGS(ZEPHRIN_OPPONENT_RAYCASTS)
};

// A kind of sound consists of a clip list and a wait, so a new kind needs both. The lists are
// empty by default, and an empty list has no valid index: code that picks a clip must test for
// that first.
#define ZEPHRIN_COP_SOUNDS(F)       \
    F(ClipList, clipSpawn, {})      \
    F(ClipList, clipDespawn, {})    \
    F(ClipList, clipBrake, {})      \
    F(ClipList, clipCutOff, {})     \
    F(float, waitSpawn, 20.0f)      \
    F(float, waitDespawn, 20.0f)    \
    F(float, waitBrake, 20.0f)      \
    F(float, waitCutOff, 20.0f)
/// Police sounds; the waits are seconds between two sounds of a kind.
class CopSounds {
public:
    ZEPHRIN_SETTINGS(ZEPHRIN_COP_SOUNDS)
};

// The chances are on a scale of 100, so 5 is one in twenty and 20 is one in five. The two Vector2
// delays are ranges in seconds with the lower bound first; respawnDelay, at 0 and 0, is a range of
// no width and means no wait. OpponentFar and CopSounds are held by value, so both must be defined
// above this class.
#define ZEPHRIN_COP_SETTINGS(F)                                 \
    F(std::string, rareEncounterConfigKey, "Cops1")             \
    F(float, rareFreeRideChancePercent, 5.0f)                   \
    F(float, rareFreeRideGMChancePercent, 20.0f)                \
    F(Vector2, rareFreeRideGMSpawnDelay, Vector2(20, 50))       \
    F(float, rareOpponentRaceChancePercent, 5.0f)               \
    F(int, rareScheduledCopCount, 1)                            \
    F(float, spawnAheadDistance, 300.0f)                        \
    F(float, despawnDelay, 60.0f)                               \
    F(Vector2, respawnDelay, Vector2(0, 0))                     \
    F(OpponentFar, copFar, {})                                  \
    F(CopSounds, copSounds, {})                                 \
    F(float, spawmSpeedMultiplier, 1.2f)
/// Police encounters.
class CopSettings {
public:
    ZEPHRIN_SETTINGS(ZEPHRIN_COP_SETTINGS)
};

// With all three values at zero, a default-constructed bonus gives no points.
#define ZEPHRIN_SPEED_BONUS(F) \
    F(int, points, 0)          \
    F(float, speed, 0.0f)      \
    F(float, duration, 0.0f)
// RaceSettings holds it under a member also called SpeedBonus, which is why the type is written
// there with its namespace.
class SpeedBonus {
public:
    ZEPHRIN_SETTINGS(ZEPHRIN_SPEED_BONUS)
};

// The clock used for the durations matters. At a time scale of 0.35, 4 real seconds move the game
// on by 1.4 seconds, while 4 seconds of game time last about 11.4 real ones.
#define ZEPHRIN_SLOWMO_SETTINGS(F)     \
    F(int, durationRestore, 15)        \
    F(float, durationIn, 1.0f)         \
    F(float, durationActive, 4.0f)     \
    F(float, durationOut, 1.0f)        \
    F(float, timeScale, 0.35f)         \
    F(ClipName, startAudio, {})        \
    F(ClipName, endAudio, {})
// With the defaults, the in, active and out phases add up to 1 + 4 + 1 = 6 seconds.
// durationRestore is a whole number, unlike those three, so it can't hold a fraction of a second.
class SlowmoSettings {
public:
    ZEPHRIN_SETTINGS(ZEPHRIN_SLOWMO_SETTINGS)
};

// Both opponent torque curves start with the same default, so GetOpponentTorqueMultiplierCurve has
// no visible effect until one of them is given other values. At the race start, an acceleration of
// 12 m/s² held for the 3 seconds of the match changes the speed by at most 36 m/s, about 130 km/h.
// The far-fight distance of 30 m encloses the near-fight distance of 10 m, so an opponent 8 m
// ahead is within both, and the order in which they are tested decides which applies.
#define ZEPHRIN_RACE_SETTINGS(F)                                                                            \
    F(zephrin::GenerationSettings, GenerationSettings, {})                                                  \
    F(Vector3, RacePlayerSpawnPosition, Vector3(0, 2, 5))                                                   \
    F(Vector2, RacePlayerSpawnPositionOffsetRange, Vector2(-2, 2))                                          \
    F(float, IntroDuration, 3.0f)                                                                           \
    F(int, IntroStartVelocityKMH, 40)                                                                       \
    F(int, IntroMaxVelocityKMH, 60)                                                                         \
    F(Vector3, IntroCameraPositionShift, {})                                                                \
    F(float, IntroGhostShift, 1.0f)                                                                         \
    F(float, GhostCollisionStartDelay, 1.0f)                                                                \
    F(float, GhostCollisionSpringAcceleration, 40.0f)                                                       \
    F(float, GhostCollisionDamping, 4.0f)                                                                   \
    F(float, GhostCollisionMaxAcceleration, 25.0f)                                                          \
    F(float, RaceEndDecayDuration, 1.5f)                                                                    \
    F(float, PostFinishDuration, 3.0f)                                                                      \
    F(std::string, TireDefaultId, "TireStreet")                                                             \
    F(std::string, NoTiresTireId, "TireStreet")                                                             \
    F(int, NoTiresSilverMin, 1000)                                                                          \
    F(int, NoTiresGoldMin, 1)                                                                               \
    F(int, RaceReplayCamera, 4)                                                                             \
    F(zephrin::TwinDriftConfig, TwinDriftConfig, {})                                                        \
    F(int, RiskMinSpeedKMH, 60)                                                                             \
    F(int, RiskSpeedDiffKMh, 30)                                                                            \
    F(std::string, OpponentTireId, "TireStreet")                                                            \
    F(float, OpponentAndCopMaxTorque, 800.0f)                                                               \
    F(AnimationCurve, OpponentTorqueMultiplierByPlayerPowerRaceEvents, AnimationCurve::Linear(0, 1, 1000, 1)) \
    F(AnimationCurve, OpponentTorqueMultiplierByPlayerPowerFreeRide, AnimationCurve::Linear(0, 1, 1000, 1))   \
    F(float, OpponentDriveCompensationStrength, 0.7f)                                                       \
    F(Vector2, OpponentDriveCompensationMultiplierRange, Vector2(0.75f, 1.5f))                              \
    F(float, OpponentDriveCompensationChangeRate, 2.0f)                                                     \
    F(float, OpponentRaceStartVelocityMatchDuration, 3.0f)                                                  \
    F(float, OpponentRaceStartVelocityMatchAcceleration, 12.0f)                                             \
    F(float, OpponentRaceStartVelocityMatchDeceleration, 12.0f)                                             \
    F(AnimationCurve, OpponentThrottleOpenTimeByPower, AnimationCurve::Linear(200, 0, 1000, 2))             \
    F(float, OpponentSpawnShiftY, 1.5f)                                                                     \
    F(float, OpponentFirstSpawnDistance, 100.0f)                                                            \
    F(float, OpponentSpawnDistanceOffset, 20.0f)                                                            \
    F(float, OpponentFirstStartSpeedCoef, 1.2f)                                                             \
    F(float, OpponentStartSpeedCoef, 1.0f)                                                                  \
    F(float, FreeRideGMOpponentFarFightDistance, 30.0f)                                                     \
    F(float, FreeRideGMOpponentTurnSpeedMultiplier, 0.9f)                                                   \
    F(float, FreeRideGMOpponentFarFightBoost, 1.15f)                                                        \
    F(AnimationCurve, FreeRideGMOpponentFightDurationMultiplierByPower, AnimationCurve::Linear(0, 1, 1000, 1)) \
    F(float, FreeRideGMOpponentFarFightDuration, 3.0f)                                                      \
    F(float, FreeRideGMOpponentFarFightCooldown, 7.0f)                                                      \
    F(float, FreeRideGMOpponentNearFightDistance, 10.0f)                                                    \
    F(float, FreeRideGMOpponentNearFightBehindDistance, 6.0f)                                               \
    F(float, FreeRideGMOpponentNearFightBoost, 1.5f)                                                        \
    F(float, FreeRideGMOpponentNearFightDuration, 3.0f)                                                     \
    F(float, FreeRideGMOpponentNearFightCooldown, 7.0f)                                                     \
    F(float, AISteeringHelper, 0.25f)                                                                       \
    F(float, OpponentHighspeedsteerAngle, 11.0f)                                                            \
    F(float, OpponentsRaycastMinDistance, 20.0f)                                                            \
    F(AnimationCurve, OpponentsRaycastCurve, {})                                                            \
    F(std::string, OpponentMinimap, {})                                                                     \
    F(std::string, CopMinimap, {})                                                                          \
    F(OpponentCheckTurns, opponentCheckTurns, {})                                                           \
    F(DenseTrafficSpeedSettings, denseTrafficSpeed, {})                                                     \
    F(zephrin::OpponentNavigation, OpponentNavigation, {})                                                  \
    F(zephrin::OpponentFar, OpponentFar, {})                                                                \
    F(OpponentRaycasts, opponentRaycasts, {})                                                               \
    F(zephrin::CopSettings, CopSettings, {})                                                                \
    F(AnimationCurve, DPCalculatorSpeed, {})                                                                \
    F(float, DriftCollisionMinNormalSpeed, 5.0f)                                                            \
    F(float, DriftCollisionTimeout, 5.0f)                                                                   \
    F(zephrin::SpeedBonus, SpeedBonus, {})                                                                  \
    F(Traffic, traffic, {})                                                                                 \
    F(float, OpponentDestroyDistance, 50.0f)                                                                \
    F(SlowmoSettings, slowmo, {})
/// Race states, opponents, police, traffic, ghosts and scoring.
class RaceSettings {
public:
    // Nested records are members held by value, so their classes must be complete at this point,
    // and a new one has to be defined higher up. To a visitor, traffic is one call, v("traffic",
    // traffic), not one call for each of its fields.
    ZEPHRIN_SETTINGS(ZEPHRIN_RACE_SETTINGS)

    /// The free-ride curve for the free-ride race types, else the race-events curve.
    const AnimationCurve& GetOpponentTorqueMultiplierCurve(RaceType raceType) const;
};

// Volume and pitch have their own force bounds, so they don't peak together: a hit of 15000 N is
// past the 10000 N bound for volume but still below the 20000 N bound for pitch.
#define ZEPHRIN_WHEEL_HIT_FORCE_SETTINGS(F) \
    F(float, minVolumeForce, 1000.0f)       \
    F(float, maxVolumeForce, 10000.0f)      \
    F(float, maxVolume, 2.0f)               \
    F(float, minPitchForce, 2000.0f)        \
    F(float, maxPitchForce, 20000.0f)       \
    F(float, minPitch, -2.0f)               \
    F(float, maxPitch, 1.0f)
// Unlike the force list, this one has no lower bound for volume, just the upper one of 400 km/h.
// Pitch reaches its upper bound earlier, at 220 km/h.
#define ZEPHRIN_WHEEL_HIT_SPEED_SETTINGS(F) \
    F(float, maxVolumeSpeed, 400.0f)        \
    F(float, minPitchSpeed, 0.0f)           \
    F(float, maxPitchSpeed, 220.0f)         \
    F(float, minPitch, -2.0f)               \
    F(float, maxPitch, 1.0f)
/// The suspension hit sound of the player car; forces in N, speeds in km/h.
class WheelHitForceSound {
public:
    // The two groups are classes of their own because both have a minPitch and a maxPitch, which
    // would clash as members of one class. A visitor therefore meets those names twice, under
    // different parents.
    class ForceSettings {
    public:
        ZEPHRIN_SETTINGS(ZEPHRIN_WHEEL_HIT_FORCE_SETTINGS)
    };
    class SpeedSettings {
    public:
        ZEPHRIN_SETTINGS(ZEPHRIN_WHEEL_HIT_SPEED_SETTINGS)
    };
    ForceSettings forceSettings;
    SpeedSettings speedSettings;

    // This record is written by hand, not from a macro list, so a member added above must also get
    // a line here; without one it compiles but visitors never see it.
    template <typename V>
    void VisitFields(V& v) {
        // The string is typed by hand and must be kept equal to the member's name, which the macro
        // lists do by themselves.
        v("forceSettings", forceSettings);
        v("speedSettings", speedSettings);
    }
};

// For scale, 10 points a second over 2 seconds come to 20. At 60 frames a second, one frame earns
// about 0.17 points, which truncates to 0 as an int, so a running total has to keep fractions.
#define ZEPHRIN_SLIPSTREAM_BONUS(F) \
    F(int, pointsPerSec, 10)        \
    F(float, nSeconds, 2.0f)
class SlipstreamBonus {
public:
    ZEPHRIN_SETTINGS(ZEPHRIN_SLIPSTREAM_BONUS)
};

// minSpeedRigidSqr is a squared speed: the root of 500 is about 22.4, which in m/s is about 80
// km/h. Raising the speed limit by half therefore means multiplying by 2.25, to 1125.
#define ZEPHRIN_SLIPSTREAM_SETTINGS(F)       \
    F(std::string, particlesTemplate, {})    \
    F(int, particlesPoolSize, 2)             \
    F(float, dragReduction, 0.01f)           \
    F(float, castDistance, 20.0f)            \
    F(SlipstreamBonus, bonus, {})            \
    F(int, minSpeedRigidSqr, 500)
class SlipstreamSettings {
public:
    ZEPHRIN_SETTINGS(ZEPHRIN_SLIPSTREAM_SETTINGS)
};

// Taken as rates per second, the defaults empty a full 100 units in 10 seconds and refill them in
// 100. The activation amount of 30 then takes 30 seconds to gather from empty and lasts 3. The
// amounts are whole numbers but the rates aren't, so the running level needs a float: in one frame
// a restoration of 1 adds far less than a whole unit.
#define ZEPHRIN_NITRO_SETTINGS(F)        \
    F(int, amount, 100)                  \
    F(int, activationAmount, 30)         \
    F(float, consumption, 10.0f)         \
    F(float, restoration, 1.0f)          \
    F(float, torqueKoeff, 1.5f)          \
    F(float, cutKoeff, 1.2f)             \
    F(float, gearSpeedKoef, 1.2f)        \
    F(float, fovKoeff, 1.3f)             \
    F(ClipName, startAudio, {})          \
    F(ClipName, activeAudio, {})         \
    F(ClipName, endAudio, {})            \
    F(std::string, exhaustFlame, {})     \
    F(int, flamesCount, 4)
class NitroSettings {
public:
    ZEPHRIN_SETTINGS(ZEPHRIN_NITRO_SETTINGS)
};

#define ZEPHRIN_CAR_SETTINGS(F)                       \
    F(WheelHitForceSound, wheelHitForceSound, {})     \
    F(SlipstreamSettings, slipstreamSettings, {})     \
    F(NitroSettings, nitro, {})
// The three members are all records, so a visitor that handles just plain values finds nothing
// here. The path to one number can be four steps long: CarSettings, wheelHitForceSound,
// forceSettings, minVolumeForce.
class CarSettings {
public:
    ZEPHRIN_SETTINGS(ZEPHRIN_CAR_SETTINGS)
};

// The duration is in minutes, so 360 is 6 hours. The first three chances add up to 100, and
// EnduranceChance brings the sum to 120, so the four can't be read as shares of one hundred. The
// lower bound of specialCarChance is -10, so a number drawn from that range can be negative and
// mustn't be stored as unsigned.
#define ZEPHRIN_EVENT_SETTINGS(F)                            \
    F(int, DurationMins, 360)                                \
    F(int, ResetGold, 25)                                    \
    F(Vector2Int, EventsRange, Vector2Int(2, 4))             \
    F(int, SinglePlayerEventsCount, 2)                       \
    F(int, OpponentRaceEventsCount, 3)                       \
    F(int, TandemEventsCount, 0)                             \
    F(Vector2Int, EnduranceEventsCountRange, Vector2Int(1, 2)) \
    F(int, SinglePlayerChance, 40)                           \
    F(int, OpponentRaceChance, 30)                           \
    F(int, TandemChance, 30)                                 \
    F(int, EnduranceChance, 20)                              \
    F(int, SinglePlayerAttempts, 4)                          \
    F(int, OpponentRaceAttempts, 3)                          \
    F(int, TandemAttempts, 3)                                \
    F(int, EnduranceAttempts, 3)                             \
    F(Vector2Int, specialCarChance, Vector2Int(-10, 2))
/// The generated race events of the events screen.
class EventSettings {
public:
    // The counts and chances are separate fields: TandemEventsCount is 0 while TandemChance is 30,
    // so changing one doesn't adjust the other.
    ZEPHRIN_SETTINGS(ZEPHRIN_EVENT_SETTINGS)
};

// "TireStreet" is written out here and three more times in the race list, for TireDefaultId,
// NoTiresTireId and OpponentTireId, so renaming that tire means changing all four. The day times
// are hours with a fraction, so 9.5 would be half past nine. Measured from the same start, the
// police delay of 5 seconds ends one second before the opponents' delay of 6.
#define ZEPHRIN_TUTORIAL_SETTINGS(F)         \
    F(int, DurationSecs, 60)                 \
    F(std::string, freeRideGM, {})           \
    F(float, introDayTime, 12.0f)            \
    F(float, menuDayTimeAfterIntro, 9.0f)    \
    F(int, opponentsDelaySecs, 6)            \
    F(float, copsFirstSpawnDelaySecs, 5.0f)  \
    F(std::string, carId, {})                \
    F(std::string, tireId, "TireStreet")     \
    F(std::string, tuning, {})               \
    F(std::string, paint, {})
/// The first-launch tutorial race; day times in hours.
class TutorialSettings {
public:
    // carId, tuning, paint and freeRideGM are empty by default, so code that looks something up by
    // them must cope with an empty name until values are loaded.
    ZEPHRIN_SETTINGS(ZEPHRIN_TUTORIAL_SETTINGS)
};

}  // namespace zephrin
