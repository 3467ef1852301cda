#pragma once

#include "engine/render/Camera.h"
#include "engine/scene/Component.h"

namespace engine {

/// The image-effect layer of a camera: which anti-aliasing it runs and which depth textures it needs.
class PostProcessLayer final : public Component {
public:
    enum class Antialiasing { None = 0, FastApproximateAntialiasing = 1, SubpixelMorphologicalAntialiasing = 2, TemporalAntialiasing = 3 };

    PostProcessLayer() = default;
    PostProcessLayer(const PostProcessLayer&) = default;

    Antialiasing antialiasingMode = Antialiasing::None;

    /// DepthTextureMode bits the layer asks of its camera: temporal anti-aliasing needs depth and
    /// motion vectors, the other modes nothing.
    int32_t cameraDepthFlags() const {
        return antialiasingMode == Antialiasing::TemporalAntialiasing ? (kDepthTextureDepth | kDepthTextureMotionVectors)
                                                                      : kDepthTextureNone;
    }
};

}  // namespace engine
