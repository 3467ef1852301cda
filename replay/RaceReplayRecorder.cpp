#include "replay/RaceReplayRecorder.h"

#include "car/CarController.h"
#include "engine/log/Log.h"

#include <utility>

namespace zephrin {

RaceReplayRecorder::RaceReplayRecorder(CarController& car, std::string carKey, std::vector<int32_t> customizationItemIds,
                                       GhostTuning tuning)
    : car_(&car), carKey_(std::move(carKey)), customizationItemIds_(std::move(customizationItemIds)), tuning_(tuning) {
    static const bool noted = [] {
        engine::Log::Info("RaceReplayRecorder: stand-in, recording races for replays and ghosts is not built yet");
        return true;
    }();
    (void)noted;
}

RaceReplayData RaceReplayRecorder::BuildReplay() const {
    RaceReplayData replay;
    replay.carKey = carKey_;
    replay.customizationItemIds = customizationItemIds_;
    replay.ghostTuning = tuning_;
    replay.originCompensated = true;
    return replay;
}

}  // namespace zephrin
