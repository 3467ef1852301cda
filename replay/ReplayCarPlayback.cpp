#include "replay/ReplayCarPlayback.h"

#include "car/CarController.h"
#include "engine/log/Log.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zephrin {

ReplayCarPlayback::ReplayCarPlayback(CarController& car, std::shared_ptr<const RaceReplayData> recording)
    : car_(&car), recording_(std::move(recording)) {
    static const bool noted = [] {
        engine::Log::Info("ReplayCarPlayback: stand-in, playing recordings on cars is not built yet");
        return true;
    }();
    (void)noted;
}

void ReplayCarPlayback::Advance(float seconds) {
    if (std::isfinite(seconds) && seconds > 0.0f) {
        elapsed_ = std::min(elapsed_ + seconds, duration_);
    }
}

void ReplayCarPlayback::SeekTo(float time, bool /*applyPose*/) {
    elapsed_ = std::isfinite(time) ? std::clamp(time, 0.0f, duration_) : 0.0f;
}

void ReplayCarPlayback::SeekNormalized(float fraction, bool applyPose) {
    const float clamped = std::isfinite(fraction) ? std::clamp(fraction, 0.0f, 1.0f) : 0.0f;
    SeekTo(clamped * duration_, applyPose);
}

float ReplayCarPlayback::Progress() const { return duration_ > 0.0f ? elapsed_ / duration_ : 0.0f; }

}  // namespace zephrin
