/*
 * Renders by writing records instead of calling a graphics API: each draw, clear or blit becomes a
 * RenderRecord in lastFrame_, in the order it would happen. Render fixes that order: pre-cull and
 * pre-render callbacks, command lists due before opaque geometry, the scene's own meshes, the
 * lists of the later events, then post-render callbacks. Lists and callbacks are kept in the order
 * they were attached and copied out before they run.
 */
#include "engine/render/Camera.h"

#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <map>

namespace engine {
namespace {
// Render walks these two arrays in order, so a list attached to an event in neither of them
// produces no records.
constexpr CameraEvent kEventsBeforeGeometry[] = {CameraEvent::BeforeForwardOpaque};
constexpr CameraEvent kEventsAfterGeometry[] = {CameraEvent::AfterForwardOpaque, CameraEvent::BeforeForwardAlpha,
                                                CameraEvent::AfterForwardAlpha, CameraEvent::AfterEverything};
}  // namespace

// Settings only: command lists and callbacks belong to the systems that attached them.
Camera::Camera(const Camera& other)
    : Component(other),
      fieldOfView(other.fieldOfView),
      aspect(other.aspect),
      nearClipPlane(other.nearClipPlane),
      farClipPlane(other.farClipPlane),
      orthographic(other.orthographic),
      orthographicSize(other.orthographicSize),
      useOcclusionCulling(other.useOcclusionCulling),
      allowHDR(other.allowHDR),
      allowMSAA(other.allowMSAA),
      cullingMask(other.cullingMask),
      backgroundColor(other.backgroundColor),
      depthTextureMode(other.depthTextureMode),
      targetTexture(other.targetTexture),
      screenWidth(other.screenWidth),
      screenHeight(other.screenHeight) {}

// A target texture overrides the screen size, here and in pixelHeight.
int32_t Camera::pixelWidth() const { return targetTexture ? targetTexture->width : screenWidth; }
int32_t Camera::pixelHeight() const { return targetTexture ? targetTexture->height : screenHeight; }

// Narrower than the copy constructor: depthTextureMode, targetTexture and the screen size stay as
// they are on this camera, as do its command lists and callbacks. A new setting has to be added in
// both places if both should carry it.
void Camera::CopySettingsFrom(const Camera& from) {
    fieldOfView = from.fieldOfView;
    aspect = from.aspect;
    nearClipPlane = from.nearClipPlane;
    farClipPlane = from.farClipPlane;
    orthographic = from.orthographic;
    orthographicSize = from.orthographicSize;
    useOcclusionCulling = from.useOcclusionCulling;
    allowHDR = from.allowHDR;
    allowMSAA = from.allowMSAA;
    cullingMask = from.cullingMask;
    backgroundColor = from.backgroundColor;
}

void Camera::Render(const Target& target) {
    // Only remembered here; the render that follows does not read it.
    lastTarget = target;
    Render();
}

namespace {
// What a frame's commands change as they run.
struct FrameState {
    RenderTargetId target = RenderTargetId::CameraTarget();
    RenderTargetId depthTarget;
    std::set<std::string> keywords;
    std::map<std::string, float> globals;
};
}  // namespace

void Camera::Render() {
    // Counted and cleared before the callbacks, so they see the current frame's number and an
    // empty record list, while the last frame's records stay readable until the next render.
    ++renderCount;
    lastFrame_.clear();
    RunCallbacks(CallbackKind::PreCull);
    RunCallbacks(CallbackKind::PreRender);
    for (CameraEvent event : kEventsBeforeGeometry) {
        RunCommandLists(event);
    }
    DrawOwnGeometry();
    for (CameraEvent event : kEventsAfterGeometry) {
        RunCommandLists(event);
    }
    RunCallbacks(CallbackKind::PostRender);
}

void Camera::DrawOwnGeometry() {
    for (const auto& object : World::Current().objects()) {
        // The null test must stay first, since the other tests dereference the object.
        if (!object || object->destroyPending() || object->isTemplate() || !object->activeInHierarchy()) {
            continue;
        }
        // Each layer is one bit of the mask: layer 3 tests bit 8, so a mask of 9 (layers 0 and 3)
        // draws it and a mask of 7 does not.
        if ((cullingMask & (1 << object->layer())) == 0) {
            continue;
        }
        for (Renderer* renderer : object->GetComponents<Renderer>()) {
            if (!renderer->enabled() || renderer->shadowCastingMode == ShadowCastingMode::ShadowsOnly) {
                continue;
            }
            std::shared_ptr<Mesh> mesh;
            // A skinned renderer carries its own mesh; other renderers take theirs from a
            // MeshFilter on the same object, and without a mesh nothing is recorded.
            if (const auto* skinned = dynamic_cast<const SkinnedMeshRenderer*>(renderer)) {
                mesh = skinned->sharedMesh;
            } else if (const auto* filter = object->GetComponent<MeshFilter>()) {
                mesh = filter->sharedMesh;
            }
            if (mesh == nullptr) {
                continue;
            }
            const Transform& placed = object->transform();
            const Matrix4x4 matrix = Matrix4x4::TRS(placed.position(), placed.rotation(), placed.lossyScale());
            // A mesh that reports no submeshes still gets one draw, as submesh 0.
            const int32_t subMeshes = std::max(mesh->subMeshCount, 1);
            for (int32_t sub = 0; sub < subMeshes; ++sub) {
                RenderRecord record;
                record.kind = RenderRecord::Kind::Draw;
                record.phase = RenderRecord::Phase::Opaque;
                record.renderer = Ref<Renderer>(renderer);
                record.command.type = RenderCommand::Type::DrawMesh;
                record.command.mesh = mesh;
                record.command.matrix = matrix;
                // Materials pair with submeshes by index. With 3 submeshes and 2 materials, the
                // third record is still made but gets no material from the renderer; surplus
                // materials are ignored.
                if (static_cast<std::size_t>(sub) < renderer->sharedMaterials.size()) {
                    record.command.material = renderer->sharedMaterials[static_cast<std::size_t>(sub)];
                }
                record.command.subMesh = sub;
                renderer->GetPropertyBlock(record.command.properties, sub);
                record.target = RenderTargetId::CameraTarget();
                lastFrame_.push_back(std::move(record));
            }
        }
    }
}

void Camera::RunCommandLists(CameraEvent event) {
    // The copied shared pointers keep each list alive for the whole loop.
    std::vector<std::shared_ptr<CommandList>> lists = GetCommandLists(event);
    for (const auto& list : lists) {
        // Fresh for each list, so render targets and keywords set by one list do not leak into the
        // next, which starts at the camera target with no keywords.
        FrameState state;
        for (const RenderCommand& command : list->commands()) {
            switch (command.type) {
                // Temporary textures leave no record and change no state.
                case RenderCommand::Type::GetTemporaryRT:
                case RenderCommand::Type::ReleaseTemporaryRT:
                    break;
                case RenderCommand::Type::SetRenderTarget:
                    state.target = command.target;
                    state.depthTarget = command.depthTarget;
                    break;
                case RenderCommand::Type::SetGlobalFloat:
                    state.globals[command.name] = command.value;
                    break;
                case RenderCommand::Type::EnableShaderKeyword:
                    state.keywords.insert(command.name);
                    break;
                case RenderCommand::Type::DisableShaderKeyword:
                    state.keywords.erase(command.name);
                    break;
                case RenderCommand::Type::ClearRenderTarget:
                case RenderCommand::Type::DrawMesh:
                case RenderCommand::Type::Blit: {
                    RenderRecord record;
                    record.kind = command.type == RenderCommand::Type::DrawMesh ? RenderRecord::Kind::Draw
                                  : command.type == RenderCommand::Type::Blit   ? RenderRecord::Kind::Blit
                                                                                : RenderRecord::Kind::Clear;
                    record.phase = RenderRecord::Phase::CommandList;
                    record.event = event;
                    record.listName = list->name;
                    record.command = command;
                    // A blit names its own destination and leaves the current target alone: after
                    // setting target A, a blit to B is recorded at B and the next mesh draw at A
                    // again.
                    record.target = command.type == RenderCommand::Type::Blit ? command.target : state.target;
                    record.depthTarget = command.type == RenderCommand::Type::Blit ? RenderTargetId{} : state.depthTarget;
                    // Copied by value, so later keyword commands do not alter records already
                    // made.
                    record.keywords = state.keywords;
                    lastFrame_.push_back(std::move(record));
                    break;
                }
            }
        }
    }
}

// A null list is ignored. Duplicates are kept: a list added twice for an event runs twice, and one
// RemoveCommandList call for that event takes out both.
void Camera::AddCommandList(CameraEvent event, std::shared_ptr<CommandList> list) {
    if (list != nullptr) {
        commandLists_.emplace_back(event, std::move(list));
    }
}

void Camera::RemoveCommandList(CameraEvent event, const std::shared_ptr<CommandList>& list) {
    std::erase_if(commandLists_, [&](const auto& entry) { return entry.first == event && entry.second == list; });
}

std::vector<std::shared_ptr<CommandList>> Camera::GetCommandLists(CameraEvent event) const {
    std::vector<std::shared_ptr<CommandList>> lists;
    for (const auto& [at, list] : commandLists_) {
        if (at == event) {
            lists.push_back(list);
        }
    }
    return lists;
}

int32_t Camera::AddPreCullCallback(RenderCallback callback) { return AddCallback(CallbackKind::PreCull, std::move(callback)); }
int32_t Camera::AddPreRenderCallback(RenderCallback callback) {
    return AddCallback(CallbackKind::PreRender, std::move(callback));
}
int32_t Camera::AddPostRenderCallback(RenderCallback callback) {
    return AddCallback(CallbackKind::PostRender, std::move(callback));
}

// Ids count upwards and are not handed back on removal, so an old id cannot remove a newer
// callback. An empty function still gets an id but is skipped when callbacks run.
int32_t Camera::AddCallback(CallbackKind kind, RenderCallback call) {
    const int32_t id = nextCallbackId_++;
    callbacks_.push_back(Callback{id, kind, std::move(call)});
    return id;
}

void Camera::RemoveCallback(int32_t id) {
    std::erase_if(callbacks_, [id](const Callback& callback) { return callback.id == id; });
}

void Camera::RunCallbacks(CallbackKind kind) {
    // Callbacks may add or remove callbacks, which would invalidate a loop over callbacks_, so the
    // calls are copied first. One removed by an earlier callback of the same kind therefore still
    // runs this time, and one added waits for the next run of its kind.
    std::vector<RenderCallback> calls;
    for (const Callback& callback : callbacks_) {
        if (callback.kind == kind && callback.call) {
            calls.push_back(callback.call);
        }
    }
    for (const RenderCallback& call : calls) {
        call(*this);
    }
}

}  // namespace engine
