#pragma once

#include "engine/math/Vector3.h"
#include "replay/ChunkedSampleBuffer.h"
#include "replay/ReplayRotation.h"

#include <optional>
#include <string>

namespace zephrin {

/// One traffic vehicle's life in a recording, relative to the player's car.
struct TrafficReplayTrack {
    /// The vehicle template, used to get a vehicle for playback.
    std::string templateName;
    std::optional<ChunkedSampleArray<float>> times;
    /// Vehicle position minus the player car's position at the same step.
    std::optional<ChunkedSampleArray<engine::Vector3>> relativePositions;
    std::optional<ChunkedSampleArray<ReplayRotation>> rotations;
    /// Only when the vehicle had a trailer when its track began; one entry per sample.
    std::optional<ChunkedSampleArray<engine::Vector3>> trailerRelativePositions;
    std::optional<ChunkedSampleArray<ReplayRotation>> trailerRotations;

    /// Name, times, positions and rotations present with one equal count above 0.
    bool IsValid() const {
        return !templateName.empty() && times && relativePositions && rotations && times->Count() > 0 &&
               relativePositions->Count() == times->Count() && rotations->Count() == times->Count();
    }
    bool HasTrailer() const {
        return times && trailerRelativePositions && trailerRotations &&
               trailerRelativePositions->Count() == times->Count() && trailerRotations->Count() == times->Count();
    }
};

}  // namespace zephrin
