// The CarController members that hand the car to its wheel companions.
#include "car/CarController.h"
#include "car/wheels/CCWheelCollider.h"
#include "car/wheels/Skidmarks.h"

namespace zephrin {

void CarController::AttachWheelsToSkidmarks() {
    for (const auto& wheel : allWheels) {
        if (wheel) {
            wheel->Attach(*this, skidmarks.get());
        }
    }
}

}  // namespace zephrin
