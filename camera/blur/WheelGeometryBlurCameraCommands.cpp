/*
 * Records the drawing of motion-blurred wheels: the rims are drawn at several sample poses, each
 * sample is blended into an accumulation target, and the result is composited onto the camera
 * target. BuildCommandList fixes the order: colour then depth for a sample, the composite after
 * the last sample, and finally depth at the real pose. The first wheelDrawCount_ entries of
 * wheelDraws_ must already hold live sources, renderers and meshes. Lighting is worked out per
 * renderer from lights_ and kept in lightStates_ for one build, while forward pass lists stay in
 * passCache_ across builds.
 */
#include "camera/blur/WheelGeometryBlurCamera.h"

#include "camera/blur/WheelGeometryBlurSource.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/render/ColorSpace.h"
#include "engine/render/CommandList.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace zephrin {

using engine::RenderTargetId;
using engine::Vector3;
using engine::Vector4;

namespace {

// A mesh with 4 submeshes and 2 materials gives 2, which keeps materials[subMesh] in range for
// callers that index the list.
int32_t DrawnSubMeshes(const WheelGeometryBlurCamera::RimRendererCache& rim) {
    return std::min(rim.mesh->subMeshCount, static_cast<int32_t>(rim.materials.size()));
}

// Takes the name by value because it is upper-cased in place. Whole names are compared, so
// "ForwardBase" matches while "ForwardAdd" does not.
bool IsForwardPassName(std::string name) {
    // std::toupper is undefined for negative char values, hence the unsigned char parameter.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return name == "FORWARD" || name == "FORWARD_BASE" || name == "FORWARDBASE";
}

// Leaves out w, so alpha never counts as brightness.
float LargestChannel(Vector4 colour) {
    return std::max({colour.x, colour.y, colour.z});
}

// The layer range is tested before the shift, since shifting by a negative count or by 32 and more
// is undefined. Layer 3 tests mask bit 8.
bool Lit(const engine::Light* light, int32_t layer) {
    return light != nullptr && light->isActiveAndEnabled() && light->intensity > 0.0f && layer >= 0 &&
           layer < 32 && (light->cullingMask & (1 << layer)) != 0;
}

}  // namespace

// One enabled directional light with shadows and a positive intensity is enough; handles that have
// become empty are passed over.
bool WheelGeometryBlurCamera::MainLightCastsShadows() const {
    return std::any_of(lights_.begin(), lights_.end(), [](const engine::Ref<engine::Light>& entry) {
        const engine::Light* light = entry.Get();
        return light != nullptr && light->isActiveAndEnabled() &&
               light->type == engine::LightType::Directional &&
               light->shadows != engine::LightShadows::None && light->intensity > 0.0f;
    });
}

