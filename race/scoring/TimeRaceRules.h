#pragma once

#include "race/scoring/IRaceRules.h"

#include <cstdint>

namespace zephrin {

class GameContext;

/// The time-race rules: the race ends Ok at the level's goal distance with the race clock's time.
class TimeRaceRules final : public IRaceRules {
public:
    explicit TimeRaceRules(GameContext& context) : context_(context) {}
    ~TimeRaceRules() override { Deactivate(); }
    TimeRaceRules(const TimeRaceRules&) = delete;
    TimeRaceRules& operator=(const TimeRaceRules&) = delete;

    /// Subscribes "RaceDistance".
    void Activate() override;
    void Deactivate() override;
    GameContext& Context() const { return context_; }

private:
    void OnRaceDistance();

    GameContext& context_;
    bool active_ = false;
};

}  // namespace zephrin
