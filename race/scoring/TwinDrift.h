#pragma once

#include "data/settings_records/DesignerSettings.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace zephrin {

/// Stand-in for the tandem drift scorer on the player car. Not built yet: no tandem bonus is given.
class TwinDrift : public engine::Component {
public:
    /// Logs once per process that tandem scoring is not built yet.
    void Awake() override;
    void Configure(const TwinDriftConfig& config) { config_ = config; }
    /// The car the player drifts with (the tandem ghost).
    void SetLeader(engine::Transform& leader);
    engine::Transform* Leader() const { return leader_.Get(); }

    static void ResetForTests();

private:
    TwinDriftConfig config_;
    engine::Ref<engine::Transform> leader_;
};

}  // namespace zephrin
