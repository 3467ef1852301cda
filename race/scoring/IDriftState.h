#pragma once

namespace zephrin {

class DPBonusBigAngleData;
class DPBonusJumpData;
class DPCalculatorConfigData;

/// One phase of drift scoring: idle (watching for a start), active (scoring) or timeout (waiting).
class IDriftState {
public:
    virtual ~IDriftState() = default;

    /// One physics step of `seconds`.
    virtual void Step(float seconds) = 0;
    /// Entered: its timers and latches start afresh.
    virtual void Activate() = 0;
    /// The records are owned by the scorer; any of them may be null.
    virtual void Configure(const DPCalculatorConfigData* config, const DPBonusBigAngleData* bigAngle,
                           const DPBonusJumpData* jump) = 0;
};

}  // namespace zephrin
