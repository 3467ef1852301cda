/*
 * Moves the map camera's target by the pointer's movement while the button is held. Router
 * messages enable and disable the component; each Update first checks for an open popup, then
 * takes over the confiner's correction, then applies the drag.
 */
#include "race/globalmap/GlobalMapScroller.h"

#include "core/messages/DataRouter.h"
#include "engine/camerarig/CameraConfiner.h"
#include "engine/camerarig/VirtualCamera.h"
#include "engine/input/Input.h"
#include "engine/scene/Transform.h"

#include <array>
#include <utility>

namespace zephrin {

namespace {

std::function<bool()>& PopupOpenQuery() {
    static std::function<bool()> query;
    return query;
}

bool PopupOpen() {
    const auto& query = PopupOpenQuery();
    // An unset query counts as no popup.
    return query && query();
}

constexpr std::array kDisableKeys{DataType::StateMenuGlobalMap_TransitionOut_Activated,
                                  DataType::StateMenu_Deactivated,
                                  DataType::StateMenuGlobalMap_TransitionRace_Activated};

}  // namespace

// Leaves subscribed_ and dragging_ at false: a copied true would make the copy's own Awake return
// early from Subscribe and never register it.
GlobalMapScroller::GlobalMapScroller(const GlobalMapScroller& other)
    : engine::Component(other),
      confiner(other.confiner),
      trans(other.trans),
      vcam(other.vcam),
      velocity(other.velocity) {}

void GlobalMapScroller::SetPopupOpenQuery(std::function<bool()> query) { PopupOpenQuery() = std::move(query); }

// Tied to the object's lifetime, not to being enabled, because the enable message must arrive
// while the component is off.
void GlobalMapScroller::Awake() { Subscribe(true); }

void GlobalMapScroller::OnDestroy() { Subscribe(false); }

void GlobalMapScroller::Subscribe(bool on) {
    if (on == subscribed_) {
        return;
    }
    subscribed_ = on;
    const ObserverCallback enable = ObserverCallback::Bind<&GlobalMapScroller::Enable>(this);
    const ObserverCallback disable = ObserverCallback::Bind<&GlobalMapScroller::Disable>(this);
    if (on) {
        DataRouter::Subscribe(DataType::StateMenuGlobalMap_TransitionIn_Deactivated, enable);
    } else {
        DataRouter::Unsubscribe(DataType::StateMenuGlobalMap_TransitionIn_Deactivated, enable);
    }
    for (DataType key : kDisableKeys) {
        if (on) {
            DataRouter::Subscribe(key, disable);
        } else {
            DataRouter::Unsubscribe(key, disable);
        }
    }
}

// The confiner keeps only the camera inside the map; the screen edges may show beyond it.
void GlobalMapScroller::OnEnable() {
    dragging_ = false;
    if (confiner) {
        confiner->confineScreenEdges = false;
    }
}

void GlobalMapScroller::Update() {
    if (PopupOpen()) {
        dragging_ = false;
        return;
    }
    // Runs before the button test, so a displaced camera is followed even without a drag.
    FollowConfinerCorrection();
    if (!engine::Input::GetMouseButton(0)) {
        dragging_ = false;
        return;
    }
    const engine::Vector3 pointer = engine::Input::mousePosition();
    const engine::Vector3 now(pointer.x, 0.0f, pointer.y);
    // The first frame of a press only records the pointer, so the map does not jump. After that,
    // 10 pixels to the right at velocity 0.5 add 5 to x.
    if (dragging_ && trans) {
        trans->SetPosition(trans->position() + (now - lastPosition_) * velocity);
    }
    lastPosition_ = now;
    dragging_ = true;
}

// A target pushed against the map's edge would otherwise pull the camera back out on every drag.
void GlobalMapScroller::FollowConfinerCorrection() {
    if (!confiner || !vcam || !trans || !confiner->CameraWasDisplaced(*vcam)) {
        return;
    }
    trans->SetPosition(trans->position() + vcam->State().positionCorrection);
}

}  // namespace zephrin
