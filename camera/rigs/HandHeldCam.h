#pragma once

#include "camera/rigs/LookatTarget.h"

namespace zephrin {

/// A look-at camera with the sway of a hand-held operator on top. The director keeps one on the
/// main camera; a roadside camera may step its own through UpdateExternal with unscaled time.
class HandHeldCam : public LookatTarget {
public:
    /// Speed of the sway noise, per second of game time.
    float m_SwaySpeed = 0.5f;
    /// Degrees of sway at rest.
    float m_BaseSwayAmount = 0.5f;
    /// Bias added to the noise of the tracking sway.
    float m_TrackingBias = 0.0f;
    /// An owner steps the camera; the regular follow step does nothing.
    bool externallyUpdated = false;

    /// Gain of the sway from the turn's speed.
    float TrackingSwayAmount() const { return m_TrackingSwayAmount; }
    /// Negative values are kept as 0.
    void SetTrackingSwayAmount(float value);
    /// Switches owner stepping on or off and resets the tracking.
    void SetExternalUpdate(bool value);
    /// The owner's follow step: only while externally updated, active and enabled, with a target and
    /// dt above 0.
    void UpdateExternal(float deltaTime);

protected:
    void FollowTarget(float deltaTime) override;

private:
    /// The look-at step followed by the sway.
    void SwayStep(float deltaTime);

    float m_TrackingSwayAmount = 0.5f;
};

}  // namespace zephrin
