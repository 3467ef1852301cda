#pragma once

#include "engine/math/Vector3.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zephrin {

class GlobalMapLineRenderer;
class GlobalMapPointData;
class GlobalMapRoadData;

/// One row of a point's road-distance table: the indices (into the container's points) of the
/// points that many roads away.
struct DistanceData {
    std::vector<int32_t> points;
};

/// One node of the global map. Its scene object's name is the id of its point record; the
/// controller fills the neighbours from the road lines at start-up.
class GlobalMapPoint : public engine::Component {
public:
    using Road = std::pair<std::shared_ptr<GlobalMapRoadData>, engine::Ref<GlobalMapLineRenderer>>;

    GlobalMapPoint() = default;
    GlobalMapPoint(const GlobalMapPoint& original) = default;

    // scene fields
    engine::Ref<engine::Renderer> meshRenderer;
    std::shared_ptr<engine::Material> matIdle;
    std::shared_ptr<engine::Material> matIdleVisited;
    std::shared_ptr<engine::Material> matHighlight;
    std::shared_ptr<engine::Material> matHighlightVisited;
    std::shared_ptr<engine::Material> matCurrent;
    std::shared_ptr<engine::Material> matTarget;
    engine::Ref<engine::GameObject> goDefault;
    engine::Ref<engine::GameObject> goHighlight;
    engine::Ref<engine::GameObject> goDeliveryTarget;
    float selectedScale = 1.0f;
    float destinationScale = 1.3f;
    /// What the target scale tween moves, and its two ends (set at once: no easing yet).
    engine::Ref<engine::Transform> tweenerTarget;
    engine::Vector3 tweenFromScale{1, 1, 1};
    engine::Vector3 tweenToScale{1.2f, 1.2f, 1.2f};
    /// Entry d lists the points d roads away.
    std::vector<DistanceData> distancesToPoints;
    /// The pulsing of the current point's marker (enabled on the current point only).
    engine::Ref<engine::Component> pulsateScale;

    // run-time
    std::shared_ptr<GlobalMapPointData> data;
    bool IsBusy = false;

    /// The point's id: the name of its scene object.
    const std::string& Id() const;

    void SetCurrent(bool on);
    bool IsCurrent() const { return current_; }
    void SetTarget(bool on);
    bool IsTarget() const { return target_; }
    /// Replays the target tween with the click sound.
    void PulseTarget();
    /// How often the target tween was played towards its to-scale.
    int32_t TargetTweenPlays() const { return tweenPlays_; }
    void SetHighlighted(bool on);
    bool IsHighlighted() const { return highlighted_; }
    void MarkVisited();
    bool IsVisited() const { return visited_; }
    void SetDeliveryTarget(bool on);
    bool IsDeliveryTarget() const { return deliveryTarget_; }

    void AddNeighbour(const std::string& id, std::shared_ptr<GlobalMapRoadData> road,
                      engine::Ref<GlobalMapLineRenderer> line);
    /// Freezes the neighbour ids in the order the roads were added.
    void BuildNeighbourIds();
    const std::vector<std::string>& NeighbourIds() const { return neighbourIds_; }
    bool IsNeighbour(const std::string& id) const;
    /// The road to a neighbour; nullptr record and line for an id that is not one.
    Road GetRoad(const std::string& id) const;

    /// The point indices min..max roads away, nearest first; empty when min > max. Rows outside the
    /// table are skipped.
    std::vector<int32_t> PointsAtRoadDistance(int32_t min, int32_t max) const;
    /// Truncates both toward zero first.
    std::vector<int32_t> PointsAtRoadDistance(float min, float max) const;

    std::shared_ptr<engine::Material> IdleMaterial() const { return matIdle; }
    /// The material last applied (also without a renderer).
    const std::shared_ptr<engine::Material>& ShownMaterial() const { return shownMaterial_; }

    /// A pointer press on the point's collider: publishes `GlobalMap_PointPointerDown` with the id.
    void OnPointerDown();

private:
    void ShowMaterial(const std::shared_ptr<engine::Material>& material);
    void SetUniformScale(float scale);

    std::map<std::string, Road> neighbours_;
    std::vector<std::string> neighbourOrder_;
    std::vector<std::string> neighbourIds_;
    std::shared_ptr<engine::Material> shownMaterial_;
    bool current_ = false;
    bool target_ = false;
    bool highlighted_ = false;
    bool visited_ = false;
    bool deliveryTarget_ = false;
    int32_t tweenPlays_ = 0;
};

}  // namespace zephrin
