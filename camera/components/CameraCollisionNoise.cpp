/*
 * Turns collision messages into a shake of one race rig's noise stage. Race state messages arm and
 * disarm it, and the collision message is listened to only while it is armed and enabled. An
 * accepted hit loads the settings into shake_ and starts a task that steps it once a frame and
 * writes the resulting gains to the stage. Running out, disabling and disarming all end by writing
 * back the base gains read in Awake.
 */
#include "camera/components/CameraCollisionNoise.h"

#include "camera/CamManager.h"
#include "core/messages/DataRouter.h"
#include "engine/camerarig/NoiseStage.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/time/Time.h"

#include <array>

namespace zephrin {

// Any index other than 0 or 1 means the follow-target rig. The cast also gives null for a missing
// stage or one of another kind, so callers test the result.
engine::NoiseStage* CameraCollisionNoise::Stage(std::size_t index) const {
    if (!camManager) {
        return nullptr;
    }
    engine::CameraStage* stage = index == 0   ? camManager->GetRaceNoise()
                                 : index == 1 ? camManager->GetRace2Noise()
                                              : camManager->GetFollowTargetNoise();
    return dynamic_cast<engine::NoiseStage*>(stage);
}

void CameraCollisionNoise::Awake() {
    DataRouter::Subscribe(DataType::StateRaceIntro_Deactivated,
                          ObserverCallback::Bind<&CameraCollisionNoise::Arm>(this));
    DataRouter::Subscribe(DataType::StateRaceRestart_Activated,
                          ObserverCallback::Bind<&CameraCollisionNoise::Disarm>(this));
    DataRouter::Subscribe(DataType::StateRaceExiting_Activated,
                          ObserverCallback::Bind<&CameraCollisionNoise::Disarm>(this));
    // Read before any shake can raise the gains. A stage that can't be found now keeps the default
    // base of 1 and 1.
    for (std::size_t i = 0; i < CollisionShake::kStages; ++i) {
        if (const engine::NoiseStage* stage = Stage(i)) {
            shake_.SetBase(i, {stage->amplitudeGain, stage->frequencyGain});
        }
    }
}

void CameraCollisionNoise::OnEnable() {
    // Arming while disabled only sets the flag, so the collision subscription is made up for here.
    if (armed_) {
        DataRouter::Subscribe(DataType::Player_Collision,
                              ObserverCallback::Bind<&CameraCollisionNoise::OnCollision>(this));
    }
}

void CameraCollisionNoise::OnDisable() {
    DataRouter::Unsubscribe(DataType::Player_Collision,
                            ObserverCallback::Bind<&CameraCollisionNoise::OnCollision>(this));
    StopShake();
}

void CameraCollisionNoise::OnDestroy() {
    DataRouter::Unsubscribe(DataType::StateRaceIntro_Deactivated,
                            ObserverCallback::Bind<&CameraCollisionNoise::Arm>(this));
    DataRouter::Unsubscribe(DataType::StateRaceRestart_Activated,
                            ObserverCallback::Bind<&CameraCollisionNoise::Disarm>(this));
    DataRouter::Unsubscribe(DataType::StateRaceExiting_Activated,
                            ObserverCallback::Bind<&CameraCollisionNoise::Disarm>(this));
}

void CameraCollisionNoise::Arm() {
    armed_ = true;
    if (isActiveAndEnabled()) {
        DataRouter::Subscribe(DataType::Player_Collision,
                              ObserverCallback::Bind<&CameraCollisionNoise::OnCollision>(this));
    }
}

void CameraCollisionNoise::Disarm() {
    armed_ = false;
    DataRouter::Unsubscribe(DataType::Player_Collision,
                            ObserverCallback::Bind<&CameraCollisionNoise::OnCollision>(this));
    StopShake();
}

std::optional<std::size_t> CameraCollisionNoise::ChosenStage() const {
    if (!camManager) {
        return std::nullopt;
    }
    switch (camManager->chosenRaceCamera()) {
        case CamTypes::RigRace:
            return 0;
        case CamTypes::RigRace2:
            return 1;
        case CamTypes::RigFollowTarget:
            return 2;
        default:
            return std::nullopt;
    }
}

void CameraCollisionNoise::OnCollision() {
    const std::optional<std::size_t> stage = ChosenStage();
    // The negated comparison also turns away a NaN duration; CollisionShake divides by this value.
    if (!stage || Stage(*stage) == nullptr || !isActiveAndEnabled() || !armed_ || !(duration > 0.0f)) {
        return;
    }
    const float impulse =
        DataRouter::GetData<engine::Collision>(DataType::Player_Collision).impulse.magnitude();
    // With a shake of impulse 300 running, a hit of 250 or 300 changes nothing, while one of 400
    // starts over from time zero.
    if (shake_.running() && impulse <= shake_.impulse()) {
        return;
    }
    // Ending the old shake first resets all stages, so a rig shaken before a change of camera
    // isn't left with raised gains.
    StopShake();
    shake_.freq = freq;
    shake_.ampl = ampl;
    shake_.duration = duration;
    shake_.minImpulse = minImpulse;
    shake_.curve = curve;
    shake_.Start(impulse);
    // The stage is fixed at the hit: choosing another camera meanwhile doesn't move the shake to
    // it.
    task_ = StartTask(ShakeTask(*stage), "CollisionShake");
}

engine::Task CameraCollisionNoise::ShakeTask(std::size_t stage) {
    std::array<NoiseGains, CollisionShake::kStages> gains{};
    // Each frame shakes at its own time, then the clock moves on by the frame's real length.
    while (shake_.Step(engine::Time::unscaledDeltaTime(), gains)) {
        if (engine::NoiseStage* noise = Stage(stage)) {
            noise->amplitudeGain = gains[stage].amplitude;
            noise->frequencyGain = gains[stage].frequency;
        }
        co_await engine::NextFrame{};
    }
    GiveBaseGains();
}

void CameraCollisionNoise::GiveBaseGains() {
    for (std::size_t i = 0; i < CollisionShake::kStages; ++i) {
        if (engine::NoiseStage* stage = Stage(i)) {
            stage->amplitudeGain = shake_.base(i).amplitude;
            stage->frequencyGain = shake_.base(i).frequency;
        }
    }
}

// The task is stopped before the gains are reset, so it can't raise them again. With no shake
// running, the stages are left untouched.
void CameraCollisionNoise::StopShake() {
    if (task_.IsRunning()) {
        StopTask(task_);
    }
    task_ = {};
    if (shake_.running()) {
        shake_.Stop();
        GiveBaseGains();
    }
}

}  // namespace zephrin
