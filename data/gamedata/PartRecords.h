/*
 * Describes the six kinds of swappable car part as records built from field lists. Plain numbers
 * are fixed properties of a part, while a RecordRef to TuningParameterData marks a property with a
 * parameter record of its own, whose Value serves as the untuned setting. PlayerData finds the
 * installed part through the car's swap lists, and GetCurrentGhostTuning reads these references
 * through pointers to members. Renaming such a field or changing its type therefore breaks that
 * code at compile time.
 */
#pragma once

#include "data/gamedata/GameDataRecordOf.h"
#include "data/gamedata/TuningParameterData.h"

namespace zephrin {

// The swappable parts of a car. Prices are in silver and gold; a swap price is what fitting an
// already bought part costs. Sound fields are pitch factors and volumes 0..1; rpm in revolutions
// per minute, torques in N*m.

#define ZEPHRIN_TURBINE_FIELDS(F)                  \
    F(int32_t, PriceSilver)                        \
    F(int32_t, PriceGold)                          \
    F(int32_t, SwapPriceSilver)                    \
    F(int32_t, SwapPriceGold)                      \
    F(int32_t, SoundClipIndex)                     \
    F(int32_t, SpriteIndex)                        \
    F(int32_t, MinEngineRPM)                       \
    F(int32_t, MaxEngineRPM)                       \
    F(int32_t, SoundBlowOffClipIndex)              \
    F(int32_t, SoundAntilagIndex)                  \
    F(float, Power)                                \
    F(float, MinPressure)                          \
    F(float, MinVelocity)                          \
    F(float, DecayVelocity)                        \
    F(float, BlowPressureDecayLimit)               \
    F(float, BlowPressureOffMin)                   \
    F(float, MinSoundPitch)                        \
    F(float, MaxSoundPitch)                        \
    F(float, MinSoundVolume)                       \
    F(float, MaxSoundVolume)                       \
    F(std::string, Name)                           \
    F(std::string, Description)                    \
    F(RecordRef<TuningParameterData>, MaxVelocity) \
    F(RecordRef<TuningParameterData>, MaxPressure) \
    F(RecordRef<TuningParameterData>, Antilag)     \
    F(RecordRef<TuningParameterData>, AntilagThreshold)

// Must stay above EngineData, whose TurbineSwaps list names this type. The turbine is the one part
// reached through another part: the engine lists those that fit it, and the player's slot records
// which of them were bought.
class TurbineData final : public GameDataRecordOf<TurbineData> {
public:
    static constexpr std::string_view kSchema = "Turbine";
    ZEPHRIN_RECORD_FIELDS(ZEPHRIN_TURBINE_FIELDS)
};

// MinPressure and MinVelocity of a turbine are plain floats while MaxPressure and MaxVelocity are
// parameter records. The engine list splits the same way: TorqueMediumRPM and TorqueHighRPM are
// fixed numbers, and the torques TorqueLow, TorqueMedium and TorqueHigh are parameter records.
#define ZEPHRIN_ENGINE_FIELDS(F)                    \
    F(int32_t, PriceSilver)                         \
    F(int32_t, PriceGold)                           \
    F(int32_t, SwapPriceSilver)                     \
    F(int32_t, SwapPriceGold)                       \
    F(int32_t, MaxRPM)                              \
    F(int32_t, GearTorqueSpriteIndex)               \
    F(int32_t, Speed)                               \
    F(int32_t, SoundOnClipIndex)                    \
    F(int32_t, SoundOffClipIndex)                   \
    F(int32_t, TurbineDefaultIndex)                 \
    F(int32_t, PowerInfo)                           \
    F(int32_t, TorqueInfo)                          \
    F(int32_t, TorqueCurveIndex)                    \
    F(float, MinEngineSoundVolume)                  \
    F(float, MaxEngineSoundVolume)                  \
    F(float, MinEngineSoundPitch)                   \
    F(float, MaxEngineSoundPitch)                   \
    F(float, TorqueMediumRPM)                       \
    F(float, TorqueHighRPM)                         \
    F(float, OFFminEngineSoundPitch)                \
    F(float, OFFmaxEngineSoundPitch)                \
    F(float, OFFminEngineSoundVolume)               \
    F(float, OFFmaxEngineSoundVolume)               \
    F(float, EngineInertia)                         \
    F(float, EngineFrictionTorque)                  \
    F(float, EngineMechanicalFrictionTorqueAtRedline) \
    F(float, EngineBrakingTorqueAtRedline)          \
    F(std::string, Name)                            \
    F(RecordRef<TuningParameterData>, Cut)          \
    F(RecordRef<TuningParameterData>, TorqueLow)    \
    F(RecordRef<TuningParameterData>, TorqueMedium) \
    F(RecordRef<TuningParameterData>, TorqueHigh)   \
    F(RecordList<TurbineData>, TurbineSwaps)

// PlayerData::CurrentTurbineData indexes TurbineSwaps with numbers kept in the player's slot.
// Reordering the list, or removing an entry from its middle, makes those stored numbers mean
// another turbine: with {A, B, C}, a stored 2 is C, and once A is gone it is out of range.
class EngineData final : public GameDataRecordOf<EngineData> {
public:
    static constexpr std::string_view kSchema = "Engine";
    ZEPHRIN_RECORD_FIELDS(ZEPHRIN_ENGINE_FIELDS)
};

// The sound fields work on two scales: volumes run 0..1, whereas
// TransmissionWhineMinimumAudibleRpm, TransmissionWhineFullVolumeRpm and
// TransmissionWhineReferenceRpm are engine-style speeds in revolutions per minute. Mixing the two
// compiles without complaint, since all are floats.
#define ZEPHRIN_TRANSMISSION_FIELDS(F)                       \
    F(bool, SequentialWhineEnabled)                          \
    F(int32_t, PriceSilver)                                  \
    F(int32_t, PriceGold)                                    \
    F(int32_t, SwapPriceSilver)                              \
    F(int32_t, SwapPriceGold)                                \
    F(int32_t, SequentialWhineClipIndex)                     \
    F(int32_t, SpriteIndex)                                  \
    F(float, MaxTransmissionWhineVolume)                     \
    F(float, TransmissionWhineReferenceRpm)                  \
    F(float, MinTransmissionWhinePitch)                      \
    F(float, MaxTransmissionWhinePitch)                      \
    F(float, TransmissionWhineMinimumAudibleRpm)             \
    F(float, TransmissionWhineFullVolumeRpm)                 \
    F(float, TransmissionWhineCoastVolumeRatio)              \
    F(float, TransmissionWhinePitchResponse)                 \
    F(float, TransmissionWhineVolumeResponse)                \
    F(std::string, Name)                                     \
    F(RecordRef<TuningParameterData>, GearShiftingDelay)     \
    F(RecordRef<TuningParameterData>, MaximumBrakeTorque)    \
    F(RecordRef<TuningParameterData>, BrakeTorqueFrontPercent) \
    F(RecordRef<TuningParameterData>, DifferentialRatio)     \
    F(FloatList, GearRatios)

// GetCurrentGhostTuning takes MaximumBrakeTorque and BrakeTorqueFrontPercent from here.
// GearShiftingDelay and DifferentialRatio have the same reference type but are not part of a
// recording, and GearRatios is a plain list with no parameter record per gear.
class TransmissionData final : public GameDataRecordOf<TransmissionData> {
public:
    static constexpr std::string_view kSchema = "Transmission";
    ZEPHRIN_RECORD_FIELDS(ZEPHRIN_TRANSMISSION_FIELDS)
};

// The four price fields stand in a different order here than in the turbine, engine and
// transmission lists, and differ again for suspensions and wheels. All are int32_t, so anything
// that relied on position would swap silver and gold unnoticed; refer to them by name.
#define ZEPHRIN_BODY_FIELDS(F)                   \
    F(int32_t, SwapPriceGold)                    \
    F(int32_t, PriceGold)                        \
    F(int32_t, SwapPriceSilver)                  \
    F(int32_t, PriceSilver)                      \
    F(std::string, Name)                         \
    F(engine::Vector3, Tensor)                   \
    F(RecordRef<TuningParameterData>, Drag)      \
    F(RecordRef<TuningParameterData>, Mass)      \
    F(RecordRef<TuningParameterData>, DownForce) \
    F(RecordRef<TuningParameterData>, ComVert)   \
    F(RecordRef<TuningParameterData>, DownForceRear)

// Mass, DownForce, ComVert and DownForceRear are carried into a ghost's tuning; Drag is not. A
// reference may be null, so it has to be tested before its Value is read, as TunedValue does.
class BodyData final : public GameDataRecordOf<BodyData> {
public:
    static constexpr std::string_view kSchema = "Body";
    ZEPHRIN_RECORD_FIELDS(ZEPHRIN_BODY_FIELDS)
};

// Front and back settings are separate references, and their order in the list is not symmetrical:
// DampingFront comes first but DampingBack fourth, and DistanceBack precedes DistanceFront.
// MaximumHelperAngle is the only one without a front or back partner.
#define ZEPHRIN_SUSPENSION_FIELDS(F)                      \
    F(int32_t, PriceGold)                                 \
    F(int32_t, PriceSilver)                               \
    F(int32_t, SwapPriceGold)                             \
    F(int32_t, SwapPriceSilver)                           \
    F(std::string, Name)                                  \
    F(RecordRef<TuningParameterData>, DampingFront)       \
    F(RecordRef<TuningParameterData>, SpringsFront)       \
    F(RecordRef<TuningParameterData>, SpringsBack)        \
    F(RecordRef<TuningParameterData>, DampingBack)        \
    F(RecordRef<TuningParameterData>, AntiRollForceFront) \
    F(RecordRef<TuningParameterData>, AntiRollForceBack)  \
    F(RecordRef<TuningParameterData>, MaximumHelperAngle) \
    F(RecordRef<TuningParameterData>, DistanceBack)       \
    F(RecordRef<TuningParameterData>, DistanceFront)

// All nine parameter references are read by GetCurrentGhostTuning. A tenth added here does not
// reach recordings by itself; it also needs a field in GhostTuning and a TunedValue call.
class SuspensionData final : public GameDataRecordOf<SuspensionData> {
public:
    static constexpr std::string_view kSchema = "Suspension";
    ZEPHRIN_RECORD_FIELDS(ZEPHRIN_SUSPENSION_FIELDS)
};

// Five settings come as front and back pairs, while AckermannFront has no back counterpart and is
// the one reference here that GetCurrentGhostTuning does not carry.
#define ZEPHRIN_WHEEL_FIELDS(F)                         \
    F(int32_t, SwapPriceGold)                           \
    F(int32_t, SwapPriceSilver)                         \
    F(int32_t, PriceGold)                               \
    F(int32_t, PriceSilver)                             \
    F(std::string, Name)                                \
    F(RecordRef<TuningParameterData>, CenterFront)      \
    F(RecordRef<TuningParameterData>, CamberAngleFront) \
    F(RecordRef<TuningParameterData>, CenterBack)       \
    F(RecordRef<TuningParameterData>, CamberAngleBack)  \
    F(RecordRef<TuningParameterData>, DepthFront)       \
    F(RecordRef<TuningParameterData>, DepthBack)        \
    F(RecordRef<TuningParameterData>, DiameterFront)    \
    F(RecordRef<TuningParameterData>, DiameterBack)     \
    F(RecordRef<TuningParameterData>, MultiplierFront)  \
    F(RecordRef<TuningParameterData>, MultiplierBack)   \
    F(RecordRef<TuningParameterData>, AckermannFront)

// The player's installed wheel is found through CarData::WheelSwaps, so the position of a wheel in
// a car's swap list matters to saved slots, just as it does for the other parts.
class WheelData final : public GameDataRecordOf<WheelData> {
public:
    static constexpr std::string_view kSchema = "Wheel";
    ZEPHRIN_RECORD_FIELDS(ZEPHRIN_WHEEL_FIELDS)
};

}  // namespace zephrin
