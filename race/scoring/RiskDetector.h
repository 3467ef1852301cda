#pragma once

#include "engine/scene/Component.h"

#include <cstdint>

namespace zephrin {

class GameContext;

/// Stand-in for the near-miss risk scorer on the car's risk trigger. Not built yet: no risk is scored.
class RiskDetector : public engine::Component {
public:
    /// Keeps the values; logs once per process that risk scoring is not built yet.
    void Setup(int32_t riskValue, GameContext& context);
    int32_t RiskValue() const { return riskValue_; }

    static void ResetForTests();

private:
    int32_t riskValue_ = 0;
    GameContext* context_ = nullptr;
};

}  // namespace zephrin
