/*
 * Picks the road distances for a quality level by walking an order of the three optional levels to
 * the first present one; with medium absent, level 1 tries high before low.
 */
#include "data/settings_records/GenerationSettings.h"

namespace zephrin {

GenerationDistanceSettings GenerationSettings::GetForQuality(int level) const {
    const std::optional<GenerationDistanceSettings>* order[3];
    if (level <= 0) {
        order[0] = &low, order[1] = &medium, order[2] = &high;
    } else if (level == 1) {
        order[0] = &medium, order[1] = &high, order[2] = &low;
    } else {
        order[0] = &high, order[1] = &medium, order[2] = &low;
    }
    for (const auto* candidate : order) {
        if (candidate->has_value()) return **candidate;
    }
    return GenerationDistanceSettings{};
}

}  // namespace zephrin
