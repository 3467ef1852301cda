#pragma once

#include "engine/math/Color.h"
#include "engine/render/CommandList.h"
#include "engine/render/RenderRecord.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

/// Bits of the extra textures a camera renders beside its colour.
enum DepthTextureMode : int32_t { kDepthTextureNone = 0, kDepthTextureDepth = 1, kDepthTextureNormals = 2, kDepthTextureMotionVectors = 4 };

/// A camera that renders the scene from its object's pose.
///
/// Headless backend: Render() draws no pixels; it runs, in this order, the pre-cull callbacks, the
/// pre-render callbacks, the camera's own opaque geometry (one record per sub-mesh of each enabled
/// renderer on an active object whose layer is in cullingMask and whose shadow mode is not
/// shadows-only; renderers without a mesh are skipped), the command lists attached at
/// BeforeForwardOpaque before that geometry and at AfterForwardOpaque, BeforeForwardAlpha,
/// AfterForwardAlpha and AfterEverything after it (in that event order, lists of one event in the
/// order they were attached), then the post-render callbacks. Every draw, blit and clear is kept in
/// lastFrame() until the next Render(). A windowed backend draws the same records.
class Camera : public Component {
public:
    Camera() = default;
    Camera(const Camera& other);

    /// A one-off render target of the size and format given (no texture object is kept).
    struct Target {
        int32_t width = 0;
        int32_t height = 0;
        int32_t depthBits = 0;
        int32_t antiAliasing = 1;
        bool hdr = false;
    };

    /// Degrees, vertical.
    float fieldOfView = 60.0f;
    /// Width over height; follows the target texture when one is set.
    float aspect = 16.0f / 9.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    /// Half the view height in metres, orthographic cameras.
    float orthographicSize = 5.0f;
    bool useOcclusionCulling = true;
    bool allowHDR = true;
    bool allowMSAA = true;
    /// Layer bits drawn.
    int32_t cullingMask = -1;
    /// Cleared to this colour (alpha included) before drawing.
    Color backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};
    /// DepthTextureMode bits.
    int32_t depthTextureMode = kDepthTextureNone;
    /// Renders into this texture instead of the screen when set.
    std::shared_ptr<RenderTexture> targetTexture;
    /// Screen size in pixels for a camera without a target texture (the headless screen).
    int32_t screenWidth = 1920;
    int32_t screenHeight = 1080;

    /// The target texture's size, else the screen's.
    int32_t pixelWidth() const;
    int32_t pixelHeight() const;

    /// Takes another camera's view, culling and clearing settings (not its target or its object).
    void CopySettingsFrom(const Camera& from);

    /// Renders once into the camera's target (see the class comment).
    void Render();
    /// Renders once into a temporary target of that size; the target is remembered in lastTarget.
    void Render(const Target& target);
    /// The target of the last one-off render.
    Target lastTarget;
    /// Renders so far.
    int32_t renderCount = 0;
    /// Draws, blits and clears of the last Render().
    const std::vector<RenderRecord>& lastFrame() const { return lastFrame_; }

    /// Attaches a list to run at `event` on every Render(); attaching it twice runs it twice.
    void AddCommandList(CameraEvent event, std::shared_ptr<CommandList> list);
    /// Detaches every attachment of that list at that event.
    void RemoveCommandList(CameraEvent event, const std::shared_ptr<CommandList>& list);
    std::vector<std::shared_ptr<CommandList>> GetCommandLists(CameraEvent event) const;

    /// Callbacks of the camera's render, run in the order added; each returns an id for removal.
    /// A callback may add or remove callbacks: that takes effect at the next Render().
    using RenderCallback = std::function<void(Camera&)>;
    int32_t AddPreCullCallback(RenderCallback callback);
    int32_t AddPreRenderCallback(RenderCallback callback);
    int32_t AddPostRenderCallback(RenderCallback callback);
    void RemoveCallback(int32_t id);

private:
    enum class CallbackKind { PreCull, PreRender, PostRender };
    struct Callback {
        int32_t id;
        CallbackKind kind;
        RenderCallback call;
    };

    int32_t AddCallback(CallbackKind kind, RenderCallback call);
    void RunCallbacks(CallbackKind kind);
    void RunCommandLists(CameraEvent event);
    void DrawOwnGeometry();

    std::vector<std::pair<CameraEvent, std::shared_ptr<CommandList>>> commandLists_;
    std::vector<Callback> callbacks_;
    int32_t nextCallbackId_ = 1;
    std::vector<RenderRecord> lastFrame_;
};

}  // namespace engine
