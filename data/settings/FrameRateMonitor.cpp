/*
 * Counts frames and their time until a 4-second window fills, then reports the average; warm-up,
 * hitches, pause, suspension and lost focus hold sampling back.
 */
#include "data/settings/FrameRateMonitor.h"

namespace zephrin {

void FrameRateMonitor::Tick(float unscaledDeltaSec) {
    // The negated comparison also drops NaN, which would otherwise spoil the sum.
    if (!(unscaledDeltaSec > 0.0f) || !IsSampling()) {
        return;
    }
    if (unscaledDeltaSec > kHitchSec) {
        // Restarts before the callback, so a Suspend or Resume made inside it stands.
        Restart(kDefaultWarmUpSec);
        if (onFpsMonitoringInterrupted) onFpsMonitoringInterrupted();
        return;
    }
    if (warmUpSec_ > 0.0f) {
        warmUpSec_ -= unscaledDeltaSec;
        return;
    }
    sumSec_ += unscaledDeltaSec;
    ++frames_;
    if (sumSec_ >= kWindowSec) {
        float fps = static_cast<float>(frames_) / sumSec_;
        // Cleared before reporting; 240 frames over 4 seconds give 60.
        sumSec_ = 0.0f;
        frames_ = 0;
        if (onFpsSample) onFpsSample(fps);
    }
}

void FrameRateMonitor::SetFocused(bool focused) {
    // Only the change from unfocused to focused raises the callback.
    bool regained = focused && !focused_;
    focused_ = focused;
    if (regained && onFocusRestored) onFocusRestored();
}

void FrameRateMonitor::SetPaused(bool paused) {
    paused_ = paused;
    if (paused) {
        sumSec_ = 0.0f;
        frames_ = 0;
    }
}

void FrameRateMonitor::Suspend() {
    suspended_ = true;
    sumSec_ = 0.0f;
    frames_ = 0;
}

void FrameRateMonitor::Resume(float warmUpSec) {
    suspended_ = false;
    Restart(warmUpSec);
}

void FrameRateMonitor::Restart(float warmUpSec) {
    warmUpSec_ = warmUpSec;
    sumSec_ = 0.0f;
    frames_ = 0;
}

}  // namespace zephrin
