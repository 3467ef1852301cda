#include "ai/OpponentProximityMatrix.h"

#include "engine/log/Log.h"

#include <utility>

namespace zephrin {

OpponentProximityMatrix::OpponentProximityMatrix(engine::Ref<engine::Component> host, engine::AnimationCurve raycastCurve)
    : host_(std::move(host)), raycastCurve_(std::move(raycastCurve)) {
    engine::Log::Info("OpponentProximityMatrix: stand-in, the opponents' proximity checks are not built yet");
}

}  // namespace zephrin
