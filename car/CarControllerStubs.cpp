// Placeholder bodies of CarController members that other parts of the car implement, so that the car
// links and drives while they are written. Whoever implements a member deletes its entry here, and only
// that entry (this file is shared by the car's authors).
#include "car/CarController.h"

namespace zephrin {

// ---- Wheels ----------------------------------------------------------------------------------------

// ---- Audio, effects, lights, damage, chassis and hands ---------------------------------------------
void CarController::UpdateDriverHands() {}
void CarController::FreezeDriverIkDelayed() {}

}  // namespace zephrin
