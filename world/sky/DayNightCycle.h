#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/tasks/Task.h"

namespace engine {
class Transform;
}

namespace zephrin {

class RenderCamera;

/// Stand-in for the scene's sky and time of day: no sky animation, no stored time, never dark.
/// It keeps the time of day it is given, and the transforms the scenery and the states use.
class DayNightCycle : public engine::Component {
public:
    /// Logs that the day-night cycle is not built yet; creates `parentDynamic` and `transSphere`
    /// as children when the scene did not set them, so their users always find a transform.
    void Awake() override;

    /// Start-up routine: keeps the render camera and ends one frame later.
    engine::Task Initialize(engine::Ref<RenderCamera> camera);

    void EnsurePersistentTime();
    /// Wraps the hours onto the 28-hour wheel and keeps them.
    void SetTimeOfDay(float hours);
    float GetTimeOfDay() const { return hours_; }
    void AdvanceMinutes(float minutes);
    /// Would advance by a random amount in [min, max]; advances nothing and answers 0.
    float AdvanceRandomMinutes(float minMinutes, float maxMinutes);
    /// Turns the sun toward (or away from) the direction; false: the sky was not turned.
    bool TurnSkyToward(engine::Vector3 direction, bool inFront);
    bool TurnSkyTowardFront(engine::Vector3 direction) { return TurnSkyToward(direction, true); }
    bool IsDark() const { return false; }
    void UpdateSunFlares() {}
    engine::Ref<RenderCamera> GetRenderCamera() const { return renderCamera_; }

    /// Random start time mode; the race and menu states switch it off.
    bool Random = true;
    /// Parent of the scenery manager's dynamic objects.
    engine::Ref<engine::Transform> parentDynamic;
    /// The sky sphere, whose local position the loading states remember and restore.
    engine::Ref<engine::Transform> transSphere;

    /// Length of the time-of-day wheel, hours.
    static constexpr float kHoursPerDay = 28.0f;

private:
    engine::Ref<RenderCamera> renderCamera_;
    float hours_ = 12.0f;
};

}  // namespace zephrin
