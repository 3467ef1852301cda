#pragma once

#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"
#include "replay/RaceReplayData.h"

#include <memory>

namespace zephrin {

class CarController;

/// Stand-in for playing a recording on a car: the car is not moved yet. A playback has the
/// recording's length, which is 0 while recordings are empty, so it is finished from the start.
class ReplayCarPlayback final : public engine::Object {
public:
    ReplayCarPlayback(CarController& car, std::shared_ptr<const RaceReplayData> recording);

    void Advance(float seconds);
    void Seek(float time, bool applyPose) { SeekTo(time, applyPose); }
    void SeekTo(float time, bool applyPose);
    void SeekNormalized(float fraction, bool applyPose);
    /// Elapsed share of the duration, 0..1 (0 for a recording without length).
    float Progress() const;
    bool IsFinished() const { return elapsed_ >= duration_; }
    float ElapsedTime() const { return elapsed_; }
    float Duration() const { return duration_; }
    void Dispose() { recording_.reset(); }

private:
    engine::Ref<CarController> car_;
    std::shared_ptr<const RaceReplayData> recording_;
    float elapsed_ = 0.0f;
    float duration_ = 0.0f;
};

}  // namespace zephrin
