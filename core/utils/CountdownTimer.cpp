#include "core/utils/CountdownTimer.h"

#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace zephrin {

namespace {
/// "D2": at least two digits, the sign in front ("-05").
std::string TwoDigits(int64_t value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (digits.size() < 2) {
        digits.insert(0, 1, '0');
    }
    return value < 0 ? "-" + digits : digits;
}
}  // namespace

int32_t CountdownTimer::AddTimeUp(TimeUpDelegate callback) {
    int32_t token = nextToken_++;
    timeUp_.push_back({token, std::move(callback)});
    return token;
}

void CountdownTimer::RemoveTimeUp(int32_t token) {
    std::erase_if(timeUp_, [token](const Listener& listener) { return listener.token == token; });
}

void CountdownTimer::Start() {
    Reset();
    startTime_ = engine::Time::time();
    running_ = true;
}

void CountdownTimer::Reset() {
    finished_ = false;
    running_ = false;
    paused_ = false;
    remaining_ = 0.0f;
}

void CountdownTimer::Pause() {
    if (running_ && !paused_) {
        paused_ = true;
        pausedAt_ = engine::Time::time();
    }
}

void CountdownTimer::Resume() {
    if (paused_) {
        paused_ = false;
        startTime_ += engine::Time::time() - pausedAt_;
    }
}

void CountdownTimer::Tick() {
    if (paused_ || !running_) {
        return;
    }
    elapsed_ = engine::Time::time() - startTime_;
    remaining_ = duration_ - elapsed_;
    if (remaining_ <= 0.0f) {
        Reset();
        OnTimeUp();
    }
}

void CountdownTimer::OnTimeUp() {
    finished_ = true;
    // A copy, so that a callback may add or remove callbacks.
    std::vector<Listener> listeners = timeUp_;
    for (const Listener& listener : listeners) {
        if (listener.callback) {
            listener.callback();
        }
    }
}

std::string CountdownTimer::FormatMinutesSeconds(float seconds) {
    // Whole milliseconds, as a duration holds them; the components truncate toward zero.
    double millis = std::round(static_cast<double>(seconds) * 1000.0);
    if (!std::isfinite(millis) || std::abs(millis) > 9.2e18) {
        millis = 0.0;
    }
    auto total = static_cast<int64_t>(millis);
    return TwoDigits((total / 60000) % 60) + ":" + TwoDigits((total / 1000) % 60);
}

}  // namespace zephrin
