#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <functional>

namespace engine {
class BoxCollider;
}

namespace zephrin {

/// The trigger box of a finish gate (the "Finish" child of a road segment). While the gate is shown it
/// hands its box to every step listener once per physics step, so the opponent race can tell who
/// crossed first within the step.
class FinishLine final : public engine::Component {
public:
    using StepListener = std::function<void(engine::BoxCollider&)>;

    FinishLine() = default;
    FinishLine(const FinishLine&) = default;

    /// Takes the object's box collider.
    void Awake() override;
    void FixedUpdate() override;

    /// Returns an id for RemoveStepListener.
    static int32_t AddStepListener(StepListener listener);
    static void RemoveStepListener(int32_t id);
    static void ResetForTests();

    engine::BoxCollider* Box() const { return box_.Get(); }

private:
    engine::Ref<engine::BoxCollider> box_;
};

}  // namespace zephrin
