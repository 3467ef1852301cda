/*
 * Drives a component's life cycle from three facts: its own enabled flag, its object's active
 * state and whether it is being destroyed. Changes to them lead to Refresh, which compares the
 * wanted state with live_ and runs only the callbacks for the difference, so repeating it is
 * harmless. Tasks and delayed calls go to shared schedulers with this component as owner, which
 * lets them be stopped or cancelled per component.
 */
#include "engine/scene/Component.h"

#include "engine/log/Format.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/tasks/CallGuard.h"
#include "engine/tasks/DelayedCalls.h"
#include "engine/tasks/TaskScheduler.h"
#include "engine/time/Time.h"

namespace engine {

Component::Component() : sequence_(World::Current().NextComponentSequence()) {}

Component::Component(const Component& original)
    : Object(&original), enabled_(original.enabled_), sequence_(World::Current().NextComponentSequence()) {}

Component::~Component() = default;

Transform& Component::transform() const {
    return gameObject_->transform();
}
const std::string& Component::name() const {
    return gameObject_->name();
}
bool Component::CompareTag(std::string_view tag) const {
    return gameObject_->CompareTag(tag);
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    Refresh();
}

void Component::Refresh() {
    // Before Attach there is no object: SetEnabled then only stores the flag, and the Refresh in
    // Attach acts on it.
    if (!gameObject_) {
        return;
    }
    if (!gameObject_->activeInHierarchy()) {
        // Tasks end with the object's activity, not with enabled_: disabling just the component
        // leaves them running.
        TaskScheduler::Instance().StopAll(this);
    } else if (!awoken_ && !destroying_) {
        // enabled_ is not consulted, so a disabled component on an active object still gets Awake.
        CallAwake();
    }
    // Computed after Awake, which may itself disable the component or deactivate the object;
    // OnEnable is then not called.
    const bool shouldLive = enabled_ && !destroying_ && gameObject_->activeInHierarchy();
    if (shouldLive != live_) {
        SetLive(shouldLive);
    }
}

void Component::CallAwake() {
    // Set before the callback, so that a Refresh started from inside Awake does not run Awake a
    // second time.
    awoken_ = true;
    World::Current().Register(*this);
    CallGuard::RunDescribed([this] { Awake(); }, [this] { return Format("Awake on '{0}'", name()); });
}

void Component::SetLive(bool live) {
    // Set before the callback, so that a nested Refresh compares against the new state:
    // SetEnabled(false) inside OnEnable runs OnDisable at once, before OnEnable has returned.
    live_ = live;
    if (live) {
        World::Current().QueueStart(*this);
        CallGuard::RunDescribed([this] { OnEnable(); },
                                [this] { return Format("OnEnable on '{0}'", name()); });
    } else {
        CallGuard::RunDescribed([this] { OnDisable(); },
                                [this] { return Format("OnDisable on '{0}'", name()); });
    }
}

TaskHandle Component::StartTask(Task task, std::string name) {
    if (!gameObject_ || !gameObject_->activeInHierarchy() || destroying_) {
        Log::Error(Format("Component.StartTask: task '{0}' not started, the object '{1}' is inactive", name,
                          gameObject_ ? gameObject_->name() : std::string()));
        return {};
    }
    return TaskScheduler::Instance().Start(this, std::move(task), std::move(name));
}

void Component::StopTask(TaskHandle handle) {
    TaskScheduler::Instance().Stop(handle);
}
void Component::StopTask(std::string_view name) {
    TaskScheduler::Instance().Stop(this, name);
}
void Component::StopAllTasks() {
    TaskScheduler::Instance().StopAll(this);
}

void Component::Invoke(std::string name, float delaySec, std::function<void()> call) {
    // The due time is fixed now: a call made at time 10 with a delay of 2.5 is due at 12.5.
    DelayedCalls::Instance().Add(this, std::move(name), static_cast<double>(Time::time()) + delaySec,
                                 std::move(call));
}

void Component::CancelInvoke(std::string_view name) {
    DelayedCalls::Instance().Cancel(this, name);
}
void Component::CancelInvoke() {
    DelayedCalls::Instance().CancelAll(this);
}
bool Component::IsInvoking(std::string_view name) const {
    return DelayedCalls::Instance().IsPending(this, name);
}

}  // namespace engine
