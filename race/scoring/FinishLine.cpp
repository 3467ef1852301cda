/*
 * Hands a finish gate's box collider to the registered listeners on physics steps. The event is
 * shared by all FinishLine objects, so a listener registers once and hears whichever gate is
 * stepping.
 */
#include "race/scoring/FinishLine.h"

#include "engine/level/LevelEvent.h"
#include "engine/physics/BoxCollider.h"

#include <utility>

namespace zephrin {

namespace {

engine::LevelEvent<engine::BoxCollider&>& StepEvent() {
    static engine::LevelEvent<engine::BoxCollider&> event;
    return event;
}

}  // namespace

void FinishLine::Awake() {
    if (engine::BoxCollider* box = GetComponent<engine::BoxCollider>()) {
        box_ = engine::Ref<engine::BoxCollider>(*box);
    }
}

void FinishLine::FixedUpdate() {
    engine::BoxCollider* box = box_.Get();
    if (box == nullptr || StepEvent().size() == 0) {
        return;
    }
    StepEvent().Raise(*box);
}

// An empty listener is not stored and gets id 0, which RemoveStepListener ignores.
int32_t FinishLine::AddStepListener(StepListener listener) {
    return listener ? StepEvent().Add(std::move(listener)) : 0;
}

void FinishLine::RemoveStepListener(int32_t id) {
    if (id != 0) {
        StepEvent().Remove(id);
    }
}

void FinishLine::ResetForTests() {
    StepEvent().Clear();
}

}  // namespace zephrin
