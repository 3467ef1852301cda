/*
 * Instantiates rims under the wheel models and keeps them in rims_, where a pair takes two
 * neighbouring slots, left then right, from 0 for the front and 2 for the rear. Awake builds both
 * pairs hidden and EnableRenderers reveals them. A later swap goes through ReplacePair, which
 * takes the poses from the old rims and falls back to BuildPair when the pair is incomplete. Both
 * paths finish by refreshing the blur, once the new rims hang under their wheel models.
 */
#include "car/CarWheelsInstantiator.h"

#include "camera/blur/WheelGeometryBlurSource.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace zephrin {
namespace {

constexpr std::size_t kFrontLeft = 0;
constexpr std::size_t kRearLeft = 2;

void SetRenderersEnabled(engine::GameObject& rim, bool enabled) {
    for (engine::Renderer* renderer : rim.GetComponentsInChildren<engine::Renderer>(true)) {
        renderer->SetEnabled(enabled);
    }
}

/// Hides a rim and takes it out from under its wheel model at once: until the end of the frame a
/// destroyed rim would still be found there by the rim colours and the blur.
void Retire(engine::GameObject& rim) {
    SetRenderersEnabled(rim, false);
    rim.SetActive(false);
    rim.transform().SetParent(nullptr, true);
    engine::Destroy(rim);
}

// Local x runs along the axle, so depth scales x and diameter scales y and z: 0.6 m across and
// 0.225 m deep gives (1.5, 1.2, 1.2).
engine::Vector3 Scale(const CarWheelsInstantiator::WheelParams& params) {
    const float across = params.diameter / CarWheelsInstantiator::kTemplateDiameter;
    return {params.depth / CarWheelsInstantiator::kTemplateDepth, across, across};
}

}  // namespace

// Uses the slot order of rims_; the result is null for a wheel model that is not assigned, which
// callers check.
engine::Transform* CarWheelsInstantiator::Parent(std::size_t wheel) const {
    switch (wheel) {
        case 0: return wheelFL.Get();
        case 1: return wheelFR.Get();
        case 2: return wheelRL.Get();
        default: return wheelRR.Get();
    }
}

void CarWheelsInstantiator::Awake() {
    BuildPair(frontWheelReference.Get(), kFrontLeft, frontWheelParams, true);
    BuildPair(rearWheelReference.Get(), kRearLeft, rearWheelParams, true);
}

void CarWheelsInstantiator::OnDestroy() {
    for (engine::Ref<engine::GameObject>& rim : rims_) {
        if (rim) engine::Destroy(*rim);
        rim.Reset();
    }
}

void CarWheelsInstantiator::BuildPair(const engine::GameObject* rim, std::size_t left, const WheelParams& params,
                                      bool hidden) {
    engine::Transform* parents[2] = {Parent(left), Parent(left + 1)};
    // Both wheel models are required before anything is created, so a missing one leaves the whole
    // axle without new rims.
    if (rim == nullptr || parents[0] == nullptr || parents[1] == nullptr) return;
    // Each side is checked by itself: an occupied slot keeps its rim, pose and visibility while an
    // empty neighbour is still filled.
    for (std::size_t side = 0; side < 2; ++side) {
        // A copy of a live car already carries its rims.
        if (rims_[left + side]) continue;
        engine::GameObject& copy = engine::Instantiate(*rim, *parents[side]);
        engine::Transform& placed = copy.transform();
        if (side == 0) {
            placed.SetLocalPosition({params.offset, 0.0f, 0.0f});
            placed.SetLocalRotation(engine::Quaternion::identity);
        } else {
            // The right rim faces outwards on the other side of the car.
            placed.SetLocalPosition({-params.offset, 0.0f, 0.0f});
            placed.SetLocalRotation(engine::Quaternion::Euler(0.0f, 180.0f, 0.0f));
        }
        placed.SetLocalScale(Scale(params));
        // Switches off the renderers and not the object, which is the same switch EnableRenderers
        // turns back on.
        if (hidden) SetRenderersEnabled(copy, false);
        rims_[left + side] = engine::Ref<engine::GameObject>(&copy);
        RefreshBlur(left + side);
    }
}

void CarWheelsInstantiator::ReplacePair(const engine::GameObject& rim, std::size_t left, const WheelParams& params) {
    engine::Transform* parents[2] = {Parent(left), Parent(left + 1)};
    if (parents[0] == nullptr || parents[1] == nullptr) return;
    // Copied because the loop below overwrites the slots while the old rims are still needed,
    // first for their poses and then for Retire.
    const std::array<engine::Ref<engine::GameObject>, 2> old = {rims_[left], rims_[left + 1]};
    if (!old[0] || !old[1]) {
        // Nothing built to take the poses from: placed as at creation, shown as a swapped pair is.
        for (std::size_t side = 0; side < 2; ++side) {
            if (old[side]) Retire(*old[side]);
            // Both slots must be empty before BuildPair, which skips occupied ones; a lone
            // surviving rim would otherwise stay beside a new one of another template.
            rims_[left + side].Reset();
        }
        BuildPair(&rim, left, params, false);
        return;
    }
    for (const auto& previous : old) SetRenderersEnabled(*previous, false);
    for (std::size_t side = 0; side < 2; ++side) {
        const engine::Transform& was = old[side]->transform();
        engine::GameObject& copy = engine::Instantiate(rim, was.position(), was.rotation(), *parents[side]);
        // The local scale carries over because old and new rim share a parent. The params are not
        // consulted on this path, so a change to them since the build does not show after a swap.
        copy.transform().SetLocalScale(was.localScale());
        rims_[left + side] = engine::Ref<engine::GameObject>(&copy);
    }
    // Comes after both copies have taken their poses and before the blur refresh, which would
    // otherwise still find the old rims under the wheel models.
    for (const auto& previous : old) Retire(*previous);
    RefreshBlur(left);
    RefreshBlur(left + 1);
}

void CarWheelsInstantiator::SetFrontWheels(const engine::GameObject& rim) {
    ReplacePair(rim, kFrontLeft, frontWheelParams);
}

void CarWheelsInstantiator::SetRearWheels(const engine::GameObject& rim) { ReplacePair(rim, kRearLeft, rearWheelParams); }

void CarWheelsInstantiator::EnableRenderers() {
    for (const engine::Ref<engine::GameObject>& rim : rims_) {
        if (rim) SetRenderersEnabled(*rim, true);
    }
}

void CarWheelsInstantiator::RefreshBlur(std::size_t wheel) const {
    engine::Transform* model = Parent(wheel);
    WheelGeometryBlurSource* blur = model != nullptr ? model->GetComponent<WheelGeometryBlurSource>() : nullptr;
    // A blur source is optional: a wheel without one, or without a model, is passed over.
    if (blur == nullptr) return;
    blur->CollectRimRenderers();
    blur->Setup();
}

}  // namespace zephrin
