/*
 * Styles and places one road line. The flag setters record their state and call Apply, which
 * rebuilds material, width and colour from scratch, so the order of the setters does not matter to
 * the result. Init belongs before them: it captures the widths and colours set on the renderer,
 * and without it Apply would write the default width of 1 and white. Positions are kept twice, as
 * a base and as the shifted copy that is drawn, so a new offset replaces the last one instead of
 * adding to it.
 */
#include "race/globalmap/GlobalMapLineRenderer.h"

#include <algorithm>

namespace zephrin {

void GlobalMapLineRenderer::Init(bool visited, float highlightWidthFactor) {
    visited_ = visited;
    highlighted_ = false;
    route_ = false;
    highlightWidthMultiplier_ = std::max(highlightWidthFactor, 0.01f);
    // Widths and colours are read from the renderer only once, because Apply writes scaled values
    // back to it. On a second read, a width of 2 drawn at a multiplier of 1.5 would be taken as a
    // base of 3.
    if (!initialised_) {
        initialised_ = true;
        if (renderer) {
            baseStartWidth_ = renderer->startWidth;
            baseEndWidth_ = renderer->endWidth;
            startColor_ = renderer->startColor;
            endColor_ = renderer->endColor;
        }
        baseWidthMultiplier_ = widthMultiplier_;
    }
    Apply();
    basePositions_ = std::make_shared<std::vector<engine::Vector3>>(
        renderer ? renderer->positions : std::vector<engine::Vector3>{});
    // Only sized here; the entries stay zero until ApplyOffset fills them.
    worldPositions_.assign(basePositions_->size(), engine::Vector3{});
}

void GlobalMapLineRenderer::Apply() {
    engine::Color start = startColor_;
    engine::Color end = endColor_;
    // The route look wins over highlight and visited, but only once a route material has been
    // given; until then the line keeps its normal look.
    if (route_ && routeMaterial_) {
        shownMaterial_ = routeMaterial_;
        widthMultiplier_ = routeWidth_;
        // The fade goes into local copies, so repeated calls do not compound it: a captured alpha
        // of 0.8 at a route alpha of 0.5 gives 0.4 each time.
        start.a *= routeAlpha_;
        end.a *= routeAlpha_;
    } else {
        if (highlighted_) {
            shownMaterial_ = visited_ ? materialHighlightVisited : materialHighlight;
        } else {
            shownMaterial_ = visited_ ? materialIdleVisited : materialIdle;
        }
        widthMultiplier_ = baseWidthMultiplier_ * (highlighted_ ? highlightWidthMultiplier_ : 1.0f);
    }
    if (renderer) {
        renderer->SetSharedMaterial(shownMaterial_);
        renderer->startWidth = baseStartWidth_ * widthMultiplier_;
        renderer->endWidth = baseEndWidth_ * widthMultiplier_;
        renderer->startColor = start;
        renderer->endColor = end;
    }
}

void GlobalMapLineRenderer::SetHighlighted(bool on) {
    highlighted_ = on;
    Apply();
}

void GlobalMapLineRenderer::MarkVisited() {
    visited_ = true;
    Apply();
}

void GlobalMapLineRenderer::SetRouteStyle(bool on, std::shared_ptr<engine::Material> material, float width,
                                          float alpha) {
    route_ = on;
    // A null material keeps the earlier one, so the route style can be switched without passing it
    // again.
    if (material) {
        routeMaterial_ = std::move(material);
    }
    routeWidth_ = std::max(width, 0.01f);
    routeAlpha_ = std::clamp(alpha, 0.0f, 1.0f);
    Apply();
}

void GlobalMapLineRenderer::ApplyOffset(engine::Vector3 offset) {
    worldPositions_.resize(basePositions_->size());
    for (std::size_t i = 0; i < basePositions_->size(); ++i) {
        worldPositions_[i] = (*basePositions_)[i] + offset;
    }
    if (renderer) {
        renderer->SetPositionCount(0);
        renderer->positions = worldPositions_;
    }
}

void GlobalMapLineRenderer::SetPositions(std::shared_ptr<std::vector<engine::Vector3>> positions,
                                         engine::Vector3 offset) {
    // Null becomes an empty list because ApplyOffset dereferences basePositions_ unchecked. The
    // vector is shared with the caller, not copied, so later changes to it show at the next
    // ApplyOffset, which resizes for that reason.
    basePositions_ = positions ? std::move(positions) : std::make_shared<std::vector<engine::Vector3>>();
    worldPositions_.assign(basePositions_->size(), engine::Vector3{});
    ApplyOffset(offset);
}

void GlobalMapLineRenderer::ClearPositions() {
    // A new vector is made instead of clearing the old one, which others may still hold.
    basePositions_ = std::make_shared<std::vector<engine::Vector3>>();
    worldPositions_.clear();
    if (renderer) {
        renderer->SetPositionCount(0);
    }
}

void GlobalMapLineRenderer::CopyWidth(const GlobalMapLineRenderer& other) {
    // This is the other line's multiplier in force, highlight or route included. It lasts until
    // the next Apply, which computes the multiplier anew from this line's own settings, while the
    // copied start and end widths stay.
    widthMultiplier_ = other.widthMultiplier_;
    baseStartWidth_ = other.baseStartWidth_;
    baseEndWidth_ = other.baseEndWidth_;
    if (renderer) {
        renderer->startWidth = baseStartWidth_ * widthMultiplier_;
        renderer->endWidth = baseEndWidth_ * widthMultiplier_;
    }
}

}  // namespace zephrin
