#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <memory>
#include <vector>

namespace zephrin {

class GlobalMapPoint;

/// The line of one map road (its scene object's name is the road's id), or the line that draws the
/// selected road. Styles itself by its visited, highlighted and route flags.
class GlobalMapLineRenderer : public engine::Component {
public:
    GlobalMapLineRenderer() = default;
    GlobalMapLineRenderer(const GlobalMapLineRenderer& original) = default;

    // scene fields
    engine::Ref<engine::LineRenderer> renderer;
    std::shared_ptr<engine::Material> materialIdle;
    std::shared_ptr<engine::Material> materialIdleVisited;
    std::shared_ptr<engine::Material> materialHighlight;
    std::shared_ptr<engine::Material> materialHighlightVisited;
    engine::Ref<GlobalMapPoint> from;
    engine::Ref<GlobalMapPoint> to;

    void Init(bool visited, float highlightWidthFactor);
    void Apply();
    void SetHighlighted(bool on);
    void MarkVisited();
    void SetRouteStyle(bool on, std::shared_ptr<engine::Material> material, float width, float alpha);
    /// World positions = base positions + offset, handed to the line.
    void ApplyOffset(engine::Vector3 offset);
    /// Takes the positions as its base, then places them with the offset.
    void SetPositions(std::shared_ptr<std::vector<engine::Vector3>> positions, engine::Vector3 offset);
    /// Empties the line (no positions).
    void ClearPositions();
    void CopyWidth(const GlobalMapLineRenderer& other);

    bool IsVisited() const { return visited_; }
    bool IsHighlighted() const { return highlighted_; }
    bool IsRoute() const { return route_; }
    float WidthMultiplier() const { return widthMultiplier_; }
    float RouteAlpha() const { return routeAlpha_; }
    const std::shared_ptr<engine::Material>& ShownMaterial() const { return shownMaterial_; }
    const std::shared_ptr<std::vector<engine::Vector3>>& BasePositions() const { return basePositions_; }
    const std::vector<engine::Vector3>& WorldPositions() const { return worldPositions_; }

private:
    std::shared_ptr<std::vector<engine::Vector3>> basePositions_ = std::make_shared<std::vector<engine::Vector3>>();
    std::vector<engine::Vector3> worldPositions_;
    bool visited_ = false;
    bool highlighted_ = false;
    bool route_ = false;
    bool initialised_ = false;
    std::shared_ptr<engine::Material> routeMaterial_;
    std::shared_ptr<engine::Material> shownMaterial_;
    float baseWidthMultiplier_ = 1.0f;
    float widthMultiplier_ = 1.0f;
    float highlightWidthMultiplier_ = 1.0f;
    float routeWidth_ = 1.0f;
    float routeAlpha_ = 1.0f;
    float baseStartWidth_ = 1.0f;
    float baseEndWidth_ = 1.0f;
    engine::Color startColor_{1, 1, 1, 1};
    engine::Color endColor_{1, 1, 1, 1};
};

}  // namespace zephrin
