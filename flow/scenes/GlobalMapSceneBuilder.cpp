/*
 * Builds the global map's object tree in code, with every part placed under one root that carries
 * the container component. Each builder creates its objects, fills their components and stores
 * references to them in the container. The points must come first and in layout order, because the
 * roads find their ends in the container by layout index. The camera part also reads back
 * references it has just stored there. The finished root is handed back inactive.
 */
#include "flow/scenes/GlobalMapSceneBuilder.h"

#include "engine/camerarig/CameraConfiner.h"
#include "engine/camerarig/FramingTransposer.h"
#include "engine/camerarig/VirtualCamera.h"
#include "engine/math/Quaternion.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "flow/scenes/GlobalMapLayout.h"
#include "race/globalmap/GlobalMapBackgroundClick.h"
#include "race/globalmap/GlobalMapContainer.h"
#include "race/globalmap/GlobalMapLineRenderer.h"
#include "race/globalmap/GlobalMapMarkers.h"
#include "race/globalmap/GlobalMapPoint.h"
#include "race/globalmap/GlobalMapRewardMarker.h"
#include "race/globalmap/GlobalMapScroller.h"
#include "race/globalmap/PulsateScale.h"

#include <memory>
#include <string>

namespace zephrin {

namespace {

using engine::GameObject;
using engine::Vector3;

// The scroll camera looks down on the map at this pitch, degrees.
constexpr float kCameraPitchDeg = 60.0f;
constexpr float kPointSelectedScale = 1.35f;
constexpr float kMarkerSelectedScale = 1.25f;
constexpr float kRoadWidthM = 2.4f;

// Makes a new material at each call, so no two points or roads share one and a colour changed on
// one object's material leaves the others alone. The name gets a prefix: "PointIdle" becomes
// "GlobalMapPointIdle".
std::shared_ptr<engine::Material> MapMaterial(const std::string& name, engine::Color colour) {
    auto material = std::make_shared<engine::Material>("GlobalMap" + name);
    material->color = colour;
    return material;
}

// With `active` false the child exists and can be referred to, but starts switched off.
GameObject& Child(GameObject& parent, const std::string& name, bool active = true) {
    GameObject& child = GameObject::Create(name, parent.transform());
    child.SetActive(active);
    return child;
}

engine::Renderer& AddMesh(GameObject& object, std::shared_ptr<engine::Material> material) {
    auto& renderer = object.AddComponent<engine::MeshRenderer>();
    renderer.SetSharedMaterial(std::move(material));
    return renderer;
}

// Builds one point at its drawn place relative to the root, so moving the root moves the point
// with it. All six state materials are made up front and kept on the component; the mesh starts
// with the idle one.
GlobalMapPoint& BuildPoint(GameObject& root, const GlobalMapLayout::Point& drawn) {
    GameObject& object = Child(root, drawn.id);
    object.transform().SetLocalPosition(drawn.position);
    auto& point = object.AddComponent<GlobalMapPoint>();
    point.matIdle = MapMaterial("PointIdle", engine::Color(0.55f, 0.58f, 0.62f, 1));
    point.matIdleVisited = MapMaterial("PointVisited", engine::Color(0.85f, 0.86f, 0.9f, 1));
    point.matHighlight = MapMaterial("PointHighlight", engine::Color(0.3f, 0.75f, 1.0f, 1));
    point.matHighlightVisited = MapMaterial("PointHighlightVisited", engine::Color(0.5f, 0.85f, 1.0f, 1));
    point.matCurrent = MapMaterial("PointCurrent", engine::Color(1.0f, 0.78f, 0.2f, 1));
    point.matTarget = MapMaterial("PointTarget", engine::Color(0.2f, 1.0f, 0.45f, 1));
    point.meshRenderer = engine::Ref<engine::Renderer>(AddMesh(object, point.matIdle));
    // Of the three state children only the default one starts visible.
    point.goDefault = engine::Ref<GameObject>(Child(object, "Default"));
    point.goHighlight = engine::Ref<GameObject>(Child(object, "Highlight", false));
    point.goDeliveryTarget = engine::Ref<GameObject>(Child(object, "DeliveryTarget", false));
    point.selectedScale = kPointSelectedScale;
    // The tween works on the default child, so scaling it leaves the point's own transform and the
    // other two children as they are.
    point.tweenerTarget = engine::Ref<engine::Transform>(point.goDefault->transform());
    // The position of a row is its distance, so the rows are copied in order and none may be
    // skipped. The rows {2}, {0, 5} say that this is point 2 and that points 0 and 5 are one road
    // away.
    for (const std::vector<int32_t>& row : drawn.distances) {
        point.distancesToPoints.push_back(DistanceData{row});
    }
    // The pulse runs on the current point only; the controller switches it.
    auto& pulse = object.AddComponent<PulsateScale>();
    pulse.SetEnabled(false);
    point.pulsateScale = engine::Ref<engine::Component>(pulse);
    return point;
}

// Builds a line object that starts switched off. An empty list of positions is allowed, as for the
// selected road. The ends `from` and `to` stay unset here; BuildRoads fills them in for the drawn
// roads.
GlobalMapLineRenderer& BuildLine(GameObject& root, const std::string& name, const std::vector<Vector3>& positions) {
    GameObject& object = Child(root, name, false);
    auto& line = object.AddComponent<engine::LineRenderer>();
    line.positions = positions;
    // Equal widths at both ends keep the line from tapering.
    line.startWidth = kRoadWidthM;
    line.endWidth = kRoadWidthM;
    auto& road = object.AddComponent<GlobalMapLineRenderer>();
    road.renderer = engine::Ref<engine::LineRenderer>(line);
    road.materialIdle = MapMaterial("RoadIdle", engine::Color(0.45f, 0.47f, 0.5f, 1));
    road.materialIdleVisited = MapMaterial("RoadVisited", engine::Color(0.8f, 0.8f, 0.82f, 1));
    road.materialHighlight = MapMaterial("RoadHighlight", engine::Color(0.3f, 0.75f, 1.0f, 1));
    road.materialHighlightVisited = MapMaterial("RoadHighlightVisited", engine::Color(0.55f, 0.88f, 1.0f, 1));
    // The line starts with the same material object that the road component keeps as its idle one,
    // not with a copy of the colours.
    line.SetSharedMaterial(road.materialIdle);
    return road;
}

// Needs container.points to hold one entry for each layout point, in the same order. A road whose
// `from` is the layout's point 3 is joined to container.points[3].
void BuildRoads(GameObject& root, GlobalMapContainer& container, const GlobalMapLayout& layout) {
    for (const GlobalMapLayout::Road& drawn : layout.roads) {
        GlobalMapLineRenderer& road = BuildLine(root, drawn.id, drawn.positions);
        // IndexOf gives -1 for an unknown id, which is no usable index here. A layout from
        // GlobalMapLayout::Parse has both ends of every road among its points.
        road.from = engine::Ref<GlobalMapPoint>(*container.points[static_cast<std::size_t>(layout.IndexOf(drawn.from))]);
        road.to = engine::Ref<GlobalMapPoint>(*container.points[static_cast<std::size_t>(layout.IndexOf(drawn.to))]);
        container.roads.emplace_back(road);
    }
    // This extra line has no positions or ends yet and is kept out of container.roads, so that
    // list holds drawn roads only.
    container.lineRendererSelected = engine::Ref<GlobalMapLineRenderer>(BuildLine(root, "SelectedRoad", {}));
}

// Makes one inactive pattern object for each kind of marker and stores it in the container.
// Because the patterns are switched off, they do not show up on the map themselves.
void BuildMarkerTemplates(GameObject& root, GlobalMapContainer& container) {
    GameObject& event = Child(root, "GlobalMapEventTemplate", false);
    auto& eventMarker = event.AddComponent<GlobalMapEvent>();
    eventMarker.matIdle = MapMaterial("EventIdle", engine::Color(0.95f, 0.35f, 0.3f, 1));
    eventMarker.matSelected = MapMaterial("EventSelected", engine::Color(1.0f, 0.55f, 0.45f, 1));
    eventMarker.meshRenderer = engine::Ref<engine::Renderer>(AddMesh(event, eventMarker.matIdle));
    eventMarker.goHighlight = engine::Ref<GameObject>(Child(event, "Highlight", false));
    eventMarker.selectedScale = kMarkerSelectedScale;
    eventMarker.positionShift = Vector3(0, 6, 0);
    container.eventTemplate = engine::Ref<GlobalMapEvent>(eventMarker);

    GameObject& delivery = Child(root, "GlobalMapDeliveryEventTemplate", false);
    auto& deliveryMarker = delivery.AddComponent<GlobalMapDeliveryEventMono>();
    const engine::Color styles[] = {engine::Color(0.95f, 0.65f, 0.15f, 1), engine::Color(0.3f, 0.8f, 0.4f, 1),
                                    engine::Color(0.6f, 0.45f, 0.95f, 1)};
    // Each delivery style gives one pair of materials, and its place in the list is the style's
    // number, which also ends the material names.
    for (std::size_t i = 0; i < std::size(styles); ++i) {
        // The selected colour lies 40% of the way from the style's colour to white. For the first
        // style 0.95, 0.65, 0.15 becomes 0.97, 0.79, 0.49, and alpha stays 1.
        const engine::Color lit = engine::Color::Lerp(styles[i], engine::Color(1, 1, 1, 1), 0.4f);
        deliveryMarker.materials.push_back({MapMaterial("DeliveryIdle" + std::to_string(i), styles[i]),
                                            MapMaterial("DeliverySelected" + std::to_string(i), lit)});
    }
    // Uses the first pair, so it has to come after the loop that fills the list.
    deliveryMarker.meshRenderer = engine::Ref<engine::Renderer>(AddMesh(delivery, deliveryMarker.materials[0].matIdle));
    deliveryMarker.goHighlight = engine::Ref<GameObject>(Child(delivery, "Highlight", false));
    deliveryMarker.selectedScale = kMarkerSelectedScale;
    // Same height as the event marker's shift but 4 further along z, so the two shifts never
    // coincide.
    deliveryMarker.positionShift = Vector3(0, 6, 4);
    container.deliveryEventTemplate = engine::Ref<GlobalMapDeliveryEventMono>(deliveryMarker);

    // Puts the mesh on a coin child 4 above the marker and names that child as the animated
    // transform. Animating the coin thus leaves the marker's own transform alone.
    const auto rewardTemplate = [&root](const char* name, engine::Color colour) {
        GameObject& object = Child(root, name, false);
        auto& marker = object.AddComponent<GlobalMapRewardMarker>();
        GameObject& coin = Child(object, "Coin");
        coin.transform().SetLocalPosition(Vector3(0, 4, 0));
        AddMesh(coin, MapMaterial(std::string(name), colour));
        marker.animatedTransform = engine::Ref<engine::Transform>(coin.transform());
        return engine::Ref<GlobalMapRewardMarker>(marker);
    };
    container.silverRewardMarkerTemplate = rewardTemplate("GlobalMapRewardSilver", engine::Color(0.8f, 0.82f, 0.86f, 1));
    container.goldRewardMarkerTemplate = rewardTemplate("GlobalMapRewardGold", engine::Color(1.0f, 0.8f, 0.2f, 1));
}

// The scroll camera follows its target from above; the confiner keeps it over the terrain.
void BuildCamera(GameObject& root, GlobalMapContainer& container, const GlobalMapLayout& layout) {
    GameObject& target = Child(root, "CameraTarget");
    // The target starts above the root's origin, at (0, 120, 0) with the default height.
    target.transform().SetLocalPosition(Vector3(0, layout.cameraHeight, 0));
    container.transCameraTarget = engine::Ref<engine::Transform>(target.transform());

    GameObject& cameraObject = Child(root, "GlobalMapScrollCamera");
    cameraObject.transform().SetLocalRotation(engine::Quaternion::Euler(Vector3(kCameraPitchDeg, 0, 0)));
    auto& camera = cameraObject.AddComponent<engine::VirtualCamera>();
    camera.priority = 1;
    camera.Follow = engine::Ref<engine::Transform>(target.transform());
    auto& body = camera.SetStage(engine::FramingTransposer{});
    // With no distance and no damping the camera sits on its target and follows it without lag, so
    // the target's height is the camera's height.
    body.cameraDistance = 0.0f;
    body.xDamping = 0.0f;
    body.yDamping = 0.0f;
    body.zDamping = 0.0f;
    auto& confiner = cameraObject.AddComponent<engine::CameraConfiner>();
    // The terrain's own box is too flat to hold the camera, so it is made higher by twice the
    // camera height and its centre is raised by that height once. With the default size, a height
    // of 120 and a terrain centre at height 0, the box is 241 high and reaches from -0.5 to 240.5,
    // with the camera target's height near its middle.
    const Vector3 size = layout.terrainSize + Vector3(0, 2 * layout.cameraHeight, 0);
    confiner.area = engine::Bounds(layout.terrainCenter + Vector3(0, layout.cameraHeight, 0), size);
    container.camScroll = engine::Ref<engine::VirtualCamera>(camera);
    container.confinerCamScroll = engine::Ref<engine::Component>(confiner);

    GameObject& scrollerObject = Child(root, "GlobalMapScroller");
    auto& scroller = scrollerObject.AddComponent<GlobalMapScroller>();
    // Reads back the target and camera stored in the container above, so those assignments must
    // stay ahead of this.
    scroller.trans = container.transCameraTarget;
    scroller.vcam = container.camScroll;
    scroller.confiner = engine::Ref<engine::CameraConfiner>(confiner);
    scroller.velocity = 0.35f;
    // Built switched off, so the scroller does not drive the target until something enables it.
    scroller.SetEnabled(false);
    container.targetScroller = engine::Ref<engine::Component>(scroller);
}

// Uses the terrain's extent as the local scale, so a mesh one unit across covers 520 by 360 at the
// default size. The object starts inactive, and the click component sits on it, so the two are
// switched on and off together.
void BuildTerrain(GameObject& root, GlobalMapContainer& container, const GlobalMapLayout& layout) {
    GameObject& terrain = Child(root, "Terrain", false);
    terrain.transform().SetLocalPosition(layout.terrainCenter);
    terrain.transform().SetLocalScale(layout.terrainSize);
    AddMesh(terrain, MapMaterial("Terrain", engine::Color(0.22f, 0.3f, 0.24f, 1)));
    terrain.AddComponent<GlobalMapBackgroundClick>();
    container.terrain = engine::Ref<GameObject>(terrain);
}

}  // namespace

// Accepts a null layout: the root and its container are still made, but the container then has no
// points, roads, templates, terrain or camera. The caller gets a valid object either way.
GameObject& GlobalMapSceneBuilder::Build(const GlobalMapLayout* layout) {
    GameObject& root = GameObject::Create("GlobalMap");
    auto& container = root.AddComponent<GlobalMapContainer>();
    container.go = engine::Ref<GameObject>(root);
    container.trans = engine::Ref<engine::Transform>(root.transform());
    if (layout != nullptr) {
        for (const GlobalMapLayout::Point& drawn : layout->points) {
            container.points.emplace_back(BuildPoint(root, drawn));
        }
        // Has to follow the loop above, because it looks up road ends among the container's
        // points.
        BuildRoads(root, container, *layout);
        BuildMarkerTemplates(root, container);
        BuildTerrain(root, container, *layout);
        BuildCamera(root, container, *layout);
    }
    // Both curves ease from 0 at time 0 to 1 at time 1. They are set outside the layout branch, so
    // a container without a layout has them too.
    container.animInZOffset = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    container.animOutZOffset = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    // The map stays hidden until the menu opens it; start-up finds it among the inactive objects.
    root.SetActive(false);
    return root;
}

}  // namespace zephrin
