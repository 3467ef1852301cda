#pragma once

#include "data/gamedata/GameDataRecordOf.h"

namespace zephrin {

/// One tunable value of a part: `Value` is the untuned value, `Min`..`Max` its bounds, `Step` the
/// change per tuning step, `StepMin` the lowest step, `StepDirection` the sign of a step (-1, 0, 1)
/// and `StepPrice` the (silver, gold) price of each buyable step.
#define ZEPHRIN_TUNING_PARAMETER_FIELDS(F) \
    F(int32_t, StepDirection)              \
    F(float, Value)                        \
    F(float, Min)                          \
    F(float, Max)                          \
    F(float, Step)                         \
    F(float, StepMin)                      \
    F(Vector2List, StepPrice)

class TuningParameterData final : public GameDataRecordOf<TuningParameterData> {
public:
    static constexpr std::string_view kSchema = "TuningParameter";
    ZEPHRIN_RECORD_FIELDS(ZEPHRIN_TUNING_PARAMETER_FIELDS)
};

}  // namespace zephrin
