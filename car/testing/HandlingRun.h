#pragma once

#include "car/testing/FlatTestGround.h"

#include <functional>
#include <string_view>

namespace engine {
class GameObject;
}

namespace zephrin {

class CarController;

/// The result of a full-throttle run to top speed.
struct TopSpeedResult {
    /// Speed at the end of the run, km/h; the last speed on the road when the car left it.
    float kmh = 0.0f;
    /// True when the car ran out of road before its speed settled: `kmh` is then no top speed.
    bool leftRoad = false;
};

/// Straight-line handling figures of one packaged car on a flat test road, driven through the
/// on-screen pedals as a player would. Every figure is read only while the car is on the road: a car
/// that runs off the end falls, and its falling speed says nothing about how fast it drives.
class HandlingRun {
public:
    /// Advances the world by one frame.
    using FrameFn = std::function<void()>;

    /// A road long enough for the slowest approach to top speed of the packaged cars, m.
    static constexpr float kLongRoadLength = 16000.0f;
    static constexpr int kStepsPerSecond = 50;

    /// Builds the ground and the car `key` (Cars/<key>) at `startZ` facing +Z, then settles it and
    /// lets the engine start for 3 s. Sets the fixed step to 1 / kStepsPerSecond; the caller owns the
    /// world, whose frames `frame` runs (one fixed step each).
    HandlingRun(std::string_view key, FrameFn frame, const FlatTestGroundSpec& ground, float startZ);

    CarController& car() const { return *car_; }
    /// |velocity| in km/h, as the car itself measures speed.
    float SpeedKmh() const;
    /// True while at least one wheel touches the ground.
    bool OnRoad() const;

    /// Seconds of full throttle until the speed reaches `kmh`; -1 when it does not within `limitSec`
    /// or the car leaves the road first.
    float SecondsTo(float kmh, float limitSec);
    /// Full throttle until the speed gains less than 0.2 km/h over 2 s, for at most `limitSec`.
    TopSpeedResult TopSpeed(float limitSec);
    /// Metres from 100 km/h to a stop under full brakes (the run-up is not counted); -1 when the car
    /// does not reach 100 km/h on the road.
    float BrakingDistance();
    /// Puts the car at `kmh` along its heading in its top gear, engine at the matching rpm (twice,
    /// 0.3 s apart, while the wheels spin up), then holds full throttle for `seconds`; returns the
    /// speed change over the last half of it (the first half lets the clutch settle), km/h.
    float TopGearSpeedTrend(float kmh, float seconds);

private:
    /// Runs up to `steps` frames while the car stays on the road; false when it left it.
    bool Frames(int steps);

    FrameFn frame_;
    engine::GameObject* template_ = nullptr;
    CarController* car_ = nullptr;
};

}  // namespace zephrin
