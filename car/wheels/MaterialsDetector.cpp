/*
 * Looks a triangle up by scanning the ranges in order, so the first match wins where ranges
 * overlap.
 */
#include "car/wheels/MaterialsDetector.h"

#include "engine/physics/MeshCollider.h"

#include <algorithm>

namespace zephrin {

void MaterialsDetector::Awake() {
    if (!collider) {
        collider = engine::Ref<engine::MeshCollider>(GetComponent<engine::MeshCollider>());
    }
}

bool MaterialsDetector::TryGetGround(int32_t triangleIndex, GroundMaterial& ground) const {
    // With three ranges and two grounds, only the first two ranges are searched.
    const std::size_t ranges = std::min(materials.size(), grounds.size());
    for (std::size_t i = 0; i < ranges; ++i) {
        // Triangle 10 misses [0, 10) and matches [10, 20).
        if (triangleIndex >= materials[i].startIndex && triangleIndex < materials[i].endIndex) {
            ground = grounds[i];
            return true;
        }
    }
    ground = GroundMaterial::Asphalt;
    return false;
}

}  // namespace zephrin
