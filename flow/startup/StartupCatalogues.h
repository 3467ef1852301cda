#pragma once

#include "core/utils/KeyValueList.h"
#include "data/gamedata/GameDataRecord.h"
#include "engine/scene/Ref.h"
#include "engine/tasks/Task.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zephrin {

class CarController;
class CarData;
class EnduranceData;
class FreeRideData;
class FreeRideGMData;
class FreeRideNewData;
class GlobalMapDeliveryEventData;
class GlobalMapEventGroupData;
class GlobalMapPointData;
class GlobalMapRoadData;
class OpponentRaceData;
class SinglePlayerData;
class TandemData;
class TimeRaceData;
class TireData;
class TrafficLaneRunner;

/// The game-data catalogues that the boot builds from the data tables, by item key (groups by Id).
struct StartupCatalogues {
    std::map<std::string, engine::Ref<CarController>> carTemplates;
    std::map<std::string, engine::Ref<TrafficLaneRunner>> trafficTemplates;
    std::map<std::string, std::shared_ptr<CarData>> cars;
    std::map<std::string, std::shared_ptr<FreeRideData>> freeRide;
    // The events' level tables keep the data tables' order: the day's events are drawn by position.
    KeyValueList<std::string, std::shared_ptr<SinglePlayerData>> singlePlayer;
    KeyValueList<std::string, std::shared_ptr<OpponentRaceData>> opponentRace;
    KeyValueList<std::string, std::shared_ptr<EnduranceData>> endurance;
    KeyValueList<std::string, std::shared_ptr<TandemData>> tandem;
    std::map<std::string, std::shared_ptr<TimeRaceData>> timeRace;
    std::map<std::string, std::shared_ptr<FreeRideNewData>> freeRideNew;
    std::map<std::string, std::shared_ptr<FreeRideGMData>> freeRideGM;
    std::map<std::string, std::shared_ptr<TireData>> tires;
    std::map<std::string, std::shared_ptr<GlobalMapPointData>> globalMapPoints;
    std::map<std::string, std::shared_ptr<GlobalMapRoadData>> globalMapRoads;
    std::map<int32_t, std::shared_ptr<GlobalMapEventGroupData>> globalMapEventGroups;
    std::map<std::string, std::shared_ptr<GlobalMapDeliveryEventData>> globalMapDeliveryEvents;
};

/// Fills the start-up catalogues from a data dictionary, table by table, in the boot's order. A key
/// without a record, a car whose template is missing and a second traffic template of the same name
/// are logged (every line starting "StartManager.InitializeGameData: ") and skipped. The car and
/// traffic loops wait one frame at index 10, each level loop at index 20 (after storing the record);
/// such a wait suspends only its loop.
class StartupCatalogueLoader {
public:
    /// The item keys of a table, in data order.
    using KeySource = std::function<std::vector<std::string>(std::string_view schema)>;
    static constexpr std::size_t kTemplateYieldIndex = 10;
    static constexpr std::size_t kLevelYieldIndex = 20;

    /// Reads `data` with the keys of `keys` (GameDataManager's tables when empty) into `out`; all
    /// three must outlive the loader's tasks.
    StartupCatalogueLoader(const GameDataDictionary& data, KeySource keys, StartupCatalogues& out);

    engine::Task LoadCars(const std::vector<engine::Ref<CarController>>& carTemplates);
    engine::Task LoadTraffic(const std::vector<engine::Ref<TrafficLaneRunner>>& trafficTemplates);
    engine::Task LoadLevels();
    /// Tires, map points, roads, event groups (with their derived values) and deliveries; no waits.
    void LoadMapAndTires();

private:
    template <typename Record>
    engine::Task LoadLevelCatalogue(std::map<std::string, std::shared_ptr<Record>>& catalogue,
                                    std::string_view missing);
    template <typename Record>
    engine::Task LoadLevelCatalogue(KeyValueList<std::string, std::shared_ptr<Record>>& catalogue,
                                    std::string_view missing);
    template <typename Record>
    void LoadCatalogue(std::map<std::string, std::shared_ptr<Record>>& catalogue, std::string_view missing);
    template <typename Record>
    bool Fetch(const std::string& key, std::shared_ptr<Record>& record, std::string_view missing) const;

    const GameDataDictionary& data_;
    KeySource keys_;
    StartupCatalogues& out_;
};

}  // namespace zephrin
