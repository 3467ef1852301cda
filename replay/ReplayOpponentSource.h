#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zephrin {

class CarController;
class CarData;

/// Marks an opponent car for the race recording and keeps what rebuilds it in a replay: its car
/// record, tuning text and customization. Every change of those, and every enabling, raises
/// `Revision`, so the recorder starts a new track for a car that now looks different.
class ReplayOpponentSource : public engine::Component {
public:
    ReplayOpponentSource() = default;
    ReplayOpponentSource(const ReplayOpponentSource& original) = default;

    /// The sources enabled now, in the order they were enabled.
    static const std::vector<engine::Ref<ReplayOpponentSource>>& Enabled();

    void Configure(CarController& car, std::shared_ptr<const zephrin::CarData> carData, std::string tuning,
                   bool playerStyleTuning, std::optional<std::vector<int32_t>> customizationItems);
    /// New item ids after a repaint.
    void SetCustomization(std::vector<int32_t> customizationItems);

    CarController* Car() const { return car_.Get(); }
    const std::shared_ptr<const zephrin::CarData>& CarData() const { return carData_; }
    const std::string& Tuning() const { return tuning_; }
    bool PlayerStyleTuning() const { return playerStyleTuning_; }
    const std::optional<std::vector<int32_t>>& CustomizationItems() const { return customizationItems_; }
    int32_t Revision() const { return revision_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Ref<CarController> car_;
    std::shared_ptr<const zephrin::CarData> carData_;
    std::string tuning_;
    bool playerStyleTuning_ = false;
    std::optional<std::vector<int32_t>> customizationItems_;
    int32_t revision_ = 0;
};

}  // namespace zephrin
