#include "core/utils/GamePrefs.h"

#include "engine/log/Log.h"
#include "engine/storage/PlayerPrefs.h"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

namespace zephrin {

namespace {

using Table = std::map<int32_t, int32_t>;

struct Tables {
    bool loaded = false;
    Table victoryRaces;
    Table overtakes;
};

Tables& State() {
    static Tables tables;
    return tables;
}

/// The table stored under the key; empty when the key is missing. Throws on a malformed text.
Table ReadTable(const char* key) {
    Table table;
    std::string text = engine::PlayerPrefs::GetString(key);
    if (text.empty()) {
        return table;
    }
    nlohmann::json json = nlohmann::json::parse(text);
    if (!json.is_object()) {
        throw std::runtime_error(std::string(key) + " is not a table");
    }
    for (const auto& [carIndex, count] : json.items()) {
        table[std::stoi(carIndex)] = count.get<int32_t>();
    }
    return table;
}

}  // namespace

void GamePrefs::InitIfNeeded() {
    Tables& state = State();
    if (state.loaded) {
        return;
    }
    state.loaded = true;
    try {
        state.victoryRaces = ReadTable(kVictoryRacesKey);
        state.overtakes = ReadTable(kOvertakeOpponentKey);
    } catch (const std::exception& error) {
        // Not marked loaded, so the next use tries again; nothing stored is touched.
        state = Tables{};
        engine::Log::Error(std::string("GamePrefs::InitIfNeeded(): exception handled: ") + error.what());
    }
}

int32_t GamePrefs::GetVictoryRaces(int32_t carIndex) {
    InitIfNeeded();
    const Table& table = State().victoryRaces;
    auto it = table.find(carIndex);
    return it == table.end() ? 0 : it->second;
}

void GamePrefs::Unload() { State() = Tables{}; }

}  // namespace zephrin
