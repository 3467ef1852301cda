/*
 * Writes sky colours, ambient light and fog into materials and lighting settings, mostly only
 * where a value has changed. Setup makes the next Apply write everything; after that Apply
 * compares the public fields with applied_, the values last written. BindColors lets an animator
 * set those fields, which reach the scene at the next Apply. Update calls Apply only in editmode;
 * otherwise a caller has to.
 */
#include "world/sky/Ambient.h"

#include "engine/animation/Animator.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Quaternion.h"
#include "engine/random/Random.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace zephrin {
namespace {

// The engine's colour equality: channels closer than this (squared, summed) count as equal.
constexpr float kColorEpsilonSqr = 9.9999994e-11f;
constexpr float kFlatMinimumSqr = 0.0001f;

std::shared_ptr<engine::Material> MaterialOf(const engine::Ref<engine::GameObject>& object,
                                             std::size_t index = 0) {
    if (!object) {
        return nullptr;
    }
    const auto* renderer = object->GetComponent<engine::Renderer>();
    if (renderer == nullptr || renderer->sharedMaterials.size() <= index) {
        return nullptr;
    }
    return renderer->sharedMaterials[index];
}

}  // namespace

bool Ambient::ResolveMaterials() {
    if (resolved_) {
        return true;
    }
    Materials found{MaterialOf(Stars), MaterialOf(SkyBG, 0), MaterialOf(SkyBG, 1), MaterialOf(SkyBG, 2),
                    MaterialOf(Back),  MaterialOf(Clouds),   MaterialOf(Moon)};
    if (!found.stars || !found.background || !found.horizon || !found.horizon2 || !found.back ||
        !found.clouds || !found.moon) {
        // All or nothing: while one material is missing, materials_ stays untouched and the next
        // Setup or Apply looks again. After a success the renderers are not asked again.
        return false;
    }
    materials_ = std::move(found);
    resolved_ = true;
    return true;
}

void Ambient::Setup() {
    if (!ResolveMaterials()) {
        return;
    }
    lighting_.ambientMode = AmbientMode::Trilight;
    if (Random) {
        const auto yaw = static_cast<float>(engine::Random::Range(-450, 450));
        // This replaces the rotation outright, so a TurnToward done before Setup is lost when
        // Random is set.
        transform().SetRotation(engine::Quaternion::Euler(0.0f, yaw, 90.0f));
        const float scaleX = engine::Random::Range(2.0f, 4.0f);
        const float scaleY = engine::Random::Range(2.0f, 5.0f);
        materials_.clouds->SetVector(kMainTextureScaleProperty, engine::Vector4(scaleX, scaleY, 0.0f, 0.0f));
    }
    appliedOnce_ = false;
}

bool Ambient::Changed(engine::Color colour, engine::Color last) {
    const engine::Color d = colour - last;
    // The threshold is a difference of about 0.00001 in one channel; a step of an 8-bit channel,
    // about 0.004, is far above it.
    return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a >= kColorEpsilonSqr;
}

void Ambient::SetMaterialColorIfChanged(engine::Material& material, engine::Color colour,
                                        engine::Color& last) {
    if (!appliedOnce_ || Changed(colour, last)) {
        material.color = colour;
        // last changes only together with the material, so a slow fade in steps below the
        // threshold adds up until it is written.
        last = colour;
    }
}

void Ambient::ApplyAmbientAndFog() {
    if (!appliedOnce_ || Changed(AmbientLightColor, applied_.ambient)) {
        // A white AmbientLightColor gives 0.25 for the sky, 0.125 for the equator and 0.025 for
        // the ground. applied_ keeps the unscaled colour, because the test compares that one.
        const engine::Color c = AmbientLightColor * 0.25f;
        lighting_.ambientSkyColor = c;
        lighting_.ambientEquatorColor = c * 0.5f;
        lighting_.ambientGroundColor = c * 0.1f;
        applied_.ambient = AmbientLightColor;
    }
    if (!appliedOnce_ || UseFog != applied_.fog) {
        lighting_.fog = UseFog;
        applied_.fog = UseFog;
    }
    if (!appliedOnce_ || FogModeValue != applied_.fogMode) {
        lighting_.fogMode = FogModeValue;
        applied_.fogMode = FogModeValue;
    }
    if (!appliedOnce_ || Changed(FogColor, applied_.fogColor)) {
        lighting_.fogColor = FogColor;
        applied_.fogColor = FogColor;
    }
    // FogDensity serves as a distance here, raised to minimumFogEnd_ if smaller. Both distances
    // are compared with lighting_ itself, so a value changed elsewhere is put back. An end of 500
    // gives a start of -50, so linear fog already has 50 / 550, about 9 percent, at distance 0.
    const float fogEnd = engine::Mathf::Max(FogDensity, minimumFogEnd_);
    if (lighting_.fogEndDistance != fogEnd) {
        lighting_.fogEndDistance = fogEnd;
    }
    if (lighting_.fogStartDistance != -fogEnd / 10.0f) {
        lighting_.fogStartDistance = -fogEnd / 10.0f;
    }
}

