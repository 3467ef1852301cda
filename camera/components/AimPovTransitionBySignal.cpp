/*
 * Moves a virtual camera's screen position and view angles to preset values when a signal arrives.
 * Awake subscribes one callback per recognised entry of signalData, the callback starts a
 * transition for that entry, and the transition eases the values frame by frame before Apply
 * writes the exact targets. At most one transition is tracked, in running_, and a new start or
 * ApplyImmediately stops it first. The camera stages are looked up anew when needed, and a missing
 * one is skipped.
 */
#include "camera/components/AimPovTransitionBySignal.h"

#include "core/messages/DataRouter.h"
#include "engine/camerarig/FramingTransposer.h"
#include "engine/camerarig/PovAim.h"
#include "engine/camerarig/VirtualCamera.h"
#include "engine/log/Log.h"
#include "engine/math/MathUtil.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <string>

namespace zephrin {

using engine::Vector3;
namespace Mathf = engine::Mathf;

float AimPovTransitionBySignal::Smoothstep(float s) {
    const float c = Mathf::Clamp01(s);
    return 3.0f * c * c - 2.0f * c * c * c;
}

engine::FramingTransposer* AimPovTransitionBySignal::Framing() const {
    return vCamera ? vCamera->GetStage<engine::FramingTransposer>() : nullptr;
}

engine::PovAim* AimPovTransitionBySignal::Pov() const {
    return vCamera ? vCamera->GetStage<engine::PovAim>() : nullptr;
}

void AimPovTransitionBySignal::Awake() {
    for (std::size_t i = 0; i < signalData.size(); ++i) {
        const std::optional<DataType> type = ParseDataType(signalData[i].signalName);
        // An unknown name costs only its own entry; the remaining ones are still subscribed.
        if (!type) {
            engine::Log::Error("AimPovTransitionBySignal.Awake: не найден DataType " +
                               signalData[i].signalName);
            continue;
        }
        entryTokens_.push_back(i);
        const std::size_t* token = &entryTokens_.back();
        ObserverCallback callback = ObserverCallback::FromFunction(
            token, [this, i] { StartTransition(i); }, "AimPovTransitionBySignal." + signalData[i].signalName);
        // Subscribing must come before the move in the next statement, which leaves callback
        // unspecified. The stored pair is what OnDestroy uses to unsubscribe.
        DataRouter::Subscribe(*type, callback);
        subscriptions_.emplace_back(*type, std::move(callback));
    }
}

// The callbacks capture this, so they must be withdrawn before the object is gone.
void AimPovTransitionBySignal::OnDestroy() {
    for (const auto& [type, callback] : subscriptions_) {
        DataRouter::Unsubscribe(type, callback);
    }
    subscriptions_.clear();
}

float AimPovTransitionBySignal::TargetHorizontal(const SignalData& entry) const {
    if (!entry.povXRelativeToTarget || !vCamera || !vCamera->Follow) {
        return entry.povX;
    }
    Vector3 forward = vCamera->Follow->forward();
    forward.y = 0.0f;
    // A target facing straight up or down has no heading, so povX is used as an absolute angle.
    if (forward.sqrMagnitude() < 0.0001f) {
        return entry.povX;
    }
    // Gives an angle above -180 and up to 180. A target facing +x has heading 90; with povX 120
    // the sum of 210 becomes -150.
    const float heading =
        Mathf::Repeat(Mathf::Atan2(forward.x, forward.z) * Mathf::Rad2Deg + entry.povX, 360.0f);
    return heading > 180.0f ? heading - 360.0f : heading;
}

void AimPovTransitionBySignal::Apply(const SignalData& entry) {
    Apply(entry, TargetHorizontal(entry));
}

// Takes the angle ready-made so that a transition can finish on the heading it measured at its
// start, even if the target has turned since.
void AimPovTransitionBySignal::Apply(const SignalData& entry, float horizontal) {
    if (engine::FramingTransposer* framing = Framing()) {
        framing->screenX = entry.screenX;
        framing->screenY = entry.screenY;
    }
    if (engine::PovAim* pov = Pov()) {
        pov->horizontalAxis.value = horizontal;
        pov->verticalAxis.value = entry.povY;
    }
}

bool AimPovTransitionBySignal::ApplyImmediately(DataType type) {
    const std::string_view name = DataTypeName(type);
    for (const SignalData& entry : signalData) {
        if (entry.signalName == name) {
            // A transition left running would overwrite the applied values on its next step.
            StopTransition();
            Apply(entry);
            return true;
        }
    }
    engine::Log::Warning("AimPovTransitionBySignal.ApplyImmediately: не найден DataType " +
                         std::string(name));
    return false;
}

void AimPovTransitionBySignal::StopTransition() {
    if (running_.IsRunning()) {
        StopTask(running_);
    }
    running_ = {};
}

// The running transition is stopped even when the index is out of range. The new one starts from
// the current camera values, so an interruption causes no jump.
void AimPovTransitionBySignal::StartTransition(std::size_t index) {
    StopTransition();
    if (index < signalData.size()) {
        running_ = StartTask(Transition(signalData[index]), "AimPovTransition");
    }
}

// The entry is taken by value because the coroutine outlives the call, and a reference into
// signalData could dangle across a wait.
engine::Task AimPovTransitionBySignal::Transition(SignalData entry) {
    engine::FramingTransposer* framing = Framing();
    engine::PovAim* pov = Pov();
    // Without a framing stage the start equals the target, so a stage that appears later is simply
    // held at the target.
    const float startX = framing != nullptr ? framing->screenX : entry.screenX;
    const float startY = framing != nullptr ? framing->screenY : entry.screenY;
    const float startH = pov != nullptr ? pov->horizontalAxis.value : 0.0f;
    const float startV = pov != nullptr ? pov->verticalAxis.value : 0.0f;
    const float targetH = TargetHorizontal(entry);
    const float started = engine::Time::unscaledTime();
    // A duration of zero or less skips the loop, and with it the division by duration.
    for (float t = 0.0f; t < entry.duration; t = engine::Time::unscaledTime() - started) {
        const float s = Smoothstep(t / entry.duration);
        // The rig may lose a stage while the transition runs.
        if ((framing = Framing()) != nullptr) {
            framing->screenX = startX + (entry.screenX - startX) * s;
            framing->screenY = startY + (entry.screenY - startY) * s;
        }
        if ((pov = Pov()) != nullptr) {
            // DeltaAngle takes the shorter way round: from 170 to -170 it is 20 degrees, so
            // halfway the axis reads 180 and not 0.
            pov->horizontalAxis.value = startH + s * Mathf::DeltaAngle(startH, targetH);
            pov->verticalAxis.value = startV + s * Mathf::DeltaAngle(startV, entry.povY);
        }
        co_await engine::NextFrame{};
    }
    co_await engine::NextFrame{};
    // Inside the loop t stays below the duration, so the last step can fall short of the target;
    // this writes the exact values.
    Apply(entry, targetH);
}

}  // namespace zephrin
