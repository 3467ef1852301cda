/*
 * Fills the maps and lists of StartupCatalogues from the game-data dictionary, one table at a
 * time. Each table loop asks the key source for the schema's keys, passes each key through Fetch,
 * which finds the typed record or logs the miss, and stores what was found under its key. Cars and
 * traffic also involve scene templates, matched or stored by game object name. The loops that
 * return a task can give up a frame part-way, so the references the loader holds are used again
 * after a suspension, while the map and tire tables load in one go.
 */
#include "flow/startup/StartupCatalogues.h"

#include "car/CarController.h"
#include "data/gamedata/CarData.h"
#include "data/gamedata/GameDataDictExtensions.h"
#include "data/gamedata/GameDataManager.h"
#include "data/gamedata/GlobalMapRecords.h"
#include "data/gamedata/LevelRecords.h"
#include "data/gamedata/TireData.h"
#include "engine/log/Log.h"
#include "world/traffic/TrafficLaneRunner.h"

#include <utility>

namespace zephrin {

namespace {

constexpr std::string_view kLogName = "StartManager.InitializeGameData: ";

// Joins the three parts without adding a separator, which is why the messages passed in end with a
// space: "tire key not found " and key "a" give "StartManager.InitializeGameData: tire key not
// found a".
void LogMissing(std::string_view message, const std::string& key) {
    engine::Log::Error(std::string(kLogName) + std::string(message) + key);
}

// Has the signature of KeySource, so the constructor can use it as the default source.
std::vector<std::string> ManagerKeys(std::string_view schema) {
    std::vector<std::string> keys;
    GameDataManager::GetAllKeysBySchema(schema, keys);
    return keys;
}

// Linear search that skips empty references and returns the first match. The result points into
// the given vector, so it holds only while that vector is alive and unchanged; nullptr means no
// template has the name.
const engine::Ref<CarController>* FindTemplate(const std::vector<engine::Ref<CarController>>& templates,
                                               const std::string& name) {
    for (const auto& carTemplate : templates) {
        if (carTemplate && carTemplate->gameObject().name() == name) {
            return &carTemplate;
        }
    }
    return nullptr;
}

}  // namespace

// An empty key source is replaced here, so the load methods can call keys_ without testing it.
StartupCatalogueLoader::StartupCatalogueLoader(const GameDataDictionary& data, KeySource keys,
                                               StartupCatalogues& out)
    : data_(data), keys_(keys ? std::move(keys) : KeySource(&ManagerKeys)), out_(out) {}

// The template bodies can stay in this source file because they are private and instantiated only
// here, where the record headers are included; the class header merely forward-declares the record
// types.
template <typename Record>
bool StartupCatalogueLoader::Fetch(const std::string& key, std::shared_ptr<Record>& record,
                                   std::string_view missing) const {
    if (GameDataDictExtensions::TryGetCustom(data_, key, record)) {
        return true;
    }
    LogMissing(missing, key);
    return false;
}

// The template vector is taken by reference and read again after the frame wait, so the caller
// must keep it alive until the task has finished.
engine::Task StartupCatalogueLoader::LoadCars(const std::vector<engine::Ref<CarController>>& carTemplates) {
    const std::vector<std::string> keys = keys_(CarData::kSchema);
    for (std::size_t index = 0; index < keys.size(); ++index) {
        std::shared_ptr<CarData> car;
        if (!Fetch(keys[index], car, "car key not found ")) {
            continue;
        }
        // Copied before the record is moved into the catalogue, because car is empty after the
        // move and the name is still needed for the search, the log line and the template key.
        const std::string templateName = car->TemplateName;
        GameDataDictExtensions::TryAdd(out_.cars, keys[index], std::move(car));
        const engine::Ref<CarController>* carTemplate = FindTemplate(carTemplates, templateName);
        // The car itself is already stored at this point, so a car without a template remains in
        // out_.cars and only its template entry is left out.
        if (carTemplate == nullptr) {
            LogMissing("car template not found ", templateName);
            continue;
        }
        // Several cars may name the same template; the result is ignored because a repeated name
        // is normal here, unlike in LoadTraffic.
        GameDataDictExtensions::TryAdd(out_.carTemplates, templateName, *carTemplate);
        // The index counts keys, not stored cars, and starts at zero: the wait comes after the
        // eleventh key, and a table of ten keys or fewer has none. Both skips above also pass over
        // it.
        if (index == kTemplateYieldIndex) {
            co_await engine::NextFrame{};
        }
    }
}

// As in LoadCars, the vector must outlive the task. Empty entries are passed over without a log
// line.
engine::Task StartupCatalogueLoader::LoadTraffic(
    const std::vector<engine::Ref<TrafficLaneRunner>>& trafficTemplates) {
    for (std::size_t index = 0; index < trafficTemplates.size(); ++index) {
        if (const engine::Ref<TrafficLaneRunner>& runner = trafficTemplates[index]) {
            const std::string& name = runner->gameObject().name();
            if (!GameDataDictExtensions::TryAdd(out_.trafficTemplates, name, runner)) {
                LogMissing("duplicate traffic car ", name);
            }
        }
        // Stands outside the test for an empty entry, so the wait at index 10 happens even when
        // that entry is empty or a duplicate.
        if (index == kTemplateYieldIndex) {
            co_await engine::NextFrame{};
        }
    }
}

// Overload for the catalogues sorted by key. The compiler picks between the two by the type of the
// field passed in, and the record type supplies the schema.
template <typename Record>
engine::Task StartupCatalogueLoader::LoadLevelCatalogue(
    std::map<std::string, std::shared_ptr<Record>>& catalogue, std::string_view missing) {
    const std::vector<std::string> keys = keys_(Record::kSchema);
    for (std::size_t index = 0; index < keys.size(); ++index) {
        std::shared_ptr<Record> record;
        if (!Fetch(keys[index], record, missing)) {
            continue;
        }
        GameDataDictExtensions::TryAdd(catalogue, keys[index], std::move(record));
        if (index == kLevelYieldIndex) {
            co_await engine::NextFrame{};
        }
    }
}

// Overload for the catalogues that must keep table order, which a std::map would lose by sorting
// its keys.
template <typename Record>
engine::Task StartupCatalogueLoader::LoadLevelCatalogue(KeyValueList<std::string, std::shared_ptr<Record>>& catalogue,
                                                        std::string_view missing) {
    const std::vector<std::string> keys = keys_(Record::kSchema);
    for (std::size_t index = 0; index < keys.size(); ++index) {
        std::shared_ptr<Record> record;
        if (!Fetch(keys[index], record, missing)) {
            continue;
        }
        // Tested before Set so that a repeated key keeps its first record and its first position.
        if (!catalogue.ContainsKey(keys[index])) {
            catalogue.Set(keys[index], std::move(record));
        }
        if (index == kLevelYieldIndex) {
            co_await engine::NextFrame{};
        }
    }
}

// singlePlayer, opponentRace, endurance and tandem go to the KeyValueList overload, the other four
// to the std::map one.
engine::Task StartupCatalogueLoader::LoadLevels() {
    co_await LoadLevelCatalogue(out_.freeRide, "freeride key not found ");
    co_await LoadLevelCatalogue(out_.singlePlayer, "singlePlayer key not found ");
    co_await LoadLevelCatalogue(out_.opponentRace, "opponentRace key not found ");
    co_await LoadLevelCatalogue(out_.endurance, "endurance key not found ");
    co_await LoadLevelCatalogue(out_.tandem, "tandem key not found ");
    co_await LoadLevelCatalogue(out_.timeRace, "timeRace key not found ");
    co_await LoadLevelCatalogue(out_.freeRideNew, "freeridenew key not found ");
    co_await LoadLevelCatalogue(out_.freeRideGM, "freerideGM key not found ");
}

// The counterpart of LoadLevelCatalogue without a coroutine: every key is handled before it
// returns.
template <typename Record>
void StartupCatalogueLoader::LoadCatalogue(std::map<std::string, std::shared_ptr<Record>>& catalogue,
                                           std::string_view missing) {
    for (const std::string& key : keys_(Record::kSchema)) {
        std::shared_ptr<Record> record;
        if (Fetch(key, record, missing)) {
            GameDataDictExtensions::TryAdd(catalogue, key, std::move(record));
        }
    }
}

void StartupCatalogueLoader::LoadMapAndTires() {
    LoadCatalogue(out_.tires, "tire key not found ");
    LoadCatalogue(out_.globalMapPoints, "point key not found ");
    LoadCatalogue(out_.globalMapRoads, "road key not found ");
    // Written out instead of calling LoadCatalogue because groups are stored by their numeric Id,
    // not by the table key, and need their derived values prepared before anyone can find them in
    // the catalogue.
    for (const std::string& key : keys_(GlobalMapEventGroupData::kSchema)) {
        std::shared_ptr<GlobalMapEventGroupData> group;
        if (Fetch(key, group, "event group key not found ")) {
            group->PrepareDerivedValues();
            // Read into a local first: in a single call, the pointer could be moved away before
            // group->Id is evaluated.
            const int32_t id = group->Id;
            GameDataDictExtensions::TryAdd(out_.globalMapEventGroups, id, std::move(group));
        }
    }
    LoadCatalogue(out_.globalMapDeliveryEvents, "deliveryEvent group key not found ");
}

}  // namespace zephrin
