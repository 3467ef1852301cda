#include "data/gamedata/GameDataManager.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/BoundedJson.h"
#include "engine/storage/Json.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/Resources.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

namespace {

constexpr const char* kCatalogue = "DB/qvx_data_enc";

/// The packaged resources of the source tree, for the life of one benchmark.
class ScopedAssets {
public:
    ScopedAssets() { engine::Resources::SetRoot(ZEPHRIN_SOURCE_DIR "/assets"); }
    ~ScopedAssets() { engine::Resources::SetRoot({}); }
};

/// A preference file of 1,000 entries as the scrambled store writes them: a 32-digit hexadecimal
/// key and a Base64 value each. Open for the life of one benchmark.
class ThousandEntryPrefs {
public:
    ThousandEntryPrefs() : folder_(std::filesystem::temp_directory_path() / "zephrin-storage-bench") {
        std::filesystem::create_directories(folder_);
        engine::PlayerPrefs::Open(file());
        engine::PlayerPrefs::DeleteAll();
        std::mt19937 random(1000);
        const char* hex = "0123456789abcdef";
        const char* base64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 1000; ++i) {
            std::string key(32, '0');
            for (char& c : key) c = hex[random() % 16];
            std::string value(44, '=');
            for (std::size_t c = 0; c + 2 < value.size(); ++c) value[c] = base64[random() % 64];
            engine::PlayerPrefs::SetString(key, value);
        }
        engine::PlayerPrefs::Save();
    }
    ~ThousandEntryPrefs() {
        engine::PlayerPrefs::Close();
        std::filesystem::remove_all(folder_);
    }
    std::filesystem::path file() const { return folder_ / "prefs.json"; }

private:
    std::filesystem::path folder_;
};

// The packaged catalogue's text read under its size limit and parsed under the depth limit, in
// written order, as start-up does before the schema checks.
void BM_CatalogueThroughTheBoundedLayer(benchmark::State& state) {
    ScopedAssets assets;
    for (auto _ : state) {
        const engine::FileText read = engine::BoundedJson::LoadResourceText(kCatalogue, "Bench");
        benchmark::DoNotOptimize(engine::Json::ParseOrdered(*read.text, kCatalogue, "Bench"));
    }
}
BENCHMARK(BM_CatalogueThroughTheBoundedLayer)->Unit(benchmark::kMillisecond);

// The same work the way it was done before the layer: the whole file read, then parsed without
// any limit (nlohmann's own parser into the same tree).
void BM_CatalogueUnbounded(benchmark::State& state) {
    ScopedAssets assets;
    const std::filesystem::path file = *engine::Resources::Find(kCatalogue);
    for (auto _ : state) {
        const std::optional<std::string> text = engine::ReadFile(file);
        benchmark::DoNotOptimize(nlohmann::ordered_json::parse(*text, nullptr, false));
    }
}
BENCHMARK(BM_CatalogueUnbounded)->Unit(benchmark::kMillisecond);

// The whole catalogue load of start-up: read, parse and every item checked against its table.
void BM_CatalogueInit(benchmark::State& state) {
    ScopedAssets assets;
    for (auto _ : state) {
        zephrin::GameDataManager::Reset();
        benchmark::DoNotOptimize(zephrin::GameDataManager::Init("qvx_data_enc"));
    }
    zephrin::GameDataManager::Reset();
}
BENCHMARK(BM_CatalogueInit)->Unit(benchmark::kMillisecond);

// A 1,000-entry preference file read under the player-file limits and parsed under the depth limit.
void BM_ThousandEntryPrefsThroughTheBoundedLayer(benchmark::State& state) {
    ThousandEntryPrefs prefs;
    for (auto _ : state) {
        const engine::FileText read =
            engine::BoundedJson::ReadTextQuietly(prefs.file(), engine::JsonFileKind::PlayerFile);
        benchmark::DoNotOptimize(
            engine::BoundedJson::Parse(*read.text, "prefs.json", engine::JsonFileKind::PlayerFile, "Bench"));
    }
}
BENCHMARK(BM_ThousandEntryPrefsThroughTheBoundedLayer)->Unit(benchmark::kMicrosecond);

// The same file read whole and parsed without limits, as before the layer.
void BM_ThousandEntryPrefsUnbounded(benchmark::State& state) {
    ThousandEntryPrefs prefs;
    for (auto _ : state) {
        const std::optional<std::string> text = engine::ReadFile(prefs.file());
        benchmark::DoNotOptimize(nlohmann::json::parse(*text, nullptr, false));
    }
}
BENCHMARK(BM_ThousandEntryPrefsUnbounded)->Unit(benchmark::kMicrosecond);

// The whole reload of the store: read, parse and every entry decoded into the store.
void BM_ThousandEntryPrefsReload(benchmark::State& state) {
    ThousandEntryPrefs prefs;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::PlayerPrefs::Reload());
    }
}
BENCHMARK(BM_ThousandEntryPrefsReload)->Unit(benchmark::kMicrosecond);

// What a 50 MB file of "[" costs before it is refused: its size alone.
void BM_HugePlayerFileRefused(benchmark::State& state) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "zephrin-storage-bench-huge.json";
    {
        std::FILE* out = std::fopen(file.c_str(), "wb");
        const std::string chunk(1024 * 1024, '[');
        for (int i = 0; i < 50; ++i) std::fwrite(chunk.data(), 1, chunk.size(), out);
        std::fclose(out);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            engine::BoundedJson::ReadTextQuietly(file, engine::JsonFileKind::PlayerFile));
    }
    std::filesystem::remove(file);
}
BENCHMARK(BM_HugePlayerFileRefused)->Unit(benchmark::kMicrosecond);

}  // namespace
