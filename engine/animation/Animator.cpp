/*
 * Advances a playback position measured in passes of the clip and hands the sampled curve values
 * to registered setters. Update feeds the frame time to Evaluate, which moves the position and
 * then samples through Apply. Play only moves the position, so the setters see the jump at the
 * following Evaluate.
 */
#include "engine/animation/Animator.h"

#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Animator::Play(double normalizedTime) {
    if (std::isfinite(normalizedTime)) {
        normalizedTime_ = normalizedTime;
    }
}

void Animator::Evaluate(float deltaSec) {
    if (clip == nullptr) {
        return;
    }
    // Seconds become passes: 0.5 s at speed 2 on a 4 s clip adds 0.25. The lower bound on the
    // length avoids a division by zero.
    const double step = static_cast<double>(deltaSec) * speed / std::max(clip->length, 1e-6f);
    if (std::isfinite(step)) {
        normalizedTime_ += step;
    }
    Apply();
}

int32_t Animator::BindFloat(std::string property, std::function<void(float)> setter) {
    const int32_t id = nextId_++;
    bindings_.push_back(Binding{id, std::move(property), std::move(setter), {}});
    return id;
}

int32_t Animator::BindColor(std::string property, std::function<void(Color)> setter) {
    const int32_t id = nextId_++;
    bindings_.push_back(Binding{id, std::move(property), {}, std::move(setter)});
    return id;
}

void Animator::Unbind(int32_t id) {
    std::erase_if(bindings_, [id](const Binding& binding) { return binding.id == id; });
}

void Animator::Update() {
    Evaluate(Time::deltaTime());
}

void Animator::Apply() const {
    // Floor, unlike truncation, keeps the fraction positive when the time runs backwards: -0.25
    // samples at 0.75.
    const auto time = static_cast<float>(normalizedTime_ - std::floor(normalizedTime_));
    // The whole passes are dropped before narrowing, so a long-running clip keeps its precision; a
    // clamped clip past its end reads its end.
    const float sampleAt = clip->wrapMode == WrapMode::Clamp ? static_cast<float>(normalizedTime_) : time;
    for (const Binding& binding : bindings_) {
        if (binding.setFloat) {
            if (const std::optional<float> value = clip->Evaluate(binding.property, sampleAt)) {
                binding.setFloat(*value);
            }
        } else if (binding.setColor) {
            if (const std::optional<Color> value = clip->EvaluateColor(binding.property, sampleAt)) {
                binding.setColor(*value);
            }
        }
    }
}

}  // namespace engine
