#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zephrin {

class CarController;
class CarData;
class EngineData;
class GameContext;
class LittleEndianReader;
class LittleEndianWriter;
class SlotCarData;
class TransmissionData;
class TuningSettings;
class TurbineData;
struct GhostTuning;
struct OpponentTuning;

/// Turns a slot's bought parts and tuned values, a car's catalogue defaults, a ghost's record or an
/// opponent's record into the car's parameters, and reads and writes the tuning byte records.
/// Each Apply operation logs a failure with its own name and leaves the car as far as it got.
class TuningExtensions {
public:
    /// Centre-of-mass offsets are stored in centimetres.
    static constexpr float kComScale = 0.01f;

    static void ApplyAllTuning(CarController& car, SlotCarData& slot, GameContext& context, bool recalculatePower);
    static void ApplyAllTuningDefault(CarController& car, const CarData& carData, GameContext& context);
    static void ApplyGhostTuning(CarController& car, const CarData& carData, const GhostTuning& tuning,
                                 GameContext& context);
    static void ApplyOpponentTuning(CarController& car, const CarData& carData, const OpponentTuning& tuning,
                                    GameContext& context);
    /// The player's engine, turbine, shift delay and body on an opponent car, its top speed matched
    /// to the player's and its torque scaled by the race type's power curve.
    static void ApplyPlayerToOpponentTuning(CarController& car, SlotCarData& slot, GameContext& context);
    static void ApplyPlayerSuspensionSpringsAndDamping(CarController& car, const SlotCarData* slot);

    static void ApplySlotEngine(CarController& car, SlotCarData& slot, const TuningSettings& settings);
    static void ApplySlotTransmission(CarController& car, SlotCarData& slot, const TransmissionData& transmission,
                                      const TuningSettings& settings);
    /// `turbine` null: the car's turbine is removed.
    static void ApplySlotTurbine(CarController& car, SlotCarData& slot, const TurbineData* turbine,
                                 const TuningSettings& settings);
    /// Replaces the car's turbine with one built from `turbine`, or with none.
    static void InstallTurbine(CarController& car, const TurbineData* turbine, const TuningSettings& settings);
    /// InstallTurbine, then the record's own pressure, velocity and antilag values.
    static void InstallDefaultTurbine(CarController& car, const TurbineData* turbine, const TuningSettings& settings);

    static void SetSpringsFront(CarController& car, float value);
    static void SetSpringsBack(CarController& car, float value);
    static void SetDampingFront(CarController& car, float value);
    static void SetDampingBack(CarController& car, float value);
    /// Live preview: shifts the axle's wheels sideways by `change` from where they are, the sides in
    /// opposite directions.
    static void SetWheelCenterFront(CarController& car, float change);
    static void SetWheelCenterBack(CarController& car, float change);
    /// Places the axle's wheels `offset` sideways from where the car was built with them, so that
    /// applying a tuning twice gives the same car.
    static void PlaceWheelCenterFront(CarController& car, float offset);
    static void PlaceWheelCenterBack(CarController& car, float offset);
    static void SetWheelDepthFront(CarController& car, float value);
    static void SetWheelDepthBack(CarController& car, float value);
    static void SetWheelDiameterFront(CarController& car, float value);
    static void SetWheelDiameterBack(CarController& car, float value);

    /// Writes the ghost tuning record: 108 little-endian bytes in field order.
    static void SerializeGhostTuning(const GhostTuning& tuning, LittleEndianWriter& writer);
    /// The record as new bytes; true.
    static bool SerializeGhostTuning(const GhostTuning& tuning, std::vector<uint8_t>& bytes);
    /// Reads a record inside a ghost body. True when fields 1-26 were read whole; a record that
    /// ends before its last field (the older 104-byte form) keeps `bodyDownForceRear` 8 and still
    /// succeeds. A read that fails is logged; the fields read before it keep their values.
    static bool DeserializeGhostTuning(GhostTuning& tuning, LittleEndianReader& reader);
    /// The same from Base64 text; false also for an empty or undecodable text.
    static bool DeserializeGhostTuning(GhostTuning& tuning, std::string_view text);

    /// Writes the 42 fields of the opponent record (168 bytes).
    static void SerializeOpponentTuning(const OpponentTuning& tuning, LittleEndianWriter& writer);
    static std::vector<uint8_t> SerializeOpponentTuning(const OpponentTuning& tuning);
    /// Reads an opponent's Base64 record: 164 or 168 bytes are the fixed form, any other length the
    /// selection-list form. A rejected text is logged and leaves `tuning` as it was: false.
    static bool DeserializeOpponentTuning(OpponentTuning& tuning, std::string_view text);
    /// Throws std::runtime_error naming the first field outside its accepted range.
    static void ValidateOpponentTuning(const OpponentTuning& tuning);

    /// Fills the slot from a Base64 tuning snapshot. The text is read whole before the slot is
    /// touched: a text that fails is logged and changes nothing (false). The turbine lists are
    /// replaced only when the snapshot carries them.
    static bool DeserializeTuning(SlotCarData& slot, std::string_view text);
    /// The slot's snapshot as Base64 text, with the turbine section when `withTurbines`.
    static std::string SerializeTuning(const SlotCarData& slot, bool withTurbines = true);
};

}  // namespace zephrin
