#pragma once

#include "data/settings_records/DesignerSettings.h"
#include "engine/level/SplineSample.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class LevelGenerator;
}  // namespace engine

namespace zephrin {

class INavigatorDriver;

/// A bad argument: the message in the game's own words and the name of the parameter.
class NavigatorArgumentError : public std::invalid_argument {
public:
    NavigatorArgumentError(const std::string& message, std::string parameter)
        : std::invalid_argument(message), parameter_(std::move(parameter)) {}
    const std::string& parameter() const { return parameter_; }

private:
    std::string parameter_;
};

/// The point an AI driver steers to, kept ahead of the car on the generated road, and the lane
/// the car is in or changing to.
class IOpponentNavigator {
public:
    virtual ~IOpponentNavigator() = default;

    /// `settings` is kept by reference (the race loader changes its lane-change speed); the lane
    /// offsets are metres along the road's right vector, lane 0 first, and must not be empty.
    virtual void Setup(INavigatorDriver& driver, const OpponentNavigation& settings,
                       const std::vector<float>& laneOffsets) = 0;
    virtual void Resume() = 0;
    virtual void Suspend() = 0;
    virtual void BeginLaneChange() = 0;
    virtual void EndLaneChange() = 0;
    virtual float CurrentLaneOffset() const = 0;
    /// Fills `offsets` with the lateral offsets of the lane exits the car may take; returns how
    /// many. Throws NavigatorArgumentError for a buffer of fewer than three entries.
    virtual int32_t GetExitLaneOffsets(std::span<float> offsets) const = 0;
    /// Once per physics step, with the car's position.
    virtual void UpdateTarget(engine::Vector3 carPosition) = 0;
    virtual engine::Vector3 TargetPoint() const = 0;
    /// The sample of `point` on `road` when the latest projection made since UpdateTarget began
    /// was of exactly that point onto that road: the answer a projection of it would give while
    /// the road stays as it was. False when not known.
    virtual bool LastProjected(const engine::LevelGenerator& road, engine::Vector3 point,
                               engine::SplineSample& sample) const {
        (void)road;
        (void)point;
        (void)sample;
        return false;
    }
    virtual engine::Vector3 Position() const = 0;
    /// After a teleport or a floating-origin shift of the car.
    virtual void OnTeleported(engine::Vector3 displacement) = 0;
    virtual void Destroy() = 0;
    /// Raised when every neighbouring lane is blocked; returns an id for RemoveLaneChangeFailed.
    virtual int32_t AddLaneChangeFailed(std::function<void()> callback) = 0;
    virtual bool RemoveLaneChangeFailed(int32_t id) = 0;
};

}  // namespace zephrin
