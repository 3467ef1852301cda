/*
 * Waits in a task, then turns the object once by the main camera's calibrated gyro yaw. Start
 * looks the camera up before launching the task. A missing camera or GyroCamera is reported only
 * after the wait, and the object then stays unturned.
 */
#include "camera/rigs/RotatePlayer.h"

#include "camera/rigs/GyroCamera.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace zephrin {

void RotatePlayer::Start() {
    if (engine::GameObject* mainCamera = engine::GameObject::FindWithTag("MainCamera")) {
        gyroCamera_ = engine::Ref<GyroCamera>(mainCamera->GetComponent<GyroCamera>());
    }
    StartTask(TurnWhenReady(), "TurnWhenReady");
}

engine::Task RotatePlayer::TurnWhenReady() {
    // Waits until the real time since start-up, summed frame by frame, passes 30.
    while (true) {
        // Each pass subtracts the whole time since start-up: begun at 5 s, the loop ends on the
        // sixth pass.
        countdown_ -= static_cast<float>(engine::Time::realtimeSinceStartup());
        if (countdown_ <= -30.0f) {
            break;
        }
        co_await engine::NextFrame{};
    }
    GyroCamera* gyro = gyroCamera_.Get();
    if (gyro == nullptr) {
        engine::Log::Error("RotatePlayer: the main camera has no GyroCamera; nothing to turn to");
        co_return;
    }
    transform().Rotate(engine::Vector3(0.0f, 0.0f, gyro->CalibratedYaw()), true);
}

}  // namespace zephrin
