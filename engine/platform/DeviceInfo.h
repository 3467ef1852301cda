#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// What the game asks about the device: memory for the quality defaults, the model for logs.
/// Values are read once and kept; tests put fixed answers in place with SetFake.
class DeviceInfo {
public:
    struct Fake {
        int systemMemoryMB = 4096;
        int processorCount = 4;
        std::string deviceModel = "Fake device";
    };

    /// Total system memory in MB (MemTotal of /proc/meminfo); 0 when it cannot be read (logged).
    static int SystemMemoryMB();
    /// Logical processors, at least 1.
    static int ProcessorCount();
    /// The device's product name, or "Unknown".
    static std::string DeviceModel();

    static void SetFake(Fake fake);
    static void ClearFake();

    /// MemTotal in MB from the text of /proc/meminfo; nothing when the line is missing or damaged.
    static std::optional<int> ParseMemTotalMB(std::string_view meminfo);
};

}  // namespace engine
