/*
 * Keeps one current target for the whole program and records clears on it. The shared pointer
 * keeps that target alive until SetActive replaces it.
 */
#include "engine/render/RenderTexture.h"

namespace engine {
namespace {
// The immediate-mode target, as the graphics device keeps it.
std::shared_ptr<RenderTexture>& ActiveTarget() {
    static std::shared_ptr<RenderTexture> active;
    return active;
}
}  // namespace

std::shared_ptr<RenderTexture> RenderTexture::active() { return ActiveTarget(); }

void RenderTexture::SetActive(std::shared_ptr<RenderTexture> target) { ActiveTarget() = std::move(target); }

void RenderTexture::ClearActive(bool clearDepth, bool clearColor, Color color) {
    RenderTexture* target = ActiveTarget().get();
    if (target == nullptr) {
        return;
    }
    // Counts even with both flags false. The depth flag is overwritten each time, while the last
    // colour survives a depth-only clear.
    ++target->clearCount;
    target->lastClearedDepth = clearDepth;
    if (clearColor) {
        target->lastClearColor = color;
    }
}

}  // namespace engine
