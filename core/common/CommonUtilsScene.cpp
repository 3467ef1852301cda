/*
 * Finds a tagged child object and starts two small coroutines, a delayed call and a one-frame
 * blink, on a host component whose task handle goes back to the caller.
 */
#include "core/common/CommonUtils.h"

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace zephrin {

namespace {

// The action is taken by value so that it lives in the coroutine frame across the wait.
engine::Task DelayedCall(std::function<void()> action, float seconds) {
    co_await engine::WaitForSecondsRealtime{seconds};
    if (action) {
        action();
    }
}

// A Ref is held and tested again after each wait, because the object can go away between frames.
engine::Task Blink(engine::Ref<engine::GameObject> object) {
    co_await engine::NextFrame{};
    if (object) {
        object->SetActive(false);
    }
    co_await engine::NextFrame{};
    // The object may have been destroyed while it was off.
    if (object) {
        object->SetActive(true);
    }
}

}  // namespace

engine::GameObject* CommonUtils::FindChildWithTag(const engine::GameObject& object, std::string_view tag) {
    // Direct children only: a tagged grandchild is not found. The first match in child order wins.
    for (engine::Transform* child : object.transform().children()) {
        if (child->gameObject().CompareTag(tag)) {
            return &child->gameObject();
        }
    }
    return nullptr;
}

engine::TaskHandle CommonUtils::RunAfterDelay(engine::Component& host, std::function<void()> action, float seconds) {
    return host.StartTask(DelayedCall(std::move(action), seconds));
}

engine::TaskHandle CommonUtils::BlinkObject(engine::Component& host, engine::GameObject& object) {
    return host.StartTask(Blink(engine::Ref<engine::GameObject>(object)));
}

}  // namespace zephrin
