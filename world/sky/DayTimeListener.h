#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <vector>

namespace engine {
class Light;
}

namespace zephrin {

/// Lights that are on at night and off by day: asks the sky for the darkness when created and then
/// follows every `DayTime`, from creation to destruction (also while disabled).
class DayTimeListener : public engine::Component {
public:
    DayTimeListener() = default;
    DayTimeListener(const DayTimeListener&) = default;

    std::vector<engine::Ref<engine::Light>> lights;

    void Awake() override;
    void OnDestroy() override;

    /// Every listed light on when dark, off by day.
    void SetLights(bool dark);

private:
    void OnDayTime();
};

}  // namespace zephrin