void WheelGeometryBlurCamera::BuildCommandList() {
    engine::CommandList& list = *commandList_;
    list.Clear();
    // Light states hold for a single build, so lights that moved or changed are picked up by the
    // next one. Clearing comes before the early return, which leaves both the list and the cache
    // empty when no wheel is drawn.
    lightStates_.clear();
    if (wheelDrawCount_ == 0) {
        return;
    }
    const engine::Camera& own = *camera_;
    // A render target needs at least one pixel each way, even while the camera reports a size of
    // zero.
    const int32_t width = std::max(own.pixelWidth(), 1);
    const int32_t height = std::max(own.pixelHeight(), 1);
    const int32_t samples = GetSampleCount();
    const auto format =
        own.allowHDR ? engine::RenderTextureFormat::DefaultHDR : engine::RenderTextureFormat::Default;
    // Integer division with a floor of one: 1081 at downsample 2 gives 540, and 1 at downsample 4
    // gives 1 instead of 0. Testing downsample first avoids a division by zero.
    const auto reduced = [this](int32_t size) { return downsample > 0 ? std::max(size / downsample, 1) : 1; };
    const RenderTargetId sample = RenderTargetId::Temporary(kSampleColorTarget);
    const RenderTargetId accumulation = RenderTargetId::Temporary(kAccumulationTarget);

    list.GetTemporaryRT(kSampleColorTarget, width, height, 24, engine::FilterMode::Bilinear, format);
    list.GetTemporaryRT(kAccumulationTarget, reduced(width), reduced(height), 0, engine::FilterMode::Bilinear,
                        format);
    // The accumulation target has no depth buffer, so only its colour is cleared. This happens
    // once, ahead of the loop, because the samples build up in it.
    list.SetRenderTarget(accumulation);
    list.ClearRenderTarget(false, true, engine::Color(0, 0, 0, 0));
    // The weights of all samples add up to one: 8 samples weigh 0.125 each.
    list.SetGlobalFloat(kSampleWeightProperty, 1.0f / static_cast<float>(samples));
    list.SetGlobalFloat(kSceneDepthBiasProperty, sceneDepthBias);
    const bool shadows = receiveRealtimeShadows && MainLightCastsShadows();
    // The keyword outlives the draws that need it, so it is switched off under the same flag once
    // the last sample is recorded.
    if (shadows) {
        list.EnableShaderKeyword(engine::kMainLightScreenShadowsKeyword);
    }
    for (int32_t i = 0; i < samples; ++i) {
        // Spreads the samples evenly over 0 to 1 with both ends included: 5 samples give 0, 0.25,
        // 0.5, 0.75 and 1. A single sample takes 0, as samples - 1 would divide by zero.
        const float x = samples > 1 ? static_cast<float>(i) / static_cast<float>(samples - 1) : 0.0f;
        // The blit at the end of the previous round changed the render target, so it is bound
        // again here. The clear covers depth too; otherwise the rims of the previous pose would
        // hide parts of this one.
        list.SetRenderTarget(sample);
        list.ClearRenderTarget(true, true, engine::Color(0, 0, 0, 0), 1.0f);
        DrawColourSample(x);
        DrawDepthSample(x);
        list.Blit(sample, accumulation, compositeMaterial_, 0);
    }
    if (shadows) {
        list.DisableShaderKeyword(engine::kMainLightScreenShadowsKeyword);
    }
    list.Blit(accumulation, RenderTargetId::CameraTarget(), compositeMaterial_, 1);
    // Comes after the composite and binds its own targets, so it does not depend on what the blit
    // left bound.
    DrawFinalDepth();
    list.ReleaseTemporaryRT(kSampleColorTarget);
    list.ReleaseTemporaryRT(kAccumulationTarget);
}

// Draws the rims at sample position x with their own materials. The sample target must already be
// bound and cleared by the caller.
void WheelGeometryBlurCamera::DrawColourSample(float x) {
    for (std::size_t d = 0; d < wheelDrawCount_; ++d) {
        const WheelDraw& draw = wheelDraws_[d];
        for (const RimRendererCache* rim : draw.renderers) {
            // Worked out at the first sample and reused for the later ones, so a rim keeps the
            // same lighting at all its blurred poses.
            const MainLightState& light = LightStateOf(*rim);
            const engine::Matrix4x4 pose = SamplePose(*draw.source->rotationPivot, draw.source->localSpinAxis,
                                                      draw.angle, x, rim->renderer->transform());
            for (int32_t subMesh = 0; subMesh < DrawnSubMeshes(*rim); ++subMesh) {
                const std::shared_ptr<engine::Material>& material =
                    rim->materials[static_cast<std::size_t>(subMesh)];
                if (!material) {
                    continue;
                }
                // The block is shared by all draws, so it is emptied first. The renderer's own
                // overrides are loaded next and the light values last, so that the computed
                // lighting wins where both set the same property.
                drawProperties_.Clear();
                rim->renderer->GetPropertyBlock(drawProperties_, subMesh);
                drawProperties_.SetVector(engine::kMainLightColorProperty, light.color);
                drawProperties_.SetVector(engine::kMainLightDirectionProperty, light.direction);
                drawProperties_.SetVector(kAdditionalLightColorProperty, light.additionalColor);
                drawProperties_.SetVector(kAdditionalLightDirectionProperty, light.additionalDirection);
                for (const int32_t pass : GetForwardPasses(*material)) {
                    commandList_->DrawMesh(rim->mesh, pose, material, subMesh, pass, drawProperties_);
                }
            }
        }
    }
}

