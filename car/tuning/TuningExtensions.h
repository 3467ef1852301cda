#pragma once

#include <string_view>

namespace zephrin {

class CarController;
class CarData;
class GameContext;
class SlotCarData;
class TransmissionData;
class TuningSettings;
class TurbineData;
struct GhostTuning;
struct OpponentTuning;

/// Stand-in for applying bought tuning parts to a car: every operation leaves the car as built.
/// Logs once, on first use, that tuning is not built yet.
class TuningExtensions {
public:
    static void ApplyAllTuning(CarController& car, SlotCarData& slot, GameContext& context, bool recalculatePower);
    static void ApplyAllTuningDefault(CarController& car, const CarData& carData, GameContext& context);
    static void ApplyGhostTuning(CarController& car, const CarData& carData, const GhostTuning& tuning,
                                 GameContext& context);
    /// Reads a slot-tuning snapshot into the slot; false: nothing was read.
    static bool DeserializeTuning(SlotCarData& slot, std::string_view text);
    /// Reads an opponent's Base64 tuning record; false: nothing was read.
    static bool DeserializeOpponentTuning(OpponentTuning& tuning, std::string_view text);
    static void ApplyOpponentTuning(CarController& car, const CarData& carData, const OpponentTuning& tuning,
                                    GameContext& context);
    /// The player's engine, turbine, shift delay and body on an opponent car.
    static void ApplyPlayerToOpponentTuning(CarController& car, const SlotCarData& slot, GameContext& context);
    static void ApplyPlayerSuspensionSpringsAndDamping(CarController& car, const SlotCarData& slot);

    static void ApplySlotEngine(CarController& car, SlotCarData& slot, const TuningSettings& settings);
    static void ApplySlotTransmission(CarController& car, SlotCarData& slot, const TransmissionData& transmission,
                                      const TuningSettings& settings);
    /// `turbine` null: the car's turbine is removed.
    static void ApplySlotTurbine(CarController& car, SlotCarData& slot, const TurbineData* turbine,
                                 const TuningSettings& settings);

    static void SetSpringsFront(CarController& car, float value);
    static void SetSpringsBack(CarController& car, float value);
    static void SetDampingFront(CarController& car, float value);
    static void SetDampingBack(CarController& car, float value);
    /// Sideways shift of the axle's wheels by `change`, the sides in opposite directions.
    static void SetWheelCenterFront(CarController& car, float change);
    static void SetWheelCenterBack(CarController& car, float change);
    static void SetWheelDepthFront(CarController& car, float value);
    static void SetWheelDepthBack(CarController& car, float value);
    static void SetWheelDiameterFront(CarController& car, float value);
    static void SetWheelDiameterBack(CarController& car, float value);

private:
    static void NoteStandIn();
};

}  // namespace zephrin
