#pragma once

#include "engine/scene/Component.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zephrin {

class CarController;
class CarData;

/// Stand-in for the mark that puts an opponent car into the race replay. Keeps nothing yet: the
/// replay recorder that would read it is not built.
class ReplayOpponentSource : public engine::Component {
public:
    ReplayOpponentSource() = default;
    ReplayOpponentSource(const ReplayOpponentSource& original) = default;

    /// Start-up line saying that opponents are not recorded yet.
    static void LogStandIn();

    /// What the recorder would need to rebuild the car; ignored by the stand-in.
    void Configure(CarController& car, const CarData* carData, const std::string& tuningText,
                   bool tuningSpecific, const std::optional<std::vector<int32_t>>& itemIds);
    /// Replaces the stored item ids (after a repaint); ignored by the stand-in.
    void SetCustomization(const std::vector<int32_t>& itemIds);
};

}  // namespace zephrin
