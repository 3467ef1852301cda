// Time from process start to the garage's idle state: `zephrin --race none` boots headless and ends as
// soon as the garage is idle. The data folder has seen one launch already, so the garage opens at once
// instead of the first launch's tutorial race.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string Command(const std::filesystem::path& dataDir, const std::string& race) {
    return std::string("\"") + ZEPHRIN_EXECUTABLE + "\" --headless --race " + race + " --drive-seconds 1 --data-dir \"" +
           dataDir.string() + "\" --assets \"" + ZEPHRIN_ASSETS_DIR + "\" >/dev/null 2>&1";
}

void StartupToGarageIdle(benchmark::State& state) {
    const std::filesystem::path dataDir = std::filesystem::temp_directory_path() / "zephrin-startup-bench";
    std::filesystem::remove_all(dataDir);
    if (std::system(Command(dataDir, "none").c_str()) != 0) {
        state.SkipWithError("the first launch failed");
        return;
    }
    for (auto _ : state) {
        if (std::system(Command(dataDir, "none").c_str()) != 0) {
            state.SkipWithError("a launch failed");
            break;
        }
    }
    std::filesystem::remove_all(dataDir);
}
BENCHMARK(StartupToGarageIdle)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
