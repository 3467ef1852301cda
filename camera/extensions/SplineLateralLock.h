#pragma once

#include "engine/camerarig/CameraExtension.h"
#include "engine/level/ProjectionHint.h"
#include "engine/level/SplineSample.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class LevelGenerator;
class Transform;
}  // namespace engine

namespace zephrin {

/// Extension of the upside-down camera: holds it at a fixed sideways offset from the road's centre
/// line and aims it at the car. The director engages and releases it.
class SplineLateralLock : public engine::CameraExtension {
public:
    /// The road; when empty, the first generator in the scene.
    engine::Ref<engine::LevelGenerator> levelGenerator;

    /// Keeps the camera's present sideways offset from the road; nothing when locked already or the
    /// road is not ready. With a look-at target the rig's own aim turns to it too, until released.
    void Engage(engine::Vector3 cameraPosition, engine::Transform* lookAt);
    /// Gives the rig its own look-at target back.
    void Release();

    /// After its own camera's final stage, while locked. On a cut it places and aims again until the
    /// body and the lock agree.
    void PostPipelineStageCallback(engine::VirtualCamera& camera, engine::CameraStageKind stage,
                                   engine::CameraState& state, float deltaTime) override;
    /// After the final stage: the position correction gains the sideways error, and with a look-at
    /// target the raw orientation turns so that the final one looks at it.
    void PostFinalStage(engine::Vector3& positionCorrection, engine::Quaternion& rawOrientation,
                        engine::Quaternion orientationCorrection, engine::Vector3 rawPosition,
                        engine::Vector3 referenceUp, engine::Vector3& referenceLookAt);

    bool locked() const { return locked_; }
    /// Metres to the right of the road's centre line.
    float lateralOffset() const { return lateralOffset_; }

private:
    engine::LevelGenerator* Road();

    engine::SplineSample sample_;
    /// Where the last projection landed: each frame's search starts there.
    engine::ProjectionHint hint_;
    bool locked_ = false;
    float lateralOffset_ = 0.0f;
    engine::Ref<engine::Transform> lookAt_;
    /// The rig's look-at target before the lock took its aim over.
    engine::Ref<engine::Transform> rigLookAt_;
    bool aimTaken_ = false;
};

}  // namespace zephrin
