// The CarController members that find the wheel companions and hand the car to them.
#include "car/CarController.h"
#include "car/wheels/CCWheelCollider.h"
#include "car/wheels/Skidmarks.h"
#include "engine/scene/GameObject.h"

namespace zephrin {

namespace {

// A null wheel gives an empty Ref, so a car with a wheel slot unset still gets through the lookup.
engine::Ref<CCWheelCollider> CompanionOf(const engine::Ref<engine::WheelCollider>& wheel) {
    return engine::Ref<CCWheelCollider>(wheel ? wheel->GetComponent<CCWheelCollider>() : nullptr);
}

// Without a companion the factor is 1, which leaves whatever it multiplies unchanged.
float MassMultiplierOf(const engine::Ref<CCWheelCollider>& companion) {
    return companion ? companion->massMultiplier : 1.0f;
}

}  // namespace

void CarController::FindWheelCompanions() {
    FrontLeftCCWheelCollider = CompanionOf(FrontLeftWheelCollider);
    FrontRightCCWheelCollider = CompanionOf(FrontRightWheelCollider);
    RearLeftCCWheelCollider = CompanionOf(RearLeftWheelCollider);
    RearRightCCWheelCollider = CompanionOf(RearRightWheelCollider);
    // These are copies taken from the companions found just above, so a later change to
    // massMultiplier shows here only after this method runs again.
    CacheFrontLeftMassMult = MassMultiplierOf(FrontLeftCCWheelCollider);
    CacheFrontRightMassMult = MassMultiplierOf(FrontRightCCWheelCollider);
    CacheRearLeftMassMult = MassMultiplierOf(RearLeftCCWheelCollider);
    CacheRearRightMassMult = MassMultiplierOf(RearRightCCWheelCollider);
    // Emptied first, or a second call would list every wheel twice.
    allWheels.clear();
    for (CCWheelCollider* wheel : gameObject().GetComponentsInChildren<CCWheelCollider>(true)) {
        allWheels.emplace_back(wheel);
    }
}

// Walks allWheels, so FindWheelCompanions has to run first; before that the list may be empty and
// no wheel gets attached.
void CarController::AttachWheelsToSkidmarks() {
    for (const auto& wheel : allWheels) {
        if (wheel) {
            wheel->Attach(*this, skidmarks.get());
        }
    }
}

}  // namespace zephrin
