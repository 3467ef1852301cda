/*
 * Converts control and gear types to the names used in the stored preferences and back. The tables
 * are indexed by enum number, so their order must follow the enums; the parse functions cast the
 * found index straight to the enum. Names are matched without regard to case, and an unknown name
 * gives nothing.
 */
#include "data/settings/SettingsKeys.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace zephrin {

namespace {

constexpr std::array<std::string_view, 4> kControlNames = {"Tilt", "Analog", "SteeringWheel", "Gamepad"};
// Differs from the names above for SteeringWheel, whose steering entries end in "Wheel". Changing
// a suffix would orphan the stored values.
constexpr std::array<std::string_view, 4> kSteeringSuffixes = {"Tilt", "Analog", "Wheel", "Gamepad"};
constexpr std::array<std::string_view, 2> kGearNames = {"Automatic", "Manual"};

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values other than EOF, hence the casts to
               // unsigned char.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

template <std::size_t N>
std::optional<int32_t> FindName(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i) {
        if (EqualsIgnoringCase(names[i], name)) {
            return static_cast<int32_t>(i);
        }
    }
    return std::nullopt;
}

}  // namespace

bool IsControls(int32_t value) { return value >= 0 && value < static_cast<int32_t>(kControlNames.size()); }

std::string_view ToString(Controls controls) {
    auto index = static_cast<int32_t>(controls);
    // A number outside the table gives an empty text instead of reading past its end.
    return IsControls(index) ? kControlNames[static_cast<std::size_t>(index)] : std::string_view{};
}

std::string_view ToString(GearType gear) { return gear == GearType::Manual ? kGearNames[1] : kGearNames[0]; }

std::optional<Controls> ParseControls(std::string_view name) {
    auto index = FindName(kControlNames, name);
    return index ? std::optional<Controls>(static_cast<Controls>(*index)) : std::nullopt;
}

std::optional<GearType> ParseGearType(std::string_view name) {
    auto index = FindName(kGearNames, name);
    return index ? std::optional<GearType>(static_cast<GearType>(*index)) : std::nullopt;
}

std::string_view SteeringSuffix(Controls controls) {
    auto index = static_cast<int32_t>(controls);
    return IsControls(index) ? kSteeringSuffixes[static_cast<std::size_t>(index)] : std::string_view{};
}

}  // namespace zephrin
