#pragma once

namespace zephrin {

class CameraBlend;

/// The time-scale curves of the map's transitions, from the designer's camera blends.
class GlobalMapTransitionCurves {
public:
    GlobalMapTransitionCurves() = delete;

    /// The blend's length in seconds; 0 for a cut or a length of 0 or less (the phase is skipped).
    static float Duration(const CameraBlend& blend);
    /// The blend's weight at progress t / duration (1 for a cut).
    static float Weight(const CameraBlend& blend, float t);
    /// Into the map: from 1 down to 0 as the blend goes (1 while the weight is negative).
    static float TimeScaleIn(const CameraBlend& blend, float t);
    /// Out of the map: from 0 up to 1 as the blend goes (0 while the weight is negative).
    static float TimeScaleOut(const CameraBlend& blend, float t);
};

}  // namespace zephrin
