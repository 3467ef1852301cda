#pragma once

#include "data/gamedata/GameDataRecordOf.h"

namespace zephrin {

/// A tire kind. The `...Index` fields index the friction-curve lists of the car template database;
/// `Durability` is the wear a new tire can take and the `Wearout...` fields the wear per second of
/// each race kind (driving straight, and drifting).
#define ZEPHRIN_TIRE_FIELDS(F)             \
    F(bool, NotForTireShop)                \
    F(int32_t, SpriteIndex)                \
    F(int32_t, Sort)                       \
    F(int32_t, Durability)                 \
    F(int32_t, PriceSilver)                \
    F(int32_t, PriceGold)                  \
    F(int32_t, ExtremumSlipForwardIndex)   \
    F(int32_t, AsymptoteSlipForwardIndex)  \
    F(int32_t, ExtremumSlipSidewaysIndex)  \
    F(int32_t, AsymptoteValueForwardIndex) \
    F(int32_t, StifnessForwardIndex)       \
    F(int32_t, AsymptoteValueSidewaysIndex) \
    F(int32_t, StifnessSidewaysIndex)      \
    F(int32_t, MassForwardIndex)           \
    F(int32_t, MassSidewaysIndex)          \
    F(int32_t, DefaultAmount)              \
    F(int32_t, ExtremumValueForward)       \
    F(int32_t, ExtremumValueSideways)      \
    F(int32_t, AsymptoteSlipSideways)      \
    F(float, WearoutTime)                  \
    F(float, WearoutFreeride)              \
    F(float, WearoutOpponent)              \
    F(float, WearoutTandem)                \
    F(float, WearoutSingle)                \
    F(float, WearoutTimeDrift)             \
    F(float, WearoutFreerideDrift)         \
    F(float, WearoutOpponentDrift)         \
    F(float, WearoutTandemDrift)           \
    F(float, WearoutSingleDrift)           \
    F(float, WearoutFreerideGM)            \
    F(float, WearoutFreerideGMDrift)       \
    F(float, WearoutFreerideNew)           \
    F(float, WearoutFreerideNewDrift)      \
    F(std::string, Name)

class TireData final : public GameDataRecordOf<TireData> {
public:
    static constexpr std::string_view kSchema = "Tire";
    ZEPHRIN_RECORD_FIELDS(ZEPHRIN_TIRE_FIELDS)
};

}  // namespace zephrin
