#pragma once

// The animator: the component that plays an AnimationClip over time and drives bound properties.

#include "engine/animation/AnimationClip.h"
#include "engine/math/Color.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// Plays one clip: its normalised time moves on by deltaTime * speed / clip length every frame, and
/// each bound property receives the clip's value at that time. A property the clip has no curve for
/// is left as it is. The played time is not wrapped (2.25 is the third pass, a quarter in); the clip
/// wraps it when sampling.
class Animator : public Component {
public:
    Animator() = default;
    Animator(const Animator&) = default;

    std::shared_ptr<const AnimationClip> clip;
    /// Playback rate; 0 holds the current time.
    float speed = 1.0f;

    /// Normalised time played so far (passes of the clip).
    double normalizedTime() const { return normalizedTime_; }
    /// Jumps to the normalised time; the bound properties follow at the next evaluation.
    void Play(double normalizedTime);
    /// Advances by deltaSec of playback (times speed) and hands the values to the bound properties.
    /// Evaluate(0) shows the current time at once.
    void Evaluate(float deltaSec);

    /// Calls setter with the property's value at every evaluation; returns an id for Unbind. The
    /// setter must not outlive what it writes (hold a Ref to scene objects).
    int32_t BindFloat(std::string property, std::function<void(float)> setter);
    /// As BindFloat, with the colour of the property's four channel curves.
    int32_t BindColor(std::string property, std::function<void(Color)> setter);
    void Unbind(int32_t id);
    void UnbindAll() { bindings_.clear(); }
    std::size_t bindingCount() const { return bindings_.size(); }

    void Update() override;

private:
    struct Binding {
        int32_t id = 0;
        std::string property;
        std::function<void(float)> setFloat;
        std::function<void(Color)> setColor;
    };

    void Apply() const;

    double normalizedTime_ = 0.0;
    std::vector<Binding> bindings_;
    int32_t nextId_ = 1;
};

}  // namespace engine
