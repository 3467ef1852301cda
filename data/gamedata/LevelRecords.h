/*
 * Declares the level records as field lists: each list is a macro that calls F(type, name) once
 * per field, and the class below it hands that list to ZEPHRIN_RECORD_FIELDS, so a field is
 * written in one place. Records point at each other through RecordRef: several race records hold a
 * FreeRideGM reference to the road level they run on, and pools of cars, police and traffic are
 * shared the same way. The list macros ignore the namespace and stay defined for every includer,
 * so their names must be unique across the program.
 */
#pragma once

#include "data/gamedata/GameDataRecordOf.h"
#include "data/gamedata/OpponentRecords.h"
#include "data/gamedata/TrafficRecords.h"

namespace zephrin {

// The race and road levels. Distances in metres, times in seconds, speeds in km/h; rewards are
// (silver, gold) pairs. In race records -1 means "the road level's value" for the environment,
// generation level, seed, goal distance and traffic speed; a seed of 0 means none.

#define ZEPHRIN_FREE_RIDE_FIELDS(F)          \
    F(bool, TuningSpecific)                  \
    F(bool, randomPaint)                     \
    F(int32_t, EnvironmentConfigIndex)       \
    F(int32_t, GenerationLevelIndex)         \
    F(int32_t, SpriteIndex)                  \
    F(int32_t, Seed)                         \
    F(int32_t, Sort)                         \
    F(int32_t, RewardDPSilverCoeff)          \
    F(int32_t, RewardRiskSilverCoeff)        \
    F(int32_t, RewardDistanceSilverCoeff)    \
    F(int32_t, TrafficRandomMin)             \
    F(int32_t, TrafficRandomMax)             \
    F(int32_t, TrafficSpeed)                 \
    F(int32_t, OpponentsDelay)               \
    F(float, SkylightSpereY)                 \
    F(float, Torquemult)                     \
    F(std::string, Name)                     \
    F(RecordRef<TrafficData>, Traffic)       \
    F(RecordRef<CopsData>, Cops)             \
    F(RecordRef<OpponentsPoolData>, OpponentsPool) \
    F(FloatList, PassingLanesOffsets)        \
    F(FloatList, OncomingLanesOffsets)

// The class passes itself to its base, which lets GameDataRecordOf work with the concrete type at
// compile time. The type is still incomplete when the base is instantiated, so the base can touch
// its members only inside function bodies.
class FreeRideData final : public GameDataRecordOf<FreeRideData> {
public:
    // Written out separately from the class name, without its Data ending, so renaming the class
    // leaves this text as it is. A static constexpr member is implicitly inline and needs no
    // definition in a source file.
    static constexpr std::string_view kSchema = "FreeRide";
    ZEPHRIN_RECORD_FIELDS(ZEPHRIN_FREE_RIDE_FIELDS)
};

// Lines of a list are joined by the trailing backslashes before comments are stripped, so a //
// comment inside would swallow every field after it. A new last field needs a backslash added to
// the line before it. A type with a comma outside parentheses would be split into two macro
// arguments and needs an alias first.
#define ZEPHRIN_FREE_RIDE_GM_FIELDS(F)       \
    F(bool, TuningSpecific)                  \
    F(int32_t, EnvironmentConfigIndex)       \
    F(int32_t, GenerationLevelIndex)         \
    F(int32_t, Seed)                         \
    F(int32_t, RewardDistanceSilverCoeff)    \
    F(int32_t, RewardDPSilverCoeff)          \
    F(int32_t, RewardRiskSilverCoeff)        \
    F(int32_t, OpponentsMaxSpeed)            \
    F(int32_t, GoalDistance)                 \
    F(int32_t, TrafficRandomMin)             \
    F(int32_t, TrafficRandomMax)             \
    F(int32_t, TrafficSpeed)                 \
    F(int32_t, OpponentsDelay)               \
    F(float, SkylightSpereY)                 \
    F(float, Torquemult)                     \
    F(RecordRef<TrafficData>, Traffic)       \
    F(RecordRef<OpponentsPoolData>, OpponentsPool) \
    F(RecordRef<CopsData>, Cops)             \
    F(FloatList, PassingLanesOffsets)        \
    F(FloatList, OncomingLanesOffsets)

// The road level that SinglePlayerData, OpponentRaceData, TandemData and EnduranceData refer to,
// and so the source of the values a race record leaves at -1. It carries no name, sort or sprite
// field; those sit in the race records.
class FreeRideGMData final : public GameDataRecordOf<FreeRideGMData> {
public:
    static constexpr std::string_view kSchema = "FreeRideGM";
    ZEPHRIN_RECORD_FIELDS(ZEPHRIN_FREE_RIDE_GM_FIELDS)
};

// Holds the same fields as the FreeRide list except that OpponentsMaxSpeed takes the place of
// randomPaint. The two lists are separate, so a field wanted in both must be added twice.
#define ZEPHRIN_FREE_RIDE_NEW_FIELDS(F)      \
    F(bool, TuningSpecific)                  \
    F(int32_t, EnvironmentConfigIndex)       \
    F(int32_t, GenerationLevelIndex)         \
    F(int32_t, SpriteIndex)                  \
    F(int32_t, Seed)                         \
    F(int32_t, Sort)                         \
    F(int32_t, RewardDPSilverCoeff)          \
    F(int32_t, RewardRiskSilverCoeff)        \
    F(int32_t, RewardDistanceSilverCoeff)    \
    F(int32_t, OpponentsMaxSpeed)            \
    F(int32_t, TrafficRandomMin)             \
    F(int32_t, TrafficRandomMax)             \
    F(int32_t, TrafficSpeed)                 \
    F(int32_t, OpponentsDelay)               \
    F(float, SkylightSpereY)                 \
    F(float, Torquemult)                     \
    F(std::string, Name)                     \
    F(RecordRef<TrafficData>, Traffic)       \
    F(RecordRef<OpponentsPoolData>, OpponentsPool) \
    F(RecordRef<CopsData>, Cops)             \
    F(FloatList, PassingLanesOffsets)        \
    F(FloatList, OncomingLanesOffsets)

class FreeRideNewData final : public GameDataRecordOf<FreeRideNewData> {
public:
    static constexpr std::string_view kSchema = "FreeRideNew";
    ZEPHRIN_RECORD_FIELDS(ZEPHRIN_FREE_RIDE_NEW_FIELDS)
};

// The types named here are looked up where the list is expanded, not where it is defined.
// FreeRideGMData must therefore be declared above SinglePlayerData, and the pool type comes in
// through OpponentRecords.h.
#define ZEPHRIN_SINGLE_PLAYER_FIELDS(F)      \
    F(int32_t, EnvironmentConfigIndex)       \
    F(int32_t, GenerationLevelIndex)         \
    F(int32_t, SpriteIndex)                  \
    F(int32_t, Seed)                         \
    F(int32_t, Sort)                         \
    F(int32_t, GoalDistance)                 \
    F(int32_t, TimeLimit)                    \
    F(int32_t, TrafficSpeed)                 \
    F(int32_t, TrafficRandomMin)             \
    F(int32_t, TrafficRandomMax)             \
    F(int32_t, SpriteBackIndex)              \
    F(std::string, Name)                     \
    F(RecordRef<FreeRideGMData>, FreeRideGM) \
    F(RecordRef<OpponentsPoolData>, SpecialCars) \
    F(IntList, RanksDriftPoints)             \
    F(TextList, RanksNames)                  \
    F(Vector2List, RanksRewards)

// Ranked by drift points: RanksDriftPoints, RanksNames and RanksRewards describe the ranks side by
// side. Their types do not tie the lengths together, so an index valid in one list still has to be
// checked against the others.
class SinglePlayerData final : public GameDataRecordOf<SinglePlayerData> {
public:
    static constexpr std::string_view kSchema = "SinglePlayer";
    ZEPHRIN_RECORD_FIELDS(ZEPHRIN_SINGLE_PLAYER_FIELDS)
};

// Reward is a single (silver, gold) pair here, where the ranked races hold a list of pairs.
// OpponentsPool and SpecialCars have the same record type, so only the field name tells them
// apart.
#define ZEPHRIN_OPPONENT_RACE_FIELDS(F)      \
    F(bool, TuningSpecific)                  \
    F(int32_t, EnvironmentConfigIndex)       \
    F(int32_t, GenerationLevelIndex)         \
    F(int32_t, SpriteIndex)                  \
    F(int32_t, Seed)                         \
    F(int32_t, Sort)                         \
    F(int32_t, GoalDistance)                 \
    F(int32_t, TrafficSpeed)                 \
    F(int32_t, SpriteBackIndex)              \
    F(int32_t, TrafficRandomMin)             \
    F(int32_t, TrafficRandomMax)             \
    F(float, Torquemult)                     \
    F(std::string, Name)                     \
    F(engine::Vector2, Reward)               \
    F(RecordRef<FreeRideGMData>, FreeRideGM) \
    F(RecordRef<CopsData>, Cops)             \
    F(RecordRef<OpponentsPoolData>, OpponentsPool) \
    F(RecordRef<OpponentsPoolData>, SpecialCars)

// Cops and OpponentsPool appear both here and in the FreeRideGM record this race refers to, so
// code reading them must be clear about which of the two records it means.
class OpponentRaceData final : public GameDataRecordOf<OpponentRaceData> {
public:
    static constexpr std::string_view kSchema = "OpponentRace";
    ZEPHRIN_RECORD_FIELDS(ZEPHRIN_OPPONENT_RACE_FIELDS)
};

// GoalDistance, GoalDriftPoints and TimeLimit are independent numbers in metres, points and
// seconds. There are no traffic or police fields in this list; those exist only in the road level
// behind FreeRideGM.
#define ZEPHRIN_TANDEM_FIELDS(F)             \
    F(int32_t, EnvironmentConfigIndex)       \
    F(int32_t, GenerationLevelIndex)         \
    F(int32_t, SpriteIndex)                  \
    F(int32_t, Seed)                         \
    F(int32_t, Sort)                         \
    F(int32_t, GoalDistance)                 \
    F(int32_t, GhostIndex)                   \
    F(int32_t, GoalDriftPoints)              \
    F(int32_t, TimeLimit)                    \
    F(int32_t, SpriteBackIndex)              \
    F(std::string, Name)                     \
    F(engine::Vector2, Reward)               \
    F(RecordRef<FreeRideGMData>, FreeRideGM) \
    F(RecordRef<OpponentsPoolData>, SpecialCars)

class TandemData final : public GameDataRecordOf<TandemData> {
public:
    static constexpr std::string_view kSchema = "Tandem";
    ZEPHRIN_RECORD_FIELDS(ZEPHRIN_TANDEM_FIELDS)
};

// Unlike the other race lists, this one has no FreeRideGM reference. It brings its own
// SkylightSpereY and lane offsets, and nothing in the record names a road level for a -1 to fall
// back on.
#define ZEPHRIN_TIME_RACE_FIELDS(F)          \
    F(int32_t, EnvironmentConfigIndex)       \
    F(int32_t, GenerationLevelIndex)         \
    F(int32_t, SpriteIndex)                  \
    F(int32_t, Seed)                         \
    F(int32_t, Sort)                         \
    F(int32_t, GoalDistance)                 \
    F(float, SkylightSpereY)                 \
    F(std::string, Name)                     \
    F(RecordRef<CopsData>, Cops)             \
    F(FloatList, RanksTime)                  \
    F(FloatList, PassingLanesOffsets)        \
    F(FloatList, OncomingLanesOffsets)       \
    F(TextList, RanksNames)                  \
    F(Vector2List, RanksRewards)

// Ranked by time, with RanksTime in seconds as floats, while the drift and endurance ranks use
// integer limits. A shorter time is the better result, so the comparison runs the opposite way to
// those two.
class TimeRaceData final : public GameDataRecordOf<TimeRaceData> {
public:
    static constexpr std::string_view kSchema = "TimeRace";
    ZEPHRIN_RECORD_FIELDS(ZEPHRIN_TIME_RACE_FIELDS)
};

/// The endurance race: drive as far as possible among opponents without crashing.
/// `RanksDistances` in metres per rank; a crash is a hit above `CrashRelativeVelocity` (km/h)
/// outside the first `CrashGraceDuration` seconds; the opponent ranges are (min, max) pairs.
#define ZEPHRIN_ENDURANCE_FIELDS(F)                \
    F(int32_t, EnvironmentConfigIndex)             \
    F(int32_t, GenerationLevelIndex)               \
    F(int32_t, Seed)                               \
    F(int32_t, GoalDistance)                       \
    F(int32_t, TrafficRandomMin)                   \
    F(int32_t, TrafficRandomMax)                   \
    F(int32_t, TrafficSpeed)                       \
    F(RecordRef<CopsData>, Cops)                   \
    F(RecordRef<FreeRideGMData>, FreeRideGM)       \
    F(RecordRef<OpponentsPoolData>, OpponentsPool) \
    F(int32_t, SpriteIndex)                        \
    F(int32_t, SpriteBackIndex)                    \
    F(RecordRef<OpponentsPoolData>, SpecialCars)   \
    F(TextList, RanksNames)                        \
    F(Vector2List, RanksRewards)                   \
    F(IntList, RanksDistances)                     \
    F(float, CrashRelativeVelocity)                \
    F(float, CrashGraceDuration)                   \
    F(engine::Vector2, OpponentsCountRange)        \
    F(engine::Vector2, OpponentsSpeedRange)        \
    F(engine::Vector2, OpponentsRespawnDelayRange) \
    F(float, OpponentsPlayerSpeedMultiplier)       \
    F(int32_t, OpponentsPreloadCount)              \
    F(int32_t, Sort)                               \
    F(std::string, Name)

// Ranks follow the distance driven. With a CrashGraceDuration of 3 and a CrashRelativeVelocity of
// 40, a hit at 60 km/h in second 2 is no crash, while the same hit in second 5 is one.
class EnduranceData final : public GameDataRecordOf<EnduranceData> {
public:
    static constexpr std::string_view kSchema = "Endurance";
    ZEPHRIN_RECORD_FIELDS(ZEPHRIN_ENDURANCE_FIELDS)
};

}  // namespace zephrin
