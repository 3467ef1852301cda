#pragma once

#include "engine/scene/Component.h"
#include "race/scoring/NearMissJudge.h"

#include <cstdint>
#include <optional>

namespace engine {
class Collider;
class Transform;
}  // namespace engine

namespace zephrin {

class GameContext;

/// The near-miss scorer on the player car's risk trigger: a vehicle that leaves the trigger while the player
/// drives fast enough, passes it fast enough and never touched it is a near miss worth the risk value.
/// It only gathers telemetry (player speed, the leaving vehicle and its speed); NearMissJudge decides.
class RiskDetector : public engine::Component {
public:
    RiskDetector() = default;
    /// A copy starts without set-up: the messages belong to the original.
    RiskDetector(const RiskDetector& original) : Component(original) {}

    /// Keeps both, publishes "RaceFreeRideRiskCount" (0) and listens for vehicles touching the player
    /// and leaving the road.
    void Setup(int32_t riskValue, GameContext& context);
    /// Silver per near miss.
    int32_t RiskValue() const { return riskValue_; }
    const NearMissJudge& judge() const { return judge_; }

    /// A vehicle (its root transform's instance id) left the trigger; `otherSpeedMs` is its body's speed,
    /// none without a body. True when it was a near miss, which is then published and counted.
    bool VehicleLeft(float playerSpeedKmh, int32_t vehicleId, std::optional<float> otherSpeedMs);

    void OnTriggerExit(engine::Collider& other) override;
    void OnDestroy() override;

private:
    void Subscribe();
    void Unsubscribe();
    void OnTrafficTouched();
    void OnTrafficDeactivated();
    void OnOpponentTouched();
    void OnOpponentDeactivated();
    float PlayerSpeedKmh() const;

    int32_t riskValue_ = 0;
    GameContext* context_ = nullptr;
    NearMissJudge judge_;
    bool subscribed_ = false;
};

}  // namespace zephrin
