// A saved game file of the local game services from any bytes. The services only read files, so
// the file sits in a folder of its own, emptied after each input (a damaged file is kept aside
// beside it, which would otherwise pile up).
#include "engine/platform/GameServicesLocal.h"
#include "engine/platform/MainThreadQueue.h"
#include "fuzz/FuzzInput.h"

#include <cstdlib>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzing::QuietLog quiet;
    const std::filesystem::path& folder = fuzzing::ScratchFolder("zephrin-savedgame-fuzz");
    engine::GameServicesLocal::Options options;
    options.folder = folder;
    options.nowUnixMs = [] { return int64_t{1700000000000}; };
    engine::GameServicesLocal services(options);
    {
        std::ofstream out(services.FileOf("progress"), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    services.Authenticate([](engine::GameServicesStatus) {});
    std::optional<engine::SavedGameMetadata> opened;
    services.OpenSavedGame("progress", engine::SavedGameSource::CacheOrNetwork, {},
                           [&](engine::GameServicesStatus, std::optional<engine::SavedGameMetadata> metadata) {
                               opened = std::move(metadata);
                           });
    engine::MainThreadQueue::Drain();
    if (!opened)
        std::abort();  // a damaged file still opens, as an empty saved game
    services.ReadSavedGame(*opened, [](engine::GameServicesStatus, std::vector<uint8_t>) {});
    engine::MainThreadQueue::Drain();
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        std::filesystem::remove_all(entry.path());
    return 0;
}
