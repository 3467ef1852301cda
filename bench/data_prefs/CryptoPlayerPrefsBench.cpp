/*
 * Times one write or one read at a time of int, long, float and string values through
 * CryptoPlayerPrefs, and the saving of a store with a thousand entries. Each benchmark first opens
 * an emptied store through ScopedPrefsFile, which has to stay alive for the whole loop. The read
 * benchmarks write their key before the loop, so that only the read is timed. The read cache is a
 * static setting that all of them share: two benchmarks switch it off and on again, and the others
 * leave it alone.
 */
#include "data/prefs/CryptoPlayerPrefs.h"
#include "engine/storage/PlayerPrefs.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

using zephrin::CryptoPlayerPrefs;

/// A preferences file of its own in the temporary folder for the life of one benchmark.
class ScopedPrefsFile {
public:
    ScopedPrefsFile() : folder_(std::filesystem::temp_directory_path() / "zephrin-prefs-bench") {
        std::filesystem::create_directories(folder_);
        engine::PlayerPrefs::Open(folder_ / "prefs.json");
        // The folder name is fixed, so entries may remain from a run that ended before its
        // destructor; this makes the start empty either way.
        engine::PlayerPrefs::DeleteAll();
    }
    ~ScopedPrefsFile() {
        // Closed before the folder is deleted; the other order would remove the file under a store
        // that is still open.
        engine::PlayerPrefs::Close();
        std::filesystem::remove_all(folder_);
    }

private:
    std::filesystem::path folder_;
};

// Caches are warm after the first call, as they are in the game after start-up.
void BM_SetInt(benchmark::State& state) {
    ScopedPrefsFile file;
    // Grows with each pass, so that a write is not a repeat of the one before.
    int32_t value = 0;
    for (auto _ : state) CryptoPlayerPrefs::SetInt("Silver", ++value);
}
void BM_GetInt(benchmark::State& state) {
    ScopedPrefsFile file;
    CryptoPlayerPrefs::SetInt("Silver", 1234);
    for (auto _ : state) benchmark::DoNotOptimize(CryptoPlayerPrefs::GetInt("Silver"));
}
void BM_SetLong(benchmark::State& state) {
    ScopedPrefsFile file;
    // 2 to the 40th needs more than 32 bits, so the long path is timed with a value that an int
    // could not hold.
    int64_t value = 1LL << 40;
    for (auto _ : state) CryptoPlayerPrefs::SetLong("Time", ++value);
}
void BM_GetLong(benchmark::State& state) {
    ScopedPrefsFile file;
    CryptoPlayerPrefs::SetLong("Time", 1LL << 40);
    for (auto _ : state) benchmark::DoNotOptimize(CryptoPlayerPrefs::GetLong("Time"));
}
void BM_SetFloat(benchmark::State& state) {
    ScopedPrefsFile file;
    float value = 0.0f;
    for (auto _ : state) CryptoPlayerPrefs::SetFloat("Durability", value += 0.25f);
}
void BM_GetFloat(benchmark::State& state) {
    ScopedPrefsFile file;
    CryptoPlayerPrefs::SetFloat("Durability", 0.75f);
    for (auto _ : state) benchmark::DoNotOptimize(CryptoPlayerPrefs::GetFloat("Durability"));
}
void BM_SetString(benchmark::State& state) {
    ScopedPrefsFile file;
    // Built before the loop, so that making the 64 characters is not timed.
    const std::string text(64, 'x');
    for (auto _ : state) CryptoPlayerPrefs::SetString("Visited", text);
}
void BM_GetString(benchmark::State& state) {
    ScopedPrefsFile file;
    CryptoPlayerPrefs::SetString("Visited", std::string(64, 'x'));
    for (auto _ : state) benchmark::DoNotOptimize(CryptoPlayerPrefs::GetString("Visited"));
}

// The same gets decoding the stored text every time, for comparison with the cached ones above.
void BM_GetIntUncached(benchmark::State& state) {
    ScopedPrefsFile file;
    CryptoPlayerPrefs::SetUseReadCache(false);
    CryptoPlayerPrefs::SetInt("Silver", 1234);
    for (auto _ : state) benchmark::DoNotOptimize(CryptoPlayerPrefs::GetInt("Silver"));
    // The setting outlives this function; left off, it would make the cached benchmarks that run
    // later decode on every get.
    CryptoPlayerPrefs::SetUseReadCache(true);
}
void BM_GetStringUncached(benchmark::State& state) {
    ScopedPrefsFile file;
    CryptoPlayerPrefs::SetUseReadCache(false);
    CryptoPlayerPrefs::SetString("Visited", std::string(64, 'x'));
    for (auto _ : state) benchmark::DoNotOptimize(CryptoPlayerPrefs::GetString("Visited"));
    CryptoPlayerPrefs::SetUseReadCache(true);
}

// A get right after its key was written: the stored text changed, so it decodes once.
void BM_SetThenGetString(benchmark::State& state) {
    ScopedPrefsFile file;
    const std::string text(64, 'x');
    for (auto _ : state) {
        CryptoPlayerPrefs::SetString("Visited", text);
        benchmark::DoNotOptimize(CryptoPlayerPrefs::GetString("Visited"));
    }
}

void BM_SaveThousandEntries(benchmark::State& state) {
    ScopedPrefsFile file;
    // Fills the store outside the timed loop with distinct keys, Entry0 to Entry999; a repeated
    // key would leave fewer entries to save.
    for (int i = 0; i < 1000; ++i) {
        std::string key = "Entry";
        key += std::to_string(i);
        CryptoPlayerPrefs::SetInt(key, i);
    }
    for (auto _ : state) benchmark::DoNotOptimize(CryptoPlayerPrefs::Save());
}

BENCHMARK(BM_SetInt);
BENCHMARK(BM_GetInt);
BENCHMARK(BM_SetLong);
BENCHMARK(BM_GetLong);
BENCHMARK(BM_SetFloat);
BENCHMARK(BM_GetFloat);
BENCHMARK(BM_SetString);
BENCHMARK(BM_GetString);
BENCHMARK(BM_GetIntUncached);
BENCHMARK(BM_GetStringUncached);
BENCHMARK(BM_SetThenGetString);
BENCHMARK(BM_SaveThousandEntries)->Unit(benchmark::kMillisecond);

}  // namespace
