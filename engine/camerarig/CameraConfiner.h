#pragma once

#include "engine/camerarig/CameraExtension.h"
#include "engine/math/Bounds.h"

namespace engine {

/// Keeps a virtual camera's position inside a box after its body stage: the camera is moved to the
/// nearest point of the box and the move is added to the state's position correction.
///
/// With `confineScreenEdges` on, an orthographic camera looking down on the area has the box shrunk
/// by its view's half extents on the ground (x by the half width, z by the half height), so that the
/// whole picture stays inside; a perspective camera and a switched-off flag confine only the
/// camera's position.
class CameraConfiner final : public CameraExtension {
public:
    CameraConfiner() = default;
    CameraConfiner(const CameraConfiner&) = default;

    /// The area the camera stays in, world space.
    Bounds area;
    bool confineScreenEdges = true;

    /// True when the camera's last update moved it back into the area.
    bool CameraWasDisplaced(const VirtualCamera& camera);
    /// How far the last update moved it.
    Vector3 LastDisplacement(const VirtualCamera& camera);

    void PostPipelineStageCallback(VirtualCamera& camera, CameraStageKind stage, CameraState& state,
                                   float deltaTime) override;

    /// The point of `area` (shrunk by `margin` on x and z, never past its centre) nearest to `position`.
    static Vector3 Confine(const Bounds& area, Vector3 position, Vector2 margin);

private:
    struct Extra {
        Vector3 displacement;
    };
};

}  // namespace engine
