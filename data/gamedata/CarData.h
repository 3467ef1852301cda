#pragma once

#include "data/gamedata/CustomizationRecords.h"
#include "data/gamedata/GameDataRecordOf.h"
#include "data/gamedata/PartRecords.h"
#include "data/gamedata/TireData.h"

namespace zephrin {

/// A car of the catalogue: its shop price, its template object (`TemplateName`), the parts it can
/// be fitted with and which of them it comes with (the `...DefaultIndex` fields index the swap lists).
#define ZEPHRIN_CAR_FIELDS(F)                                  \
    F(bool, NotForCarShop)                                     \
    F(int32_t, Sort)                                           \
    F(int32_t, PriceSilver)                                    \
    F(int32_t, PriceGold)                                      \
    F(int32_t, EngineDefaultIndex)                             \
    F(int32_t, TransmissionDefaultIndex)                       \
    F(int32_t, BodyDefaultIndex)                               \
    F(int32_t, SuspensionDefaultIndex)                         \
    F(int32_t, WheelDefaultIndex)                              \
    F(int32_t, SpriteIndex)                                    \
    F(std::string, Name)                                       \
    F(std::string, TemplateName)                               \
    F(RecordRef<CustomizationSetData>, Customization)          \
    F(RecordRef<TireData>, DefaultTire)                        \
    F(RecordRef<CustomizationDefaultData>, CustomizationDefault) \
    F(RecordList<EngineData>, EngineSwaps)                     \
    F(RecordList<TransmissionData>, TransmissionSwaps)         \
    F(RecordList<BodyData>, BodySwaps)                         \
    F(RecordList<SuspensionData>, SuspensionSwaps)             \
    F(RecordList<WheelData>, WheelSwaps)

class CarData final : public GameDataRecordOf<CarData> {
public:
    static constexpr std::string_view kSchema = "Car";
    ZEPHRIN_RECORD_FIELDS(ZEPHRIN_CAR_FIELDS)
};

}  // namespace zephrin
