/*
 * Keeps a single follower component on the origin's object and forwards shifts through it. Follow
 * finds or adds the component, and Watch swaps the car; the registered handler looks car_ up at
 * each shift, so a new car needs no new registration.
 */
#include "car/CarOriginShiftFollower.h"

#include "car/CarController.h"
#include "engine/level/FloatingOrigin.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace zephrin {

CarOriginShiftFollower::~CarOriginShiftFollower() {
    // The handler captures this, so it must not outlive the component; an origin that is already
    // gone needs no removal.
    if (engine::FloatingOrigin* origin = origin_.Get(); origin != nullptr && handler_ != 0) {
        origin->RemoveHandler(handler_);
    }
}

void CarOriginShiftFollower::Follow(engine::FloatingOrigin& origin, CarController& car) {
    auto* follower = origin.gameObject().GetComponent<CarOriginShiftFollower>();
    if (follower == nullptr) {
        follower = &origin.gameObject().AddComponent<CarOriginShiftFollower>();
    }
    follower->Watch(origin, car);
}

CarController* CarOriginShiftFollower::followed() const { return car_.Get(); }

void CarOriginShiftFollower::Watch(engine::FloatingOrigin& origin, CarController& car) {
    car_ = engine::Ref<CarController>(car);
    origin.SetTarget(&car.transform());
    // Already registered with this origin: replacing car_ was enough, and a second handler would
    // move the car twice per shift.
    if (handler_ != 0 && origin_.Get() == &origin) {
        return;
    }
    if (engine::FloatingOrigin* previous = origin_.Get(); previous != nullptr && handler_ != 0) {
        previous->RemoveHandler(handler_);
    }
    origin_ = engine::Ref<engine::FloatingOrigin>(origin);
    handler_ = origin.AddHandler([this](engine::Vector3 shift) {
        // A car made before the origin existed has no handler of its own.
        if (CarController* followedCar = car_.Get(); followedCar != nullptr && !followedCar->FollowsOriginShifts()) {
            followedCar->OnOriginShift(shift);
        }
    });
}

}  // namespace zephrin
