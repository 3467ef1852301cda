#pragma once

#include "engine/audio/AudioClip.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zephrin {

class CarController;

/// The car's sound clips as packaged content ("Sounds/CarSounds"): the clips every car shares and
/// each car's own engine loops. The headless backend keeps clips as names and lengths.
struct CarSoundSet {
    engine::AudioClipPtr engineOn;
    engine::AudioClipPtr engineOff;
    engine::AudioClipPtr engineStart;
    engine::AudioClipPtr transmissionWhine;
    engine::AudioClipPtr wind;
    engine::AudioClipPtr brake;
    engine::AudioClipPtr skidAsphalt;
    engine::AudioClipPtr skidGrass;
    engine::AudioClipPtr skidSand;
    engine::AudioClipPtr skidSnow;
    engine::AudioClipPtr wheelHit;
    engine::AudioClipPtr revLimiterClick;
    engine::AudioClipPtr turbine;
    engine::AudioClipPtr turbineBlowOff;
    engine::AudioClipPtr turbineAntilag;
    std::vector<engine::AudioClipPtr> gearShift;
    std::vector<engine::AudioClipPtr> backfire;
    std::vector<engine::AudioClipPtr> crash;

    /// The set of car `key` from the packaged resource; nothing (logged) when it is missing or
    /// malformed. A car without engine loops of its own gets the shared clips alone.
    static std::optional<CarSoundSet> Load(std::string_view key);
    static std::optional<CarSoundSet> Parse(std::string_view key, std::string_view json);

    /// Gives a car (or a car template, before its sources are made) every clip of the set.
    void ApplyTo(CarController& car) const;
};

}  // namespace zephrin
