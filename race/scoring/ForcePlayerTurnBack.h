#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace zephrin {

class CarController;
class RoadProjection;

/// Keeps the player from driving back past the start of the road: while the race is played, a car
/// less than 40 m from the road's first point is turned along the road and sent forward again.
class ForcePlayerTurnBack : public engine::Component {
public:
    static constexpr float kTurnRadius = 40.0f;

    ForcePlayerTurnBack() = default;
    ForcePlayerTurnBack(const ForcePlayerTurnBack&) = delete;
    ForcePlayerTurnBack& operator=(const ForcePlayerTurnBack&) = delete;

    /// From the race set-up: keeps the car and its projection, starts disabled and follows the play
    /// state ("StateRacePlay_Activated" enables, "StateRacePlay_Deactivated" disables).
    void Setup(CarController& car, RoadProjection& projection);

    void FixedUpdate() override;
    void OnDestroy() override;

private:
    void OnPlayActivated();
    void OnPlayDeactivated();
    void Listen(bool listen);

    engine::Ref<CarController> car_;
    engine::Ref<RoadProjection> projection_;
    bool listening_ = false;
};

}  // namespace zephrin
