#pragma once

namespace zephrin {

/// Stops or restarts game time.
class PauseUtils {
public:
    /// Time scale 0 when paused, else 1.
    static void SetPaused(bool paused);
};

}  // namespace zephrin
