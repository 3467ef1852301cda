#pragma once

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/render/GeometryUtility.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace engine {
class Camera;
class CommandList;
class GameObject;
class Light;
class Material;
class Mesh;
class Shader;
}  // namespace engine

namespace zephrin {

class WheelGeometryBlurSource;

/// Blurs spinning wheel rims on its camera by drawing their geometry at several rotations spread
/// over the shutter time and averaging them, instead of a screen-space blur. Just before the camera
/// culls it records a command list (run after the opaque geometry), turns the real rims to casting
/// shadows only and switches on hidden zero-motion proxies; after the camera has rendered it puts
/// everything back. A missing shader leaves the list empty: the wheels are drawn normally.
class WheelGeometryBlurCamera : public engine::Component {
public:
    static constexpr const char* kCommandListName = "Wheel Geometry Motion Blur";
    static constexpr const char* kFullscreenMeshName = "Wheel Blur Fullscreen Triangle";
    static constexpr const char* kProxyName = "Wheel Blur Force No Motion Proxy";
    static constexpr const char* kSampleShaderName = "Hidden/WheelGeometryBlur/DepthOnly";
    static constexpr const char* kCompositeShaderName = "Hidden/WheelGeometryBlur/Composite";
    static constexpr const char* kMotionProxyShaderName = "Hidden/WheelGeometryBlur/MotionProxy";
    static constexpr const char* kSampleColorTarget = "_WheelBlurSampleColor";
    static constexpr const char* kAccumulationTarget = "_WheelBlurAccumulation";
    static constexpr const char* kSampleWeightProperty = "_WheelBlurSampleWeight";
    static constexpr const char* kSceneDepthBiasProperty = "_WheelBlurSceneDepthBias";
    static constexpr const char* kAdditionalLightColorProperty = "_WheelBlurAdditionalLightColor";
    static constexpr const char* kAdditionalLightDirectionProperty = "_WheelBlurAdditionalLightDirection";

    struct RimRendererCache {
        engine::Ref<engine::Renderer> renderer;
        /// Looked up once.
        engine::Ref<engine::MeshFilter> meshFilter;
        bool meshFilterLooked = false;
        /// Refreshed every frame.
        std::shared_ptr<engine::Mesh> mesh;
        std::vector<std::shared_ptr<engine::Material>> materials;
    };
    struct WheelDraw {
        engine::Ref<WheelGeometryBlurSource> source;
        /// This frame's blur angle, degrees.
        float angle = 0.0f;
        std::vector<RimRendererCache*> renderers;
    };
    struct ForwardPassCache {
        std::shared_ptr<engine::Shader> shader;
        int32_t passCount = 0;
        std::vector<int32_t> passes;
    };
    struct MotionProxy {
        engine::Ref<engine::GameObject> object;
        engine::Ref<engine::MeshFilter> meshFilter;
        engine::Ref<engine::MeshRenderer> meshRenderer;
        std::shared_ptr<engine::Mesh> mesh;
        int32_t materialCount = 0;
        int32_t layer = -1;
    };
    struct RendererState {
        engine::Ref<engine::Renderer> renderer;
        bool wasEnabled = true;
        engine::ShadowCastingMode shadowCastingMode = engine::ShadowCastingMode::On;
    };
    struct MainLightState {
        engine::Vector4 color;
        engine::Vector4 direction;
        engine::Vector4 additionalColor;
        engine::Vector4 additionalDirection;
    };

    /// Degrees of a full 360-degree frame during which the shutter is open.
    float shutterAngle = 180.0f;
    /// Rotations drawn per frame, kept in [2, 12] when edited.
    int32_t sampleCount = 8;
    /// Divisor of the accumulation target's size, kept in [1, 4] when edited.
    int32_t downsample = 2;
    /// Handed to the shaders.
    float sceneDepthBias = 0.015f;
    /// Blurred rims receive the main light's screen-space shadows.
    bool receiveRealtimeShadows = true;
    /// Limit of the summed point and spot light colour.
    float maximumAdditionalLightBrightness = 1.0f;
    /// Use every registered source.
    bool autoDiscoverSources = true;
    /// Sources used in any case.
    std::vector<engine::Ref<WheelGeometryBlurSource>> sources;
    /// Found by name when unset.
    std::shared_ptr<engine::Shader> sampleShader;
    std::shared_ptr<engine::Shader> compositeShader;
    std::shared_ptr<engine::Shader> motionProxyShader;

    WheelGeometryBlurCamera();
    WheelGeometryBlurCamera(const WheelGeometryBlurCamera& original);
    ~WheelGeometryBlurCamera() override;

