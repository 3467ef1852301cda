/*
 * Runs the sky over its lifetime: start-up, following the camera, collecting the animators and
 * announcing darkness. Awake does a full start-up when initializeOnAwake is on; Initialize
 * collects the animators and restores the stored time over several frames in either case. The main
 * animator drives the bound sun light and the ambient colours, and a refresh about every 0.2
 * seconds applies those colours and derives darkness from the sun's intensity. Animators must be
 * collected before a speed or time is set, because both are applied by walking animators_.
 */
#include "world/sky/DayNightCycle.h"

#include "engine/render/Camera.h"
#include "core/messages/DataRouter.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/log/Log.h"
#include "engine/render/Light.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "world/sky/Ambient.h"

#include <functional>
#include <memory>

namespace zephrin {

namespace {

engine::Ref<engine::Transform> ChildTransform(engine::Transform& parent, const char* name) {
    return engine::Ref<engine::Transform>(&engine::GameObject::Create(name, parent).transform());
}

constexpr const char* kCameraNames[] = {"Main Camera", "MainCamera", "Camera", "Camara",
                                        "FirstPersonCharacter"};

}  // namespace

// ---- Life cycle --------------------------------------------------------------------------------------

void DayNightCycle::Awake() {
    // The scenery and the loading states always find these, even on a sky built without them.
    if (!parentDynamic) {
        parentDynamic = ChildTransform(transform(), "parentDynamic");
    }
    if (!transSphere) {
        transSphere = ChildTransform(transform(), "transSphere");
    }
    if (!Ambient) {
        engine::Log::Error(
            "DayNightCycle.Awake: the sky object is incomplete, it has no Ambient object; "
            "sky colours, fog and animations stay off.");
    }
    if (!initializeOnAwake) {
        return;
    }
    SetupRenderCamera();
    CollectAnimators();
    ApplyDayDuration();
    ChooseInitialTime();
    if (zephrin::Ambient* ambient = GetAmbient()) {
        ambient->Setup();
        ambient->Apply();
    }
}

engine::Task DayNightCycle::Initialize(engine::Ref<engine::Camera> camera) {
    // The passed camera counts only when Awake left the set-up to this routine; otherwise it is
    // ignored.
    if (!initializeOnAwake) {
        RenderCameraEditorProperty = std::move(camera);
        SetupRenderCamera();
    }
    co_await engine::NextFrame{};
    CollectAnimators();
    ApplyDayDuration();
    co_await engine::NextFrame{};
    RestorePersistentTime();
    co_await engine::NextFrame{};
    if (zephrin::Ambient* ambient = GetAmbient()) {
        ambient->Setup();
        ambient->Apply();
    }
    // Subscribed last, so a question is answered only once the stored time has been restored and
    // shown.
    DataRouter::Subscribe(DataType::Get_IsDark,
                          DataRouter::ObserverCallback::Bind<&DayNightCycle::AnswerIsDark>(this));
    answering_ = true;
}

void DayNightCycle::OnDestroy() {
    // The hub keeps a plain pointer to this sky; a later question must not reach a destroyed one.
    if (answering_) {
        DataRouter::Unsubscribe(DataType::Get_IsDark,
                                DataRouter::ObserverCallback::Bind<&DayNightCycle::AnswerIsDark>(this));
        answering_ = false;
    }
}

void DayNightCycle::Update() {
    if (RenderCameraEditorProperty) {
        FollowCamera();
    }
    if (persistent_) {
        if (IsTimePassEnableEditorProperty) {
            // The floor of 1 second keeps the division finite. With 300 seconds per cycle, a frame
            // of 0.03 s adds 0.03 * 28 / 300 = 0.0028 hours.
            const float duration = engine::Mathf::Max(DayDurationInSecondsEditorProperty, 1.0f);
            storedHours_ = WrapHours(storedHours_ + engine::Time::deltaTime() * kHoursPerDay / duration);
        }
        TimeOfDayEditorProperty = storedHours_;
    }
}

void DayNightCycle::LateUpdate() {
    // Nothing has placed the sun light at a time of day before the first collection, so no colours
    // or darkness go out from here.
    if (!animatorsCollected_) {
        return;
    }
    refreshTimer_ += engine::Time::deltaTime();
    // Refresh resets the timer, so a refresh by another route also delays the next regular one.
    if (refreshTimer_ >= kRefreshIntervalSec) {
        Refresh(false);
    }
}

// ---- Camera ------------------------------------------------------------------------------------------

void DayNightCycle::SetupRenderCamera() {
    engine::Camera* camera = RenderCameraEditorProperty.Get();
    for (const char* name : kCameraNames) {
        // An assigned camera wins; otherwise the names are tried in order, and an object without a
        // Camera component lets the search go on.
        if (camera != nullptr) {
            break;
        }
        if (engine::GameObject* object = engine::GameObject::Find(name)) {
            camera = object->GetComponent<engine::Camera>();
        }
    }
    if (camera == nullptr) {
        engine::Log::Warning(
            "Couldn't find a Render Camera automatically, please assign one manually on the editor");
        return;
    }
    SetRenderCamera(engine::Ref<engine::Camera>(camera));
}

void DayNightCycle::SetRenderCamera(engine::Ref<engine::Camera> camera) {
    RenderCameraEditorProperty = std::move(camera);
}

void DayNightCycle::FollowCamera() {
    const engine::Vector3 wanted =
        RenderCameraEditorProperty->transform().position() - engine::Vector3::up * kBelowCameraM;
    if (transform().position() != wanted) {
        transform().SetPosition(wanted);
    }
}

// ---- Animators ---------------------------------------------------------------------------------------

void DayNightCycle::CollectAnimators() {
    // Starting from an empty list lets Initialize and Reinitialize collect again without
    // duplicates.
    animators_.clear();
    // Set even if the list ends up empty, so LateUpdate still refreshes the ambient and darkness.
    animatorsCollected_ = true;
    if (Ambient) {
        // The main animator goes in first because GetTimeOfDay reads the clock of the front entry.
        if (auto* animator = Ambient->GetComponent<engine::Animator>()) {
            BindSkyAnimator(*animator);
            animators_.emplace_back(*animator);
        }
    }
    for (std::size_t i = 0; i < AdditionalDailyAnimations.size(); ++i) {
        engine::GameObject* object = AdditionalDailyAnimations[i].Get();
        auto* animator = object != nullptr ? object->GetComponent<engine::Animator>() : nullptr;
        if (animator == nullptr) {
            engine::Log::Warning("Animator component not found on AdditionalDailyAnimations list, index " +
                                 std::to_string(i));
            continue;
        }
        animators_.emplace_back(*animator);
    }
}

void DayNightCycle::BindSkyAnimator(engine::Animator& animator) {
    if (animator.clip == nullptr) {
        if (std::optional<engine::AnimationClip> clip = engine::AnimationClip::Load(skyClip)) {
            animator.clip = std::make_shared<const engine::AnimationClip>(std::move(*clip));
        }
    }
    animator.UnbindAll();
    // The lambda holds its own copy of the reference: a sun assigned later is driven only after
    // the next collection.
    const engine::Ref<engine::Light> light = sun;
    animator.BindFloat("sun.intensity", [light](float intensity) {
        if (engine::Light* target = light.Get()) {
            target->intensity = intensity;
        }
    });
    if (zephrin::Ambient* ambient = GetAmbient()) {
        ambient->BindColors(animator);
    }
}

void DayNightCycle::SetAnimatorSpeed(float speed) {
    for (const engine::Ref<engine::Animator>& animator : animators_) {
        if (animator) {
            animator->speed = speed;
        }
    }
}

void DayNightCycle::ApplyDayDuration() {
    const float duration = engine::Mathf::Max(DayDurationInSecondsEditorProperty, 1.0f);
    SetAnimatorSpeed(IsTimePassEnableEditorProperty ? 24.0f / duration : 0.0f);
}

void DayNightCycle::ApplyNormalizedTime(float hours) {
    for (const engine::Ref<engine::Animator>& animator : animators_) {
        if (animator) {
            // Hours become a share of the loop: 7 of 28 gives 0.25. The zero-length evaluation
            // follows so that the sun's intensity matches the new time before Refresh reads it.
            animator->Play(static_cast<double>(hours) / kHoursPerDay);
            animator->Evaluate(0.0f);
        }
    }
}

void DayNightCycle::Reinitialize(bool reapplyTime) {
    if (!Ambient) {
        return;
    }
    // Read before CollectAnimators sets the flag: a first collection has to place the animators at
    // a time even when the caller did not ask for it.
    const bool wasNew = !animatorsCollected_;
    CollectAnimators();
    ApplyDayDuration();
    if (wasNew || reapplyTime) {
        SetTimeOfDay(TimeOfDayEditorProperty);
    } else {
        Refresh(false);
    }
}

zephrin::Ambient* DayNightCycle::GetAmbient() {
    // The lookup repeats until a component is found, then the cached reference serves.
    if (!ambient_ && Ambient) {
        if (auto* found = Ambient->GetComponent<zephrin::Ambient>()) {
            ambient_ = engine::Ref<zephrin::Ambient>(*found);
        }
    }
    zephrin::Ambient* ambient = ambient_.Get();
    if (ambient != nullptr) {
        // Passed on at every call, so a changed minimumFogDistanceEnd reaches the ambient by the
        // next refresh.
        ambient->SetMinimumFogEnd(minimumFogDistanceEnd);
    }
    return ambient;
}

// ---- Refresh and darkness ----------------------------------------------------------------------------

void DayNightCycle::Refresh(bool forced) {
    refreshTimer_ = 0.0f;
    if (zephrin::Ambient* ambient = GetAmbient()) {
        ambient->Apply();
    }
    PublishDarkness(forced);
}

void DayNightCycle::PublishDarkness(bool forced) {
    const bool dark = IsDark();
    // An unforced call goes on only for the first announcement or a change; a forced one repeats
    // the current state.
    if (!forced && darknessPublished_ && dark == lastDark_) {
        return;
    }
    // Recorded before Publish, so an observer that causes an unforced refresh does not announce
    // the same state again.
    darknessPublished_ = true;
    lastDark_ = dark;
    UpdateSunFlares();
    DataRouter::Publish(DataType::DayTime, dark);
}

bool DayNightCycle::IsDark() const {
    const engine::Light* light = sun.Get();
    // No sun counts as day, and so does an intensity of exactly 0.5.
    return light != nullptr && light->intensity < kDarkIntensity;
}

void DayNightCycle::UpdateSunFlares() {
    const bool day = !IsDark();
    for (const engine::Ref<engine::Component>& flare : sunFlare) {
        if (flare) {
            flare->SetEnabled(day);
        }
    }
}

void DayNightCycle::AnswerIsDark() {
    // The question's payload is the asker's callback; an empty one is skipped.
    const auto answer = DataRouter::GetData<std::function<void(bool)>>(DataType::Get_IsDark);
    if (answer) {
        answer(IsDark());
    }
}

}  // namespace zephrin
