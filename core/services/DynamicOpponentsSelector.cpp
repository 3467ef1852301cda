/*
 * Supplies the non-template half of opponent selection: range lookup, the early-race rating lift,
 * argument checks and error logging. SelectOpponent in the header reads the range type through
 * CheckedRangeType, lifts the rating if few races were played, and passes it to FindOpponents,
 * which gets its window from CheckFindArguments. Bad input is logged and answered with a fallback
 * or null rather than an exception.
 */
#include "core/services/DynamicOpponentsSelector.h"

#include "engine/log/Format.h"
#include "engine/log/Log.h"

namespace zephrin {

// The result points into the caller's vector and is valid only as long as that is unchanged. With
// overlapping ranges the earlier one wins, and a NaN rating matches none.
const DynamicOpponentsRange* DynamicOpponentsSelector::FindRange(
    const std::vector<DynamicOpponentsRange>& ranges, float coef) {
    for (const DynamicOpponentsRange& range : ranges) {
        if (range.minPlayerCoef <= coef && coef < range.maxPlayerCoef) {
            return &range;
        }
    }
    return nullptr;
}

float DynamicOpponentsSelector::CalculateDifficultyCompensatorCoef(
    float playerCoef, int32_t played, int32_t races, const std::vector<DynamicOpponentsRange>* ranges) {
    if (ranges == nullptr) {
        engine::Log::Error(
            "DynamicOpponentsSelector::CalculateDifficultyCompensatorCoef(): difficultyCompensatorRanges is "
            "null.");
        return playerCoef;
    }
    // Also keeps the division below away from zero races.
    if (races <= 0 || played >= races) {
        engine::Log::Error(
            "DynamicOpponentsSelector::CalculateDifficultyCompensatorCoef(): wrong conditions.");
        return playerCoef;
    }
    const DynamicOpponentsRange* range = FindRange(*ranges, playerCoef);
    if (range == nullptr) {
        engine::Log::Error(
            "DynamicOpponentsSelector::CalculateDifficultyCompensatorCoef(): coef not in range.");
        return playerCoef;
    }
    // The lift shrinks evenly with each race: with plus 40 and 8 races it is 40 at 0 played, 10 at
    // 6 played and 5 at 7 played.
    return playerCoef + range->plus / static_cast<float>(races) * static_cast<float>(races - played);
}

void DynamicOpponentsSelector::LogNoLevel() {
    engine::Log::Error("DynamicOpponentsSelector::SelectOpponent(): levelInfo is null.");
}

void DynamicOpponentsSelector::LogNoConfig() {
    engine::Log::Error("DynamicOpponentsSelector::SelectOpponent(): dynamicOpponentsConfig is null.");
}

// Takes the raw number so that a value outside the enum can be reported instead of silently
// choosing a list.
RangeType DynamicOpponentsSelector::CheckedRangeType(int32_t value) {
    if (value == static_cast<int32_t>(RangeType::Winter)) {
        return RangeType::Winter;
    }
    if (value != static_cast<int32_t>(RangeType::Normal)) {
        engine::Log::Error(
            engine::Format("DynamicOpponentsSelector::SelectOpponent(): unknown dynamicRangeType {0}, the "
                           "normal ranges are used.",
                           value));
    }
    return RangeType::Normal;
}

const DynamicOpponentsRange* DynamicOpponentsSelector::CheckFindArguments(
    const std::vector<DynamicOpponentsRange>* ranges, bool haveCandidates, float coef) {
    if (ranges == nullptr) {
        engine::Log::Error("DynamicOpponentsSelector::FindOpponents(): ranges is null.");
        return nullptr;
    }
    if (!haveCandidates) {
        engine::Log::Error("DynamicOpponentsSelector::FindOpponents(): allOpponents is null.");
        return nullptr;
    }
    if (coef < 0.0f) {
        engine::Log::Error("DynamicOpponentsSelector::FindOpponents(): coef < 0.");
        return nullptr;
    }
    // The rating arrives here already lifted, so the lift can move a player into a higher range
    // than their own rating would.
    const DynamicOpponentsRange* range = FindRange(*ranges, coef);
    if (range == nullptr) {
        engine::Log::Error("DynamicOpponentsSelector::FindOpponents(): coef not in range.");
    }
    return range;
}

}  // namespace zephrin
