/*
 * Draws a finish gate once, off to the side of normal rendering, and then puts the gate back as it
 * was. RenderOnce records the gate's state, lets the caller show it, moves its visible renderers
 * to one layer and measures their common box. Frame turns that box into a camera placement, and a
 * temporary camera renders only that layer into a small target. The restore object undoes the
 * changes on each way out, so it has to exist before the first one is made.
 */
#include "race/scoring/FinishGateWarmup.h"

#include "engine/render/Camera.h"
#include "core/services/GameLayers.h"
#include "engine/level/LevelSegment.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace zephrin {

namespace {

// Tangent of half the 60-degree field of view that RenderOnce sets; the two values must change
// together.
constexpr float kTan30 = 0.57735026f;

/// The renderer's box in the world: its mesh's box carried through its transform, or its position.
engine::Bounds WorldBounds(const engine::Renderer& renderer) {
    const engine::Transform& transform = renderer.transform();
    const auto* filter = renderer.GetComponent<engine::MeshFilter>();
    if (filter == nullptr || filter->sharedMesh == nullptr) {
        return engine::Bounds(transform.position(), engine::Vector3::zero);
    }
    const engine::Bounds local = filter->sharedMesh->bounds();
    const engine::Vector3 lo = local.min();
    const engine::Vector3 hi = local.max();
    engine::Bounds world(transform.TransformPoint(lo), engine::Vector3::zero);
    // Corner 0 seeded the box above. The three bits choose the high or low x, y and z, so corner 5
    // (binary 101) is high x, low y, high z. Two corners would not do, as a rotated box can reach
    // further at the others.
    for (int corner = 1; corner < 8; ++corner) {
        const engine::Vector3 point((corner & 1) != 0 ? hi.x : lo.x, (corner & 2) != 0 ? hi.y : lo.y,
                                    (corner & 4) != 0 ? hi.z : lo.z);
        world.Encapsulate(engine::Bounds(transform.TransformPoint(point), engine::Vector3::zero));
    }
    return world;
}

/// What the warm-up changes on the gate, put back however the render went.
class GateRestore {
public:
    GateRestore(engine::GameObject& finish, engine::Ref<engine::GameObject>& heldGate)
        : finish_(finish), active_(finish.activeSelf()), position_(finish.transform().localPosition()),
          rotation_(finish.transform().localRotation()), heldGate_(heldGate), held_(heldGate) {
        // Inactive children are included, because the gate may still be switched off when the
        // snapshot is taken.
        for (engine::Renderer* renderer : finish.GetComponentsInChildren<engine::Renderer>(true)) {
            layers_.emplace_back(engine::Ref<engine::Renderer>(*renderer), renderer->gameObject().layer());
        }
    }
    ~GateRestore() {
        if (engine::GameObject* camera = camera_.Get()) {
            engine::DestroyImmediate(*camera);
        }
        // The references are checked again, as a renderer may have been destroyed since the
        // snapshot.
        for (auto& [renderer, layer] : layers_) {
            if (engine::Renderer* live = renderer.Get()) {
                live->gameObject().SetLayer(layer);
            }
        }
        finish_.transform().SetLocalPosition(position_);
        finish_.transform().SetLocalRotation(rotation_);
        finish_.SetActive(active_);
        heldGate_ = held_;
    }
    GateRestore(const GateRestore&) = delete;
    GateRestore& operator=(const GateRestore&) = delete;

    const std::vector<std::pair<engine::Ref<engine::Renderer>, int>>& Renderers() const { return layers_; }
    void KeepCamera(engine::GameObject& camera) { camera_ = engine::Ref<engine::GameObject>(camera); }

private:
    engine::GameObject& finish_;
    bool active_;
    engine::Vector3 position_;
    engine::Quaternion rotation_;
    engine::Ref<engine::GameObject>& heldGate_;
    // A copy of the caller's reference as it was at the start, whereas the member above refers to
    // the live one that showing the gate may change.
    engine::Ref<engine::GameObject> held_;
    std::vector<std::pair<engine::Ref<engine::Renderer>, int>> layers_;
    engine::Ref<engine::GameObject> camera_;
};

}  // namespace

