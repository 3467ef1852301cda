/*
 * Hands out the root object, its transform and the points, falling back to the component's own
 * object where none is set.
 */
#include "race/globalmap/GlobalMapContainer.h"

#include "race/globalmap/GlobalMapPoint.h"

namespace zephrin {

engine::GameObject& GlobalMapContainer::Root() const {
    return go ? *go : gameObject();
}

engine::Transform& GlobalMapContainer::RootTransform() const {
    return trans ? *trans : Root().transform();
}

GlobalMapPoint* GlobalMapContainer::FindPoint(const std::string& id) const {
    const auto found = dicPoints.find(id);
    if (found == dicPoints.end() || !found->second) {
        return nullptr;
    }
    return &*found->second;
}

int32_t GlobalMapContainer::IndexOf(const GlobalMapPoint& point) const {
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Points match by identity, and an empty slot is skipped but still counts in the index.
        if (points[i] && &*points[i] == &point) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

}  // namespace zephrin
