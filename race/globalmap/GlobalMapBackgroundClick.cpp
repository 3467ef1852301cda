/*
 * Tells a tap from a drag by the straight distance between press and release; exactly
 * dragThresholdPx still counts as a tap.
 */
#include "race/globalmap/GlobalMapBackgroundClick.h"

#include "core/messages/DataRouter.h"

#include <cstdint>

namespace zephrin {

bool GlobalMapBackgroundClick::OnPointerClick(const engine::PointerEventData& event) {
    if ((event.position - event.pressPosition).magnitude() > event.dragThresholdPx) {
        return false;
    }
    DataRouter::Publish(DataType::GlobalMap_BackgroundClicked, int32_t{0});
    return true;
}

}  // namespace zephrin
