#pragma once

#include <optional>

namespace zephrin {

/// How far ahead the endless road is planned, in road segments.
class GenerationDistanceSettings {
public:
    int maxSegments = 14;
    int generateAhead = 7;
    int activeAhead = 7;
    int emergencyTriggerAhead = 2;
    int emergencyRecoveryAhead = 4;

    template <typename V>
    void VisitFields(V& v) {
        v("maxSegments", maxSegments);
        v("generateAhead", generateAhead);
        v("activeAhead", activeAhead);
        v("emergencyTriggerAhead", emergencyTriggerAhead);
        v("emergencyRecoveryAhead", emergencyRecoveryAhead);
    }
};

/// The road distances of each draw-distance quality; an asset may leave a level out (null).
class GenerationSettings {
public:
    std::optional<GenerationDistanceSettings> low = GenerationDistanceSettings{};
    std::optional<GenerationDistanceSettings> medium = GenerationDistanceSettings{};
    std::optional<GenerationDistanceSettings> high = GenerationDistanceSettings{};

    /// The distances of quality `level` (0 low, 1 medium, 2 high; below 0 as 0, above 2 as 2),
    /// falling back to the nearest present level; the code defaults when none is present.
    GenerationDistanceSettings GetForQuality(int level) const;

    template <typename V>
    void VisitFields(V& v) {
        v("low", low);
        v("medium", medium);
        v("high", high);
    }
};

}  // namespace zephrin
