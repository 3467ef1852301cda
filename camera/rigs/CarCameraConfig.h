#pragma once

#include "engine/scene/Component.h"

namespace zephrin {

/// A car's chase-camera placement. The director reads it when it binds the car; enabled, it also
/// writes itself into the scene's chase camera when one sits on a camera object.
class CarCameraConfig : public engine::Component {
public:
    /// Metres behind the car.
    float distance = 10.0f;
    /// Metres above the car.
    float height = 5.0f;

    void OnEnable() override;
};

}  // namespace zephrin
