#include "world/sky/DayNightCycle.h"

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <cmath>

namespace zephrin {

namespace {
engine::Ref<engine::Transform> ChildTransform(engine::Transform& parent, const char* name) {
    return engine::Ref<engine::Transform>(&engine::GameObject::Create(name, parent).transform());
}
}  // namespace

void DayNightCycle::Awake() {
    engine::Log::Info("DayNightCycle: stand-in, the sky, its animations and the stored time of day are not built yet");
    if (!parentDynamic) {
        parentDynamic = ChildTransform(transform(), "parentDynamic");
    }
    if (!transSphere) {
        transSphere = ChildTransform(transform(), "transSphere");
    }
}

engine::Task DayNightCycle::Initialize(engine::Ref<RenderCamera> camera) {
    renderCamera_ = std::move(camera);
    co_await engine::NextFrame{};
}

void DayNightCycle::EnsurePersistentTime() { Random = false; }

void DayNightCycle::SetTimeOfDay(float hours) {
    if (!std::isfinite(hours)) {
        engine::Log::Error("DayNightCycle.SetTimeOfDay: hours is not a number");
        return;
    }
    float wrapped = std::fmod(hours, kHoursPerDay);
    if (wrapped < 0.0f) {
        wrapped += kHoursPerDay;
    }
    hours_ = wrapped;
}

void DayNightCycle::AdvanceMinutes(float minutes) {
    EnsurePersistentTime();
    SetTimeOfDay(hours_ + minutes / 60.0f);
}

float DayNightCycle::AdvanceRandomMinutes(float /*minMinutes*/, float /*maxMinutes*/) { return 0.0f; }

bool DayNightCycle::TurnSkyToward(engine::Vector3 /*direction*/, bool /*inFront*/) { return false; }

}  // namespace zephrin
