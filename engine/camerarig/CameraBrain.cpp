/*
 * Picks the live rig each update, moves the shown state to it by cut or blend, and writes the
 * result to this object and its Camera. ManualUpdate does the work in a fixed order: detect a
 * change of rig, update the live rig and the one being left, mix their states, update standby
 * rigs, then apply. The shown state is kept between updates because an interrupted blend starts
 * from it. Disabling or enabling the brain clears the history, so the next update cuts.
 */
#include "engine/camerarig/CameraBrain.h"

#include "engine/camerarig/VirtualCamera.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace engine {

float BlendDefinition::Weight(float t) const {
    if (isCut()) {
        return 1.0f;
    }
    const float x = Mathf::Clamp01(t);
    switch (style) {
        case Style::Cut:
            return 1.0f;
        case Style::Linear:
            return x;
        case Style::EaseInOut:
            // Smoothstep, flat at both ends: x = 0.25 gives 0.15625, against 0.4375 for EaseOut.
            return x * x * (3.0f - 2.0f * x);
        case Style::EaseIn:
            return x * x;
        case Style::EaseOut:
            return 1.0f - (1.0f - x) * (1.0f - x);
        case Style::HardIn:
            return x * x * x;
        case Style::HardOut:
            return 1.0f - (1.0f - x) * (1.0f - x) * (1.0f - x);
        case Style::Custom:
            // The curve may overshoot, so its result is clamped to keep the blend between the two
            // states.
            return customCurve.length() == 0 ? x : Mathf::Clamp01(customCurve.Evaluate(x));
    }
    return x;
}

Vector3 CameraBrain::DefaultWorldUp() const {
    const Transform* up = worldUpOverride.Get();
    return up != nullptr ? up->up() : Vector3::up;
}

VirtualCamera* CameraBrain::ActiveVirtualCamera() const { return active_.Get(); }

void CameraBrain::ResetShown() {
    active_ = {};
    blendFrom_ = {};
    blending_ = false;
    hasShown_ = false;
}

void CameraBrain::OnEnable() { ResetShown(); }

void CameraBrain::OnDisable() { ResetShown(); }

void CameraBrain::LateUpdate() {
    if (updateMethod == UpdateMethod::LateUpdate) {
        ManualUpdate();
    }
}

// Three passes make the more specific match win whatever the list order: an exact pair beats an
// earlier entry from any camera. Within a pass the first entry wins. The result refers into this
// brain's own settings, so ManualUpdate copies it before the blend runs.
const BlendDefinition& CameraBrain::LookupBlend(const VirtualCamera& from, const VirtualCamera& to) const {
    const std::string& fromName = from.name();
    const std::string& toName = to.name();
    for (const CustomBlend& custom : customBlends) {
        if (custom.from == fromName && custom.to == toName) {
            return custom.blend;
        }
    }
    for (const CustomBlend& custom : customBlends) {
        if (custom.from == CustomBlend::kAnyCamera && custom.to == toName) {
            return custom.blend;
        }
    }
    for (const CustomBlend& custom : customBlends) {
        if (custom.from == fromName && custom.to == CustomBlend::kAnyCamera) {
            return custom.blend;
        }
    }
    return defaultBlend;
}

