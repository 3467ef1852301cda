#pragma once

#include "engine/math/Vector3.h"

#include <span>
#include <vector>

namespace engine {
struct SplineSample;
}

namespace zephrin::app {

/// The steering aid's way through traffic: it keeps to a lane of the road and moves to the lane whose
/// next car is farthest away when its own is blocked ahead, and slows down behind a car when every lane
/// is blocked close by. Oncoming lanes count a car at half its distance, since it closes in.
class TrafficWeave {
public:
    struct Lane {
        float offsetM = 0.0f;
        bool oncoming = false;
    };
    struct Choice {
        float offsetM = 0.0f;
        /// Highest speed that stops in time behind the chosen lane's next car, km/h; none when clear.
        float speedCapKmh = 0.0f;
        bool capped = false;
    };

    /// A lane's car within this distance ahead makes the aid look for another lane, m.
    static constexpr float kKeepClearM = 60.0f;
    /// Cars farther ahead than this are not looked at, m.
    static constexpr float kLookAheadM = 120.0f;
    /// A car this close sideways to a lane's line is in that lane, m.
    static constexpr float kLaneHalfWidthM = 2.0f;
    /// Another lane must be clear this much farther than the current one to be worth the move, m.
    static constexpr float kMoveMarginM = 15.0f;
    /// Gap kept to a car ahead when the aid has to follow it, m.
    static constexpr float kFollowGapM = 12.0f;

    TrafficWeave() = default;
    explicit TrafficWeave(std::vector<Lane> lanes) : lanes_(std::move(lanes)) {}

    /// The lanes of a road: first the passing lanes, then the oncoming ones.
    static std::vector<Lane> RoadLanes(std::span<const float> passing, std::span<const float> oncoming);

    /// Picks the lane for this frame from where the car is (`here`, its road projection) and where
    /// the cars around it are.
    Choice Choose(const engine::SplineSample& here, engine::Vector3 carPosition,
                  std::span<const engine::Vector3> cars);

    float currentOffset() const { return current_; }
    bool hasLanes() const { return !lanes_.empty(); }

private:
    std::vector<Lane> lanes_;
    float current_ = 0.0f;
    bool started_ = false;
};

}  // namespace zephrin::app
