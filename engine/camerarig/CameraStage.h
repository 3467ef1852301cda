#pragma once

#include "engine/camerarig/CameraState.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <memory>

namespace engine {

class Transform;
class VirtualCamera;

/// The pipeline of a virtual camera, in update order. Finalize has no stage of its own: extensions
/// get a call after it with the state as it will be shown.
enum class CameraStageKind { Body = 0, Aim = 1, Noise = 2, Finalize = 3 };

/// One stage of a virtual camera's pipeline. A stage belongs to one virtual camera (its copy goes
/// with the camera's copy) and keeps the damping state of that camera.
class CameraStage {
public:
    virtual ~CameraStage() = default;

    /// A disabled stage is skipped (the extensions are still called after its place).
    bool enabled = true;

    virtual CameraStageKind kind() const = 0;
    /// Whether it has what it works from (a body its follow target, an aim its look-at target).
    virtual bool IsValid(const VirtualCamera& camera) const = 0;
    /// Writes the stage's part of the state. deltaTime < 0, or a camera whose previous state is not
    /// valid, means no time step: the stage places the camera where it wants it, without damping.
    virtual void MutateCameraState(VirtualCamera& camera, CameraState& state, float deltaTime) = 0;
    /// Places again for the state as it now stands, keeping the damping this update has already
    /// worked out: the body for a new orientation, the aim for a new position. The camera runs it
    /// after the aim so that the two agree within the frame; nothing by default.
    virtual void Reframe(VirtualCamera& /*camera*/, CameraState& /*state*/) {}
    /// The target jumped by delta: damping state moves with it, so nothing trails across the jump.
    virtual void OnTargetObjectWarped(Transform* /*target*/, Vector3 /*delta*/) {}
    /// The camera was put at this pose; the stage takes it as its previous pose.
    virtual void ForceCameraPosition(Vector3 /*position*/, Quaternion /*rotation*/) {}
    virtual std::unique_ptr<CameraStage> Clone() const = 0;

protected:
    CameraStage() = default;
    CameraStage(const CameraStage&) = default;
    CameraStage& operator=(const CameraStage&) = default;
};

}  // namespace engine
