#pragma once

#include "engine/camerarig/CameraStage.h"
#include "engine/camerarig/CameraState.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <map>
#include <memory>

namespace engine {

class VirtualCamera;

/// A component beside a VirtualCamera (on the same object) that takes part in its update. Every
/// enabled extension on an active object is called, in the order of the components on the object:
///   PrePipelineMutateCameraState before the body stage;
///   PostPipelineStageCallback after the body, aim and noise stages and after Finalize (always, also
///     when that stage is missing or disabled), with the mutable state and the update's dt
///     (negative for a no-time-step update);
///   OnTargetObjectWarped and ForceCameraPosition whenever the camera gets them.
/// Per-camera extra state lives in the extension, keyed by the camera (GetExtraState), and is not
/// copied with the extension.
class CameraExtension : public Component {
public:
    ~CameraExtension() override = default;

    /// The virtual camera on this object, or nullptr.
    VirtualCamera* VirtualCameraOf() const;

    virtual void PrePipelineMutateCameraState(VirtualCamera& /*camera*/, CameraState& /*state*/, float /*deltaTime*/) {}
    virtual void PostPipelineStageCallback(VirtualCamera& /*camera*/, CameraStageKind /*stage*/, CameraState& /*state*/,
                                           float /*deltaTime*/) {}
    virtual void OnTargetObjectWarped(Transform* /*target*/, Vector3 /*delta*/) {}
    virtual void ForceCameraPosition(Vector3 /*position*/, Quaternion /*rotation*/) {}

    /// The extension's record for that camera, made (value-initialised) on first use.
    template <class T>
    T& GetExtraState(const VirtualCamera& camera);
    /// Drops every record.
    void ClearExtraState() { extraState_.clear(); }

protected:
    CameraExtension() = default;
    /// Copies the settings, never the per-camera records.
    CameraExtension(const CameraExtension& other) : Component(other) {}

private:
    static int32_t KeyOf(const VirtualCamera& camera);
    std::map<int32_t, std::shared_ptr<void>> extraState_;
};

template <class T>
T& CameraExtension::GetExtraState(const VirtualCamera& camera) {
    std::shared_ptr<void>& slot = extraState_[KeyOf(camera)];
    if (!slot) {
        slot = std::make_shared<T>();
    }
    return *static_cast<T*>(slot.get());
}

}  // namespace engine
