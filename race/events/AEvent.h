#pragma once

#include <cstdint>
#include <string>

namespace zephrin {

/// One race of the events screen: a level, attempts, a reward, a seed and perhaps a special car.
/// Stand-in base of the event kinds: the model that generates, stores and scores events is not built.
class AEvent {
public:
    enum class State : int32_t { Active = 0, Completed = 1, Failed = 2 };

    virtual ~AEvent() = default;

    /// Position in the events list.
    int32_t index = 0;
    /// Seed of the event's road.
    int32_t raceSeed = 0;
    int32_t attempts = 0;
    int32_t MaxAttempts = 3;
    int32_t rewardSilver = 0;
    int32_t rewardGold = 0;
    State state = State::Active;
    /// Rank index reached on this event so far (kinds with ranks); -1 none.
    int32_t rank = -1;
    /// Index of the special car in the event settings; -1 none.
    int32_t specialCarIndex = -1;
    std::string specialCarKey;
    std::string specialCarTuning;
    std::string specialCarPaint;

    void AddAttempt() {
        if (attempts < MaxAttempts) {
            ++attempts;
        }
    }
    bool IsOutOfAttempts() const { return attempts >= MaxAttempts; }
    bool HasAttemptsLeft() const { return attempts < MaxAttempts; }
    bool IsActive() const { return state == State::Active; }
    State CurrentState() const { return state; }
    bool HasSpecialCar() const { return specialCarIndex >= 0; }
    /// The special car's key, tuning and paint texts and true; three empty texts and false without one.
    bool TryGetSpecialCar(std::string& carKey, std::string& tuning, std::string& paint) const;
};

}  // namespace zephrin
