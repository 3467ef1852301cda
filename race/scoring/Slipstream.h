#pragma once

#include "data/settings_records/DesignerSettings.h"
#include "engine/scene/Component.h"

namespace engine {
class Rigidbody;
}

namespace zephrin {

class GameContext;

/// Stand-in for a car's slipstream (the draught behind a leading car). Not built yet: no pull, no bonus.
class Slipstream : public engine::Component {
public:
    /// Keeps the values; logs once per process that the slipstream is not built yet.
    void Setup(GameContext& context, const SlipstreamSettings& settings, engine::Rigidbody& body,
               bool givesBonus);
    bool GivesBonus() const { return givesBonus_; }

    static void ResetForTests();

private:
    GameContext* context_ = nullptr;
    SlipstreamSettings settings_;
    engine::Rigidbody* body_ = nullptr;
    bool givesBonus_ = false;
};

}  // namespace zephrin
