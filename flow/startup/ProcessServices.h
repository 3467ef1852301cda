#pragma once

#include "engine/scene/Component.h"

#include <memory>

namespace zephrin {

class GameContext;
class IOpponentProximity;
class MenuDataSource;

/// Keeps what the boot creates that no scene object owns: the run-time context, the menu data
/// source and the opponent proximity view. It rides on the persistent "Operational" object, so
/// they live as long as the process.
class ProcessServices final : public engine::Component {
public:
    ProcessServices();
    ~ProcessServices() override;

    std::shared_ptr<GameContext> context;
    std::shared_ptr<MenuDataSource> menuDataSource;
    std::unique_ptr<IOpponentProximity> opponentProximity;
};

}  // namespace zephrin
