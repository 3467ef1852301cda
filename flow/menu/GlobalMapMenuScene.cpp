/*
 * Reaches the map scene, the menu settings and the camera director through the shared game context
 * and turns each lookup into one small scene change. The context is read again on each call and
 * nothing is kept here, so a missing piece makes a setter do nothing and a getter return null,
 * zero or a default. The camera slide is a coroutine that its caller creates; Start hands such a
 * routine to the context's task host and logs an error when there is none.
 */
#include "flow/menu/GlobalMapMenuScene.h"

#include "camera/CamManager.h"
#include "core/common/CommonUtils.h"
#include "core/context/GameContext.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/camerarig/VirtualCamera.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "flow/menu/StateMenu.h"
#include "race/globalmap/GlobalMapContainer.h"
#include "race/globalmap/GlobalMapTransitionCurves.h"
#include "world/sky/DayNightCycle.h"

#include <string>

namespace zephrin {

GameContext* GlobalMapMenuScene::Context() { return StateMenu::Context(); }

GlobalMapContainer* GlobalMapMenuScene::Container() {
    GameContext* context = Context();
    return context != nullptr ? context->GlobalMapContainer.Get() : nullptr;
}

// The pointer refers to the entry inside the settings' own list, so it is for immediate use and
// must not outlive that list. With two entries, index 1 gives the second, while 2 and -1 give
// null.
const CameraBlend* GlobalMapMenuScene::Blend(int index) {
    GameContext* context = Context();
    if (context == nullptr || !context->MenuSettings || index < 0) {
        return nullptr;
    }
    const auto& blends = context->MenuSettings->TransitionInOut;
    return static_cast<std::size_t>(index) < blends.size() ? &blends[static_cast<std::size_t>(index)] : nullptr;
}

float GlobalMapMenuScene::BlendSeconds(int index) {
    const CameraBlend* blend = Blend(index);
    return blend != nullptr ? GlobalMapTransitionCurves::Duration(*blend) : 0.0f;
}

float GlobalMapMenuScene::ScrollOffsetZ() {
    GameContext* context = Context();
    return context != nullptr && context->MenuSettings ? context->MenuSettings->GMScrollCameraOffsetZ
                                                       : MenuSettings{}.GMScrollCameraOffsetZ;
}

// Target and curve are taken by value, so the coroutine keeps its own copies across frames. With z
// at 2, offset 4 and seconds 2, a frame at t = 1 with a curve value of 0.5 places z at 4, and the
// end sets 6.
engine::Task GlobalMapMenuScene::SlideCameraTarget(engine::Ref<engine::Transform> target,
                                                   engine::AnimationCurve curve, float offset, float seconds) {
    if (!target) {
        co_return;
    }
    const float z0 = target->localPosition().z;
    const float z1 = z0 + offset;
    // Zero or negative seconds skip the loop, which also avoids a division by zero, and z jumps
    // straight to its end value. The target is tested again after each wait because it can
    // disappear between frames.
    for (float t = 0.0f; t < seconds && target; t += engine::Time::unscaledDeltaTime()) {
        // Reading the position afresh keeps changes that other code makes to x and y during the
        // slide.
        engine::Vector3 at = target->localPosition();
        at.z = z0 + (z1 - z0) * curve.Evaluate(t / seconds);
        target->SetLocalPosition(at);
        co_await engine::NextFrame{};
    }
    if (target) {
        engine::Vector3 at = target->localPosition();
        at.z = z1;
        target->SetLocalPosition(at);
    }
}

void GlobalMapMenuScene::SetMenuCameraPriority(int priority) {
    GameContext* context = Context();
    CamManager* director = context != nullptr ? context->CamManager.Get() : nullptr;
    if (engine::VirtualCamera* camera = director != nullptr ? director->GlobalMapMenuCamera() : nullptr) {
        camera->priority = priority;
    }
}

void GlobalMapMenuScene::SetScrollCameraPriority(int priority) {
    GlobalMapContainer* container = Container();
    if (engine::VirtualCamera* camera = container != nullptr ? container->camScroll.Get() : nullptr) {
        camera->priority = priority;
    }
}

void GlobalMapMenuScene::SetScrollerEnabled(bool enabled) {
    GlobalMapContainer* container = Container();
    if (engine::Component* scroller = container != nullptr ? container->targetScroller.Get() : nullptr) {
        scroller->SetEnabled(enabled);
    }
}

void GlobalMapMenuScene::SetConfinerEnabled(bool enabled) {
    GlobalMapContainer* container = Container();
    if (engine::Component* confiner = container != nullptr ? container->confinerCamScroll.Get() : nullptr) {
        confiner->SetEnabled(enabled);
    }
}

void GlobalMapMenuScene::SetMapRootActive(bool active) {
    if (GlobalMapContainer* container = Container()) {
        container->Root().SetActive(active);
    }
}

void GlobalMapMenuScene::SetTerrainActiveAfter(bool active, float seconds) {
    GameContext* context = Context();
    GlobalMapContainer* container = Container();
    engine::Component* host = context != nullptr ? context->TaskHost.Get() : nullptr;
    if (container == nullptr || !container->terrain || host == nullptr) {
        return;
    }
    // The callback holds its own reference and tests it when the delay ends, since the terrain may
    // be gone by then.
    engine::Ref<engine::GameObject> terrain = container->terrain;
    CommonUtils::RunAfterDelay(
        *host,
        [terrain, active] {
            if (terrain) {
                terrain->SetActive(active);
            }
        },
        seconds);
}

void GlobalMapMenuScene::SetDayCycleEnabled(bool enabled) {
    GameContext* context = Context();
    if (DayNightCycle* cycle = context != nullptr ? context->DayCycle.Get() : nullptr) {
        cycle->SetEnabled(enabled);
    }
}

void GlobalMapMenuScene::Start(engine::Task routine, const char* who) {
    GameContext* context = Context();
    engine::Component* host = context != nullptr ? context->TaskHost.Get() : nullptr;
    if (host == nullptr) {
        engine::Log::Error(std::string(who) + ": no task host; the map's flight does not run");
        return;
    }
    host->StartTask(std::move(routine), who);
}

}  // namespace zephrin
