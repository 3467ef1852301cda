#pragma once

#include "engine/input/KeyCode.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

/// Scripted input for headless runs and tests: actions on the raw input state, each due at a frame
/// number (Time::frameCount, the first frame is 1). Input runs the due actions when it latches a frame,
/// so an action at frame N is seen by the whole of frame N.
class InputScript {
public:
    InputScript& Press(int64_t frame, KeyCode key);
    InputScript& Release(int64_t frame, KeyCode key);
    /// Down in `frame`, up again in the next one.
    InputScript& Tap(int64_t frame, KeyCode key);
    /// Any change of the raw state, e.g. a call of Input::SimulateAcceleration.
    InputScript& At(int64_t frame, std::function<void()> action);

    /// Runs, in the order added, every step due at or before `frame` that has not run yet.
    void RunDue(int64_t frame);
    bool finished() const { return next_ >= steps_.size(); }

private:
    struct Step {
        int64_t frame;
        std::function<void()> action;
    };
    std::vector<Step> steps_;
    std::size_t next_ = 0;
};

}  // namespace engine
