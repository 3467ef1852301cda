/*
 * Finds a road segment's finish object and moves it onto the road before showing it.
 */
#include "world/roads/LevelSegmentExtensions.h"

#include "engine/level/LevelSegment.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace zephrin {

void LevelSegmentExtensions::ShowFinish(engine::LevelSegment& segment, double position) {
    engine::Transform* finish = nullptr;
    // Only direct children are searched, and the first match wins.
    for (engine::Transform* child : segment.transform().children()) {
        if (child->gameObject().name() == "Finish") {
            finish = child;
            break;
        }
    }
    if (finish == nullptr) {
        engine::Log::Error("LevelSegmentExtensions.ShowFinish: в сегменте нет объекта с именем Finish.");
        return;
    }
    const engine::SplineSample sample = segment.Evaluate(position);
    // The sample position is converted to the segment's local space, while the rotation below is
    // set without conversion.
    finish->SetLocalPosition(segment.transform().InverseTransformPoint(sample.position));
    finish->SetRotation(sample.rotation());
    finish->gameObject().SetActive(true);
}

}  // namespace zephrin
