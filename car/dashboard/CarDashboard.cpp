#include "car/dashboard/CarDashboard.h"

#include "engine/log/Log.h"

namespace zephrin {

void CarDashboard::Initialize(CamManager& /*camManager*/) {
    static const bool noted = [] {
        engine::Log::Info("CarDashboard: stand-in, cockpit gauges are not built yet");
        return true;
    }();
    (void)noted;
}

}  // namespace zephrin
