#pragma once

#include "engine/level/SplineSample.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <vector>

namespace engine {
class Rigidbody;
}

namespace zephrin {

class CarController;
class GameContext;

/// Stand-in for the AI driver of opponent, police and menu cars: it does not steer or drive yet.
/// It holds the members the game flow reads and writes, and can put its car on a pose.
class AICarController : public engine::Component {
public:
    /// Logs that the AI driver is not built yet (once per process).
    void Awake() override;

    /// Makes the car AI-driven: the car side (CarUtils::PrepareForAiDriver with the race settings'
    /// steering helper), then this driver on the car (added when missing) with the speed limit set.
    /// The driving settings, lane offsets, menu mode and announcement wait for the real driver.
    static engine::Ref<AICarController> MakeAiOpponent(CarController& car, GameContext& context, bool limitSpeed,
                                                       bool menu, const std::vector<float>& laneOffsets,
                                                       bool announce);

    /// The next start matches the player's speed.
    void ArmStartSpeedMatch() {}
    /// Back to the maximum speed of the driver's settings.
    void RestoreMaximumSpeed() {}
    /// Puts the car there at rest (transform and body, jointed body kept in relative pose).
    void TeleportTo(engine::Vector3 position, engine::Quaternion rotation);

    /// Speed cap, km/h, while `limitSpeed` is set.
    float maximumSpeed = 0.0f;
    bool limitSpeed = false;
    /// A police car (not put back on the road by the reset-car state).
    bool cop = false;
    /// The road under the car; `percent` is the fraction of the generated road.
    engine::SplineSample roadSample;

    /// Cars fast-forwarded in the current frame; the play state zeroes it every frame.
    static inline int32_t fastForwardCount = 0;

private:
    static void PlaceBodyAtRest(engine::Rigidbody& body, engine::Vector3 position, engine::Quaternion rotation);
};

}  // namespace zephrin
