#include "car/tuning/TuningExtensions.h"

#include "engine/log/Log.h"

namespace zephrin {

void TuningExtensions::NoteStandIn() {
    static const bool noted = [] {
        engine::Log::Info("TuningExtensions: stand-in, applying tuning parts to cars is not built yet");
        return true;
    }();
    (void)noted;
}

void TuningExtensions::ApplyAllTuning(CarController&, SlotCarData&, GameContext&, bool) { NoteStandIn(); }
void TuningExtensions::ApplyAllTuningDefault(CarController&, const CarData&, GameContext&) { NoteStandIn(); }
void TuningExtensions::ApplyGhostTuning(CarController&, const CarData&, const GhostTuning&, GameContext&) {
    NoteStandIn();
}
bool TuningExtensions::DeserializeTuning(SlotCarData&, std::string_view) {
    NoteStandIn();
    return false;
}
bool TuningExtensions::DeserializeOpponentTuning(OpponentTuning&, std::string_view) {
    NoteStandIn();
    return false;
}
void TuningExtensions::ApplyOpponentTuning(CarController&, const CarData&, const OpponentTuning&, GameContext&) {
    NoteStandIn();
}
void TuningExtensions::ApplyPlayerToOpponentTuning(CarController&, const SlotCarData&, GameContext&) {
    NoteStandIn();
}
void TuningExtensions::ApplyPlayerSuspensionSpringsAndDamping(CarController&, const SlotCarData&) { NoteStandIn(); }
void TuningExtensions::ApplySlotEngine(CarController&, SlotCarData&, const TuningSettings&) { NoteStandIn(); }
void TuningExtensions::ApplySlotTransmission(CarController&, SlotCarData&, const TransmissionData&,
                                             const TuningSettings&) {
    NoteStandIn();
}
void TuningExtensions::ApplySlotTurbine(CarController&, SlotCarData&, const TurbineData*, const TuningSettings&) {
    NoteStandIn();
}
void TuningExtensions::SetSpringsFront(CarController&, float) { NoteStandIn(); }
void TuningExtensions::SetSpringsBack(CarController&, float) { NoteStandIn(); }
void TuningExtensions::SetDampingFront(CarController&, float) { NoteStandIn(); }
void TuningExtensions::SetDampingBack(CarController&, float) { NoteStandIn(); }
void TuningExtensions::SetWheelCenterFront(CarController&, float) { NoteStandIn(); }
void TuningExtensions::SetWheelCenterBack(CarController&, float) { NoteStandIn(); }
void TuningExtensions::SetWheelDepthFront(CarController&, float) { NoteStandIn(); }
void TuningExtensions::SetWheelDepthBack(CarController&, float) { NoteStandIn(); }
void TuningExtensions::SetWheelDiameterFront(CarController&, float) { NoteStandIn(); }
void TuningExtensions::SetWheelDiameterBack(CarController&, float) { NoteStandIn(); }

}  // namespace zephrin
