#pragma once

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Where a camera runs an attached command list within its frame.
enum class CameraEvent { BeforeForwardOpaque, AfterForwardOpaque, BeforeForwardAlpha, AfterForwardAlpha, AfterEverything };

/// A render target as a command names it: the camera's own colour target, the camera's depth
/// texture, a temporary target by name, or a render texture.
struct RenderTargetId {
    enum class Kind { None, CameraTarget, CameraDepth, Temporary, Texture };
    Kind kind = Kind::None;
    std::string name;
    std::shared_ptr<RenderTexture> texture;

    static RenderTargetId CameraTarget() { return {Kind::CameraTarget, {}, nullptr}; }
    static RenderTargetId CameraDepth() { return {Kind::CameraDepth, {}, nullptr}; }
    static RenderTargetId Temporary(std::string name) { return {Kind::Temporary, std::move(name), nullptr}; }
    static RenderTargetId Texture(std::shared_ptr<RenderTexture> texture) { return {Kind::Texture, {}, std::move(texture)}; }

    friend bool operator==(const RenderTargetId& a, const RenderTargetId& b) {
        return a.kind == b.kind && a.name == b.name && a.texture == b.texture;
    }
};

/// One recorded command of a command list.
struct RenderCommand {
    enum class Type {
        GetTemporaryRT,
        ReleaseTemporaryRT,
        SetRenderTarget,
        ClearRenderTarget,
        SetGlobalFloat,
        EnableShaderKeyword,
        DisableShaderKeyword,
        DrawMesh,
        Blit,
    };
    Type type = Type::DrawMesh;
    /// Temporary target, global property or keyword name.
    std::string name;
    /// GetTemporaryRT.
    int32_t width = 0;
    int32_t height = 0;
    int32_t depthBits = 0;
    FilterMode filter = FilterMode::Bilinear;
    RenderTextureFormat format = RenderTextureFormat::Default;
    /// SetRenderTarget (colour and depth), Blit (destination).
    RenderTargetId target;
    RenderTargetId depthTarget;
    /// Blit.
    RenderTargetId source;
    /// ClearRenderTarget.
    bool clearDepth = false;
    bool clearColor = false;
    Color color = Color(0, 0, 0, 0);
    float depth = 1.0f;
    /// SetGlobalFloat.
    float value = 0.0f;
    /// DrawMesh (and the material of a Blit, which may be null for a plain copy).
    std::shared_ptr<Mesh> mesh;
    Matrix4x4 matrix = Matrix4x4::identity;
    std::shared_ptr<Material> material;
    int32_t subMesh = 0;
    int32_t pass = 0;
    MaterialPropertyBlock properties;
};

/// A list of rendering commands recorded by game code and run by a camera at one of its events (or
/// never, when not attached). Recording never draws; the camera's Render() runs the list.
class CommandList {
public:
    CommandList() = default;
    explicit CommandList(std::string name) : name(std::move(name)) {}

    std::string name;

    const std::vector<RenderCommand>& commands() const { return commands_; }
    void Clear() { commands_.clear(); }

    void GetTemporaryRT(std::string name, int32_t width, int32_t height, int32_t depthBits, FilterMode filter,
                        RenderTextureFormat format);
    void ReleaseTemporaryRT(std::string name);
    void SetRenderTarget(RenderTargetId color);
    void SetRenderTarget(RenderTargetId color, RenderTargetId depth);
    void ClearRenderTarget(bool clearDepth, bool clearColor, Color color, float depth = 1.0f);
    void SetGlobalFloat(std::string name, float value);
    void EnableShaderKeyword(std::string keyword);
    void DisableShaderKeyword(std::string keyword);
    /// A null mesh or material is refused (logged).
    void DrawMesh(std::shared_ptr<Mesh> mesh, const Matrix4x4& matrix, std::shared_ptr<Material> material,
                  int32_t subMesh, int32_t pass, const MaterialPropertyBlock& properties = {});
    void Blit(RenderTargetId source, RenderTargetId destination, std::shared_ptr<Material> material = nullptr,
              int32_t pass = 0);

private:
    std::vector<RenderCommand> commands_;
};

}  // namespace engine
