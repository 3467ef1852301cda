#pragma once

#include "car/tuning/GhostTuning.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"
#include "replay/RaceReplayData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zephrin {

class CarController;

/// Stand-in for the recorder of the player's run: it records no frame yet, so it is never full and
/// never has frames, and builds an empty recording. Owned by the race; the context holds a handle.
class RaceReplayRecorder final : public engine::Object {
public:
    /// Logs that replays are not built yet (once per process).
    RaceReplayRecorder(CarController& car, std::string carKey, std::vector<int32_t> customizationItemIds,
                       GhostTuning tuning);

    void SetCapturing(bool capturing) { capturing_ = capturing; }
    bool IsCapturing() const { return capturing_; }
    bool IsFull() const { return false; }
    bool HasFrames() const { return false; }
    /// One physics step of recording; nothing is recorded.
    void RecordStep() {}
    /// The run's recording (origin-compensated): the car and its look, no samples.
    RaceReplayData BuildReplay() const;
    void Dispose() { capturing_ = false; }

private:
    engine::Ref<CarController> car_;
    std::string carKey_;
    std::vector<int32_t> customizationItemIds_;
    GhostTuning tuning_;
    bool capturing_ = false;
};

}  // namespace zephrin
