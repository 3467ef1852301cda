#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <functional>

namespace engine {
class CameraConfiner;
class VirtualCamera;
}  // namespace engine

namespace zephrin {

/// Drag scrolling of the map screen: while the primary pointer is held, the map's camera target
/// follows the pointer's movement between frames. Enabled once the flight into the map has ended,
/// disabled as soon as a flight out or the race flight starts or the garage machine is left.
class GlobalMapScroller : public engine::Component {
public:
    GlobalMapScroller() = default;
    GlobalMapScroller(const GlobalMapScroller& other);

    /// The scroll camera's confiner; it hands back the corrections it makes.
    engine::Ref<engine::CameraConfiner> confiner;
    /// The transform dragged (the scroll camera's follow target).
    engine::Ref<engine::Transform> trans;
    /// The map scroll camera.
    engine::Ref<engine::VirtualCamera> vcam;
    /// World units per screen pixel of drag.
    float velocity = 1.0f;

    /// True while the map's collected-reward popup is open: dragging is held. Set by the map's
    /// start-up; without it dragging is never held.
    static void SetPopupOpenQuery(std::function<bool()> query);

    void Enable() { SetEnabled(true); }
    void Disable() { SetEnabled(false); }
    bool dragging() const { return dragging_; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Subscribe(bool on);
    void FollowConfinerCorrection();

    bool dragging_ = false;
    /// Screen x, 0, screen y of the pointer in the last frame.
    engine::Vector3 lastPosition_;
    bool subscribed_ = false;
};

}  // namespace zephrin
