#pragma once

namespace engine {

/// The damping law of the rig stages. A damping time T (seconds) means a still target is reached to
/// 1 % in T: an old lag decays by h = e^(-k·dt) per frame, k = ln(100) / T.
///
/// The movement of the target during a frame is taken as spread evenly over 1/60 s steps, each step
/// damped by e^(-k/60): the lag it leaves is
///     movement × (1 - h) / (60·dt·(e^(k/60) - 1)),
/// which is exactly movement × h at dt = 1/60 s. So a rig behaves at any frame length as the plain
/// one-step law (lag = (old lag + movement) × h) behaves at 60 frames a second, and the camera path
/// does not depend on the frame rate for a target moving at constant speed between frames.
class Damper {
public:
    static constexpr float kReferenceStep = 1.0f / 60.0f;

    /// h = e^(-k·dt): the share of an old lag left after dt; 0 (no lag) when T < 0.0001 or dt <= 0.
    static float Decay(float dampTime, float deltaTime);
    /// The share of this frame's movement still to go after it; 0 when T < 0.0001 or dt <= 0.
    static float MovementResidual(float dampTime, float deltaTime);
    /// New lag from the old lag and this frame's movement: lag·h + movement·MovementResidual.
    static float Step(float lag, float movement, float dampTime, float deltaTime);
    /// The plain one-step law: (lag + movement)·h.
    static float StepSingle(float lag, float movement, float dampTime, float deltaTime);
};

}  // namespace engine
