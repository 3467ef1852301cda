#pragma once

namespace zephrin {

/// Mileage of a race, zeroed and summed by the mileage tracker.
struct RaceStatistics {
    /// Metres driven.
    double Mileage = 0.0;
    /// Metres driven while drifting.
    double MileageDrift = 0.0;
};

}  // namespace zephrin
