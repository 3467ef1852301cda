#pragma once

#include <cstdint>
#include <string>

namespace zephrin {

/// The camera types of the director, stored as their number (the "RaceCamera" preference, the
/// designer settings' replay camera).
enum class CamTypes : int32_t {
    Fixed = 0,
    Orbit = 1,
    Cockpit = 2,
    Wheel = 3,
    Handheld = 4,
    RigRace = 5,
    RigFollowTarget = 6,
    PhotoOrbit = 7,
    RigIntro = 8,
    RigRace2 = 9,
    RigCrash = 10,
    RigRear = 11,
};

/// The types the player may choose, cycle, store and see named on the HUD: bits of 0x27F.
constexpr bool IsRaceType(CamTypes type) {
    const auto value = static_cast<int32_t>(type);
    return value >= 0 && value <= 9 && ((0x27F >> value) & 1) != 0;
}

/// A number that names a member of CamTypes.
constexpr bool IsCamType(int32_t value) {
    return value >= 0 && value <= 11;
}

/// The member name ("RigRace"), or the number as text outside the enumeration.
std::string ToString(CamTypes type);

}  // namespace zephrin
