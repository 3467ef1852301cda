/*
 * Shows speed and engine speed on a cockpit's needles or digit textures. Initialize must run
 * first: it prepares the materials or rest angles and starts listening for camera changes. Those
 * changes switch the race subscriptions on and off through Activate and Deactivate, with active_
 * keeping the two paired. Each race message only signals a change; its handler fetches the value
 * from the router and passes it on to be shown. OnDestroy ends the subscriptions, because their
 * callbacks are bound to this object.
 */
#include "car/dashboard/CarDashboard.h"

#include "core/messages/DataRouter.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Vector4.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Transform.h"

#include <cmath>

namespace zephrin {

// The query and the materials belong to one dashboard; a copy starts uninitialised.
CarDashboard::CarDashboard(const CarDashboard& original)
    : engine::Component(original),
      speedArrow(original.speedArrow),
      rpmArrow(original.rpmArrow),
      speedArrowCurve(original.speedArrowCurve),
      rpmArrowCurve(original.rpmArrowCurve),
      digitalSpeed(original.digitalSpeed),
      digitalSpeed1(original.digitalSpeed1),
      digitalSpeed10(original.digitalSpeed10),
      digitalSpeed100(original.digitalSpeed100),
      digitalRpm(original.digitalRpm),
      digitalRpm1(original.digitalRpm1),
      digitalRpm10(original.digitalRpm10),
      digitalRpm100(original.digitalRpm100),
      digitalRpm1000(original.digitalRpm1000) {}

void CarDashboard::Initialize(const ICockpitViewQuery& query) {
    query_ = &query;
    // A query that is a component can be destroyed before the dashboard, so a reference is kept
    // beside the raw pointer. The flag is needed too, since an empty reference alone could also
    // mean that the query was never a component.
    if (const auto* host = dynamic_cast<const engine::Component*>(&query)) {
        queryHost_ = engine::Ref<engine::Component>(const_cast<engine::Component*>(host));
        queryIsComponent_ = true;
    }
    // A digital rpm display counts only with all four wheels present; otherwise Activate does not
    // subscribe to rpm at all.
    hasRpmDisplay_ = digitalRpm ? (digitalRpm1 && digitalRpm10 && digitalRpm100 && digitalRpm1000)
                                : static_cast<bool>(rpmArrow);
    if (digitalSpeed) {
        speedDigits_ = {OwnMaterial(digitalSpeed1.Get()), OwnMaterial(digitalSpeed10.Get()),
                        OwnMaterial(digitalSpeed100.Get())};
    } else if (speedArrow) {
        // Only the z angle follows the gauge, so the needle's mounting angles x and y are kept and
        // written back with each update.
        const engine::Vector3 rest = speedArrow->localEulerAngles();
        speedRestX_ = rest.x;
        speedRestY_ = rest.y;
    }
    if (digitalRpm) {
        rpmDigits_ = {OwnMaterial(digitalRpm1.Get()), OwnMaterial(digitalRpm10.Get()), OwnMaterial(digitalRpm100.Get()),
                      OwnMaterial(digitalRpm1000.Get())};
    } else if (rpmArrow) {
        const engine::Vector3 rest = rpmArrow->localEulerAngles();
        rpmRestX_ = rest.x;
        rpmRestY_ = rest.y;
    }
    if (!cameraSubscribed_) {
        DataRouter::Subscribe(DataType::CameraManager_CameraChanged,
                              ObserverCallback::Bind<&CarDashboard::OnCameraChanged>(this));
        cameraSubscribed_ = true;
    }
    // The subscription reports only later changes, so a cockpit view that is already on has to be
    // asked for here.
    if (query_->IsCockpitView()) {
        Activate();
    }
}

void CarDashboard::OnCameraChanged() {
    // While active, a camera change switches the gauges off without asking the query; only an
    // inactive dashboard asks it.
    if (active_) {
        Deactivate();
        return;
    }
    const bool queryAlive = query_ != nullptr && (!queryIsComponent_ || queryHost_);
    if (queryAlive && query_->IsCockpitView()) {
        Activate();
    }
}

void CarDashboard::Activate() {
    // Without this guard a second call would subscribe the same callbacks again.
    if (active_) {
        return;
    }
    active_ = true;
    if (hasRpmDisplay_) {
        DataRouter::Subscribe(DataType::RaceEngineRPM, ObserverCallback::Bind<&CarDashboard::OnEngineRpm>(this));
    }
    DataRouter::Subscribe(DataType::RaceSpeed, ObserverCallback::Bind<&CarDashboard::OnSpeed>(this));
}

void CarDashboard::Deactivate() {
    if (!active_) {
        return;
    }
    active_ = false;
    DataRouter::Unsubscribe(DataType::RaceEngineRPM, ObserverCallback::Bind<&CarDashboard::OnEngineRpm>(this));
    DataRouter::Unsubscribe(DataType::RaceSpeed, ObserverCallback::Bind<&CarDashboard::OnSpeed>(this));
}

void CarDashboard::OnDestroy() {
    if (cameraSubscribed_) {
        DataRouter::Unsubscribe(DataType::CameraManager_CameraChanged,
                                ObserverCallback::Bind<&CarDashboard::OnCameraChanged>(this));
        cameraSubscribed_ = false;
    }
    Deactivate();
}

// A published 100 becomes 81.3 and shows as 81, and 200 becomes 162.6 and shows as 163.
int32_t CarDashboard::ShownSpeed(int32_t speed) {
    return engine::Mathf::RoundToInt(static_cast<float>(speed) * SpeedScale);
}

void CarDashboard::OnSpeed() {
    const int32_t shown = ShownSpeed(DataRouter::GetData<int32_t>(DataType::RaceSpeed));
    lastSpeed_ = shown;
    ShowSpeed(shown);
}

void CarDashboard::OnEngineRpm() {
    // The cast drops the fraction, so 1999.9 rpm shows as 1999.
    const auto rpm = static_cast<int32_t>(DataRouter::GetData<float>(DataType::RaceEngineRPM));
    lastRpm_ = rpm;
    ShowRpm(rpm);
}

// The hundreds wheel is not capped: 1000 shows as offset 1.0, which the wrapping texture reads as 0.
void CarDashboard::ShowSpeed(int32_t shown) {
    if (digitalSpeed) {
        // The ones wheel comes first, as in Initialize: 163 sets the digits 3, 6 and 1, which are
        // texture offsets of 0.3, 0.6 and 0.1.
        SetDigit(speedDigits_[0], shown % 10);
        SetDigit(speedDigits_[1], (shown % 100) / 10);
        SetDigit(speedDigits_[2], shown / 100);
    } else if (speedArrow) {
        speedArrow->SetLocalEulerAngles({speedRestX_, speedRestY_, speedArrowCurve.Evaluate(static_cast<float>(shown))});
    }
}

void CarDashboard::ShowRpm(int32_t rpm) {
    if (digitalRpm) {
        // For 7482 rpm the remainder is 482, which gives 2, 8 and 4, and the thousands wheel gets
        // 7. From 10000 rpm that wheel's offset reaches 1.0 and more.
        const int32_t below = rpm % 1000;
        SetDigit(rpmDigits_[0], below % 100 % 10);
        SetDigit(rpmDigits_[1], below % 100 / 10);
        SetDigit(rpmDigits_[2], below / 100);
        SetDigit(rpmDigits_[3], rpm / 1000);
    } else if (rpmArrow) {
        rpmArrow->SetLocalEulerAngles({rpmRestX_, rpmRestY_, rpmArrowCurve.Evaluate(static_cast<float>(rpm))});
    }
}

// The renderer gets its own copy because a digit offset written to the shared material would show
// on every renderer using it. A missing renderer gives null, which SetDigit skips.
std::shared_ptr<engine::Material> CarDashboard::OwnMaterial(engine::Renderer* renderer) {
    if (renderer == nullptr) {
        return nullptr;
    }
    const std::shared_ptr<engine::Material> shared = renderer->sharedMaterial();
    auto own = shared ? std::make_shared<engine::Material>(*shared) : std::make_shared<engine::Material>("Digits");
    renderer->SetSharedMaterial(own);
    return own;
}

void CarDashboard::SetDigit(const std::shared_ptr<engine::Material>& material, int32_t digit) {
    if (material) {
        // The whole vector is replaced, so a scale or y offset set in the copied material is lost
        // and becomes 1 and 0.
        material->SetVector(DigitOffsetProperty, engine::Vector4(1.0f, 1.0f, DigitOffset(digit), 0.0f));
    }
}

}  // namespace zephrin
