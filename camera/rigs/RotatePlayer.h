#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/tasks/Task.h"

namespace zephrin {

class GyroCamera;

/// Turns its object once to the gyroscope's yaw, after a short wait at start-up.
class RotatePlayer : public engine::Component {
public:
    void Start() override;

private:
    engine::Task TurnWhenReady();

    float countdown_ = 0.0f;
    engine::Ref<GyroCamera> gyroCamera_;
};

}  // namespace zephrin