// Builds the pose from the same arguments as DrawColourSample, so for a given x both draws cover
// the same surface. A change to the pose must be made in both methods.
void WheelGeometryBlurCamera::DrawDepthSample(float x) {
    for (std::size_t d = 0; d < wheelDrawCount_; ++d) {
        const WheelDraw& draw = wheelDraws_[d];
        for (const RimRendererCache* rim : draw.renderers) {
            const engine::Matrix4x4 pose = SamplePose(*draw.source->rotationPivot, draw.source->localSpinAxis,
                                                      draw.angle, x, rim->renderer->transform());
            for (int32_t subMesh = 0; subMesh < rim->mesh->subMeshCount; ++subMesh) {
                commandList_->DrawMesh(rim->mesh, pose, sampleMaterial_, subMesh, 0);
            }
        }
    }
}

// Uses the transform as it stands, without SamplePose, so the depth written belongs to the
// unblurred wheel.
void WheelGeometryBlurCamera::DrawFinalDepth() {
    commandList_->SetRenderTarget(RenderTargetId::CameraTarget(), RenderTargetId::CameraDepth());
    for (std::size_t d = 0; d < wheelDrawCount_; ++d) {
        for (const RimRendererCache* rim : wheelDraws_[d].renderers) {
            const engine::Transform& pose = rim->renderer->transform();
            const engine::Matrix4x4 real =
                engine::Matrix4x4::TRS(pose.position(), pose.rotation(), pose.lossyScale());
            for (int32_t subMesh = 0; subMesh < DrawnSubMeshes(*rim); ++subMesh) {
                commandList_->DrawMesh(rim->mesh, real, sampleMaterial_, subMesh, 1);
            }
        }
    }
}

const std::vector<int32_t>& WheelGeometryBlurCamera::GetForwardPasses(const engine::Material& material) {
    ForwardPassCache& cache = passCache_[&material];
    // A cached list is valid only while the material keeps its shader and pass count. Swapping the
    // shader therefore rebuilds the list at the next draw.
    if (cache.shader == material.shader && cache.passCount == material.passCount() && !cache.passes.empty()) {
        return cache.passes;
    }
    cache.shader = material.shader;
    cache.passCount = material.passCount();
    cache.passes.clear();
    for (int32_t pass = 0; pass < cache.passCount; ++pass) {
        if (IsForwardPassName(material.GetPassName(pass))) {
            cache.passes.push_back(pass);
        }
    }
    // A material with no forward pass by name is drawn with pass 0. This also keeps the list
    // non-empty, which the cache test above relies on.
    if (cache.passes.empty()) {
        cache.passes.push_back(0);
    }
    return cache.passes;
}

// Keyed by instance ID, so a renderer is evaluated once per build however many samples and
// submeshes it has.
const WheelGeometryBlurCamera::MainLightState& WheelGeometryBlurCamera::LightStateOf(
    const RimRendererCache& rim) {
    const int32_t key = rim.renderer->GetInstanceID();
    auto found = lightStates_.find(key);
    if (found == lightStates_.end()) {
        found = lightStates_.emplace(key, ComputeLightState(rim.renderer.Get())).first;
    }
    return found->second;
}

