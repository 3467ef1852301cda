#pragma once

#include "core/messages/DataType.h"
#include "core/messages/ObserverCallback.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/tasks/Task.h"

#include <cstddef>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class FramingTransposer;
class PovAim;
class VirtualCamera;
}  // namespace engine

namespace zephrin {

/// Turns a POV-aimed rig to preset framings when chosen hub messages arrive: the framing stage's
/// screen position and the POV stage's two values ease there over the entry's duration (real time).
class AimPovTransitionBySignal : public engine::Component {
public:
    struct SignalData {
        /// Member name of a DataType.
        std::string signalName;
        /// Seconds of the transition, unscaled time.
        float duration = 0.0f;
        /// Target screen position of the framing body stage, 0..1.
        float screenX = 0.5f;
        float screenY = 0.5f;
        /// Target horizontal and vertical values of the POV aim, degrees.
        float povX = 0.0f;
        float povY = 0.0f;
        /// povX is measured from the follow target's heading.
        bool povXRelativeToTarget = false;
    };

    /// The rig it turns.
    engine::Ref<engine::VirtualCamera> vCamera;
    std::vector<SignalData> signalData;

    /// Subscribes the message of every entry (names that are no message are logged and skipped).
    void Awake() override;
    void OnDestroy() override;

    /// Applies the first entry of that message at once (stopping a running transition); false, with
    /// a warning, when no entry names it.
    bool ApplyImmediately(DataType type);
    void Apply(const SignalData& entry);
    void Apply(const SignalData& entry, float horizontal);
    /// povX, or the follow target's heading plus povX in -180..180 when the entry asks for it.
    float TargetHorizontal(const SignalData& entry) const;

    /// 3s² − 2s³ of s clamped to 0..1.
    static float Smoothstep(float s);

    bool transitionRunning() const { return running_.IsRunning(); }

private:
    void StartTransition(std::size_t index);
    engine::Task Transition(SignalData entry);
    void StopTransition();

    /// The rig's stages, looked up each time: the rig owns them.
    engine::FramingTransposer* Framing() const;
    engine::PovAim* Pov() const;

    engine::TaskHandle running_;
    /// Stable addresses that tell the entries' subscriptions apart.
    std::deque<std::size_t> entryTokens_;
    std::vector<std::pair<DataType, ObserverCallback>> subscriptions_;
};

}  // namespace zephrin
