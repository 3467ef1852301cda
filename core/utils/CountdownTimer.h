#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zephrin {

/// A countdown in scaled game time with a time-up event. Its owner calls Tick once per frame.
class CountdownTimer {
public:
    using TimeUpDelegate = std::function<void()>;

    virtual ~CountdownTimer() = default;

    /// Adds a time-up callback; the returned token removes it.
    int32_t AddTimeUp(TimeUpDelegate callback);
    void RemoveTimeUp(int32_t token);

    /// Countdown length, seconds.
    float Duration() const { return duration_; }
    void SetDuration(float seconds) { duration_ = seconds; }
    /// Seconds left while running; 0 after time-up or a reset.
    float Remaining() const { return remaining_; }
    float Elapsed() const { return elapsed_; }
    /// Whether the last run reached zero.
    bool IsFinished() const { return finished_; }
    bool IsRunning() const { return running_; }
    bool IsPaused() const { return paused_; }

    /// Clears the flags and runs from the current game time.
    void Start();
    /// Clears the flags and the remaining time; the timer stops.
    void Reset();
    /// Holds the countdown; the held time does not count once it resumes.
    void Pause();
    void Resume();
    /// Updates elapsed and remaining time; at zero or below resets and raises time-up.
    void Tick();

    /// "{0:D2}:{1:D2}" of the minutes and seconds components of a duration (hours are dropped:
    /// 3725 -> "02:05"). A NaN or out-of-range duration gives "00:00".
    static std::string FormatMinutesSeconds(float seconds);

protected:
    /// Sets finished and raises time-up.
    virtual void OnTimeUp();

private:
    struct Listener {
        int32_t token;
        TimeUpDelegate callback;
    };

    float startTime_ = 0.0f;
    float remaining_ = 0.0f;
    float duration_ = 0.0f;
    float elapsed_ = 0.0f;
    bool finished_ = false;
    bool running_ = false;
    bool paused_ = false;
    float pausedAt_ = 0.0f;
    int32_t nextToken_ = 1;
    std::vector<Listener> timeUp_;
};

}  // namespace zephrin
