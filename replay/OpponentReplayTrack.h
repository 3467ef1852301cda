#pragma once

#include "car/CarCrashDamage.h"
#include "car/CarSurfaceDamage.h"
#include "engine/math/Vector3.h"
#include "replay/ChunkedSampleBuffer.h"
#include "replay/ReplayRotation.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zephrin {

class CarData;

/// One recorded step of an opponent car.
struct OpponentReplaySample {
    /// Car position minus the player car's position.
    engine::Vector3 relativePosition;
    ReplayRotation rotation;
    engine::Vector3 velocity;
    engine::Vector3 angularVelocity;
    float steer = 0.0f;
    float rpm = 0.0f;
    float gas = 0.0f;
    float brake = 0.0f;
    int32_t gear = 0;
    bool headlights = false;
};

/// One opponent car's life in a recording.
struct OpponentReplayTrack {
    std::shared_ptr<const CarData> carData;
    /// The opponent's tuning text.
    std::string tuning;
    /// The tuning text is of the player's kind.
    bool playerStyleTuning = false;
    std::optional<std::vector<int32_t>> customizationItems;
    std::vector<CarCrashDamage::ReplayEvent> crashEvents;
    std::vector<CarSurfaceDamage::ReplayEvent> surfaceEvents;
    std::optional<ChunkedSampleArray<float>> times;
    std::optional<ChunkedSampleArray<OpponentReplaySample>> samples;

    /// Same car record, tuning text, flag and item ids (both absent is equal, one absent is not):
    /// a car made for one can show the other.
    bool SameAppearance(const OpponentReplayTrack& other) const {
        return carData == other.carData && tuning == other.tuning && playerStyleTuning == other.playerStyleTuning &&
               customizationItems == other.customizationItems;
    }
};

}  // namespace zephrin
