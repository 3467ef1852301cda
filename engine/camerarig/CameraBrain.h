#pragma once

#include "engine/camerarig/CameraState.h"
#include "engine/curve/AnimationCurve.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Camera;
class Transform;
class VirtualCamera;

/// How a change of live rig is shown: a cut, or a blend of that shape over `time` seconds.
struct BlendDefinition {
    enum class Style { Cut, EaseInOut, EaseIn, EaseOut, HardIn, HardOut, Linear, Custom };
    Style style = Style::EaseInOut;
    float time = 2.0f;
    /// Weight by the blend's progress 0..1 (Style::Custom; an empty curve is linear).
    AnimationCurve customCurve;

    /// Weight 0..1 of the incoming rig at progress t (clamped to 0..1); a cut is 1.
    float Weight(float t) const;
    bool isCut() const { return style == Style::Cut || time <= 0.0f; }
};

/// A blend for one pair of rigs by object name; kAnyCamera matches every rig.
struct CustomBlend {
    static constexpr const char* kAnyCamera = "**ANY CAMERA**";
    std::string from;
    std::string to;
    BlendDefinition blend;
};

/// Sits on the main camera's object and drives it from the live virtual camera.
///
/// Each update (LateUpdate, or only ManualUpdate with UpdateMethod::Manual): dt is this frame's
/// scaled delta time, or the unscaled one with IgnoreTimeScale. The live rig is updated with dt
/// (and, during a blend, the rig blended from while it is still enabled); standby rigs with mode
/// Always are updated too, RoundRobin ones one per frame in turn. When the live rig changes, the
/// blend for the pair (first matching custom blend: exact names, then "to any", "from any", else
/// defaultBlend) starts from what the camera showed; a cut or the first update after the brain
/// was enabled shows the new rig at once. A rig with inheritPosition is first forced to the
/// camera's pose; a rig that was not updated in the previous frame (a standby rig left alone) starts
/// from its settled shot instead of damping from its stale pose. The shown state (final pose, lens) goes to the object's transform and to the
/// Camera component on the object (field of view, orthographic flag and size, clip planes).
/// With no live rig the main camera is left alone. A second update in the same frame does not
/// advance damping or blends.
class CameraBrain final : public Component {
public:
    enum class UpdateMethod { LateUpdate, Manual };

    CameraBrain() = default;
    CameraBrain(const CameraBrain&) = default;

    bool IgnoreTimeScale = false;
    UpdateMethod updateMethod = UpdateMethod::LateUpdate;
    /// Up of this transform, else world up.
    Ref<Transform> worldUpOverride;
    BlendDefinition defaultBlend;
    std::vector<CustomBlend> customBlends;

    Vector3 DefaultWorldUp() const;
    bool IsBlending() const { return blending_; }
    /// The live rig as of the last update, or nullptr.
    VirtualCamera* ActiveVirtualCamera() const;
    /// The shown state of the last update.
    const CameraState& CurrentCameraState() const { return shown_; }
    /// Blend progress 0..1 and its duration, while blending.
    float blendElapsed() const { return blendElapsed_; }
    float blendDuration() const { return blend_.time; }

    /// Runs one update now (also in UpdateMethod::LateUpdate).
    void ManualUpdate();

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    const BlendDefinition& LookupBlend(const VirtualCamera& from, const VirtualCamera& to) const;
    /// Moves this object to the state and gives its lens to the output camera, if any.
    void Apply(const CameraState& state, Camera* output);
    void ResetShown();

    Ref<VirtualCamera> active_;
    /// Where the blend comes from: a rig still updated, else the frozen state.
    Ref<VirtualCamera> blendFrom_;
    CameraState blendFromState_;
    bool blending_ = false;
    BlendDefinition blend_;
    float blendElapsed_ = 0.0f;
    CameraState shown_;
    bool hasShown_ = false;
    int64_t lastUpdateFrame_ = -1;
    std::size_t roundRobinNext_ = 0;
};

}  // namespace engine
