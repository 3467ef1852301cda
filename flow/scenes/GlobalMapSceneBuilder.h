#pragma once

namespace engine {
class GameObject;
}  // namespace engine

namespace zephrin {

struct GlobalMapLayout;

/// Builds the global map's scene objects from its drawn layout, as the editor would have saved
/// them: the map root with its container, one object per point (named by the point's id) and per
/// road (named by the road's id), the line of the selected road, the marker templates of events,
/// deliveries and pickups, the terrain, the scroll camera with its confiner and target, and the
/// drag scroller. The root, the terrain, the lines and the templates start inactive: the map's menu
/// states and controllers show them.
class GlobalMapSceneBuilder {
public:
    GlobalMapSceneBuilder() = delete;

    /// The map root (named "GlobalMap"); without a layout only the root and its container.
    static engine::GameObject& Build(const GlobalMapLayout* layout);
};

}  // namespace zephrin
