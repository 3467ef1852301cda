/*
 * Runs the per-frame work that replaces spinning rims by several rotated samples. OnPreCull drives
 * it in a fixed order: undo the previous frame's changes, make sure resources exist, refresh
 * sources and lights, gather the visible wheels, then record the commands, place the proxies and
 * switch the rims to shadows only. The entries gathered in wheelDraws_ feed the later steps and
 * point into rimCache_, so the cache must not lose entries between gathering and the end of that
 * sequence. OnPostRender puts the scene back, and OnDisable does so before it releases the
 * resources.
 */
#include "camera/blur/WheelGeometryBlurCamera.h"

#include "camera/blur/WheelGeometryBlurSource.h"
#include "engine/render/Camera.h"
#include "engine/render/CommandList.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

namespace zephrin {

using engine::Vector3;

WheelGeometryBlurCamera::WheelGeometryBlurCamera() = default;

// A copy takes the designer's settings only; its resources are made when it is enabled.
WheelGeometryBlurCamera::WheelGeometryBlurCamera(const WheelGeometryBlurCamera& original)
    : engine::Component(original),
      shutterAngle(original.shutterAngle),
      sampleCount(original.sampleCount),
      downsample(original.downsample),
      sceneDepthBias(original.sceneDepthBias),
      receiveRealtimeShadows(original.receiveRealtimeShadows),
      maximumAdditionalLightBrightness(original.maximumAdditionalLightBrightness),
      autoDiscoverSources(original.autoDiscoverSources),
      sources(original.sources),
      sampleShader(original.sampleShader),
      compositeShader(original.compositeShader),
      motionProxyShader(original.motionProxyShader) {}

WheelGeometryBlurCamera::~WheelGeometryBlurCamera() = default;

void WheelGeometryBlurCamera::OnEnable() {
    camera_ = GetComponent<engine::Camera>();
    if (engine::Camera* own = camera_.Get()) {
        // The flags are added with OR so that depth modes already requested on this camera stay
        // set.
        own->depthTextureMode |= engine::kDepthTextureDepth | engine::kDepthTextureMotionVectors;
        // Both callbacks capture this, so their ids are kept for OnDisable to remove them; left
        // registered, they would still call into a disabled component.
        preCullCallback_ = own->AddPreCullCallback([this](engine::Camera&) { OnPreCull(); });
        postRenderCallback_ = own->AddPostRenderCallback([this](engine::Camera&) { OnPostRender(); });
    }
    LookUpShaders();
    CreateResources();
    RebuildSourceList();
}

void WheelGeometryBlurCamera::OnDisable() {
    // Restoring has to come first: ReleaseResources clears rendererStates_, and without those
    // entries the rims would stay shadows only.
    RestoreRimRenderers();
    ReleaseResources();
    if (engine::Camera* own = camera_.Get()) {
        own->RemoveCallback(preCullCallback_);
        own->RemoveCallback(postRenderCallback_);
    }
    preCullCallback_ = 0;
    postRenderCallback_ = 0;
}

void WheelGeometryBlurCamera::OnValidate() {
    // Examples: a sampleCount of 1 becomes 2 and 20 becomes 12; a downsample of 0 becomes 1, which
    // keeps it usable as a divisor.
    sampleCount = std::clamp(sampleCount, 2, 12);
    downsample = std::clamp(downsample, 1, 4);
    sceneDepthBias = std::max(sceneDepthBias, 0.0f);
    maximumAdditionalLightBrightness = std::max(maximumAdditionalLightBrightness, 0.1f);
}

// A shader that is already assigned wins over the look-up by name. EnsureReady calls this every
// frame, so a shader that was not found is tried again.
void WheelGeometryBlurCamera::LookUpShaders() {
    if (!sampleShader) {
        sampleShader = engine::Shader::Find(kSampleShaderName);
    }
    if (!compositeShader) {
        compositeShader = engine::Shader::Find(kCompositeShaderName);
    }
    if (!motionProxyShader) {
        motionProxyShader = engine::Shader::Find(kMotionProxyShaderName);
    }
}

// Makes only what is still absent, so it can be called every frame at little cost. Nothing is
// created until the camera and all three shaders are there, which means the resources never exist
// for just some of the shaders.
void WheelGeometryBlurCamera::CreateResources() {
    engine::Camera* own = camera_.Get();
    if (own == nullptr || !sampleShader || !compositeShader || !motionProxyShader) {
        return;
    }
    if (!sampleMaterial_) {
        sampleMaterial_ = std::make_shared<engine::Material>(sampleShader);
    }
    if (!compositeMaterial_) {
        compositeMaterial_ = std::make_shared<engine::Material>(compositeShader);
    }
    if (!motionProxyMaterial_) {
        motionProxyMaterial_ = std::make_shared<engine::Material>(motionProxyShader);
    }
    if (!fullscreenTriangle_) {
        fullscreenTriangle_ = std::make_shared<engine::Mesh>();
        fullscreenTriangle_->name = kFullscreenMeshName;
        // One triangle covers the whole clip-space square from -1 to 1: its long edge runs from
        // (-1, 3) to (3, -1) along x + y = 2 and so just touches the corner (1, 1).
        fullscreenTriangle_->SetVertices(
            {Vector3(-1.0f, -1.0f, 0.0f), Vector3(-1.0f, 3.0f, 0.0f), Vector3(3.0f, -1.0f, 0.0f)});
        fullscreenTriangle_->SetTriangles({0, 1, 2});
    }
    // The list is attached to the camera only when it is created; attaching it on each call would
    // run it several times per frame.
    if (!commandList_) {
        commandList_ = std::make_shared<engine::CommandList>(kCommandListName);
        own->AddCommandList(engine::CameraEvent::AfterForwardOpaque, commandList_);
    }
}

void WheelGeometryBlurCamera::DetachCommandList() {
    if (!commandList_) {
        return;
    }
    if (engine::Camera* own = camera_.Get()) {
        own->RemoveCommandList(engine::CameraEvent::AfterForwardOpaque, commandList_);
    }
    // The list is shared, so it is emptied as well as dropped: another holder of the pointer is
    // left with no commands.
    commandList_->Clear();
    commandList_.reset();
}

// Expects the rims to be restored already, because the saved states are dropped here. The draws go
// together with rimCache_, since they hold raw pointers into it, and the proxies go together with
// the material they were given.
void WheelGeometryBlurCamera::ReleaseResources() {
    DetachCommandList();
    sampleMaterial_.reset();
    compositeMaterial_.reset();
    motionProxyMaterial_.reset();
    fullscreenTriangle_.reset();
    for (MotionProxy& proxy : motionProxies_) {
        if (engine::GameObject* object = proxy.object.Get()) {
            engine::Destroy(*object);
        }
    }
    motionProxies_.clear();
    wheelDraws_.clear();
    wheelDrawCount_ = 0;
    rimCache_.clear();
    passCache_.clear();
    lightStates_.clear();
    rendererStates_.clear();
    restorePending_ = false;
}

bool WheelGeometryBlurCamera::EnsureReady() {
    LookUpShaders();
    if (!sampleShader || !compositeShader || !motionProxyShader) {
        // The list stays attached to the camera, so the commands of an earlier frame would be
        // replayed if they were not cleared.
        if (commandList_) {
            commandList_->Clear();
        }
        return false;
    }
    CreateResources();
    return commandList_ && sampleMaterial_ && compositeMaterial_ && motionProxyMaterial_ &&
           fullscreenTriangle_;
}

void WheelGeometryBlurCamera::OnPreCull() {
    // Repeated here in case the previous frame never reached OnPostRender. Gathering tests whether
    // a rim is enabled, and saving must record the rim's own shadow mode rather than the one set
    // by this class.
    RestoreRimRenderers();
    HideMotionProxies();
    if (!camera_) {
        camera_ = GetComponent<engine::Camera>();
    }
    if (!camera_ || !EnsureReady()) {
        return;
    }
    // A changed registry version triggers a rebuild only while autoDiscoverSources is on. With it
    // off, a change to the sources list takes effect at the next RebuildSourceList, which OnEnable
    // also calls.
    if (autoDiscoverSources && seenRegistryVersion_ != WheelGeometryBlurSource::RegistryVersion()) {
        RebuildSourceList();
    }
    if (!lightsListed_ || engine::Time::unscaledTime() >= nextLightRefresh_) {
        RefreshLights();
    }
    // The planes must be computed before gathering, because IsPotentiallyVisible tests against
    // this frame's set.
    frustumPlanes_ = engine::GeometryUtility::CalculateFrustumPlanes(*camera_);
    GatherWheelDraws();
    BuildCommandList();
    PlaceMotionProxies();
    SetRimRenderersShadowsOnly();
}

void WheelGeometryBlurCamera::OnPostRender() {
    RestoreRimRenderers();
    HideMotionProxies();
}

void WheelGeometryBlurCamera::RebuildSourceList() {
    // Drops cache entries whose renderer is gone. Draws of the last frame may still point at them,
    // but each pool entry clears its pointers before it is used again.
    std::erase_if(rimCache_, [](const auto& entry) { return !entry.second.renderer; });
    activeSources_.clear();
    // Skips null entries and sources already listed, so a source that is both registered and set
    // by hand is drawn once.
    const auto add = [this](const engine::Ref<WheelGeometryBlurSource>& source) {
        const bool listed = std::any_of(activeSources_.begin(), activeSources_.end(),
                                        [&source](const auto& entry) { return entry.Get() == source.Get(); });
        if (source && !listed) {
            activeSources_.push_back(source);
        }
    };
    if (autoDiscoverSources) {
        for (const auto& source : WheelGeometryBlurSource::Registry()) {
            add(source);
        }
    }
    for (const auto& source : sources) {
        add(source);
    }
    const int32_t version = WheelGeometryBlurSource::RegistryVersion();
    if (version != seenRegistryVersion_) {
        // A time of zero makes the light list due at the next OnPreCull instead of up to two
        // seconds later.
        nextLightRefresh_ = 0.0f;
    }
    seenRegistryVersion_ = version;
}

void WheelGeometryBlurCamera::RefreshLights() {
    lights_.clear();
    for (engine::Light* light : engine::Light::GetLights(true)) {
        lights_.emplace_back(light);
    }
    lightsListed_ = true;
    // Unscaled time keeps the two-second refresh going while the game's time scale is zero.
    nextLightRefresh_ = engine::Time::unscaledTime() + 2.0f;
}

// Returns zero up to the minimum and eases in with a smoothstep until twice the minimum, so blur
// does not pop on. With a minimum of 2 degrees, an angle of 3 gives k = 0.5 and a result of 1.5,
// while 4 or more passes unchanged. The sign is kept, so wheels turning backwards blur the other
// way.
float WheelGeometryBlurCamera::FadeBlurAngle(float angle, float minimumAngle) {
    const float size = std::fabs(angle);
    if (size <= minimumAngle) {
        return 0.0f;
    }
    // A zero minimum has no fade band: the blur is at full strength at once.
    const float k = minimumAngle > 0.0f ? std::clamp((size - minimumAngle) / minimumAngle, 0.0f, 1.0f) : 1.0f;
    return angle * (3.0f * k * k - 2.0f * k * k * k);
}

void WheelGeometryBlurCamera::GatherWheelDraws() {
    wheelDrawCount_ = 0;
    for (const engine::Ref<WheelGeometryBlurSource>& entry : activeSources_) {
        WheelGeometryBlurSource* source = entry.Get();
        if (source != nullptr && source->IsUsable()) {
            AddWheelDraw(*source);
        }
    }
}

// Adds one entry for the wheel, but only once a first drawable rim is found, so no counted entry
// has an empty renderer list. A wheel whose angle fades to zero is still added and drawn at its
// present pose.
void WheelGeometryBlurCamera::AddWheelDraw(WheelGeometryBlurSource& source) {
    const float angle =
        FadeBlurAngle(source.GetBlurAngle(engine::Time::unscaledDeltaTime(), shutterAngle / 360.0f),
                      source.minimumBlurAngle);
    WheelDraw* draw = nullptr;
    for (const engine::Ref<engine::Renderer>& rim : source.rimRenderers) {
        engine::Renderer* renderer = rim.Get();
        if (renderer == nullptr || !renderer->enabled() || !renderer->gameObject().activeInHierarchy() ||
            !source.IsRimRendererAllowed(renderer) ||
            !IsPotentiallyVisible(*renderer, *source.rotationPivot)) {
            continue;
        }
        RimRendererCache* cache = RefreshCache(*renderer);
        if (cache == nullptr) {
            continue;
        }
        if (draw == nullptr) {
            // The pool grows only when all its entries are in use; otherwise an old entry is
            // refilled and its vector's storage reused. Growth may move the entries, so the
            // pointer is taken afterwards.
            if (wheelDrawCount_ == wheelDraws_.size()) {
                wheelDraws_.emplace_back();
            }
            draw = &wheelDraws_[wheelDrawCount_++];
            draw->source = &source;
            draw->angle = angle;
            draw->renderers.clear();
        }
        draw->renderers.push_back(cache);
    }
}

// Returns the rim's cache entry, or null when it has no mesh filter, no mesh or no material at
// all. The pointer may be kept in a draw because std::map does not move its elements when others
// are inserted.
WheelGeometryBlurCamera::RimRendererCache* WheelGeometryBlurCamera::RefreshCache(engine::Renderer& renderer) {
    RimRendererCache& cache = rimCache_[renderer.GetInstanceID()];
    cache.renderer = &renderer;
    if (!cache.meshFilterLooked) {
        cache.meshFilter = renderer.GetComponent<engine::MeshFilter>();
        // Set even when nothing was found, so a rim without a mesh filter is not searched again
        // each frame.
        cache.meshFilterLooked = true;
    }
    const engine::MeshFilter* filter = cache.meshFilter.Get();
    cache.mesh = filter != nullptr ? filter->sharedMesh : nullptr;
    cache.materials = renderer.sharedMaterials;
    const bool anyMaterial = std::any_of(cache.materials.begin(), cache.materials.end(),
                                         [](const auto& material) { return material != nullptr; });
    return filter != nullptr && cache.mesh && anyMaterial ? &cache : nullptr;
}

bool WheelGeometryBlurCamera::IsPotentiallyVisible(const engine::Renderer& renderer,
                                                   const engine::Transform& pivot) const {
    const engine::Camera* own = camera_.Get();
    const int32_t layer = renderer.gameObject().layer();
    // The range check comes before the shift, as shifting by a negative or too large layer number
    // is undefined.
    if (own == nullptr || layer < 0 || layer > 31 || (own->cullingMask & (1 << layer)) == 0) {
        return false;
    }
    // A cube about the pivot that holds the rim at any rotation.
    const engine::Bounds bounds = renderer.bounds();
    const Vector3 centre = pivot.position();
    // The rim's half diagonal plus its distance from the pivot bounds its reach at any rotation.
    // With 0.5 and 0.1 the half size is 0.6, and the cube's full edge, which Bounds takes, is 1.2.
    const float half = bounds.extents().magnitude() + Vector3::Distance(centre, bounds.center());
    return engine::GeometryUtility::TestPlanesAABB(frustumPlanes_,
                                                   engine::Bounds(centre, Vector3::one * (2.0f * half)));
}

// One turning wheel sets the count for all: wheels at rest are then drawn that many times at the
// same pose. When all are at rest, a single sample is enough.
int32_t WheelGeometryBlurCamera::GetSampleCount() const {
    for (std::size_t i = 0; i < wheelDrawCount_; ++i) {
        if (std::fabs(wheelDraws_[i].angle) > 0.001f) {
            return sampleCount;
        }
    }
    return 1;
}

engine::Matrix4x4 WheelGeometryBlurCamera::SamplePose(const engine::Transform& pivot, Vector3 localSpinAxis,
                                                      float angle, float x, const engine::Transform& rim) {
    const engine::Matrix4x4 pivotToWorld =
        engine::Matrix4x4::TRS(pivot.position(), pivot.rotation(), pivot.lossyScale());
    const engine::Matrix4x4 spin = engine::Matrix4x4::Rotate(
        engine::Quaternion::AngleAxis(-angle * x, Vector3::Normalize(localSpinAxis)));
    const engine::Matrix4x4 rimToWorld =
        engine::Matrix4x4::TRS(rim.position(), rim.rotation(), rim.lossyScale());
    // Read from right to left: the rim goes to world space, then into the pivot's space, is turned
    // about the spin axis there and goes back to world space. This lets a rim that sits off the
    // pivot swing around it. At x = 0 the spin is the identity and the rim keeps its present pose.
    return pivotToWorld * spin * pivotToWorld.inverse() * rimToWorld;
}

void WheelGeometryBlurCamera::SetRimRenderersShadowsOnly() {
    for (std::size_t i = 0; i < wheelDrawCount_; ++i) {
        for (const RimRendererCache* rim : wheelDraws_[i].renderers) {
            engine::Renderer* renderer = rim->renderer.Get();
            if (renderer == nullptr) {
                continue;
            }
            // A rim listed by two wheels is saved once, so that restoring gives back its own state.
            const bool saved = std::any_of(
                rendererStates_.begin(), rendererStates_.end(),
                [renderer](const RendererState& state) { return state.renderer.Get() == renderer; });
            if (!saved) {
                rendererStates_.push_back({renderer, renderer->enabled(), renderer->shadowCastingMode});
            }
            renderer->SetEnabled(true);
            renderer->shadowCastingMode = engine::ShadowCastingMode::ShadowsOnly;
        }
    }
    restorePending_ = !rendererStates_.empty();
}

// Safe to call repeatedly: the pending flag turns further calls into no-ops, and renderers
// destroyed in the meantime are skipped.
void WheelGeometryBlurCamera::RestoreRimRenderers() {
    if (!restorePending_) {
        return;
    }
    for (const RendererState& state : rendererStates_) {
        if (engine::Renderer* renderer = state.renderer.Get()) {
            renderer->shadowCastingMode = state.shadowCastingMode;
            renderer->SetEnabled(state.wasEnabled);
        }
    }
    rendererStates_.clear();
    restorePending_ = false;
}

// Creates proxies up to the index and keeps them for later frames. The returned reference holds
// only until the pool grows again, so use it before asking for a higher index.
WheelGeometryBlurCamera::MotionProxy& WheelGeometryBlurCamera::ProxyAt(std::size_t index) {
    while (motionProxies_.size() <= index) {
        engine::GameObject& object = engine::GameObject::Create(kProxyName);
        object.SetHideFlags(engine::HideFlags::HideAndDontSave);
        auto& filter = object.AddComponent<engine::MeshFilter>();
        auto& renderer = object.AddComponent<engine::MeshRenderer>();
        renderer.shadowCastingMode = engine::ShadowCastingMode::Off;
        renderer.receiveShadows = false;
        renderer.lightProbeUsage = engine::LightProbeUsage::Off;
        renderer.reflectionProbeUsage = engine::ReflectionProbeUsage::Off;
        renderer.allowOcclusionWhenDynamic = false;
        renderer.motionVectorGenerationMode = engine::MotionVectorGenerationMode::ForceNoMotion;
        renderer.SetEnabled(false);
        MotionProxy proxy;
        proxy.object = &object;
        proxy.meshFilter = &filter;
        proxy.meshRenderer = &renderer;
        motionProxies_.push_back(std::move(proxy));
    }
    return motionProxies_[index];
}

void WheelGeometryBlurCamera::ShowProxy(MotionProxy& proxy, const RimRendererCache& rim, Vector3 position,
                                        engine::Quaternion rotation) {
    engine::GameObject* object = proxy.object.Get();
    engine::MeshRenderer* renderer = proxy.meshRenderer.Get();
    engine::MeshFilter* filter = proxy.meshFilter.Get();
    if (object == nullptr || renderer == nullptr || filter == nullptr) {
        return;
    }
    const int32_t layer = rim.renderer->gameObject().layer();
    // The initial layer of -1 and material count of 0 differ from real values, so a new proxy gets
    // both set on first use; later frames write them only on a change.
    if (proxy.layer != layer) {
        object->SetLayer(layer);
        proxy.layer = layer;
    }
    proxy.mesh = rim.mesh;
    filter->sharedMesh = rim.mesh;
    const int32_t slots = std::max(rim.mesh->subMeshCount, 1);
    if (proxy.materialCount != slots) {
        // Each submesh needs its own slot, all filled with the same material. The slots need no
        // refresh when the count is unchanged, because ReleaseResources discards the material and
        // the proxies together.
        renderer->sharedMaterials.assign(static_cast<std::size_t>(slots), motionProxyMaterial_);
        proxy.materialCount = slots;
    }
    object->transform().SetPositionAndRotation(position, rotation);
    // The proxy was created without a parent, so its local scale is its world scale and can take
    // the rim's lossy scale directly.
    object->transform().SetLocalScale(rim.renderer->transform().lossyScale());
    renderer->SetEnabled(true);
}

// Uses one proxy for each rim and sample, so 8 samples of 4 rims take 32 proxies.
void WheelGeometryBlurCamera::PlaceMotionProxies() {
    const int32_t samples = GetSampleCount();
    std::size_t used = 0;
    for (int32_t i = 0; i < samples; ++i) {
        // Spreads the samples evenly with both ends included: with 8 samples, i = 3 gives 3/7 and
        // i = 7 gives 1. A single sample stays at 0, which also avoids dividing by zero.
        const float x = samples > 1 ? static_cast<float>(i) / static_cast<float>(samples - 1) : 0.0f;
        for (std::size_t d = 0; d < wheelDrawCount_; ++d) {
            const WheelDraw& draw = wheelDraws_[d];
            const engine::Transform& pivot = *draw.source->rotationPivot;
            const engine::Quaternion pivotRotation = pivot.rotation();
            const engine::Quaternion spin = engine::Quaternion::AngleAxis(
                -draw.angle * x, Vector3::Normalize(draw.source->localSpinAxis));
            // Conjugating by the pivot's rotation expresses the local spin in world space, so it
            // can be applied in front of the rim's world rotation. The position comes from
            // SamplePose, which applies the same spin.
            const engine::Quaternion turn = pivotRotation * spin * engine::Quaternion::Inverse(pivotRotation);
            for (const RimRendererCache* rim : draw.renderers) {
                const engine::Transform& rimPose = rim->renderer->transform();
                const engine::Matrix4x4 pose =
                    SamplePose(pivot, draw.source->localSpinAxis, draw.angle, x, rimPose);
                ShowProxy(ProxyAt(used++), *rim, pose.MultiplyPoint3x4(Vector3::zero),
                          turn * rimPose.rotation());
            }
        }
    }
    for (std::size_t i = used; i < motionProxies_.size(); ++i) {
        if (engine::MeshRenderer* renderer = motionProxies_[i].meshRenderer.Get()) {
            renderer->SetEnabled(false);
        }
    }
}

void WheelGeometryBlurCamera::HideMotionProxies() {
    for (MotionProxy& proxy : motionProxies_) {
        if (engine::MeshRenderer* renderer = proxy.meshRenderer.Get()) {
            renderer->SetEnabled(false);
        }
    }
}

}  // namespace zephrin
