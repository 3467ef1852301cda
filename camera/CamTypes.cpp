/*
 * Converts a camera type to text by table lookup, with a range check first.
 */
#include "camera/CamTypes.h"

#include <array>
#include <string_view>

namespace zephrin {

std::string ToString(CamTypes type) {
    // The enum number is the index, so names must keep the enum's order: 5 gives "RigRace".
    static constexpr std::array<std::string_view, 12> kNames{
        "Fixed",           "Orbit",      "Cockpit",  "Wheel",    "Handheld", "RigRace",
        "RigFollowTarget", "PhotoOrbit", "RigIntro", "RigRace2", "RigCrash", "RigRear"};
    const auto value = static_cast<int32_t>(type);
    return IsCamType(value) ? std::string(kNames[static_cast<std::size_t>(value)]) : std::to_string(value);
}

}  // namespace zephrin
