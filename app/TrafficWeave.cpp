/*
 * Chooses, call by call, the lane a car should hold and a speed cap when the next car in it is
 * close. Choose measures the clear distance of each lane, decides whether leaving the current one
 * pays, and remembers the chosen offset for the next call. Results thus depend on earlier calls,
 * and one object should follow one car.
 */
#include "app/TrafficWeave.h"

#include "engine/level/SplineSample.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zephrin::app {

using engine::Vector3;

std::vector<TrafficWeave::Lane> TrafficWeave::RoadLanes(std::span<const float> passing,
                                                        std::span<const float> oncoming) {
    std::vector<Lane> lanes;
    for (float offset : passing) {
        lanes.push_back({offset, false});
    }
    for (float offset : oncoming) {
        lanes.push_back({offset, true});
    }
    return lanes;
}

TrafficWeave::Choice TrafficWeave::Choose(const engine::SplineSample& here, Vector3 carPosition,
                                          std::span<const Vector3> cars) {
    if (lanes_.empty()) {
        return {};
    }
    const Vector3 forward = here.forward;
    const Vector3 right = here.right();
    if (!started_) {
        // Start in the lane the car is already nearest to.
        const float lateral = Vector3::Dot(carPosition - here.position, right);
        current_ = std::min_element(lanes_.begin(), lanes_.end(), [lateral](const Lane& a, const Lane& b) {
                       return std::fabs(a.offsetM - lateral) < std::fabs(b.offsetM - lateral);
                   })->offsetM;
        started_ = true;
    }
    // How far each lane is clear ahead of the car, counted as the aid should weigh it.
    std::vector<float> clear(lanes_.size(), std::numeric_limits<float>::infinity());
    // The true gaps are kept beside the weighted ones: an oncoming car 50 m ahead counts as 25 m
    // when choosing a lane, but the speed cap uses 50. Infinity means no car was seen.
    std::vector<float> actual(lanes_.size(), std::numeric_limits<float>::infinity());
    for (const Vector3& car : cars) {
        const Vector3 toCar = car - carPosition;
        const float along = Vector3::Dot(toCar, forward);
        // Cars up to 2 m behind still count as alongside, and are clamped to a gap of 0 below.
        if (along <= -2.0f || along > kLookAheadM) {
            continue;
        }
        const float lateral = Vector3::Dot(car - here.position, right);
        for (std::size_t i = 0; i < lanes_.size(); ++i) {
            // Lanes may overlap: with lines at -1.75 and +1.75, a car in the middle blocks both.
            if (std::fabs(lateral - lanes_[i].offsetM) < kLaneHalfWidthM) {
                const float ahead = std::max(along, 0.0f);
                actual[i] = std::min(actual[i], ahead);
                clear[i] = std::min(clear[i], lanes_[i].oncoming ? ahead * 0.5f : ahead);
            }
        }
    }
    std::size_t current = 0;
    for (std::size_t i = 0; i < lanes_.size(); ++i) {
        if (std::fabs(lanes_[i].offsetM - current_) < std::fabs(lanes_[current].offsetM - current_)) {
            current = i;
        }
    }
    // Its own side of the road first: an oncoming lane is only for passing, and left once a
    // passing lane is clear again.
    const auto best = [&](bool anyLane) {
        // While found is still the current lane, the first allowed lane replaces it however short
        // its clear distance, so callers must compare distances before moving.
        std::size_t found = current;
        for (std::size_t i = 0; i < lanes_.size(); ++i) {
            if ((anyLane || !lanes_[i].oncoming) && (found == current || clear[i] > clear[found])) {
                found = i;
            }
        }
        return found;
    };
    std::size_t chosen = current;
    const std::size_t passing = best(false);
    if (lanes_[current].oncoming && !lanes_[passing].oncoming && clear[passing] >= kKeepClearM) {
        chosen = passing;
    } else if (clear[current] < kKeepClearM) {
        const std::size_t any = best(true);
        // With 40 m clear here, a passing lane needs at least 60 m. Failing that, the best lane of
        // either kind is taken if it gains more than 15 m.
        if (!lanes_[passing].oncoming && clear[passing] >= kKeepClearM &&
            clear[passing] > clear[current] + kMoveMarginM) {
            chosen = passing;
        } else if (clear[any] > clear[current] + kMoveMarginM) {
            chosen = any;
        }
    }
    current_ = lanes_[chosen].offsetM;
    Choice choice{current_, 0.0f, false};
    if (std::isfinite(actual[chosen]) && actual[chosen] < kKeepClearM) {
        // Stop in time behind it, assuming it stands (the aid has no idea of its speed).
        const float room = std::max(actual[chosen] - kFollowGapM, 0.0f);
        // Speed from which braking at 4 m/s² stops within the room: a car 30 m ahead leaves 18 m,
        // so 12 m/s or 43.2 km/h. At 12 m or less the cap is 0.
        choice.speedCapKmh = std::sqrt(2.0f * 4.0f * room) * 3.6f;
        choice.capped = true;
    }
    return choice;
}

}  // namespace zephrin::app
