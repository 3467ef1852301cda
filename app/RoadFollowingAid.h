#pragma once

#include "engine/math/Vector3.h"

#include <limits>
#include <optional>

namespace engine {
class LevelGenerator;
struct SplineSample;
}

namespace zephrin {
class CarController;
}

namespace zephrin::app {

/// The development steering aid: a pure-pursuit steer towards a point ahead on the road and a speed
/// that suits the bends ahead, given through the player's controls of a car.
struct RoadFollowingAid {
    struct Pedals {
        float throttle = 0.0f;
        float brake = 0.0f;
    };
    /// Distance between the axles the pursuit assumes, m.
    static constexpr float kWheelbaseM = 2.5f;
    /// Sideways acceleration the aid allows in a bend, m/s^2.
    static constexpr float kLateralAccel = 3.5f;
    /// The car's own steering helper and rear-slip limiter take back part of the angle asked for.
    static constexpr float kSteeringGain = 1.6f;
    /// Deceleration the aid plans its braking with, m/s^2.
    static constexpr float kBrakingAccel = 4.0f;

    /// Steering-wheel control -1..1 towards `target`: the front-wheel angle of a pure pursuit over the
    /// wheel lock (degrees). A target behind the car gives full lock towards its side.
    static float Steering(engine::Vector3 position, engine::Vector3 forward, engine::Vector3 up,
                          engine::Vector3 target, float steerLockDeg);
    /// Highest speed, km/h, for a bend that turns `turnDeg` over `overM` metres (`cruiseKmh` at most).
    static float BendSpeedKmh(float turnDeg, float overM, float cruiseKmh);
    /// Highest speed now, km/h, from which braking reaches `laterKmh` within `inM` metres.
    static float ApproachSpeedKmh(float laterKmh, float inM);
    /// Throttle below the target speed, brakes well above it, coasting between.
    static Pedals HoldSpeed(float speedKmh, float targetKmh);

    /// What the aid asks of the player's controls.
    struct Controls {
        float steeringWheel = 0.0f;
        float throttle = 0.0f;
        float brake = 0.0f;
    };
    /// Where across the road the aid drives and how fast it may go there.
    struct Line {
        /// Sideways from the road's centre line, m (positive to the right).
        float offsetM = 0.0f;
        /// Speed the aid keeps under, km/h, whatever the bends allow.
        float speedCapKmh = std::numeric_limits<float>::infinity();
    };
    /// The controls towards the road ahead. `here` is where the car's road projection already puts it;
    /// without one the car is projected onto the road, and nothing comes when it is off every segment.
    static std::optional<Controls> Compute(const CarController& car, const engine::LevelGenerator& level,
                                           float cruiseKmh, const engine::SplineSample* here, Line line);
    static std::optional<Controls> Compute(const CarController& car, const engine::LevelGenerator& level,
                                           float cruiseKmh, const engine::SplineSample* here = nullptr) {
        return Compute(car, level, cruiseKmh, here, Line{});
    }
    /// One frame of driving: steering wheel, throttle and brake of `car` towards the road ahead,
    /// holding `cruiseKmh` on straights (`here` as for Compute).
    static void Drive(CarController& car, const engine::LevelGenerator& level, float cruiseKmh,
                      const engine::SplineSample* here = nullptr);
    /// The speed, km/h, that suits the bends of the road ahead of `percent`.
    static float TargetSpeedKmh(const engine::LevelGenerator& level, double percent, float cruiseKmh);
};

}  // namespace zephrin::app
