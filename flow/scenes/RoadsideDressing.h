#pragma once

#include "engine/level/LevelGenerator.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>

namespace engine {
class LevelSegment;
}

namespace zephrin {

/// Rides on the road generator and finishes each segment once its road exists: the road collider
/// gets its surface (asphalt, for the wheels' ground detection) and the segment's "CloseToWall"
/// triggers are set along both road edges.
class RoadsideDressing final : public engine::Component {
public:
    RoadsideDressing() = default;
    RoadsideDressing(const RoadsideDressing&) = delete;

    /// Gap between the road edge and the wall triggers' centre, m.
    float wallGap = 0.75f;

    void Awake() override;
    void OnDestroy() override;

    /// Puts the segment's wall pieces along its edges and gives its road collider a surface.
    void Dress(engine::LevelSegment& segment) const;

private:
    engine::Ref<engine::LevelGenerator> generator_;
    int32_t handler_ = 0;
};

}  // namespace zephrin
