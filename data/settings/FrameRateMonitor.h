#pragma once

#include <functional>

namespace zephrin {

/// Measures the average frame rate over 4-second windows after a warm-up, skipping hitches.
/// Driven once per frame by its scene host with the unscaled frame time.
class FrameRateMonitor {
public:
    static constexpr float kDefaultWarmUpSec = 8.0f;
    static constexpr float kWindowSec = 4.0f;
    /// A frame longer than this restarts the measurement.
    static constexpr float kHitchSec = 0.25f;

    std::function<void(float fps)> onFpsSample;
    std::function<void()> onFpsMonitoringInterrupted;
    std::function<void()> onFocusRestored;

    void Tick(float unscaledDeltaSec);
    void SetFocused(bool focused);
    /// Pausing stops sampling; the host flushes the preferences.
    void SetPaused(bool paused);
    /// Stops sampling until Resume (loading, exiting and transitions).
    void Suspend();
    void Resume(float warmUpSec = kDefaultWarmUpSec);
    /// Clears the window and waits the warm-up again.
    void Restart(float warmUpSec);

    bool IsSampling() const { return !suspended_ && !paused_ && focused_; }

private:
    float warmUpSec_ = kDefaultWarmUpSec;
    float sumSec_ = 0.0f;
    int frames_ = 0;
    bool focused_ = true;
    bool paused_ = false;
    bool suspended_ = false;
};

}  // namespace zephrin
