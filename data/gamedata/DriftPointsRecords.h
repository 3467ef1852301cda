/*
 * Declares the records that hold drift scoring settings, one class per catalogue table. Each class
 * joins a field list macro, naming the loaded fields and their types, to a `kSchema` text that
 * `GameDataDictExtensions::TryGetCustom` compares with the item before it fills a record. The
 * big-angle bonus and the calculator configuration also carry derived values. Those are zero at
 * construction, so `PrepareDerivedValues` has to run after loading and before they are read.
 */
#pragma once

#include "data/gamedata/GameDataRecordOf.h"

namespace zephrin {

// Drift scoring: the calculator's configuration and its bonuses. Angles in degrees, velocities
// in km/h, durations and cooldowns in seconds; `EventPoints` is what a bonus adds in event races.

#define ZEPHRIN_DP_BONUS_BIG_ANGLE_FIELDS(F) \
    F(int32_t, Points)                       \
    F(int32_t, EventPoints)                  \
    F(float, StartAngle)                     \
    F(float, StopAngle)

class DPBonusBigAngleData final : public GameDataRecordOf<DPBonusBigAngleData> {
public:
    static constexpr std::string_view kSchema = "DPBonusBigAngle";
    ZEPHRIN_RECORD_FIELDS(ZEPHRIN_DP_BONUS_BIG_ANGLE_FIELDS)

    /// Once: the cosines of the two angles.
    void PrepareDerivedValues();
    // Outside the field list, as these are computed and not read from the catalogue. Between 0 and
    // 180 degrees a cosine falls as the angle grows: 30 degrees gives about 0.87 and 60 degrees
    // 0.5, so "angle above the limit" becomes "cosine below the scalar".
    float StartAngleScalar = 0.0f;
    float StopAngleScalar = 0.0f;

private:
    // Held per record, so a newly loaded one starts unprepared.
    bool prepared_ = false;
};

#define ZEPHRIN_DP_BONUS_BIG_DRIFT_FIELDS(F) \
    F(int32_t, Points)                       \
    F(int32_t, EventPoints)                  \
    F(int32_t, PointsPerDuration)            \
    F(float, Duration)

class DPBonusBigDriftData final : public GameDataRecordOf<DPBonusBigDriftData> {
public:
    static constexpr std::string_view kSchema = "DPBonusBigDrift";
    ZEPHRIN_RECORD_FIELDS(ZEPHRIN_DP_BONUS_BIG_DRIFT_FIELDS)
};

#define ZEPHRIN_DP_BONUS_CHANGE_FIELDS(F) \
    F(int32_t, Points)                    \
    F(int32_t, EventPoints)

// Has the same two fields as the collision bonus but stays its own type: `kSchema` differs, so an
// item of one table is not loaded as the other.
class DPBonusChangeData final : public GameDataRecordOf<DPBonusChangeData> {
public:
    static constexpr std::string_view kSchema = "DPBonusChange";
    ZEPHRIN_RECORD_FIELDS(ZEPHRIN_DP_BONUS_CHANGE_FIELDS)
};

#define ZEPHRIN_DP_BONUS_CLOSE_TO_WALL_FIELDS(F) \
    F(int32_t, Points)                           \
    F(int32_t, EventPoints)                      \
    F(float, Duration)                           \
    F(float, Cooldown)

class DPBonusCloseToWallData final : public GameDataRecordOf<DPBonusCloseToWallData> {
public:
    static constexpr std::string_view kSchema = "DPBonusCloseToWall";
    ZEPHRIN_RECORD_FIELDS(ZEPHRIN_DP_BONUS_CLOSE_TO_WALL_FIELDS)
};

#define ZEPHRIN_DP_BONUS_COLLISION_FIELDS(F) \
    F(int32_t, Points)                       \
    F(int32_t, EventPoints)

class DPBonusCollisionData final : public GameDataRecordOf<DPBonusCollisionData> {
public:
    static constexpr std::string_view kSchema = "DPBonusCollision";
    ZEPHRIN_RECORD_FIELDS(ZEPHRIN_DP_BONUS_COLLISION_FIELDS)
};

#define ZEPHRIN_DP_BONUS_JUMP_FIELDS(F) \
    F(int32_t, Points)                  \
    F(int32_t, EventPoints)             \
    F(float, Duration)

class DPBonusJumpData final : public GameDataRecordOf<DPBonusJumpData> {
public:
    static constexpr std::string_view kSchema = "DPBonusJump";
    ZEPHRIN_RECORD_FIELDS(ZEPHRIN_DP_BONUS_JUMP_FIELDS)
};

#define ZEPHRIN_DP_BONUS_SPEED_FIELDS(F) \
    F(int32_t, Points)                   \
    F(float, Velocity)                   \
    F(float, Duration)

// The one bonus here whose field list has no `EventPoints`.
class DPBonusSpeedData final : public GameDataRecordOf<DPBonusSpeedData> {
public:
    static constexpr std::string_view kSchema = "DPBonusSpeed";
    ZEPHRIN_RECORD_FIELDS(ZEPHRIN_DP_BONUS_SPEED_FIELDS)
};

#define ZEPHRIN_DP_CALCULATOR_CONFIG_FIELDS(F) \
    F(float, StartAngle)                       \
    F(float, StopAngle)                        \
    F(float, StopVelocity)                     \
    F(float, KoeffAngle)                       \
    F(float, MaxAnglePerSecond)                \
    F(float, StartVelocity)                    \
    F(float, MaxDriftAngle)                    \
    F(float, StartAngle2)                      \
    F(float, StopDuration)                     \
    F(float, NoDriftTimeoutDuration)

class DPCalculatorConfigData final : public GameDataRecordOf<DPCalculatorConfigData> {
public:
    static constexpr std::string_view kSchema = "DPCalculatorConfig";
    ZEPHRIN_RECORD_FIELDS(ZEPHRIN_DP_CALCULATOR_CONFIG_FIELDS)

    /// Once: the cosines of the angles and `MaxAnglePerUpdate` for a physics step of
    /// `fixedDeltaTime` seconds; later calls change nothing.
    void PrepareDerivedValues(float fixedDeltaTime);
    // Zero until prepared, and zero is itself a valid cosine (90 degrees), so an unprepared record
    // cannot be told from its scalars.
    float StartAngleScalar = 0.0f;
    float StartAngleScalar2 = 0.0f;
    float StopAngleScalar = 0.0f;
    float MaxDriftAngleScalar = 0.0f;
    /// Degrees per physics step.
    float MaxAnglePerUpdate = 0.0f;
    float StartVelocityValue = 0.0f;
    float StopVelocityValue = 0.0f;
    float StopDurationValue = 0.0f;
    float NoDriftTimeoutDurationValue = 0.0f;

private:
    // One flag covers the whole record, so the step length of the first call stays in
    // `MaxAnglePerUpdate`; another step length needs a fresh record.
    bool prepared_ = false;
};

}  // namespace zephrin
