/*
 * Turns hard collisions into paint marks that the material draws from per-renderer properties.
 * OnCollisionEnter picks the hardest contact, AddMark builds the mark's axes, ChooseSlot decides
 * whether it is new, strengthens another or is dropped, and Upload sends the result to the
 * renderers. A slot number means the same mark in every entry, each holding it in its renderer's
 * object space, with markCount_ shared by all. A replay takes over through ApplyState, which shuts
 * out live collisions until StopReplay.
 */
#include "car/CarSurfaceDamage.h"

#include "car/CarController.h"
#include "car/CarRaceView.h"
#include "engine/log/Log.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Matrix4x4.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>

namespace zephrin {

using engine::Vector3;
using engine::Vector4;

namespace {

constexpr const char* kFlatNormalTexture = "bump";
constexpr const char* kBlackTexture = "black";
constexpr const char* kWhiteTexture = "white";

Vector3 Xyz(Vector4 v) { return Vector3(v.x, v.y, v.z); }

// Very short vectors become zero, which avoids dividing by a length near zero.
Vector3 NormalizedOrZero(Vector3 v) {
    const float length = v.magnitude();
    return length > 1e-5f ? v / length : Vector3::zero;
}

std::vector<Vector4> ToVector(const std::array<Vector4, CarSurfaceDamage::MaxMarks>& slots) {
    return {slots.begin(), slots.end()};
}

}  // namespace

// A copy takes the settings; its renderers, materials and marks are its own.
CarSurfaceDamage::CarSurfaceDamage(const CarSurfaceDamage& original)
    : engine::Component(original),
      damageNormalMap(original.damageNormalMap),
      normalTextureScale(original.normalTextureScale),
      scuffTexture(original.scuffTexture),
      scuffTextureScale(original.scuffTextureScale),
      scuffMask(original.scuffMask),
      scuffColor(original.scuffColor),
      paintRenderers(original.paintRenderers),
      minimumImpactSpeed(original.minimumImpactSpeed),
      fullImpactSpeed(original.fullImpactSpeed),
      markRadius(original.markRadius),
      normalStrength(original.normalStrength),
      scuffStrength(original.scuffStrength) {}

// ---- Engine calls ----------------------------------------------------------------------------

void CarSurfaceDamage::Start() { SetupMaterials(); }

// SetupMaterials skips renderers whose material has not changed, so the keyword that OnDisable
// turned off has to be turned on again here.
void CarSurfaceDamage::OnEnable() {
    SetupMaterials();
    if (entriesMade_ && CarAllows()) {
        SetKeyword(true);
    }
    Upload();
}

// The marks and their count stay in memory, so enabling the component again can show them.
void CarSurfaceDamage::OnDisable() {
    SetKeyword(false);
    Upload();
}

void CarSurfaceDamage::OnCollisionEnter(const engine::Collision& collision) {
    if (!isActiveAndEnabled() || !CarAllows() || replayDriven_ || CarRaceView::ReplayPlayingBack()) {
        return;
    }
    const engine::ContactPoint* hardest = nullptr;
    float speed = 0.0f;
    for (const engine::ContactPoint& contact : collision.contacts) {
        // Only speed along the normal counts, so a fast scrape can be a weak hit: velocity (10, 0,
        // 2) against normal (0, 0, 1) gives 2.
        const float along = std::fabs(Vector3::Dot(collision.relativeVelocity, contact.normal));
        if (hardest == nullptr || along > speed) {
            hardest = &contact;
            speed = along;
        }
    }
    // hardest stays null when the collision carries no contacts.
    if (hardest == nullptr || speed < minimumImpactSpeed) {
        return;
    }
    // The normal is flipped here, and ChooseSlot compares normals with their sign, so marks on one
    // surface must all use this direction.
    AddMark(hardest->point, -hardest->normal, collision.relativeVelocity, speed);
}

// ---- Materials -------------------------------------------------------------------------------

bool CarSurfaceDamage::CarAllows() const { return car_ && car_->useDamage && car_->useSurfaceDamage; }

// Runs once. Entries keep the order of paintRenderers, null ones included, because snapshots
// address renderers by index; later changes to that list are not picked up.
void CarSurfaceDamage::MakeEntries() {
    if (entriesMade_) {
        return;
    }
    entries_.clear();
    for (const engine::Ref<engine::Renderer>& renderer : paintRenderers) {
        RendererMarks entry;
        entry.renderer = renderer;
        entries_.push_back(std::move(entry));
    }
    entriesMade_ = true;
}

// Can be called repeatedly: the car is looked up until found, and only renderers whose material
// changed are set up again.
void CarSurfaceDamage::SetupMaterials() {
    if (!car_) {
        car_ = engine::Ref<CarController>(GetComponent<CarController>());
    }
    if (!isActiveAndEnabled() || !CarAllows()) {
        return;
    }
    MakeEntries();
    for (RendererMarks& entry : entries_) {
        engine::Renderer* renderer = entry.renderer.Get();
        if (renderer == nullptr) {
            continue;
        }
        const std::shared_ptr<engine::Material> shared = renderer->sharedMaterial();
        if (shared == entry.material && shared != nullptr) {
            continue;
        }
        // The renderer has moved to another material, so the one used before gives up the keyword.
        if (entry.material) {
            entry.material->DisableKeyword(KeywordName);
        }
        entry.material = nullptr;
        entry.ownedMaterial = nullptr;
        // A material without the property is left alone, though its renderer still stores marks
        // and receives the uploaded values.
        if (shared != nullptr && shared->HasProperty(SupportedProperty)) {
            std::shared_ptr<engine::Material> own = renderer->material();
            entry.material = own;
            // ownedMaterial is set only when the renderer handed out an instance different from
            // the shared one.
            if (own != shared) {
                entry.ownedMaterial = own;
            }
            own->EnableKeyword(KeywordName);
        }
    }
    Upload();
}

void CarSurfaceDamage::SetKeyword(bool enabled) {
    for (RendererMarks& entry : entries_) {
        if (!entry.material) {
            continue;
        }
        if (enabled) {
            entry.material->EnableKeyword(KeywordName);
        } else {
            entry.material->DisableKeyword(KeywordName);
        }
    }
}

void CarSurfaceDamage::Upload() {
    // Hiding only sends a count of zero; the stored marks are not erased.
    const bool shown = isActiveAndEnabled() && CarAllows();
    for (const RendererMarks& entry : entries_) {
        engine::Renderer* renderer = entry.renderer.Get();
        if (renderer == nullptr) {
            continue;
        }
        // Starting from the renderer's current block keeps properties that other code has set on
        // it.
        renderer->GetPropertyBlock(propertyBlock_);
        propertyBlock_.SetFloat("_SurfaceDamageCount", shown ? static_cast<float>(markCount_) : 0.0f);
        propertyBlock_.SetTexture("_SurfaceDamageNormal", damageNormalMap.empty() ? kFlatNormalTexture : damageNormalMap);
        propertyBlock_.SetTexture("_SurfaceDamageMask", scuffMask.empty() ? kBlackTexture : scuffMask);
        propertyBlock_.SetTexture("_SurfaceDamageScuff", scuffTexture.empty() ? kWhiteTexture : scuffTexture);
        propertyBlock_.SetVector("_SurfaceDamageTextureScale",
                                 Vector4(std::max(normalTextureScale, 0.01f), std::max(scuffTextureScale, 0.01f), 0, 0));
        // One flag per texture, 1 when a texture is configured and 0 when the fallback name was
        // bound above.
        propertyBlock_.SetVector("_SurfaceDamageTextures",
                                 Vector4(damageNormalMap.empty() ? 0.0f : 1.0f, scuffMask.empty() ? 0.0f : 1.0f,
                                         scuffTexture.empty() ? 0.0f : 1.0f, 0.0f));
        propertyBlock_.SetColor("_SurfaceDamageTint", scuffColor);
        propertyBlock_.SetVector("_SurfaceDamageStrength", Vector4(normalStrength, scuffStrength, 0, 0));
        propertyBlock_.SetVectorArray("_SurfaceDamageCenters", ToVector(entry.centers));
        propertyBlock_.SetVectorArray("_SurfaceDamageU", ToVector(entry.uAxes));
        propertyBlock_.SetVectorArray("_SurfaceDamageV", ToVector(entry.vAxes));
        propertyBlock_.SetVectorArray("_SurfaceDamageN", ToVector(entry.nAxes));
        renderer->SetPropertyBlock(propertyBlock_);
    }
}

// ---- Marks -----------------------------------------------------------------------------------

void CarSurfaceDamage::AddMark(Vector3 point, Vector3 normal, Vector3 velocity, float speed) {
    // A near-zero normal is refused because it gives no surface plane to build the axes from.
    if (entries_.empty() || speed < minimumImpactSpeed || normal.sqrMagnitude() < 1e-4f) {
        return;
    }
    const Vector3 n = normal.normalized();
    // Removing the part along the normal leaves the sliding direction, which becomes the mark's
    // long axis. With n = (0, 1, 0), velocity (3, -4, 0) gives t = (3, 0, 0).
    Vector3 t = velocity - n * Vector3::Dot(velocity, n);
    // A head-on hit has no sliding direction, so any tangent serves. The right vector replaces up
    // for a nearly vertical normal, where the cross product with up would vanish.
    if (t.sqrMagnitude() < 0.001f) {
        t = std::fabs(n.y) < 0.9f ? Vector3::Cross(n, Vector3::up) : Vector3::Cross(n, Vector3::right);
    }
    t = NormalizedOrZero(t);
    const Vector3 b = NormalizedOrZero(Vector3::Cross(n, t));
    // Keeps the divisor below positive even when the full speed is set at or under the minimum.
    const float full = std::max(fullImpactSpeed, minimumImpactSpeed + 0.01f);
    const float k = engine::Mathf::Clamp((speed - minimumImpactSpeed) / (full - minimumImpactSpeed), 0.0f, 1.0f);
    // Strength runs from 0.3 to 1. With a minimum of 2 and a full speed of 10, an impact at 6
    // gives k = 0.5 and strength 0.65.
    const float strength = 0.3f + 0.7f * k;
    const float r = std::max(markRadius, 0.01f);
    // Hits farther than the mark radius from every paint renderer's bounds leave no mark.
    const bool near = std::any_of(entries_.begin(), entries_.end(), [&](const RendererMarks& entry) {
        return entry.renderer && entry.renderer->bounds().SqrDistance(point) <= r * r;
    });
    if (!near) {
        return;
    }
    const Slot chosen = ChooseSlot(point, n, strength);
    if (chosen.slot < 0) {
        return;
    }
    const auto slot = static_cast<std::size_t>(chosen.slot);
    for (RendererMarks& entry : entries_) {
        engine::Renderer* renderer = entry.renderer.Get();
        if (renderer == nullptr) {
            continue;
        }
        // Strengthening raises only the strength in w; the older mark keeps its place and axes.
        if (chosen.strengthen) {
            entry.centers[slot].w = strength;
            continue;
        }
        const engine::Transform& placed = renderer->transform();
        // The transposed matrix carries a world axis over so that its dot product with an
        // object-space offset equals the world-space one, even under uneven scale. With r = 0.2, a
        // point 0.1 along t therefore gets u = 0.5.
        const engine::Matrix4x4 toObject = placed.localToWorldMatrix().transpose();
        entry.centers[slot] = Vector4(placed.InverseTransformPoint(point), strength);
        entry.uAxes[slot] = Vector4(toObject.MultiplyVector(t / r), 0.0f);
        // The mark is narrower across the slide: v reaches 1 at 0.65 r, which is 0.13 for r = 0.2.
        entry.vAxes[slot] = Vector4(toObject.MultiplyVector(b / (0.65f * r)), 0.0f);
        // The depth has a floor of 0.12, so small marks do not become too thin along the normal.
        entry.nAxes[slot] = Vector4(toObject.MultiplyVector(n / std::max(r, 0.12f)), 0.0f);
    }
    // Only a slot just past the end adds a mark; strengthening or replacing one keeps the count.
    if (chosen.slot == markCount_) {
        ++markCount_;
    }
    Upload();
    Notify();
}

CarSurfaceDamage::Slot CarSurfaceDamage::ChooseSlot(Vector3 point, Vector3 n, float strength) const {
    // The first live renderer decides for all, since slots and strengths are common to the
    // entries.
    const auto decider = std::find_if(entries_.begin(), entries_.end(),
                                      [](const RendererMarks& entry) { return static_cast<bool>(entry.renderer); });
    if (decider == entries_.end()) {
        return {};
    }
    if (markCount_ == 0) {
        return {0, false};
    }
    const engine::Transform& placed = decider->renderer->transform();
    const Vector3 p = placed.InverseTransformPoint(point);
    // Undoes the axis conversion made in AddMark, giving back the stored normal's world direction
    // for the comparison below.
    const engine::Matrix4x4 toWorld = placed.worldToLocalMatrix().transpose();
    int32_t weakest = 0;
    int32_t best = -1;
    for (int32_t k = 0; k < markCount_; ++k) {
        const auto slot = static_cast<std::size_t>(k);
        const float markStrength = decider->centers[slot].w;
        if (markStrength < decider->centers[static_cast<std::size_t>(weakest)].w) {
            weakest = k;
        }
        const Vector3 d = p - Xyz(decider->centers[slot]);
        // Measured in units of the mark's depth: at a depth of 0.2, a point more than 0.05 off the
        // plane is skipped.
        if (std::fabs(Vector3::Dot(d, Xyz(decider->nAxes[slot]))) > 0.25f) {
            continue;  // on another surface
        }
        // Inverts the strength formula, so stronger marks claim a wider area. Strength 0.65 gives
        // e = 0.5, reach 0.8 and a limit of 0.288, about 0.54 of the mark's radius.
        const float e = engine::Mathf::Clamp((markStrength - 0.3f) / 0.7f, 0.0f, 1.0f);
        const float reach = 0.6f + 0.4f * e;
        const float du = Vector3::Dot(d, Xyz(decider->uAxes[slot]));
        const float dv = Vector3::Dot(d, Xyz(decider->vAxes[slot]));
        if (du * du + dv * dv > 0.45f * reach * reach) {
            continue;
        }
        // A dot product under 0.5 means the normals are more than 60 degrees apart, so the hit is
        // on a differently facing surface.
        if (Vector3::Dot(n, NormalizedOrZero(toWorld.MultiplyVector(Xyz(decider->nAxes[slot])))) < 0.5f) {
            continue;
        }
        if (markStrength + 0.001f >= strength) {
            return {};  // an equal or stronger mark is already there
        }
        // Among weaker marks that overlap the hit, the strongest is the one raised.
        if (best < 0 || markStrength > decider->centers[static_cast<std::size_t>(best)].w) {
            best = k;
        }
    }
    if (best >= 0) {
        return {best, true};
    }
    if (markCount_ < MaxMarks) {
        return {markCount_, false};
    }
    const float s = decider->centers[static_cast<std::size_t>(weakest)].w;
    // With every slot taken, the weakest mark gives way unless it is stronger than the new one, or
    // about equal and at least 0.85. At 0.5 against 0.5 it is replaced; at 0.9 against 0.9 it
    // stays.
    if (s > strength || (s + 0.001f >= strength && s >= 0.85f)) {
        return {};
    }
    return {weakest, false};
}

// The revision rises during a replay too, but the event is held back so that played-back marks are
// not announced as new ones.
void CarSurfaceDamage::Notify() {
    ++revision_;
    if (!replayDriven_ && !CarRaceView::ReplayPlayingBack()) {
        MarksChanged.Raise();
    }
}

void CarSurfaceDamage::ClearMarks() {
    if (markCount_ <= 0) {
        return;
    }
    // Old slot contents may stay, because only slots below the count are read.
    markCount_ = 0;
    Upload();
    Notify();
}

// ---- Replay ----------------------------------------------------------------------------------

std::optional<CarSurfaceDamage::MarksSnapshot> CarSurfaceDamage::CaptureState() const {
    if (markCount_ == 0 || entries_.empty()) {
        return std::nullopt;
    }
    MarksSnapshot snapshot;
    snapshot.markCount = markCount_;
    snapshot.rendererCount = static_cast<int32_t>(entries_.size());
    // Stored renderer by renderer, then slot by slot, four vectors per mark; ApplyState relies on
    // this order.
    for (const RendererMarks& entry : entries_) {
        for (std::size_t k = 0; k < static_cast<std::size_t>(markCount_); ++k) {
            snapshot.vectors.insert(snapshot.vectors.end(),
                                    {entry.centers[k], entry.uAxes[k], entry.vAxes[k], entry.nAxes[k]});
        }
    }
    return snapshot;
}

void CarSurfaceDamage::ApplyState(const std::optional<MarksSnapshot>& snapshot) {
    // Set before any early return, so even an empty snapshot stops live collisions from adding
    // marks.
    replayDriven_ = true;
    if (snapshot) {
        // A snapshot may arrive before the materials were set up, so the entries are made here if
        // needed.
        MakeEntries();
        // All sizes must agree before the vectors are indexed: 2 renderers with 3 marks need
        // exactly 24. A mismatch shows no marks.
        const bool fits = snapshot->rendererCount == static_cast<int32_t>(entries_.size()) &&
                          snapshot->markCount >= 0 && snapshot->markCount <= MaxMarks &&
                          snapshot->vectors.size() ==
                              static_cast<std::size_t>(4 * snapshot->markCount * snapshot->rendererCount);
        if (fits) {
            markCount_ = snapshot->markCount;
        } else {
            markCount_ = 0;
            engine::Log::Warning("Surface damage replay renderer layout does not match this car.");
        }
    } else {
        if (entries_.empty()) {
            return;
        }
        markCount_ = 0;
    }
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        RendererMarks& entry = entries_[i];
        for (std::size_t k = 0; k < static_cast<std::size_t>(markCount_); ++k) {
            // With 3 marks, renderer 1 and slot 2 start at 4 * (3 * 1 + 2) = 20.
            const std::size_t at = 4 * (static_cast<std::size_t>(markCount_) * i + k);
            entry.centers[k] = snapshot->vectors[at];
            entry.uAxes[k] = snapshot->vectors[at + 1];
            entry.vAxes[k] = snapshot->vectors[at + 2];
            entry.nAxes[k] = snapshot->vectors[at + 3];
        }
    }
    // Raised directly and not through Notify, so applying a snapshot never raises MarksChanged.
    ++revision_;
    Upload();
}

void CarSurfaceDamage::StopReplay() {
    // ApplyState sets replayDriven_, so the flag can only be cleared after this call. The car is
    // left without marks.
    ApplyState(std::nullopt);
    replayDriven_ = false;
}

}  // namespace zephrin
