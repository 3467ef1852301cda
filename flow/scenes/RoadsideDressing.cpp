/*
 * Listens to the LevelGenerator on its own object and reworks each segment reported as built.
 * Awake subscribes and keeps the handler id, which OnDestroy needs to unsubscribe. Dress marks the
 * road mesh as asphalt and then lays the wall triggers, created by RoadGeneratorAsset, along both
 * edges.
 */
#include "flow/scenes/RoadsideDressing.h"

#include "car/CarController.h"
#include "car/wheels/MaterialsDetector.h"
#include "engine/level/LevelSegment.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "flow/scenes/RoadGeneratorAsset.h"

#include <algorithm>
#include <string_view>

namespace zephrin {

void RoadsideDressing::Awake() {
    if (auto* generator = GetComponent<engine::LevelGenerator>()) {
        generator_ = engine::Ref<engine::LevelGenerator>(*generator);
        handler_ = generator->onSegmentBuilt.Add([this](engine::LevelSegment& segment) { Dress(segment); });
    }
}

// The handler captures this, so it must be removed before the component is gone.
void RoadsideDressing::OnDestroy() {
    if (generator_) {
        generator_->onSegmentBuilt.Remove(handler_);
    }
}

void RoadsideDressing::Dress(engine::LevelSegment& segment) const {
    // Runs before the walls are looked at, so a segment without walls still gets its surface. The
    // check for an existing detector keeps a second call from adding another.
    if (auto* collider = segment.gameObject().GetComponentInChildren<engine::MeshCollider>(true);
        collider != nullptr && collider->GetComponent<MaterialsDetector>() == nullptr) {
        auto& detector = collider->gameObject().AddComponent<MaterialsDetector>();
        detector.collider = engine::Ref<engine::MeshCollider>(collider);
        detector.grounds.push_back(CarController::GroundMaterial::Asphalt);
        detector.materials.push_back({0, segment.meshLayout().triangleCount()});
    }
    engine::Transform* walls = segment.transform().Find("Walls");
    if (walls == nullptr || walls->childCount() == 0) {
        return;
    }
    // Half the children belong to each side; the minimum of 1 keeps a lone child from causing a
    // division by zero.
    const std::size_t perSide = std::max<std::size_t>(walls->childCount() / 2, 1);
    // A 16 m wide road with the default gap gives 8 + 0.75 = 8.75 m from the middle.
    const float halfWidth = segment.segmentTemplate().width * 0.5f + wallGap;
    const float pieceLength = static_cast<float>(segment.length() / static_cast<double>(perSide));
    for (std::size_t index = 0; index < walls->childCount(); ++index) {
        engine::Transform& piece = walls->GetChild(index);
        const bool left = std::string_view(piece.gameObject().name()).starts_with("WallLeft");
        // The remainder restarts the count for the right side, which works because all left pieces
        // come first. With 4 per side, child 5 is WallRight1, gets along = 1 and sits at (1 + 0.5)
        // / 4 = 0.375 of the segment, the middle of its stretch.
        const std::size_t along = index % perSide;
        const engine::SplineSample sample =
            segment.Evaluate((static_cast<double>(along) + 0.5) / static_cast<double>(perSide));
        const engine::Vector3 side = sample.right() * (left ? -halfWidth : halfWidth);
        piece.SetPositionAndRotation(sample.position + side, sample.rotation());
        // The built road is rarely as long as the template: the pieces close up along it.
        if (auto* box = piece.gameObject().GetComponent<engine::BoxCollider>()) {
            const engine::Vector3 size = box->size();
            box->SetSize(engine::Vector3(size.x, size.y, pieceLength));
        }
    }
}

}  // namespace zephrin
