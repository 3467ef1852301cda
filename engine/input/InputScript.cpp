#include "engine/input/InputScript.h"

#include "engine/input/Input.h"

#include <utility>

namespace engine {

InputScript& InputScript::Press(int64_t frame, KeyCode key) {
    return At(frame, [key] { Input::SimulateKeyDown(key); });
}

InputScript& InputScript::Release(int64_t frame, KeyCode key) {
    return At(frame, [key] { Input::SimulateKeyUp(key); });
}

InputScript& InputScript::Tap(int64_t frame, KeyCode key) { return Press(frame, key).Release(frame + 1, key); }

InputScript& InputScript::At(int64_t frame, std::function<void()> action) {
    steps_.push_back({frame, std::move(action)});
    return *this;
}

void InputScript::RunDue(int64_t frame) {
    // Steps run in the order added; a step due later blocks those behind it, as a script reads.
    while (next_ < steps_.size() && steps_[next_].frame <= frame) {
        Step& step = steps_[next_++];
        if (step.action) {
            step.action();
        }
    }
}

}  // namespace engine
