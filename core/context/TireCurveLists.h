#pragma once

#include "engine/curve/AnimationCurve.h"

#include <memory>
#include <vector>

namespace zephrin {

/// A list of tire friction curves, indexed by the tire records' curve indexes; shared, never cloned.
using TireCurveList = std::shared_ptr<std::vector<engine::AnimationCurve>>;

/// The twelve tire friction-curve lists of the car template database, as handed to the context.
struct TireCurveLists {
    TireCurveList tiresAsymptoteSlipForward;
    TireCurveList tiresExtremumSlipSideways;
    TireCurveList tiresAsymptoteValueForward;
    TireCurveList tiresStifnessForward;
    TireCurveList tiresAsymptoteValueSideways;
    TireCurveList tiresStifnessSideways;
    TireCurveList tiresMassForward;
    TireCurveList tiresMassSideways;
    TireCurveList tiresExtremumSlipForward;
    TireCurveList tiresExtremumValueForward;
    TireCurveList tiresExtremumValueSideways;
    TireCurveList tiresAsymptoteSlipSideways;
};

}  // namespace zephrin
