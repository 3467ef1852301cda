#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zephrin {

/// The kinds of race; the numbers are stored and travel on the hub, so they never change.
enum class RaceType : int32_t {
    FreeRide = 0,
    SinglePlayer = 1,
    OpponentRace = 2,
    Tandem = 3,
    TimeRace = 4,
    FreeRideGM = 5,
    FreeRideNew = 6,
    FreeRideGMTest = 7,
    Tutorial = 8,
    Endurance = 9,
};

namespace detail {
inline constexpr std::array<std::string_view, 10> kRaceTypeNames = {
    "FreeRide",   "SinglePlayer", "OpponentRace",   "Tandem",   "TimeRace",
    "FreeRideGM", "FreeRideNew",  "FreeRideGMTest", "Tutorial", "Endurance",
};
}  // namespace detail

/// True when the value is one of the listed race types.
constexpr bool IsDefined(RaceType type) {
    auto index = static_cast<int32_t>(type);
    return index >= 0 && index < static_cast<int32_t>(detail::kRaceTypeNames.size());
}

/// The member name ("FreeRideGM"); empty for a number that names no race type.
constexpr std::string_view RaceTypeName(RaceType type) {
    return IsDefined(type) ? detail::kRaceTypeNames[static_cast<std::size_t>(type)] : std::string_view{};
}

/// The race type of an exact, case-sensitive member name.
constexpr std::optional<RaceType> ParseRaceType(std::string_view name) {
    for (std::size_t i = 0; i < detail::kRaceTypeNames.size(); ++i) {
        if (detail::kRaceTypeNames[i] == name) {
            return static_cast<RaceType>(i);
        }
    }
    return std::nullopt;
}

}  // namespace zephrin
