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

/// The designer record of dynamic opponents: the range lists by range type, the candidate cars and the
/// compensation of a new player's first races.
template <typename Candidate>
struct DynamicOpponentsConfig {
    std::vector<DynamicOpponentsRange> normal;
    std::vector<DynamicOpponentsRange> winter;
    std::vector<Candidate> allOpponents;
    int32_t difficultyCompensatorRaces = 8;
    std::vector<DynamicOpponentsRange> difficultyCompensatorRanges;
};

/// What the selector reads of a level: a fixed opponent list, or the range type to choose by rating.
template <typename Candidate>
struct DynamicOpponentsLevel {
    bool useStaticRange = false;
    std::vector<Candidate> Opponents;
    RangeType dynamicRangeType = RangeType::Normal;
};

/// Picks opponents whose rating lies in a window around the player's, lifting a new player's
/// rating over the first races. Candidate is any record with a float `sortCoef` (the car's rating), or a
/// pointer or handle to one (a car template).
class DynamicOpponentsSelector {
public:
    /// The level's fixed opponents when it has a static range; otherwise the candidates of the config
    /// around the player's rating (lifted over the first races) in the level's range list. No level
    /// (logged): the normal ranges; no config (logged): nothing.
    template <typename Level, typename Candidate>
    static std::optional<std::vector<Candidate>> SelectOpponent(
        const Level* level, const DynamicOpponentsConfig<Candidate>* config, float playerCoef,
        int32_t racesPlayed) {
        RangeType type = RangeType::Normal;
        if (level == nullptr) {
            LogNoLevel();
        } else if (level->useStaticRange) {
            return level->Opponents;
        } else {
            type = CheckedRangeType(static_cast<int32_t>(level->dynamicRangeType));
        }
        if (config == nullptr) {
            LogNoConfig();
            return std::nullopt;
        }
        if (racesPlayed < config->difficultyCompensatorRaces) {
            playerCoef = CalculateDifficultyCompensatorCoef(playerCoef, racesPlayed,
                                                            config->difficultyCompensatorRaces,
                                                            &config->difficultyCompensatorRanges);
        }
        const std::vector<DynamicOpponentsRange>& ranges =
            type == RangeType::Winter ? config->winter : config->normal;
        return FindOpponents(&ranges, &config->allOpponents, playerCoef);
    }

    /// playerCoef + plus / races x (races - played) of the first range holding playerCoef;
    /// playerCoef unchanged (logged) without ranges, with races <= 0 or played >= races, or
    /// when no range holds it.
    static float CalculateDifficultyCompensatorCoef(float playerCoef, int32_t played, int32_t races,
                                                    const std::vector<DynamicOpponentsRange>* ranges);

    /// The first range with min <= coef < max; nothing when none holds it.
    static const DynamicOpponentsRange* FindRange(const std::vector<DynamicOpponentsRange>& ranges,
                                                  float coef);

    /// The candidates whose sortCoef lies in [coef - minus, coef + plus) of the first range
    /// holding coef, in candidate order; nothing (logged) without ranges or candidates, for a
    /// negative coef, or when no range holds it.
    template <typename Candidate>
    static std::optional<std::vector<Candidate>> FindOpponents(
        const std::vector<DynamicOpponentsRange>* ranges, const std::vector<Candidate>* candidates,
        float coef) {
        const DynamicOpponentsRange* range = CheckFindArguments(ranges, candidates != nullptr, coef);
        if (range == nullptr) {
            return std::nullopt;
        }
        std::vector<Candidate> out;
        for (const Candidate& candidate : *candidates) {
            const std::optional<float> rating = SortCoefOf(candidate);
            if (rating && *rating >= coef - range->minus && *rating < coef + range->plus) {
                out.push_back(candidate);
            }
        }
        return out;
    }

private:
    /// A record's rating, or a pointed-to record's (none for a null pointer).
    template <typename Candidate>
    static std::optional<float> SortCoefOf(const Candidate& candidate) {
        if constexpr (requires { candidate.sortCoef; }) {
            return candidate.sortCoef;
        } else {
            if (!candidate) {
                return std::nullopt;
            }
            return candidate->sortCoef;
        }
    }
    static void LogNoLevel();
    static void LogNoConfig();
    /// 0 or 1; any other value is logged and read as Normal.
    static RangeType CheckedRangeType(int32_t value);
    /// The range to search with, or nullptr after logging why there is none.
    static const DynamicOpponentsRange* CheckFindArguments(const std::vector<DynamicOpponentsRange>* ranges,
                                                           bool haveCandidates, float coef);
};

}  // namespace zephrin
