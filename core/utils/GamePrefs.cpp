/*
 * Caches two tables of counts per car, parsed from JSON text in PlayerPrefs. A lookup first goes
 * through InitIfNeeded, which fills the shared state once; Unload empties that state so the next
 * lookup parses again. Loading is all or nothing: one damaged table leaves both empty.
 */
#include "core/utils/GamePrefs.h"

#include "engine/log/Format.h"
#include "engine/log/Log.h"
#include "engine/storage/BoundedJson.h"
#include "engine/storage/JsonField.h"
#include "engine/storage/PlayerPrefs.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <optional>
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

/// The table stored under the key; empty when the key is missing, nothing (with the reason in
/// `problem`) when the text is damaged.
std::optional<Table> ReadTable(const char* key, std::string& problem) {
    Table table;
    std::string text = engine::PlayerPrefs::GetString(key);
    // Empty text counts as a valid table with no entries, so a player without records still gets a
    // successful load.
    if (text.empty()) {
        return table;
    }
    std::string parseProblem;
    const std::optional<nlohmann::json> json = engine::BoundedJson::Parse(
        text, engine::BoundedJson::LimitsOf(engine::JsonFileKind::PlayerFile), parseProblem);
    if (!json) {
        problem = engine::Format("{0}: the text {1}", key, parseProblem);
        return std::nullopt;
    }
    const engine::JsonField root(*json, key);
    if (!root.IsObject()) {
        problem = engine::Format("{0}: {1}", key, root.Mismatch("a table"));
        return std::nullopt;
    }
    for (const auto& [carIndex, count] : root.Members()) {
        int32_t index = 0;
        const char* end = carIndex.data() + carIndex.size();
        const auto [last, error] = std::from_chars(carIndex.data(), end, index);
        const std::optional<int32_t> value = count.Peek<int32_t>();
        // One bad entry rejects the whole table. The key must be a complete decimal int32_t: "3"
        // passes, "3x" stops before the end, and "" or "+3" does not parse at all.
        if (error != std::errc() || last != end || !value) {
            problem = engine::Format("{0}: {1}", key, count.Mismatch("a 32-bit count of a car's number"));
            return std::nullopt;
        }
        // Keys such as "3" and "03" both land on 3, and the one read later wins.
        table[index] = *value;
    }
    return table;
}

}  // namespace

void GamePrefs::InitIfNeeded() {
    Tables& state = State();
    if (state.loaded) {
        return;
    }
    std::string problem;
    std::optional<Table> victoryRaces = ReadTable(kVictoryRacesKey, problem);
    // The second table is read only after the first succeeds, so the logged problem is that of the
    // first failure.
    std::optional<Table> overtakes = victoryRaces ? ReadTable(kOvertakeOpponentKey, problem) : std::nullopt;
    if (!victoryRaces || !overtakes) {
        // Not marked loaded, so the next use tries again; nothing stored is touched.
        state = Tables{};
        engine::Log::Error("GamePrefs::InitIfNeeded(): exception handled: " + problem);
        return;
    }
    state.loaded = true;
    state.victoryRaces = std::move(*victoryRaces);
    state.overtakes = std::move(*overtakes);
}

int32_t GamePrefs::GetVictoryRaces(int32_t carIndex) {
    InitIfNeeded();
    // After a failed load this table is empty, so the answer is 0, the same as for a car with no
    // entry.
    const Table& table = State().victoryRaces;
    auto it = table.find(carIndex);
    return it == table.end() ? 0 : it->second;
}

void GamePrefs::Unload() { State() = Tables{}; }

}  // namespace zephrin
