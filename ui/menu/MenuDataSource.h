#pragma once

#include "engine/tasks/Task.h"
#include "ui/menu/IMenuDataSource.h"

#include <map>
#include <memory>
#include <string>

namespace zephrin {

class CarData;
class FreeRideData;
class FreeRideGMData;
class FreeRideNewData;
class GameContext;
class OpponentRaceData;
class SinglePlayerData;
class TandemData;
class TimeRaceData;

/// The catalogues the menu lists are made from, each keyed by item key.
struct MenuCatalogues {
    std::map<std::string, std::shared_ptr<CarData>> cars;
    std::map<std::string, std::shared_ptr<FreeRideData>> freeRide;
    std::map<std::string, std::shared_ptr<SinglePlayerData>> singlePlayer;
    std::map<std::string, std::shared_ptr<OpponentRaceData>> opponentRace;
    std::map<std::string, std::shared_ptr<TandemData>> tandem;
    std::map<std::string, std::shared_ptr<TimeRaceData>> timeRace;
    std::map<std::string, std::shared_ptr<FreeRideNewData>> freeRideNew;
    std::map<std::string, std::shared_ptr<FreeRideGMData>> freeRideGM;
};

/// Stand-in for the menu panels' data source: it keeps the catalogues; the lists the panels read
/// are not built yet.
class MenuDataSource final : public IMenuDataSource {
public:
    MenuDataSource() = default;

    /// Start-up routine: keeps the context and catalogues, logs that the menu data is not built yet,
    /// ends one frame later.
    engine::Task Initialize(GameContext& context, MenuCatalogues catalogues);

    /// No paid rewards yet: none.
    std::optional<HalfCurrencyGrant> CreateRewardedBonus(int32_t silver, int32_t gold) override;

    const MenuCatalogues& Catalogues() const { return catalogues_; }

private:
    GameContext* context_ = nullptr;
    MenuCatalogues catalogues_;
};

}  // namespace zephrin
