// A ghost file or built-in recording from any bytes (compressed or not). A recording that reads
// and writes again must read back to the same bytes, or saving a loaded ghost would change it.
#include "replay/GhostTools.h"
#include "fuzz/FuzzInput.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzing::QuietLog quiet;
    std::optional<zephrin::RaceReplayData> recording;
    if (!zephrin::GhostTools::Deserialize(std::span(data, size), recording)) {
        if (recording)
            std::abort();  // a refusal leaves nothing half read
        return 0;
    }
    std::vector<uint8_t> written;
    if (!zephrin::GhostTools::SerializeToBytes(*recording, written))
        return 0;
    std::optional<zephrin::RaceReplayData> again;
    std::vector<uint8_t> rewritten;
    if (!zephrin::GhostTools::Deserialize(written, again) || !zephrin::GhostTools::SerializeToBytes(*again, rewritten) ||
        rewritten != written)
        std::abort();
    return 0;
}
