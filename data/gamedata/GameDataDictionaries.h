#pragma once

#include "data/gamedata/CarData.h"
#include "data/gamedata/GlobalMapRecords.h"
#include "data/gamedata/LevelRecords.h"
#include "data/gamedata/TireData.h"

#include <map>
#include <memory>
#include <string>

namespace zephrin {

template <typename T>
using GameDataMap = std::map<std::string, std::shared_ptr<T>>;

/// The start-up dictionaries of the catalogue, each keyed by item key (event groups by their Id).
struct GameDataDictionaries {
    GameDataMap<CarData> cars;
    GameDataMap<FreeRideData> freeRides;
    GameDataMap<SinglePlayerData> singlePlayers;
    GameDataMap<OpponentRaceData> opponentRaces;
    GameDataMap<EnduranceData> endurances;
    GameDataMap<TandemData> tandems;
    GameDataMap<TimeRaceData> timeRaces;
    GameDataMap<FreeRideNewData> freeRidesNew;
    GameDataMap<FreeRideGMData> freeRidesGM;
    GameDataMap<TireData> tires;
    GameDataMap<GlobalMapPointData> points;
    GameDataMap<GlobalMapRoadData> roads;
    GameDataMap<GlobalMapDeliveryEventData> deliveryEvents;
    /// Prepared (durations in seconds) and keyed by `Id`.
    std::map<int32_t, std::shared_ptr<GlobalMapEventGroupData>> eventGroups;

    /// Reads every table of the loaded catalogue; an item that does not load is logged as
    /// "StartManager.InitializeQvx: <kind> key not found <key>" and skipped.
    static GameDataDictionaries Load();
};

}  // namespace zephrin
