#pragma once

#include "engine/render/CommandList.h"
#include "engine/scene/Ref.h"

#include <set>
#include <string>

namespace engine {

class Renderer;

/// One draw, blit or clear that a camera's Render() ran, as the headless backend records it.
struct RenderRecord {
    enum class Kind { Draw, Blit, Clear };
    /// Where in the frame it ran: the camera's own opaque geometry, or a command list at its event.
    enum class Phase { Opaque, CommandList };

    Kind kind = Kind::Draw;
    Phase phase = Phase::Opaque;
    /// The command list's event and name (Phase::CommandList only).
    CameraEvent event = CameraEvent::AfterForwardOpaque;
    std::string listName;
    /// The object draw of the camera's own geometry (Phase::Opaque draws only).
    Ref<Renderer> renderer;
    /// The command as run (for opaque draws: mesh, matrix, material and sub-mesh of the renderer).
    RenderCommand command;
    /// The colour and depth target in force when it ran.
    RenderTargetId target;
    RenderTargetId depthTarget;
    /// Global shader keywords on when it ran.
    std::set<std::string> keywords;
};

}  // namespace engine
