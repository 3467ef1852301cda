#include "replay/ReplayOpponentSource.h"

#include "engine/log/Log.h"

namespace zephrin {

void ReplayOpponentSource::LogStandIn() {
    engine::Log::Info("ReplayOpponentSource: stand-in, opponent cars are not recorded for replays yet");
}

void ReplayOpponentSource::Configure(CarController&, const CarData*, const std::string&, bool,
                                     const std::optional<std::vector<int32_t>>&) {}

void ReplayOpponentSource::SetCustomization(const std::vector<int32_t>&) {}

}  // namespace zephrin
