/*
 * Keeps one map node's look, its roads to neighbours and its lookups by road distance. The state
 * setters all write the same material, so the last call decides what is seen, except that a
 * highlight change leaves the current point's material and scale alone. Neighbours are collected
 * with AddNeighbour, and BuildNeighbourIds must follow before NeighbourIds returns them. A press
 * publishes the node's id, which is its object's name, so renaming the object changes its
 * identity.
 */
#include "race/globalmap/GlobalMapPoint.h"

#include "core/messages/DataRouter.h"
#include "race/globalmap/GlobalMapLineRenderer.h"

#include <cmath>

namespace zephrin {

const std::string& GlobalMapPoint::Id() const {
    return gameObject().name();
}

void GlobalMapPoint::ShowMaterial(const std::shared_ptr<engine::Material>& material) {
    shownMaterial_ = material;
    if (meshRenderer) {
        meshRenderer->SetSharedMaterial(material);
    }
}

void GlobalMapPoint::SetUniformScale(float scale) {
    transform().SetLocalScale(engine::Vector3(scale, scale, scale));
}

void GlobalMapPoint::SetCurrent(bool on) {
    // Leaving the current state gives the idle look even while highlighted_ is set; the highlight
    // look comes back only with another SetHighlighted call.
    ShowMaterial(on ? matCurrent : (visited_ ? matIdleVisited : matIdle));
    SetUniformScale(on ? selectedScale : 1.0f);
    current_ = on;
    if (pulsateScale) {
        pulsateScale->SetEnabled(on);
    }
}

void GlobalMapPoint::SetTarget(bool on) {
    target_ = on;
    // Clearing the target falls back to the highlight look, not the idle one. For a point that is
    // not current, SetHighlighted(false) then brings the idle look back.
    ShowMaterial(on ? matTarget : (visited_ ? matHighlightVisited : matHighlight));
    if (tweenerTarget) {
        tweenerTarget->SetLocalScale(on ? tweenToScale : tweenFromScale);
    }
    if (on) {
        ++tweenPlays_;
        DataRouter::Publish(DataType::UI_ButtonClicked, int32_t{1});
    }
}

void GlobalMapPoint::PulseTarget() {
    if (tweenerTarget) {
        tweenerTarget->SetLocalScale(tweenFromScale);
        tweenerTarget->SetLocalScale(tweenToScale);
    }
    ++tweenPlays_;
    DataRouter::Publish(DataType::UI_ButtonClicked, int32_t{1});
}

void GlobalMapPoint::SetHighlighted(bool on) {
    highlighted_ = on;
    if (goHighlight) {
        goHighlight->SetActive(on);
    }
    // The current point keeps its own material and scale; only the flag and the highlight object
    // have changed by now.
    if (current_) {
        return;
    }
    if (on) {
        ShowMaterial(visited_ ? matHighlightVisited : matHighlight);
    } else {
        ShowMaterial(visited_ ? matIdleVisited : matIdle);
    }
    SetUniformScale(on ? destinationScale : 1.0f);
}

void GlobalMapPoint::MarkVisited() {
    visited_ = true;
    // Shows the idle visited look at once, whatever the other flags say, so a current or highlight
    // look has to be set after this call.
    ShowMaterial(matIdleVisited);
}

void GlobalMapPoint::SetDeliveryTarget(bool on) {
    deliveryTarget_ = on;
    if (goDefault) {
        goDefault->SetActive(!on);
    }
    if (goDeliveryTarget) {
        goDeliveryTarget->SetActive(on);
    }
}

void GlobalMapPoint::AddNeighbour(const std::string& id, std::shared_ptr<GlobalMapRoadData> road,
                                  engine::Ref<GlobalMapLineRenderer> line) {
    // Must be tested before the assignment below inserts the id. Adding an id again replaces its
    // road but keeps its first place in the order, so the list holds no duplicates.
    if (!neighbours_.contains(id)) {
        neighbourOrder_.push_back(id);
    }
    neighbours_[id] = Road{std::move(road), std::move(line)};
}

void GlobalMapPoint::BuildNeighbourIds() {
    // This is a copy: a neighbour added later is found by IsNeighbour and GetRoad at once, but is
    // missing from NeighbourIds until this runs again.
    neighbourIds_ = neighbourOrder_;
}

bool GlobalMapPoint::IsNeighbour(const std::string& id) const {
    return neighbours_.contains(id);
}

GlobalMapPoint::Road GlobalMapPoint::GetRoad(const std::string& id) const {
    const auto found = neighbours_.find(id);
    return found == neighbours_.end() ? Road{} : found->second;
}

std::vector<int32_t> GlobalMapPoint::PointsAtRoadDistance(int32_t min, int32_t max) const {
    std::vector<int32_t> result;
    result.reserve(10);
    // A negative minimum starts at row 0, so -1 to 1 reads rows 0 and 1.
    for (int32_t d = std::max(min, 0); d <= max; ++d) {
        // Rows only go up from here, so the first one past the table ends the search: with 3 rows,
        // a range of 1 to 5 yields rows 1 and 2.
        if (static_cast<std::size_t>(d) >= distancesToPoints.size()) {
            break;
        }
        const auto& row = distancesToPoints[static_cast<std::size_t>(d)].points;
        result.insert(result.end(), row.begin(), row.end());
    }
    return result;
}

std::vector<int32_t> GlobalMapPoint::PointsAtRoadDistance(float min, float max) const {
    // A range of 1.9 to 2.9 becomes 1 to 2, so the row for distance 1 is included.
    return PointsAtRoadDistance(static_cast<int32_t>(std::trunc(min)), static_cast<int32_t>(std::trunc(max)));
}

void GlobalMapPoint::OnPointerDown() {
    DataRouter::Publish(DataType::GlobalMap_PointPointerDown, Id());
}

}  // namespace zephrin
