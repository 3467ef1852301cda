#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zephrin {

/// How a race ended; stored in the result records and travels on the hub.
enum class RaceResult : int32_t {
    Ok = 0,
    NoTimeLeft = 1,
    OpponentFinishedFirst = 2,
    NotEnoughDriftPoints = 3,
    Crashed = 4,
};

namespace detail {
inline constexpr std::array<std::string_view, 5> kRaceResultNames = {
    "Ok", "NoTimeLeft", "OpponentFinishedFirst", "NotEnoughDriftPoints", "Crashed",
};
}  // namespace detail

/// True when the value is one of the listed outcomes.
constexpr bool IsDefined(RaceResult result) {
    auto index = static_cast<int32_t>(result);
    return index >= 0 && index < static_cast<int32_t>(detail::kRaceResultNames.size());
}

/// The member name ("Crashed"); empty for a number that names no outcome.
constexpr std::string_view RaceResultName(RaceResult result) {
    return IsDefined(result) ? detail::kRaceResultNames[static_cast<std::size_t>(result)]
                             : std::string_view{};
}

/// The outcome of an exact, case-sensitive member name.
constexpr std::optional<RaceResult> ParseRaceResult(std::string_view name) {
    for (std::size_t i = 0; i < detail::kRaceResultNames.size(); ++i) {
        if (detail::kRaceResultNames[i] == name) {
            return static_cast<RaceResult>(i);
        }
    }
    return std::nullopt;
}

}  // namespace zephrin
