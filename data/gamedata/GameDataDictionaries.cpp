/*
 * Builds the start-up dictionaries from the catalogue held by `GameDataManager`, which has to be
 * loaded first. For each table, `ReadTable` asks for the keys of the record type's schema, loads a
 * record per key and hands it to a callback that stores it.
 */
#include "data/gamedata/GameDataDictionaries.h"

#include "data/gamedata/GameDataManager.h"
#include "engine/log/Format.h"
#include "engine/log/Log.h"

namespace zephrin {

namespace {

template <typename T, typename Add>
void ReadTable(const char* kind, Add add) {
    std::vector<std::string> keys;
    // A table without items, or a catalogue not yet loaded, leaves the dictionary empty without a
    // log.
    if (!GameDataManager::GetAllKeysBySchema(T::kSchema, keys)) return;
    for (const auto& key : keys) {
        std::shared_ptr<T> record;
        if (!GameDataDictExtensions::TryGetCustom(GameDataManager::Data(), key, record)) {
            engine::Log::Error(engine::Format("StartManager.InitializeQvx: {0} key not found {1}", kind, key));
            continue;
        }
        add(key, std::move(record));
    }
}

template <typename T>
void ReadTable(const char* kind, GameDataMap<T>& map) {
    ReadTable<T>(kind, [&](const std::string& key, std::shared_ptr<T> record) {
        GameDataDictExtensions::TryAdd(map, key, std::move(record));
    });
}

}  // namespace

GameDataDictionaries GameDataDictionaries::Load() {
    GameDataDictionaries d;
    ReadTable("car", d.cars);
    ReadTable("freeride", d.freeRides);
    ReadTable("singlePlayer", d.singlePlayers);
    ReadTable("opponentRace", d.opponentRaces);
    ReadTable("endurance", d.endurances);
    ReadTable("tandem", d.tandems);
    ReadTable("timeRace", d.timeRaces);
    ReadTable("freeridenew", d.freeRidesNew);
    ReadTable("freerideGM", d.freeRidesGM);
    ReadTable("tire", d.tires);
    ReadTable("point", d.points);
    ReadTable("road", d.roads);
    ReadTable<GlobalMapEventGroupData>("event group", [&](const std::string& key, auto group) {
        // Prepared before it is stored, so readers of the map get finished values.
        group->PrepareDerivedValues();
        // Copied out first, because `group` is moved from in the call below while the log still
        // needs the id. On a repeated id the group added first stays.
        const int32_t id = group->Id;
        if (!GameDataDictExtensions::TryAdd(d.eventGroups, id, std::move(group))) {
            engine::Log::Error(engine::Format("StartManager.InitializeQvx: event group {0} repeats Id {1}", key, id));
        }
    });
    ReadTable("deliveryEvent group", d.deliveryEvents);
    return d;
}

}  // namespace zephrin
