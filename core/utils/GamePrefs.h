#pragma once

#include <cstdint>
#include <map>

namespace zephrin {

/// The legacy progress tables of the older race code: victory races and overtaken opponents per
/// car index, each kept as the JSON text of the table ({"3": 5}) under its key.
class GamePrefs {
public:
    static constexpr const char* kVictoryRacesKey = "VictoryRacesPerCarKey";
    static constexpr const char* kOvertakeOpponentKey = "OvertakeOpponentKey";
    static constexpr const char* kDollarsKey = "DollarsKey";

    /// Victory races of the car index; 0 for a car never recorded. Loads the tables on first use.
    static int32_t GetVictoryRaces(int32_t carIndex);
    /// Forgets the loaded tables, so the next use reads the store again.
    static void Unload();

private:
    static void InitIfNeeded();
};

}  // namespace zephrin
