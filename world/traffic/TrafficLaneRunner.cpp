#include "world/traffic/TrafficLaneRunner.h"

#include "engine/log/Log.h"

namespace zephrin {

void TrafficLaneRunner::Awake() {
    static const bool noted = [] {
        engine::Log::Info("TrafficLaneRunner: stand-in, traffic vehicles do not drive yet");
        return true;
    }();
    (void)noted;
}

}  // namespace zephrin