void CameraBrain::ManualUpdate() {
    const int64_t frame = Time::frameCount();
    const bool sameFrame = lastUpdateFrame_ == frame;
    lastUpdateFrame_ = frame;
    // A repeated update in one frame gets a zero step, so poses are refreshed but no time passes.
    const float deltaTime = sameFrame ? 0.0f : (IgnoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime());
    const Vector3 up = DefaultWorldUp();
    Camera* output = GetComponent<Camera>();

    VirtualCamera* live = VirtualCamera::FindLive();
    if (live == nullptr) {
        active_ = {};
        blendFrom_ = {};
        blending_ = false;
        return;
    }
    if (output != nullptr) {
        live->lens.aspect = output->aspect;
    }
    VirtualCamera* previous = active_.Get();
    if (live != previous) {
        // A rig that was not kept up to date has a stale last pose: it starts from its settled shot.
        if (live->lastUpdateFrame_ < frame - 1) {
            // In frame 10, a rig last updated in frame 9 keeps its damping history, while one from
            // frame 8 loses it.
            live->PreviousStateIsValid = false;
        }
        // This object's transform is read before Apply overwrites it, so it normally still holds
        // the previously shown pose. Until something has been shown there is no such pose to
        // inherit.
        if (live->inheritPosition && hasShown_) {
            live->ForceCameraPosition(transform().position(), transform().rotation());
        }
        // Decided before the lookup because LookupBlend needs a previous rig to name the pair.
        bool cut = !hasShown_ || previous == nullptr;
        const BlendDefinition* definition = cut ? nullptr : &LookupBlend(*previous, *live);
        if (definition != nullptr && definition->isCut()) {
            cut = true;
        }
        if (cut) {
            blending_ = false;
            blendFrom_ = {};
        } else {
            // A change in mid-blend starts from what was shown; otherwise the old rig keeps moving.
            blendFrom_ = blending_ ? Ref<VirtualCamera>() : Ref<VirtualCamera>(previous);
            // Serves as the start while no outgoing rig is tracked. If A to B is interrupted by C,
            // the blend to C starts from the frozen mix of A and B.
            blendFromState_ = shown_;
            blend_ = *definition;
            blendElapsed_ = 0.0f;
            blending_ = true;
        }
        active_ = Ref<VirtualCamera>(live);
    }

    live->UpdateCameraState(up, deltaTime);
    // Taken before the blend can finish below, so the standby loop still recognises this rig and
    // does not update it twice in the final step.
    VirtualCamera* from = blending_ ? blendFrom_.Get() : nullptr;
    if (from != nullptr && from != live && from->isActiveAndEnabled()) {
        from->UpdateCameraState(up, deltaTime);
        blendFromState_ = from->State();
    }
    if (blending_) {
        blendElapsed_ += deltaTime;
        if (blendElapsed_ >= blend_.time) {
            blending_ = false;
            blendFrom_ = {};
            shown_ = live->State();
        } else {
            // The division is sound because isCut() sends durations of zero or less down the cut
            // path. Half a second into a 2 s blend gives progress 0.25.
            shown_ = CameraState::Lerp(blendFromState_, live->State(), blend_.Weight(blendElapsed_ / blend_.time));
        }
    } else {
        shown_ = live->State();
    }

    if (!sameFrame) {
        std::vector<VirtualCamera*> roundRobin;
        for (VirtualCamera* standby : VirtualCamera::AllEnabled()) {
            if (standby == live || standby == from) {
                continue;
            }
            if (standby->standbyUpdate == StandbyUpdateMode::Always) {
                standby->UpdateCameraState(up, deltaTime);
            } else if (standby->standbyUpdate == StandbyUpdateMode::RoundRobin) {
                roundRobin.push_back(standby);
            }
        }
        if (!roundRobin.empty()) {
            // The modulo is taken against this frame's list, since rigs may come and go: with
            // three rigs, a counter of 7 picks index 1.
            roundRobin[roundRobinNext_ % roundRobin.size()]->UpdateCameraState(up, deltaTime);
            ++roundRobinNext_;
        }
    }

    Apply(shown_, output);
    hasShown_ = true;
}

void CameraBrain::Apply(const CameraState& state, Camera* output) {
    Quaternion rotation = state.FinalOrientation();
    if (state.lens.dutch != 0.0f) {
        // Multiplying on the right rolls the view about its own forward axis, leaving the viewing
        // direction unchanged.
        rotation = rotation * Quaternion::Euler(0.0f, 0.0f, state.lens.dutch);
    }
    transform().SetPositionAndRotation(state.FinalPosition(), rotation);
    if (output != nullptr) {
        output->fieldOfView = state.lens.fieldOfView;
        output->orthographic = state.lens.orthographic;
        output->orthographicSize = state.lens.orthographicSize;
        output->nearClipPlane = state.lens.nearClipPlane;
        output->farClipPlane = state.lens.farClipPlane;
    }
}

}  // namespace engine
