// One whole opponent race played headless, the player's car under the AI driver, against five AI
// opponents with the level's police and traffic. The packaged street pool holds fewer racers and spawns
// one to three, so the bench plays from a copy of the assets whose pool repeats its racers up to five
// and always spawns all five. Reports game seconds per wall second of the whole session ("realtime_x").

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kOpponents = 5;
constexpr int kSeed = 3;

// The assets with the opponent race's pool grown to five racers that all start.
bool WriteFiveOpponentAssets(const fs::path& to) {
    fs::remove_all(to);
    fs::create_directories(to.parent_path());
    fs::copy(ZEPHRIN_ASSETS_DIR, to, fs::copy_options::recursive);
    const fs::path dbPath = to / "DB" / "qvx_data_enc.json";
    nlohmann::ordered_json db;
    {
        std::ifstream in(dbPath);
        db = nlohmann::ordered_json::parse(in, nullptr, false);
    }
    if (db.is_discarded() || !db.contains("OpponentRaceHighway1")) {
        return false;
    }
    const std::string poolKey = db["OpponentRaceHighway1"].value("OpponentsPool", "");
    if (!db.contains(poolKey)) {
        return false;
    }
    nlohmann::ordered_json& pool = db[poolKey];
    for (const char* list : {"OpponentDistance", "OpponentTuning", "OpponentPaint", "OpponentsCarId", "OpponentReward"}) {
        nlohmann::ordered_json& values = pool[list];
        if (!values.is_array() || values.empty()) {
            return false;
        }
        const std::size_t packaged = values.size();
        for (std::size_t i = packaged; i < kOpponents; ++i) {
            values.push_back(values[i % packaged]);
        }
    }
    pool["MinMaxSpawn"] = {kOpponents, kOpponents};
    std::ofstream out(dbPath);
    out << db.dump(1);
    return static_cast<bool>(out);
}

std::string Run(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
            output += buffer;
        }
        if (pclose(pipe) != 0) {
            output += "\nexit status not 0";
        }
    }
    return output;
}

std::string Command(const fs::path& dataDir, const fs::path& assets, const std::string& race) {
    return std::string("\"") + ZEPHRIN_EXECUTABLE + "\" --headless --race " + race + " --seed " +
           std::to_string(kSeed) + " --data-dir \"" + dataDir.string() + "\" --assets \"" + assets.string() +
           "\" 2>&1";
}

void FullOpponentRace(benchmark::State& state) {
    const fs::path root = fs::temp_directory_path() / "zephrin-full-race-bench";
    const fs::path assets = root / "assets";
    const fs::path dataDir = root / "data";
    if (!WriteFiveOpponentAssets(assets)) {
        state.SkipWithError("the packaged opponent race could not be given five opponents");
        return;
    }
    double gameSeconds = 0.0;
    int opponents = 0;
    const std::regex done(R"(session done: .* frames, ([0-9.]+) s of game time, 0 error)");
    const std::regex place(R"(OpponentRace on [A-Za-z0-9]+: .* place [0-9]+ of ([0-9]+))");
    for (auto _ : state) {
        state.PauseTiming();
        // Each race from the same state: a launch past the tutorial, then the race.
        fs::remove_all(dataDir);
        const bool launched = Run(Command(dataDir, assets, "none")).find("session done: launch 1") != std::string::npos;
        state.ResumeTiming();
        const std::string output = launched ? Run(Command(dataDir, assets, "OpponentRace")) : std::string();
        std::smatch match;
        if (!std::regex_search(output, match, done)) {
            state.SkipWithError("the race session did not play through without errors");
            break;
        }
        gameSeconds += std::stod(match[1].str());
        if (std::regex_search(output, match, place)) {
            opponents = std::stoi(match[1].str()) - 1;
        }
    }
    state.counters["realtime_x"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    state.counters["opponents"] = opponents;
    fs::remove_all(root);
}
BENCHMARK(FullOpponentRace)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
