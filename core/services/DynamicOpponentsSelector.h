#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace zephrin {

/// A band of player ratings and the window of opponent ratings it asks for.
struct DynamicOpponentsRange {
    float minPlayerCoef = 0.0f;
    float maxPlayerCoef = 0.0f;
    float minus = 0.0f;
    float plus = 0.0f;
};

/// Which range list of the config a level uses.
enum class RangeType : int32_t { Normal = 0, Winter = 1 };

/// Picks opponents whose rating lies in a window around the player's, lifting a new player's
/// rating over the first races. Candidate is any record with a float `sortCoef` (the car's rating).
class DynamicOpponentsSelector {
public:
    /// playerCoef + plus / races x (races - played) of the first range holding playerCoef;
    /// playerCoef unchanged (logged) without ranges, with races <= 0 or played >= races, or
    /// when no range holds it.
    static float CalculateDifficultyCompensatorCoef(float playerCoef, int32_t played, int32_t races,
                                                    const std::vector<DynamicOpponentsRange>* ranges);

    /// The first range with min <= coef < max; nothing when none holds it.
    static const DynamicOpponentsRange* FindRange(const std::vector<DynamicOpponentsRange>& ranges, float coef);

    /// The candidates whose sortCoef lies in [coef - minus, coef + plus) of the first range
    /// holding coef, in candidate order; nothing (logged) without ranges or candidates, for a
    /// negative coef, or when no range holds it.
    template <typename Candidate>
    static std::optional<std::vector<Candidate>> FindOpponents(const std::vector<DynamicOpponentsRange>* ranges,
                                                               const std::vector<Candidate>* candidates, float coef) {
        const DynamicOpponentsRange* range = CheckFindArguments(ranges, candidates != nullptr, coef);
        if (range == nullptr) {
            return std::nullopt;
        }
        std::vector<Candidate> out;
        for (const Candidate& candidate : *candidates) {
            if (candidate.sortCoef >= coef - range->minus && candidate.sortCoef < coef + range->plus) {
                out.push_back(candidate);
            }
        }
        return out;
    }

private:
    /// The range to search with, or nullptr after logging why there is none.
    static const DynamicOpponentsRange* CheckFindArguments(const std::vector<DynamicOpponentsRange>* ranges,
                                                           bool haveCandidates, float coef);
};

}  // namespace zephrin
