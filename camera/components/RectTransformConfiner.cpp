/*
 * Decides after each aim stage of its rig whether the POV axes may read input, by naming or
 * blanking their input axes. Two switches govern it: the rectangle from the message, which also
 * enables the component, and the flag set through SetConfinerEnabled. When either goes off the
 * axes are stopped dead, and deceleration returns once both are on.
 */
#include "camera/components/RectTransformConfiner.h"

#include "core/messages/DataRouter.h"
#include "engine/camerarig/PovAim.h"
#include "engine/camerarig/VirtualCamera.h"
#include "engine/input/Input.h"

namespace zephrin {

engine::PovAim* RectTransformConfiner::Pov() const {
    return vCamera ? vCamera->GetStage<engine::PovAim>() : nullptr;
}

void RectTransformConfiner::Awake() {
    // Saved before ReleaseInput can zero them; RestoreDeceleration relies on these copies.
    if (engine::PovAim* pov = Pov()) {
        horizontalDecelTime_ = pov->horizontalAxis.decelTime;
        verticalDecelTime_ = pov->verticalAxis.decelTime;
    }
    DataRouter::Subscribe(DataType::UI_Confiner_RectChanged,
                          ObserverCallback::Bind<&RectTransformConfiner::OnRectChanged>(this));
}

void RectTransformConfiner::OnDestroy() {
    DataRouter::Unsubscribe(DataType::UI_Confiner_RectChanged,
                            ObserverCallback::Bind<&RectTransformConfiner::OnRectChanged>(this));
}

void RectTransformConfiner::OnRectChanged() {
    rect_ = DataRouter::GetData<ConfinerRect>(DataType::UI_Confiner_RectChanged).first;
    SetEnabled(rect_.has_value());
    if (!enabled() || !confiner_) {
        ReleaseInput();
    } else {
        RestoreDeceleration();
    }
}

void RectTransformConfiner::SetConfinerEnabled(bool enabled) {
    confiner_ = enabled;
    if (!enabled) {
        // Without a rectangle the deceleration stays at zero until OnRectChanged brings one.
        ReleaseInput();
    } else if (rect_) {
        RestoreDeceleration();
    }
}

void RectTransformConfiner::RestoreDeceleration() {
    if (engine::PovAim* pov = Pov()) {
        pov->horizontalAxis.decelTime = horizontalDecelTime_;
        pov->verticalAxis.decelTime = verticalDecelTime_;
    }
}

void RectTransformConfiner::ReadInput(bool read) {
    engine::PovAim* pov = Pov();
    if (pov == nullptr) {
        return;
    }
    pov->horizontalAxis.inputAxisName = read ? horizontalAxis : std::string();
    pov->verticalAxis.inputAxisName = read ? verticalAxis : std::string();
    // Blanking the name alone would leave the last value in the axis. The deceleration time is
    // kept here, unlike in ReleaseInput.
    if (!read) {
        pov->horizontalAxis.inputAxisValue = 0.0f;
        pov->verticalAxis.inputAxisValue = 0.0f;
    }
}

void RectTransformConfiner::ReleaseInput() {
    ReadInput(false);
    if (engine::PovAim* pov = Pov()) {
        pov->horizontalAxis.Reset();
        pov->verticalAxis.Reset();
        pov->horizontalAxis.decelTime = 0.0f;
        pov->verticalAxis.decelTime = 0.0f;
    }
}

void RectTransformConfiner::PostPipelineStageCallback(engine::VirtualCamera& camera,
                                                      engine::CameraStageKind stage,
                                                      engine::CameraState& /*state*/, float /*deltaTime*/) {
    // The callback comes for other stages too, so everything but this rig's aim stage is passed
    // over.
    if (stage != engine::CameraStageKind::Aim || &camera != vCamera.Get()) {
        return;
    }
    if (!confiner_) {
        ReleaseInput();
        return;
    }
    bool inside = false;
    if (engine::Input::touchCount() > 0 && rect_) {
        // Only the first touch counts; a second finger inside the rectangle doesn't steer. With no
        // pointerOverInterface set, the rectangle alone decides.
        const engine::Touch touch = engine::Input::GetTouch(0);
        inside = rect_->Contains(touch.position) &&
                 (!pointerOverInterface || !pointerOverInterface(touch.fingerId));
    }
    ReadInput(inside);
}

}  // namespace zephrin
