#pragma once

#include "camera/components/CollisionShake.h"
#include "core/messages/ObserverCallback.h"
#include "engine/curve/AnimationCurve.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/tasks/Task.h"

#include <cstddef>
#include <optional>

namespace engine {
class NoiseStage;
}  // namespace engine

namespace zephrin {

class CamManager;

/// Shakes the player's race rig on collisions: the noise stage of the chosen race camera gets
/// raised gains along `curve` for `duration` seconds of real time, scaled by the impulse. Armed from
/// the end of the race intro until a restart or exit.
class CameraCollisionNoise : public engine::Component {
public:
    engine::Ref<CamManager> camManager;
    float freq = 1.0f;
    float ampl = 1.0f;
    /// Seconds, real time.
    float duration = 1.0f;
    /// Impulses below this shake as hard as this, N·s.
    float minImpulse = 100.0f;
    engine::AnimationCurve curve;

    /// Subscribes the race state messages and remembers the rigs' base gains.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    bool armed() const { return armed_; }
    const CollisionShake& shake() const { return shake_; }
    /// The race rig a collision shakes now (0 race, 1 race 2, 2 follow target), none for other types.
    std::optional<std::size_t> ChosenStage() const;

private:
    void Arm();
    void Disarm();
    void OnCollision();
    void StopShake();
    engine::Task ShakeTask(std::size_t stage);
    engine::NoiseStage* Stage(std::size_t index) const;
    void GiveBaseGains();

    CollisionShake shake_;
    engine::TaskHandle task_;
    bool armed_ = false;
};

}  // namespace zephrin
