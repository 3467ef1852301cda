/*
 * Turns each recording call into one RenderCommand appended to the list, so the commands stand in
 * the order of the calls. A method fills the fields its command type uses and leaves the others at
 * their defaults, so whoever runs the list must look at the type before reading a field. Arguments
 * are stored without range checks; DrawMesh alone refuses input.
 */
#include "engine/render/CommandList.h"

#include "engine/log/Log.h"

namespace engine {

void CommandList::GetTemporaryRT(std::string name, int32_t width, int32_t height, int32_t depthBits, FilterMode filter,
                                 RenderTextureFormat format) {
    RenderCommand command;
    command.type = RenderCommand::Type::GetTemporaryRT;
    // The parameter hides the list's own name here; this is the target's name, by which later
    // commands refer to it.
    command.name = std::move(name);
    command.width = width;
    command.height = height;
    command.depthBits = depthBits;
    command.filter = filter;
    command.format = format;
    commands_.push_back(std::move(command));
}

// Recorded even when the list holds no matching GetTemporaryRT.
void CommandList::ReleaseTemporaryRT(std::string name) {
    RenderCommand command;
    command.type = RenderCommand::Type::ReleaseTemporaryRT;
    command.name = std::move(name);
    commands_.push_back(std::move(command));
}

// The depth target stays at Kind::None, which marks it as not given.
void CommandList::SetRenderTarget(RenderTargetId color) { SetRenderTarget(std::move(color), RenderTargetId{}); }

void CommandList::SetRenderTarget(RenderTargetId color, RenderTargetId depth) {
    RenderCommand command;
    command.type = RenderCommand::Type::SetRenderTarget;
    command.target = std::move(color);
    command.depthTarget = std::move(depth);
    commands_.push_back(std::move(command));
}

void CommandList::ClearRenderTarget(bool clearDepth, bool clearColor, Color color, float depth) {
    RenderCommand command;
    command.type = RenderCommand::Type::ClearRenderTarget;
    // Colour and depth values are kept even when their flag is false, so the flags decide what is
    // cleared.
    command.clearDepth = clearDepth;
    command.clearColor = clearColor;
    command.color = color;
    command.depth = depth;
    commands_.push_back(std::move(command));
}

void CommandList::SetGlobalFloat(std::string name, float value) {
    RenderCommand command;
    command.type = RenderCommand::Type::SetGlobalFloat;
    command.name = std::move(name);
    command.value = value;
    commands_.push_back(std::move(command));
}

void CommandList::EnableShaderKeyword(std::string keyword) {
    RenderCommand command;
    command.type = RenderCommand::Type::EnableShaderKeyword;
    command.name = std::move(keyword);
    commands_.push_back(std::move(command));
}

void CommandList::DisableShaderKeyword(std::string keyword) {
    RenderCommand command;
    command.type = RenderCommand::Type::DisableShaderKeyword;
    command.name = std::move(keyword);
    commands_.push_back(std::move(command));
}

void CommandList::DrawMesh(std::shared_ptr<Mesh> mesh, const Matrix4x4& matrix, std::shared_ptr<Material> material,
                           int32_t subMesh, int32_t pass, const MaterialPropertyBlock& properties) {
    // Tested before anything is recorded, so a refused call leaves the list unchanged.
    if (mesh == nullptr || material == nullptr) {
        Log::Error("CommandList.DrawMesh: mesh or material is missing in \"" + name + "\"");
        return;
    }
    RenderCommand command;
    command.type = RenderCommand::Type::DrawMesh;
    command.mesh = std::move(mesh);
    command.matrix = matrix;
    command.material = std::move(material);
    command.subMesh = subMesh;
    command.pass = pass;
    // The property block is copied, so the caller may reuse its own for the next draw. Mesh and
    // material are shared pointers, so later edits to those objects do show in the recorded
    // command.
    command.properties = properties;
    commands_.push_back(std::move(command));
}

void CommandList::Blit(RenderTargetId source, RenderTargetId destination, std::shared_ptr<Material> material,
                       int32_t pass) {
    RenderCommand command;
    command.type = RenderCommand::Type::Blit;
    command.source = std::move(source);
    command.target = std::move(destination);
    // May be null, unlike in DrawMesh.
    command.material = std::move(material);
    command.pass = pass;
    commands_.push_back(std::move(command));
}

}  // namespace engine
