#pragma once

namespace zephrin {

/// Time spent at bonus speed: a bonus each time it reaches the duration, after which it starts again
/// from 0; any frame below the speed sets it back to 0.
class SpeedBonusTimer {
public:
    SpeedBonusTimer() = default;
    SpeedBonusTimer(float speedKmh, float durationSec) : speedKmh_(speedKmh), durationSec_(durationSec) {}

    /// One frame of `dtSec` game time at `speedKmh`; true when it completes a bonus.
    bool Advance(float speedKmh, float dtSec);
    /// s at bonus speed since the last bonus.
    float elapsedSec() const { return elapsedSec_; }

private:
    float speedKmh_ = 0.0f;
    float durationSec_ = 0.0f;
    float elapsedSec_ = 0.0f;
};

}  // namespace zephrin
