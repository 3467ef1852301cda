/*
 * Checks an item by running its record class's field list through a visitor that notes problems
 * instead of loading. The table name selects a checker from a map built on first use, the checker
 * visits the fields of a default-built record, and members the visit did not name are then
 * reported as unknown. Items written inline take the same path one level deeper and add to the
 * same Problems. The path prefix grows on the way down, so a message names the exact place.
 */
#include "data/gamedata/GameDataSchemas.h"

#include "data/gamedata/CarData.h"
#include "data/gamedata/DriftPointsRecords.h"
#include "data/gamedata/GlobalMapRecords.h"
#include "data/gamedata/LevelRecords.h"
#include "data/gamedata/PlayerData.h"
#include "data/gamedata/SlotCarData.h"

#include <functional>
#include <map>
#include <set>

namespace zephrin {

namespace {

using Problems = GameDataSchemas::Problems;

// Declared ahead because FieldChecker and this function call each other for inline items.
template <typename T>
void CheckRecordItem(const nlohmann::ordered_json& item, const GameDataDictionary& dictionary, const std::string& where,
                     Problems& problems);

/// Visits a record's fields and notes every value of the wrong form.
struct FieldChecker {
    const nlohmann::ordered_json& item;
    const GameDataDictionary& dictionary;
    const std::string& where;
    Problems& problems;
    std::set<std::string> known;

    const nlohmann::ordered_json* Find(const char* field) {
        // Noted even when the item lacks the field; a visited field that skipped Find would be
        // reported as unknown.
        known.insert(field);
        auto it = item.find(field);
        return it == item.end() ? nullptr : &*it;
    }
    void Error(const std::string& what) { problems.errors.push_back(what); }

    template <typename T>
    void operator()(const char* field, T& value) {
        const auto* j = Find(field);
        // Read needs a target of the field's own type; the copy takes the value and is dropped, so
        // the record only supplies types.
        T copy = value;
        if (j != nullptr && !GameDataJson::Read(*j, copy)) Error(where + field + " has the wrong type");
    }
    // An item key is only looked up in its table, not checked in turn, so items that refer to each
    // other by key cause no endless recursion.
    template <typename T>
    void CheckReference(const nlohmann::ordered_json& j, const std::string& at) {
        if (GameDataJson::IsNoReference(j)) return;
        // An inline item is checked in full with a longer path. In a GlobalMapPoint with
        // EventGroup inline, an EventRandom naming the absent item r9 gives
        // "EventGroup.EventRandom refers to a missing GlobalMapEventRandom item 'r9'".
        if (j.is_object()) {
            CheckRecordItem<T>(j, dictionary, at + ".", problems);
        } else if (!j.is_string()) {
            Error(at + " has the wrong type");
        } else if (!GameDataDictExtensions::FindItem(dictionary, j.get<std::string>(), T::kSchema)) {
            Error(at + " refers to a missing " + std::string(T::kSchema) + " item '" + j.get<std::string>() + "'");
        }
    }
    template <typename T>
    void operator()(const char* field, RecordRef<T>&) {
        if (const auto* j = Find(field)) CheckReference<T>(*j, where + field);
    }
    template <typename T>
    void operator()(const char* field, RecordList<T>&) {
        const auto* j = Find(field);
        if (j == nullptr) return;
        if (!j->is_array()) return Error(where + field + " has the wrong type");
        for (size_t i = 0; i < j->size(); ++i) CheckReference<T>((*j)[i], where + field + "[" + std::to_string(i) + "]");
    }
};

template <typename T>
void CheckRecordItem(const nlohmann::ordered_json& item, const GameDataDictionary& dictionary, const std::string& where,
                     Problems& problems) {
    T record;
    FieldChecker checker{item, dictionary, where, problems, {}};
    record.VisitFields(checker);
    // Must follow the visit, which fills known. The schema member is skipped because it names the
    // table and is no field.
    for (const auto& [name, value] : item.items()) {
        if (name != kSchemaField && !checker.known.contains(name)) problems.unknownFields.push_back(where + name);
    }
}

using Checker = std::function<void(const nlohmann::ordered_json&, const GameDataDictionary&, Problems&)>;

// Maps each table name to a checker bound to its record class at compile time. std::less<> allows
// lookup by string_view without building a string.
template <typename... Records>
std::map<std::string, Checker, std::less<>> MakeCheckers() {
    std::map<std::string, Checker, std::less<>> checkers;
    ((checkers[std::string(Records::kSchema)] =
          [](const nlohmann::ordered_json& item, const GameDataDictionary& dictionary, Problems& problems) {
              CheckRecordItem<Records>(item, dictionary, "", problems);
          }),
     ...);
    return checkers;
}

const std::map<std::string, Checker, std::less<>>& Checkers() {
    // A record class must be listed here, or items of its table are reported as belonging to an
    // unknown table.
    static const auto checkers =
        MakeCheckers<BodyData, CarData, CopsData, CustomizationCategoryData, CustomizationDefaultData,
                     CustomizationItemData, CustomizationItemsData, CustomizationSetData, DPBonusBigAngleData,
                     DPBonusBigDriftData, DPBonusChangeData, DPBonusCloseToWallData, DPBonusCollisionData,
                     DPBonusJumpData, DPBonusSpeedData, DPCalculatorConfigData, EngineData, EnduranceData,
                     FreeRideData, FreeRideGMData, FreeRideNewData, GlobalMapDeliveryEventData,
                     GlobalMapEventGroupData, GlobalMapEventRandomData, GlobalMapPointData, GlobalMapRoadData,
                     OpponentRaceData, OpponentsPoolData, PlayerData, SinglePlayerData, SlotCarData,
                     SuspensionData, TandemData, TimeRaceData, TireData, TrafficData, TrafficLaneData,
                     TrafficSegmentData, TransmissionData, TuningParameterData, TurbineData, WheelData>();
    return checkers;
}

}  // namespace

bool GameDataSchemas::IsKnown(std::string_view schema) { return Checkers().contains(schema); }

GameDataSchemas::Problems GameDataSchemas::Check(std::string_view schema, const nlohmann::ordered_json& item,
                                                 const GameDataDictionary& dictionary) {
    Problems problems;
    const auto it = Checkers().find(schema);
    if (it == Checkers().end()) {
        problems.errors.push_back("unknown table '" + std::string(schema) + "'");
    } else {
        it->second(item, dictionary, problems);
    }
    return problems;
}

}  // namespace zephrin
