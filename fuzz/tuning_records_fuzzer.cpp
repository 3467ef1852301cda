// The tuning texts a car is given: an opponent's record, a ghost's record and a slot's snapshot. A
// snapshot that reads must write a text that reads back to the same snapshot, or a slot saved after
// loading would change.
#include "car/tuning/OpponentTuning.h"
#include "car/tuning/GhostTuning.h"
#include "car/tuning/TuningExtensions.h"
#include "data/gamedata/SlotCarData.h"
#include "fuzz/FuzzInput.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzing::QuietLog quiet;
    const fuzzing::FuzzInput input(data, size, true);
    using zephrin::TuningExtensions;
    switch (input.selector % 3) {
    case 0: {
        zephrin::OpponentTuning tuning;
        TuningExtensions::DeserializeOpponentTuning(tuning, input.text);
        break;
    }
    case 1: {
        zephrin::GhostTuning tuning;
        TuningExtensions::DeserializeGhostTuning(tuning, input.text);
        break;
    }
    default: {
        zephrin::SlotCarData slot;
        if (!TuningExtensions::DeserializeTuning(slot, input.text))
            break;
        const std::string written = TuningExtensions::SerializeTuning(slot);
        zephrin::SlotCarData again;
        if (!TuningExtensions::DeserializeTuning(again, written) || TuningExtensions::SerializeTuning(again) != written)
            std::abort();
        break;
    }
    }
    return 0;
}
