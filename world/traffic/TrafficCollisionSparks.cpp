#include "world/traffic/TrafficCollisionSparks.h"

#include "engine/log/Log.h"

namespace zephrin {

engine::Task TrafficCollisionSparks::Initialize(const Traffic& /*settings*/) {
    engine::Log::Info("TrafficCollisionSparks: stand-in, collision sparks are not built yet");
    co_await engine::NextFrame{};
}

void TrafficCollisionSparks::Spawn(int32_t /*vehicleId*/, const engine::Collision& /*collision*/) {}

}  // namespace zephrin