void Ambient::Apply() {
    if (!ResolveMaterials()) {
        return;
    }
    ApplyAmbientAndFog();
    SetMaterialColorIfChanged(*materials_.background, SkyBGColor, applied_.sky);
    SetMaterialColorIfChanged(*materials_.horizon, HorizonColor, applied_.horizon);
    SetMaterialColorIfChanged(*materials_.horizon2, HorizonColor2, applied_.horizon2);
    SetMaterialColorIfChanged(*materials_.back, BackColor, applied_.back);
    if (!appliedOnce_ || Changed(CloudsColor, applied_.clouds)) {
        materials_.clouds->SetColor(kEmissionColorProperty, CloudsColor);
        applied_.clouds = CloudsColor;
    }
    // Set last, because the tests above read it; set earlier, it would suppress first writes.
    appliedOnce_ = true;
}

// Turns the object about the up axis until the ground direction of target lies on that of
// direction, off by a random angle of at most half of spreadDeg: 60 gives up to 30 degrees to
// either side. Returns false without turning when either vector is zero or nearly vertical, with a
// ground length below 0.01, since it then has no usable heading.
bool Ambient::TurnToward(engine::Vector3 direction, engine::Vector3 target, float spreadDeg) {
    const engine::Vector3 flatDirection(direction.x, 0.0f, direction.z);
    const engine::Vector3 flatTarget(target.x, 0.0f, target.z);
    if (flatDirection.sqrMagnitude() < kFlatMinimumSqr || flatTarget.sqrMagnitude() < kFlatMinimumSqr) {
        return false;
    }
    const float half = engine::Mathf::Clamp(spreadDeg, 0.0f, 360.0f) / 2.0f;
    const float turn = engine::Random::Range(-half, half);
    const engine::Vector3 wanted =
        engine::Quaternion::AngleAxis(turn, engine::Vector3::up) * engine::Vector3::Normalize(flatDirection);
    const float angle = engine::Vector3::SignedAngle(flatTarget, wanted, engine::Vector3::up);
    // The new turn is multiplied on the left, so it acts about the world's up axis after the
    // existing rotation, not about the object's own tilted axis.
    transform().SetRotation(engine::Quaternion::AngleAxis(angle, engine::Vector3::up) *
                            transform().rotation());
    return true;
}

void Ambient::BindColors(engine::Animator& animator) {
    // The callbacks hold a Ref instead of a bare pointer and check it on each call, so a colour
    // arriving when the Ref gives null is dropped.
    const engine::Ref<Ambient> self(*this);
    const auto bind = [&animator, &self](const char* property, engine::Color Ambient::*field) {
        animator.BindColor(property, [self, field](engine::Color colour) {
            if (Ambient* ambient = self.Get()) {
                ambient->*field = colour;
            }
        });
    };
    bind("AmbientLightColor", &Ambient::AmbientLightColor);
    bind("FogColor", &Ambient::FogColor);
    bind("SkyBGColor", &Ambient::SkyBGColor);
    bind("HorizonColor", &Ambient::HorizonColor);
    bind("HorizonColor2", &Ambient::HorizonColor2);
    bind("BackColor", &Ambient::BackColor);
    bind("CloudsColor", &Ambient::CloudsColor);
}

void Ambient::Update() {
    if (editmode) {
        Apply();
    }
}

}  // namespace zephrin