    void OnEnable() override;
    void OnDisable() override;
    /// The designer edited the fields: each is brought into its range.
    void OnValidate();

    /// The frame pipeline, run just before the camera culls.
    void OnPreCull();
    /// After the camera has rendered: the real rims back, the proxies off.
    void OnPostRender();

    /// Looks up missing shaders and creates missing resources; false when the frame cannot blur.
    bool EnsureReady();
    void CreateResources();
    void ReleaseResources();
    void RebuildSourceList();
    void RefreshLights();
    void GatherWheelDraws();
    void BuildCommandList();
    void PlaceMotionProxies();
    void SetRimRenderersShadowsOnly();
    void RestoreRimRenderers();
    void HideMotionProxies();
    /// sampleCount when some wheel turns by more than 0.001 degrees this frame, else 1.
    int32_t GetSampleCount() const;
    bool IsPotentiallyVisible(const engine::Renderer& renderer, const engine::Transform& pivot) const;
    MainLightState ComputeLightState(const engine::Renderer* renderer) const;
    const std::vector<int32_t>& GetForwardPasses(const engine::Material& material);
    /// The rim's pose at sample fraction x (0 now, 1 one blur angle back).
    static engine::Matrix4x4 SamplePose(const engine::Transform& pivot, engine::Vector3 localSpinAxis,
                                        float angle, float x, const engine::Transform& rim);
    /// Blur angle after the fade-in between the source's minimum and twice it.
    static float FadeBlurAngle(float angle, float minimumAngle);

    engine::Camera* camera() const { return camera_.Get(); }
    const std::shared_ptr<engine::CommandList>& commandList() const { return commandList_; }
    const std::vector<engine::Ref<WheelGeometryBlurSource>>& activeSources() const { return activeSources_; }
    /// This frame's entries (the first wheelDrawCount() of the pool).
    const std::vector<WheelDraw>& wheelDrawPool() const { return wheelDraws_; }
    std::size_t wheelDrawCount() const { return wheelDrawCount_; }
    const std::vector<MotionProxy>& motionProxies() const { return motionProxies_; }
    const std::shared_ptr<engine::Material>& sampleMaterial() const { return sampleMaterial_; }
    const std::shared_ptr<engine::Material>& compositeMaterial() const { return compositeMaterial_; }
    const std::shared_ptr<engine::Material>& motionProxyMaterial() const { return motionProxyMaterial_; }
    bool restorePending() const { return restorePending_; }
    int32_t seenRegistryVersion() const { return seenRegistryVersion_; }

private:
    void LookUpShaders();
    void AddWheelDraw(WheelGeometryBlurSource& source);
    RimRendererCache* RefreshCache(engine::Renderer& renderer);
    bool MainLightCastsShadows() const;
    void DrawColourSample(float x);
    void DrawDepthSample(float x);
    void DrawFinalDepth();
    const MainLightState& LightStateOf(const RimRendererCache& rim);
    MotionProxy& ProxyAt(std::size_t index);
    void ShowProxy(MotionProxy& proxy, const RimRendererCache& rim, engine::Vector3 position,
                   engine::Quaternion rotation);
    void DetachCommandList();

    engine::Ref<engine::Camera> camera_;
    int32_t preCullCallback_ = 0;
    int32_t postRenderCallback_ = 0;
    std::shared_ptr<engine::CommandList> commandList_;
    std::shared_ptr<engine::Material> sampleMaterial_;
    std::shared_ptr<engine::Material> compositeMaterial_;
    std::shared_ptr<engine::Material> motionProxyMaterial_;
    std::shared_ptr<engine::Mesh> fullscreenTriangle_;
    engine::MaterialPropertyBlock drawProperties_;
    std::vector<engine::Ref<WheelGeometryBlurSource>> activeSources_;
    std::vector<WheelDraw> wheelDraws_;
    std::size_t wheelDrawCount_ = 0;
    std::vector<RendererState> rendererStates_;
    std::vector<MotionProxy> motionProxies_;
    std::map<int32_t, RimRendererCache> rimCache_;
    std::map<const engine::Material*, ForwardPassCache> passCache_;
    std::map<int32_t, MainLightState> lightStates_;
    std::array<engine::Plane, 6> frustumPlanes_{};
    std::vector<engine::Ref<engine::Light>> lights_;
    bool lightsListed_ = false;
    float nextLightRefresh_ = 0.0f;
    int32_t seenRegistryVersion_ = -1;
    bool restorePending_ = false;
};

}  // namespace zephrin
