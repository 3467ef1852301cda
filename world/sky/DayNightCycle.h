#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/tasks/Task.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Animator;
class Camera;
class GameObject;
class Light;
class Transform;
}  // namespace engine

namespace zephrin {

class Ambient;

/// The scene's sky and its time of day. Hours run on a 28-hour wheel; the sky animations are played
/// at normalised time hours / 28, so a clip's whole loop is one day. Until the first
/// EnsurePersistentTime the sky runs on its animators' own clock from a chosen (or random) start;
/// from then on the time of day is the stored hours, which pass with frame time, and is kept in the
/// progress store ("PersistentDayTime") over restarts. Darkness (the sun light below 0.5) goes out on
/// the hub as `DayTime` whenever it changes, and `Get_IsDark` is answered once start-up is done.
class DayNightCycle : public engine::Component {
public:
    DayNightCycle() = default;
    DayNightCycle(const DayNightCycle&) = default;

    /// The sun light; its (animated) intensity decides darkness.
    engine::Ref<engine::Light> sun;
    /// Lens flares of the sun, on only by day.
    std::vector<engine::Ref<engine::Component>> sunFlare;
    /// The object holding the Ambient component and the main sky animator.
    engine::Ref<engine::GameObject> Ambient;
    /// Further objects whose animators follow the same time.
    std::vector<engine::Ref<engine::GameObject>> AdditionalDailyAnimations;
    engine::Ref<engine::Camera> RenderCameraEditorProperty;
    /// Hours.
    float TimeOfDayEditorProperty = 9.0f;
    bool IsTimePassEnableEditorProperty = true;
    /// Random start time; the race and menu states switch it off before they set the time.
    bool Random = true;
    /// Seconds of play per full 28-hour cycle.
    float DayDurationInSecondsEditorProperty = 300.0f;
    /// m; the fog never ends nearer.
    float minimumFogDistanceEnd = 0.0f;
    /// Off: start-up initialises the sky through Initialize.
    bool initializeOnAwake = true;
    /// Parent of the scenery manager's dynamic objects.
    engine::Ref<engine::Transform> parentDynamic;
    /// The sky sphere, whose local position the loading states remember and restore.
    engine::Ref<engine::Transform> transSphere;
    /// Packaged clip the main sky animator plays when the scene gave it none.
    std::string skyClip = "Sky/DayNightSky";

    /// Length of the time-of-day wheel, hours.
    static constexpr float kHoursPerDay = 28.0f;
    /// Sun intensity below which it is dark.
    static constexpr float kDarkIntensity = 0.5f;
    /// Seconds between the regular refreshes of colours and darkness.
    static constexpr float kRefreshIntervalSec = 0.2f;
    /// Hours when nothing is stored.
    static constexpr float kDefaultStoredHours = 2.0f;
    /// Metres the sky sits below the camera it follows.
    static constexpr float kBelowCameraM = 100.0f;

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    /// Start-up routine: camera (when not initialised on awake), animators, stored time, then the
    /// ambient and the `Get_IsDark` answer, a frame apart.
    engine::Task Initialize(engine::Ref<engine::Camera> camera);

    /// Wraps the hours onto the wheel, shows them at once and refreshes (publishing `DayTime`).
    void SetTimeOfDay(float hours);
    float GetTimeOfDay() const;
    void SetTimeAndRefresh(float hours, bool forced);
    /// The first call restores the stored time; later calls put the sky back on it and save it.
    void EnsurePersistentTime();
    /// Moves the stored time on and writes it through to the store.
    void AdvanceMinutes(float minutes);
    /// Advances by a random amount in [min, max], both ends included; returns the minutes.
    float AdvanceRandomMinutes(float minMinutes, float maxMinutes);
    /// Turns the sky so that the sun (the moon when dark) stands in front of the direction, or
    /// behind it, within a random spread; false when the sky could not be turned.
    bool TurnSkyToward(engine::Vector3 direction, bool inFront);
    bool TurnSkyTowardFront(engine::Vector3 direction) { return TurnSkyToward(direction, true); }
    bool IsDark() const;
    void UpdateSunFlares();

    /// "HH:MM" of the current time of day.
    std::string GetTimeOfDayText() const;
    /// Sets the time from "HH:MM"; a text that is not one is logged and changes nothing.
    void SetTimeOfDayText(std::string_view text);
    static std::string FormatTime(float hours);
    static std::optional<float> ParseTimeText(std::string_view text);
    /// h - floor(h / 28) * 28, within [0, 28].
    static float WrapHours(float hours);

    /// Seconds, at least 1.
    void SetDayDuration(float seconds);
    float GetDayDuration() const { return DayDurationInSecondsEditorProperty; }
    void SetRenderCamera(engine::Ref<engine::Camera> camera);
    engine::Ref<engine::Camera> GetRenderCamera() const { return RenderCameraEditorProperty; }
    const std::vector<engine::Ref<engine::GameObject>>& GetAdditionalDailyAnimations() const {
        return AdditionalDailyAnimations;
    }
    void Reinitialize(bool reapplyTime);
    /// The ambient component of the `Ambient` object (null without one), given the minimum fog end.
    zephrin::Ambient* GetAmbient();

    bool persistent() const { return persistent_; }
    std::size_t animatorCount() const { return animators_.size(); }

private:
    void SetupRenderCamera();
    void CollectAnimators();
    void BindSkyAnimator(engine::Animator& animator);
    void ApplyDayDuration();
    void ApplyNormalizedTime(float hours);
    void ChooseInitialTime();
    void RestorePersistentTime();
    void SavePersistentTime();
    void Refresh(bool forced);
    void PublishDarkness(bool forced);
    void FollowCamera();
    void AnswerIsDark();
    void SetAnimatorSpeed(float speed);

    std::vector<engine::Ref<engine::Animator>> animators_;
    bool animatorsCollected_ = false;
    bool persistent_ = false;
    float storedHours_ = 0.0f;
    float refreshTimer_ = 0.0f;
    bool darknessPublished_ = false;
    bool lastDark_ = false;
    bool answering_ = false;
    engine::Ref<zephrin::Ambient> ambient_;
};

}  // namespace zephrin
