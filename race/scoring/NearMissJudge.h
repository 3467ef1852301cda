#pragma once

#include <cstdint>
#include <optional>
#include <set>

namespace zephrin {

/// Whether a vehicle leaving the player car's risk trigger was a near miss. Vehicles are known by the
/// instance id of their root transform; one that touched the player never counts until it is released.
class NearMissJudge {
public:
    /// Which message brought the touch: the traffic and opponent sets are kept apart.
    enum class Kind { Traffic, Opponent };

    NearMissJudge() = default;
    /// Player speed below `minSpeedKmh` never counts; a moving vehicle must be passed at least
    /// `speedDiffKmh` faster.
    NearMissJudge(float minSpeedKmh, float speedDiffKmh) : minSpeedKmh_(minSpeedKmh), speedDiffKmh_(speedDiffKmh) {}

    void Touched(Kind kind, int32_t vehicleId);
    /// The vehicle left the road (it may come back later as another car).
    void Released(Kind kind, int32_t vehicleId);
    void Clear();
    bool WasTouched(int32_t vehicleId) const;

    /// `otherSpeedMs`: speed of the leaving collider's rigid body (m/s), none when it has no body.
    bool IsNearMiss(float playerSpeedKmh, int32_t vehicleId, std::optional<float> otherSpeedMs) const;

    float minSpeedKmh() const { return minSpeedKmh_; }
    float speedDiffKmh() const { return speedDiffKmh_; }

private:
    std::set<int32_t>& SetOf(Kind kind) { return kind == Kind::Traffic ? traffic_ : opponents_; }

    float minSpeedKmh_ = 0.0f;
    float speedDiffKmh_ = 0.0f;
    std::set<int32_t> traffic_;
    std::set<int32_t> opponents_;
};

}  // namespace zephrin
