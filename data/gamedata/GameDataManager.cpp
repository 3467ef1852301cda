/*
 * Holds the loaded catalogue and the store of saved values, both in one process-wide state reached
 * through `State()`. `Init` reads the resource text and passes it to `LoadFromText`, which parses
 * it, drops unusable items, warns of unknown fields and builds the index from table name to item
 * keys. The saved-value getters and setters work on the store alone and need no catalogue. Nothing
 * here takes a lock on the shared state.
 */
#include "data/gamedata/GameDataManager.h"

#include "data/gamedata/GameDataSchemas.h"
#include "engine/log/Format.h"
#include "engine/log/Log.h"
#include "engine/storage/BoundedJson.h"
#include "engine/storage/Json.h"

#include <map>

namespace zephrin {

namespace {

struct ManagerState {
    // Starts as an empty object, so look-ups before a load find nothing instead of meeting a JSON
    // null.
    GameDataDictionary data = GameDataDictionary::object();
    // The transparent comparator lets `find` take a `string_view` without building a string.
    std::map<std::string, std::vector<std::string>, std::less<>> keysBySchema;
    bool loaded = false;
    std::shared_ptr<SavedDataStore> store;
};

ManagerState& State() {
    // Built on first use, so it is ready even for code that runs during static initialisation.
    static ManagerState state;
    return state;
}

constexpr std::string_view kSchemaEntryPrefix = "_qvxSchema_";

// Entries with this prefix stay in the data but are not items: the checks and the key index pass
// over them.
bool IsSchemaEntry(const std::string& key) { return key.starts_with(kSchemaEntryPrefix); }

std::string Join(const std::vector<std::string>& parts) {
    std::string text;
    for (const auto& part : parts) text += (text.empty() ? "" : "; ") + part;
    return text;
}

/// Why a top-level item cannot be used; empty when it can.
std::string ItemProblem(const nlohmann::ordered_json& item, const GameDataDictionary& data) {
    if (!item.is_object()) return "not an object";
    const auto schema = item.find(kSchemaField);
    if (schema == item.end() || !schema->is_string()) return "no table named under _qvxSchema";
    // The whole catalogue goes along, so the verdict on one item can depend on others being
    // present.
    const auto problems = GameDataSchemas::Check(schema->get_ref<const std::string&>(), item, data);
    return Join(problems.errors);
}

/// Leaves out every item with a problem, again and again, as leaving one out may break others.
void DropBrokenItems(GameDataDictionary& data) {
    for (bool dropped = true; dropped;) {
        dropped = false;
        std::vector<std::string> broken;
        for (const auto& [key, item] : data.items()) {
            if (IsSchemaEntry(key)) continue;
            const std::string problem = ItemProblem(item, data);
            if (problem.empty()) continue;
            engine::Log::Error(engine::Format("QvxInit: item {0} left out: {1}", key, problem));
            broken.push_back(key);
        }
        // Erased after the pass, because erasing during it would invalidate the iteration. Each
        // repeat follows at least one removal, so the loop ends; the last pass is the one that
        // finds nothing broken.
        for (const auto& key : broken) data.erase(key);
        dropped = !broken.empty();
    }
}

void WarnUnknownFields(const GameDataDictionary& data) {
    for (const auto& [key, item] : data.items()) {
        if (IsSchemaEntry(key)) continue;
        // Reads the table name without a test, which holds because `DropBrokenItems` has already
        // removed items lacking one.
        const auto problems = GameDataSchemas::Check(item[kSchemaField].get_ref<const std::string&>(), item, data);
        if (!problems.unknownFields.empty()) {
            engine::Log::Warning(engine::Format("QvxInit: item {0} has unknown fields: {1}", key,
                                                Join(problems.unknownFields)));
        }
    }
}

}  // namespace

bool GameDataManager::Init(std::string_view assetName, bool /*enciphered*/) {
    // Once a catalogue is loaded, a further call succeeds without reading, even for another asset
    // name; `Reset` makes it load again.
    if (State().loaded) return true;
    const std::string path = "DB/" + std::string(assetName);
    const engine::FileText read = engine::BoundedJson::LoadResourceText(path, "QvxInit");
    if (!read.text) {
        // A catalogue too large to read was logged with its size and the limit.
        if (read.failure == engine::FileText::Failure::Missing)
            engine::Log::Error("QvxInit: TextAsset is null!");
        return false;
    }
    return LoadFromText(*read.text, path);
}

bool GameDataManager::LoadFromText(std::string_view text, std::string_view name) {
    auto parsed = engine::Json::ParseOrdered(text, name, "QvxInit");
    if (!parsed) return false;
    if (!parsed->is_object()) {
        engine::Log::Error("QvxInit: the game data is not an object of items.");
        return false;
    }
    // The work up to here is on the local parse result, so a text that fails leaves the catalogue
    // loaded before in place.
    DropBrokenItems(*parsed);
    WarnUnknownFields(*parsed);
    ManagerState& state = State();
    // Replaces the old catalogue, so item pointers obtained from it must not be used afterwards.
    state.data = std::move(*parsed);
    state.keysBySchema.clear();
    for (const auto& [key, item] : state.data.items()) {
        // The ordered JSON keeps the order of the text, so the keys of a table are listed as they
        // appear there.
        if (!IsSchemaEntry(key)) state.keysBySchema[item[kSchemaField].get<std::string>()].push_back(key);
    }
    state.loaded = true;
    return true;
}

// Clears the catalogue and its index but keeps the store of saved values.
void GameDataManager::Reset() {
    ManagerState& state = State();
    state.data = GameDataDictionary::object();
    state.keysBySchema.clear();
    state.loaded = false;
}

bool GameDataManager::IsLoaded() { return State().loaded; }

const GameDataDictionary& GameDataManager::Data() { return State().data; }

bool GameDataManager::GetAllKeysBySchema(std::string_view schema, std::vector<std::string>& keys) {
    const auto& index = State().keysBySchema;
    const auto it = index.find(schema);
    // `keys` is left as it was when the result is false.
    if (!State().loaded || it == index.end() || it->second.empty()) return false;
    keys = it->second;
    return true;
}

void GameDataManager::SetStore(std::shared_ptr<SavedDataStore> store) { State().store = std::move(store); }

SavedDataStore& GameDataManager::Store() {
    auto& store = State().store;
    // Made on first need, so `SetStore` has to come before the first saved value is used if
    // another store is wanted. Setting a null store brings this default back at the next use.
    if (!store) store = std::make_shared<CryptoSavedDataStore>();
    return *store;
}

int32_t GameDataManager::GetInt(std::string_view name, int32_t defaultValue) {
    return Store().HasKey(name) ? Store().GetInt(name, defaultValue) : defaultValue;
}

bool GameDataManager::SetInt(std::string_view name, int32_t value) {
    try {
        // An exception from the store is logged and becomes false, so callers need no handler for
        // failed writes.
        return Store().SetInt(name, value);
    } catch (const std::exception& e) {
        ReportWriteFailure(name, e.what());
        return false;
    }
}

float GameDataManager::GetFloat(std::string_view name, float defaultValue) {
    return Store().HasKey(name) ? Store().GetFloat(name, defaultValue) : defaultValue;
}

bool GameDataManager::SetFloat(std::string_view name, float value) {
    try {
        return Store().SetFloat(name, value);
    } catch (const std::exception& e) {
        ReportWriteFailure(name, e.what());
        return false;
    }
}

std::string GameDataManager::GetString(std::string_view name, std::string_view defaultValue) {
    return Store().HasKey(name) ? Store().GetString(name, defaultValue) : std::string(defaultValue);
}

bool GameDataManager::SetString(std::string_view name, std::string_view value) {
    return WriteText(name, [&] { return std::string(value); });
}

bool GameDataManager::GetBool(std::string_view name, bool defaultValue) {
    // Bools are kept as integers, and any value other than 0 reads as true.
    return GetInt(name, defaultValue ? 1 : 0) != 0;
}

bool GameDataManager::SetBool(std::string_view name, bool value) { return SetInt(name, value ? 1 : 0); }

bool GameDataManager::SetCustom(std::string_view name, const GameDataRecord* record) {
    // Saves the record's key, not its contents. A null record is saved as an empty text, the form
    // `IsNoReference` treats as no record.
    return SetString(name, record ? record->Key : std::string());
}

std::optional<std::string> GameDataManager::ReadEntryText(std::string_view name) {
    // Keeps a missing entry apart from one that holds an empty text.
    if (!Store().HasKey(name)) return std::nullopt;
    return Store().GetString(name, {});
}

void GameDataManager::ReportMalformed(std::string_view name) {
    engine::Log::Error(engine::Format("GameDataManager: saved entry {0} is malformed; the default is kept.", name));
}

void GameDataManager::ReportWriteFailure(std::string_view name, std::string_view what) {
    engine::Log::Error(engine::Format("GameDataManager: saved entry {0} not written: {1}", name, what));
}

}  // namespace zephrin