FinishGateWarmup::Shot FinishGateWarmup::Frame(const engine::Bounds& box, engine::Vector3 gateForward,
                                               engine::Quaternion gateRotation, const engine::Camera& mainCamera,
                                               int32_t qualityAntiAliasing) {
    // The floor of 1 keeps the camera at a workable distance even when the box has no size.
    const float o = std::max(box.extents().magnitude(), 1.0f);
    // Distance at which the view's half-height is 1.25 times o. For o = 4 it is about 8.66, which
    // puts the near plane at 2.66 and the far plane at 18.66.
    const float r = o / kTan30 * 1.25f;
    Shot shot;
    // Steps back against the gate's forward axis; with the gate's own rotation the camera then
    // looks straight at the box.
    shot.position = box.center() - gateForward * r;
    shot.rotation = gateRotation;
    shot.nearPlane = std::max(r - 1.5f * o, 0.01f);
    shot.farPlane = r + 2.5f * o;
    // Multisampling needs both the main camera's consent and a quality of at least 2; otherwise
    // one sample is used.
    shot.antiAliasing = mainCamera.allowMSAA && qualityAntiAliasing >= 2 ? qualityAntiAliasing : 1;
    shot.hdr = mainCamera.allowHDR;
    return shot;
}

std::optional<FinishGateWarmup::Shot> FinishGateWarmup::RenderOnce(engine::GameObject& finish,
                                                                   const engine::Camera& mainCamera,
                                                                   const std::function<void()>& showGate,
                                                                   engine::Ref<engine::GameObject>& heldGate) {
    GateRestore restore(finish, heldGate);
    if (showGate) {
        showGate();
    }
    // A negative layer would be an invalid shift count in the culling mask below, so it falls back
    // to layer 0.
    const int drawLayer = std::max(GameLayers::AiVehicle(), 0);
    std::optional<engine::Bounds> box;
    int32_t drawn = 0;
    for (const auto& [renderer, layer] : restore.Renderers()) {
        engine::Renderer* live = renderer.Get();
        // Skipped renderers keep their layer and do not stretch the box, so the framing fits only
        // what will be drawn.
        if (live == nullptr || !live->enabled() || !live->gameObject().activeInHierarchy()) {
            continue;
        }
        live->gameObject().SetLayer(drawLayer);
        const engine::Bounds bounds = WorldBounds(*live);
        if (box) {
            box->Encapsulate(bounds);
        } else {
            box = bounds;
        }
        ++drawn;
    }
    // With nothing visible there is nothing to frame; the gate is still restored on this return.
    if (!box) {
        return std::nullopt;
    }
    // The engine has no quality profile yet: its anti-aliasing counts as off.
    Shot shot = Frame(*box, finish.transform().forward(), finish.transform().rotation(), mainCamera, 0);
    shot.renderers = drawn;

    engine::GameObject& cameraObject = engine::GameObject::Create(kCameraName);
    // Handed over right after creation, so the camera is destroyed however this function ends.
    restore.KeepCamera(cameraObject);
    cameraObject.SetHideFlags(engine::HideFlags::HideAndDontSave);
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    // Copied first, because the lines below override parts of it for this shot.
    camera.CopySettingsFrom(mainCamera);
    camera.SetEnabled(false);
    camera.backgroundColor = engine::Color(0.0f, 0.0f, 0.0f, 0.0f);
    camera.cullingMask = 1 << drawLayer;
    camera.useOcclusionCulling = false;
    camera.orthographic = false;
    camera.fieldOfView = 60.0f;
    // Matches the square target, so the width is covered by the same half-angle Frame used for the
    // height.
    camera.aspect = 1.0f;
    cameraObject.transform().SetPosition(shot.position);
    cameraObject.transform().SetRotation(shot.rotation);
    camera.nearClipPlane = shot.nearPlane;
    camera.farClipPlane = shot.farPlane;
    camera.Render(engine::Camera::Target{kTargetSize, kTargetSize, kDepthBits, shot.antiAliasing, shot.hdr});
    return shot;
}

// Looks at direct children only and returns the first match, or null when the segment has none.
engine::GameObject* FinishGateWarmup::FinishOf(const engine::LevelSegment& segment) {
    for (engine::Transform* child : segment.transform().children()) {
        if (child->gameObject().name() == "Finish") {
            return &child->gameObject();
        }
    }
    return nullptr;
}

}  // namespace zephrin
