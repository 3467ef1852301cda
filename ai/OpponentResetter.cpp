#include "ai/OpponentResetter.h"

namespace zephrin {

void OpponentResetter::Setup(CarController& /*car*/, AICarController& /*driver*/) {}

}  // namespace zephrin
