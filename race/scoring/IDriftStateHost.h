#pragma once

namespace zephrin {

/// What the drift states ask of the scorer that owns them.
class IDriftStateHost {
public:
    virtual ~IDriftStateHost() = default;

    /// Detection armed again after a timeout.
    virtual void EnterIdle() = 0;
    /// A drift starts.
    virtual void EnterDrift() = 0;
    /// Points of this step's drift angle and speed.
    virtual void AddStepPoints() = 0;
    virtual void AwardBigAngleBonus() = 0;
    virtual void AwardJumpBonus() = 0;
    /// The drift ends; scoring waits the no-drift timeout.
    virtual void StopDrift() = 0;
};

}  // namespace zephrin