WheelGeometryBlurCamera::MainLightState WheelGeometryBlurCamera::ComputeLightState(
    const engine::Renderer* renderer) const {
    // The defaults are black light from straight above. The main pair keeps them when no
    // directional light contributes.
    MainLightState state{Vector4(0, 0, 0, 1), Vector4(0, 1, 0, 0), Vector4(0, 0, 0, 1), Vector4(0, 1, 0, 0)};
    if (renderer == nullptr || !lightsListed_) {
        return state;
    }
    float mainBrightness = 0.0f;
    Vector4 additional(0, 0, 0, 1);
    float additionalWeight = 0.0f;
    Vector3 directionSum = Vector3::zero;
    const int32_t layer = renderer->gameObject().layer();
    const Vector3 centre = renderer->bounds().center();
    for (const engine::Ref<engine::Light>& entry : lights_) {
        const engine::Light* light = entry.Get();
        if (!Lit(light, layer)) {
            continue;
        }
        const Vector3 lightForward = light->transform().forward();
        float factor = 1.0f;
        // Directions point from the rim towards the light, which is why the light's forward vector
        // is negated.
        Vector3 direction = -lightForward;
        if (light->type == engine::LightType::Point || light->type == engine::LightType::Spot) {
            const Vector3 toLight = light->transform().position() - centre;
            const float distance = toLight.magnitude();
            // Also rejects a range near zero, which keeps the division by range below well
            // defined.
            if (light->range <= distance || light->range <= 0.0001f) {
                continue;
            }
            // With the light at the rim's centre there is no direction to normalise, so the
            // negated forward vector stays in use.
            if (distance > 0.0001f) {
                direction = toLight / distance;
            }
            // Squared linear falloff: at distance 5 with range 10 the factor is 0.5 * 0.5 = 0.25.
            const float falloff = engine::Mathf::Clamp01(1.0f - distance / light->range);
            factor = falloff * falloff;
            if (light->type == engine::LightType::Spot) {
                // Spot angles are full cone angles, so they are halved before the cosine. A wider
                // angle has a smaller cosine, so cone runs from 0 at the outer edge to 1 at the
                // inner one.
                const float cosOuter = std::cos(light->spotAngle * 0.5f * engine::Mathf::Deg2Rad);
                const float cosInner = std::cos(light->innerSpotAngle * 0.5f * engine::Mathf::Deg2Rad);
                const float band = cosInner - cosOuter;
                // Equal cones leave no band to fade over: such a spot adds nothing.
                const float cone =
                    band != 0.0f
                        ? engine::Mathf::Clamp01((Vector3::Dot(lightForward, -direction) - cosOuter) / band)
                        : 0.0f;
                factor *= cone * cone;
            }
        } else if (light->type != engine::LightType::Directional) {
            continue;
        }
        // The conversion has to come before the scaling by intensity, because it is not linear.
        const engine::Color colour =
            engine::kLinearColorSpace ? engine::GammaToLinear(light->color) : light->color;
        const float scale = light->intensity * factor;
        const Vector4 contribution(colour.r * scale, colour.g * scale, colour.b * scale, colour.a * scale);
        const float weight = LargestChannel(contribution);
        if (light->type == engine::LightType::Directional) {
            // Only the brightest directional light is kept, and the others are dropped rather than
            // added. The comparison is strict, so the first of two equally bright lights wins.
            if (weight > mainBrightness) {
                mainBrightness = weight;
                state.color = contribution;
                state.direction = Vector4(direction.x, direction.y, direction.z, 0.0f);
            }
            continue;
        }
        additional += contribution;
        // Weighting by brightness pulls the shared direction towards the stronger lights.
        directionSum += direction * weight;
        additionalWeight += weight;
    }
    // Lights on opposite sides can cancel out to a sum near zero, which cannot be normalised; up
    // is used then.
    const Vector3 averaged = additionalWeight > 0.0001f && directionSum.sqrMagnitude() > 0.0001f
                                 ? Vector3::Normalize(directionSum)
                                 : Vector3::up;
    const float largest = LargestChannel(additional);
    // Scaling all channels by one factor keeps the hue: (3, 1.5, 0) with a limit of 2 becomes (2,
    // 1, 0).
    if (largest > maximumAdditionalLightBrightness) {
        additional *= maximumAdditionalLightBrightness / largest;
    }
    state.additionalColor = additional;
    state.additionalDirection = Vector4(averaged.x, averaged.y, averaged.z, 0.0f);
    return state;
}

}  // namespace zephrin
