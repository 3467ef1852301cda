#pragma once

#include "engine/scene/Component.h"

namespace zephrin {

class CamManager;

/// Stand-in for a car's dashboard (gauges in the cockpit view): shows nothing yet.
class CarDashboard : public engine::Component {
public:
    /// Binds the dashboard to the camera director; logs that dashboards are not built yet.
    void Initialize(CamManager& camManager);
};

}  // namespace zephrin
