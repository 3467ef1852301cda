#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zephrin {

/// The recording of one opponent of a race: its car and how it was set up. The recorder that fills
/// it is not built yet, so no recording holds one.
struct OpponentReplayTrack {
    std::string carKey;
    std::string tuningText;
    /// The car was set up like the player's (else from its own tuning text).
    bool playerStyle = false;
    std::vector<int32_t> customizationItemIds;
};

}  // namespace zephrin
