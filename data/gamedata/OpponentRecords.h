#pragma once

#include "data/gamedata/GameDataRecordOf.h"

namespace zephrin {

/// A pool of opponent (or special) cars: parallel lists of car keys, Base64 tuning and paint
/// texts, spawn distances (metres) and (silver, gold) rewards; `MinMaxSpawn` the group size range.
#define ZEPHRIN_OPPONENTS_POOL_FIELDS(F) \
    F(bool, randomPaint)                 \
    F(engine::Vector2, MinMaxSpawn)      \
    F(FloatList, OpponentDistance)       \
    F(TextList, OpponentTuning)          \
    F(TextList, OpponentPaint)           \
    F(TextList, OpponentsCarId)          \
    F(Vector2List, OpponentReward)

class OpponentsPoolData final : public GameDataRecordOf<OpponentsPoolData> {
public:
    static constexpr std::string_view kSchema = "OpponentsPool";
    ZEPHRIN_RECORD_FIELDS(ZEPHRIN_OPPONENTS_POOL_FIELDS)
};

/// A police configuration: its cars, their torque factor and one spawn-time range (seconds) per car.
#define ZEPHRIN_COPS_FIELDS(F)              \
    F(bool, TuningSpecific)                 \
    F(float, Torquemult)                    \
    F(RecordRef<OpponentsPoolData>, Pool)   \
    F(Vector2List, SpawnDelay)

class CopsData final : public GameDataRecordOf<CopsData> {
public:
    static constexpr std::string_view kSchema = "Cops";
    ZEPHRIN_RECORD_FIELDS(ZEPHRIN_COPS_FIELDS)
};

}  // namespace zephrin
