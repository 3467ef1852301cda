#pragma once

#include "engine/camerarig/VirtualCamera.h"
#include "engine/curve/AnimationCurve.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace zephrin {

class GlobalMapDeliveryEventData;
class GlobalMapDeliveryEventMono;
class GlobalMapEvent;
class GlobalMapEventGroupData;
class GlobalMapLineRenderer;
class GlobalMapPoint;
class GlobalMapPointData;
class GlobalMapRewardMarker;
class GlobalMapRoadData;

/// The global map's scene holder: the map root, its points and road lines, the map camera's pieces
/// and the map catalogues start-up hands it. The order of `points` defines the point index that
/// deliveries and event groups store.
class GlobalMapContainer : public engine::Component {
public:
    GlobalMapContainer() = default;
    GlobalMapContainer(const GlobalMapContainer& original) = default;

    // scene fields
    /// The map root; empty: this component's own object.
    engine::Ref<engine::GameObject> go;
    engine::Ref<engine::Transform> trans;
    engine::Ref<engine::GameObject> terrain;
    engine::Ref<GlobalMapEvent> eventTemplate;
    engine::Ref<GlobalMapDeliveryEventMono> deliveryEventTemplate;
    engine::Ref<GlobalMapRewardMarker> silverRewardMarkerTemplate;
    engine::Ref<GlobalMapRewardMarker> goldRewardMarkerTemplate;
    engine::Ref<GlobalMapLineRenderer> lineRendererSelected;
    /// The map scroll camera's follow target; framing moves it in its parent's space.
    engine::Ref<engine::Transform> transCameraTarget;
    engine::Ref<engine::VirtualCamera> camScroll;
    /// The scroll camera's confining extension (menu states and the scroller switch it).
    engine::Ref<engine::Component> confinerCamScroll;
    std::vector<engine::Ref<GlobalMapPoint>> points;
    std::vector<engine::Ref<GlobalMapLineRenderer>> roads;
    /// Drag scrolling of the map view.
    engine::Ref<engine::Component> targetScroller;
    engine::AnimationCurve animInZOffset;
    engine::AnimationCurve animOutZOffset;
    float highlightedRoadWidthMultiplier = 2.0f;
    float deliveryEventCameraMinHeightMultiplier = 1.4f;
    float deliveryEventCameraMaxHeightMultiplier = 3.0f;
    float deliveryEventCameraScreenPadding = 0.12f;
    float deliveryEventCameraMoveDuration = 0.6f;
    std::shared_ptr<engine::Material> deliveryRouteMaterial;
    float deliveryRouteWidth = 1.8f;
    /// Screen size the framing fits to (pixels); a height of 0 or less counts as 16:9.
    float screenWidth = 1920.0f;
    float screenHeight = 1080.0f;

    // filled at start-up
    /// Point id -> point (by the controller).
    std::unordered_map<std::string, engine::Ref<GlobalMapPoint>> dicPoints;
    /// Item key -> point record.
    std::map<std::string, std::shared_ptr<GlobalMapPointData>> pointsData;
    /// Item key -> road record.
    std::map<std::string, std::shared_ptr<GlobalMapRoadData>> roadsData;
    /// Group Id -> event group record.
    std::map<int32_t, std::shared_ptr<GlobalMapEventGroupData>> eventGroupsData;
    /// Group Id -> the group's revealed points, in the order they were revealed.
    std::map<int32_t, std::vector<engine::Ref<GlobalMapPoint>>> eventGroupsPoints;
    /// Item key -> delivery offer record.
    std::map<std::string, std::shared_ptr<GlobalMapDeliveryEventData>> deliveryEventsData;

    /// The map root object (go, else this object).
    engine::GameObject& Root() const;
    /// The map root transform (trans, else this object's).
    engine::Transform& RootTransform() const;
    /// The point of that id, or nullptr.
    GlobalMapPoint* FindPoint(const std::string& id) const;
    /// Index of the point in `points`, -1 when absent.
    int32_t IndexOf(const GlobalMapPoint& point) const;
};

}  // namespace zephrin
