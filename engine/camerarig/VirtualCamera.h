#pragma once

#include "engine/camerarig/CameraStage.h"
#include "engine/camerarig/CameraState.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class CameraExtension;
class Transform;

/// How a rig that is not live is kept up to date by the brain: never, every frame, or one standby
/// rig per frame in turn.
enum class StandbyUpdateMode : int32_t { Never = 0, Always = 1, RoundRobin = 2 };

/// A camera-rig shot: a pose and lens computed each update by its pipeline, which the brain copies
/// to the main camera while it is live.
///
/// Live rule: of the virtual cameras that are enabled on active objects, the one with the highest
/// priority is live; among equal priorities the one enabled last wins.
///
/// Update (UpdateCameraState): the state starts from the lens, the given world up, the look-at
/// target's position as the reference look-at point, and the camera's last raw pose (the object's
/// pose when the previous state is not valid) with no corrections. Follow and look-at targets that
/// carry a TargetGroup have the group's pose brought up to date first. Then: extensions'
/// PrePipelineMutateCameraState; the body stage, then the extensions' PostPipelineStageCallback
/// for Body; the aim stage, then body and aim placed again (Reframe) until they agree for the
/// frame, callbacks for Aim; the noise stage, callbacks for Noise; callbacks for
/// Finalize. A missing, disabled or invalid stage is skipped, its callbacks still run. The object
/// is then put at the raw pose and the previous state becomes valid. A deltaTime < 0 is a no-time-
/// step update (a cut): stages place the camera without damping, and a body and an aim that depend
/// on each other (the body places by the orientation, the aim turns from the position) are first
/// run back and forth until the framing settles, so a cut shows the settled shot.
class VirtualCamera : public Component {
public:
    VirtualCamera() = default;
    /// A copy with copies of every stage (Instantiate copies the extensions, which are components).
    VirtualCamera(const VirtualCamera& other);

    int32_t priority = 10;
    /// The target the body follows and the target the aim looks at.
    Ref<Transform> Follow;
    Ref<Transform> LookAt;
    LensSettings lens;
    StandbyUpdateMode standbyUpdate = StandbyUpdateMode::RoundRobin;
    /// Whether the state of the last update may be damped from. Cleared when the camera is enabled,
    /// and by callers who want the next update to cut.
    bool PreviousStateIsValid = false;
    /// Transition option: when this camera becomes live, it starts from the main camera's pose
    /// (ForceCameraPosition with it) instead of its own last pose.
    bool inheritPosition = false;
    /// How much of the target's pose the rig follows: 1 fully. The base stages always follow fully;
    /// extensions that need a full attachment read it.
    float followTargetAttachment = 1.0f;
    float lookAtTargetAttachment = 1.0f;

    /// The state of the last update.
    const CameraState& State() const { return state_; }
    /// Recomputes the state now (see the class comment); deltaTime < 0: no time step.
    void UpdateCameraState(Vector3 worldUp, float deltaTime);
    /// The follow target jumped by delta: passed to every stage and extension, and the camera's
    /// own last pose moves with it, so the next update does not damp across the jump.
    void OnTargetObjectWarped(Transform* target, Vector3 delta);
    /// Puts the camera at this pose now (object, state and stages), passed to every extension.
    void ForceCameraPosition(Vector3 position, Quaternion rotation);

    /// The stage of that kind, or nullptr.
    CameraStage* GetStage(CameraStageKind kind) const;
    /// The stage of that class, or nullptr.
    template <class T>
    T* GetStage() const {
        for (const auto& stage : stages_) {
            if (auto* typed = dynamic_cast<T*>(stage.get())) {
                return typed;
            }
        }
        return nullptr;
    }
    /// Puts a stage in the slot of its kind (replacing any) and returns it.
    template <class T>
    T& SetStage(T stage) {
        auto owned = std::make_unique<T>(std::move(stage));
        T& result = *owned;
        stages_[static_cast<std::size_t>(result.kind())] = std::move(owned);
        return result;
    }
    void RemoveStage(CameraStageKind kind);
    /// The enabled extensions on this object, in component order.
    std::vector<CameraExtension*> Extensions() const;

    /// The live virtual camera, or nullptr.
    static VirtualCamera* FindLive();
    /// Every virtual camera enabled on an active object, in the order they were enabled.
    static std::vector<VirtualCamera*> AllEnabled();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class CameraBrain;
    /// The body and aim stages when both are there, enabled and valid: the two that settle together.
    bool UsableBodyAndAim(CameraStage*& body, CameraStage*& aim);
    void SettleBodyAndAim(CameraState& state);
    void ReframeBodyAndAim(CameraState& state);
    std::array<std::unique_ptr<CameraStage>, 3> stages_;
    CameraState state_;
    bool hasState_ = false;
    int64_t enableSequence_ = 0;
    /// Frame of the last update with a time step (a second one in the same frame gets dt 0).
    int64_t lastUpdateFrame_ = -1;
};

}  // namespace engine
