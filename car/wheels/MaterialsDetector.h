#pragma once

#include "car/CarController.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <vector>

namespace engine {
class MeshCollider;
}

namespace zephrin {

/// Tells which ground a triangle of a road mesh is. Sits on the road object next to its mesh
/// collider; each entry of `materials` names a triangle range and the matching entry of `grounds`
/// says what lies there. Read by the wheels and by the opponent driver.
class MaterialsDetector final : public engine::Component {
public:
    using GroundMaterial = CarController::GroundMaterial;

    /// A triangle index range [startIndex, endIndex).
    struct MaterialInfo {
        int32_t startIndex = 0;
        int32_t endIndex = 0;
    };

    MaterialsDetector() = default;
    MaterialsDetector(const MaterialsDetector&) = default;

    engine::Ref<engine::MeshCollider> collider;
    /// One ground per entry of `materials`.
    std::vector<GroundMaterial> grounds;
    std::vector<MaterialInfo> materials;

    void Awake() override;

    /// The ground of the first range holding the triangle: true with that ground, or false with
    /// Asphalt when no range holds it. A range without a matching ground entry is skipped.
    bool TryGetGround(int32_t triangleIndex, GroundMaterial& ground) const;
};

}  // namespace zephrin
