/*
 * Puts tuning numbers onto a CarController from one of four sources: a slot's lists, the catalogue
 * defaults, a ghost record or an opponent record. Each source is first gathered into a small
 * per-part value struct, and shared Apply helpers then write it to the car, so the sources differ
 * mainly in where the numbers come from. The engine step zeroes the OFF volumes, so the turbine
 * step has to follow it. Strict lookups throw; the whole-car methods catch and log, and whatever
 * was written before the throw stays on the car.
 */
#include "car/tuning/TuningExtensions.h"

#include "car/CarController.h"
#include "car/tuning/GhostTuning.h"
#include "car/tuning/OpponentTuning.h"
#include "car/tuning/TuningSettings.h"
#include "car/wheels/CCWheelCollider.h"
#include "core/context/GameContext.h"
#include "data/gamedata/SlotCarData.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

namespace zephrin {
namespace {

/// Half width of the torque blend windows around an engine's medium and high torque rpm.
constexpr float kTorqueWindowHalfWidth = 1500.0f;

// Strict lookup for indexes that must be valid: the exception carries the list's name, which ends
// up in the log line written by the calling whole-car method. The result refers into the list
// itself, so it is valid only as long as that element is.
template <typename T>
const T& At(const std::vector<T>& list, int32_t index, const char* what) {
    // The sign is tested before the cast, because a negative int32_t turned into size_t becomes a
    // huge positive number.
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
        throw std::out_of_range(std::string(what) + " index " + std::to_string(index) + " is out of range.");
    }
    return list[static_cast<std::size_t>(index)];
}

// Adds a second check to At: an index can be in range while the entry it finds is an empty
// reference. Both cases throw, so callers can use the returned record without testing it.
template <typename T>
const T& Record(const RecordList<T>& list, int32_t index, const char* what) {
    const auto& record = At(list, index, what);
    if (!record) throw std::invalid_argument(std::string(what) + " record is missing.");
    return *record;
}

// A parameter the catalogue leaves out counts as 0 instead of raising an error, unlike a missing
// part record.
float ValueOf(const RecordRef<TuningParameterData>& parameter) { return parameter ? parameter->Value : 0.0f; }

// The returned reference points into the context's settings object, so the context must keep that
// object while tuning is being applied.
const TuningSettings& SettingsOf(const GameContext& context) {
    if (!context.TuningSettings) throw std::invalid_argument("tuning settings are missing.");
    return *context.TuningSettings;
}

// Lenient counterpart of At, for places where having no entry is a normal state. It checks only
// the index: in a list of references the pointer may lead to an empty one, which is why callers
// test both the pointer and what it points to.
template <typename T>
const T* Optional(const std::vector<T>& list, int32_t index) {
    return index >= 0 && static_cast<std::size_t>(index) < list.size() ? &list[static_cast<std::size_t>(index)]
                                                                        : nullptr;
}

// ---- Values of one installed part set, from a slot or from the catalogue -------------------------

struct BodyValues {
    // The builders fill this struct by position, so the order mass, down-force, centre of mass,
    // drag, rear down-force must match every braced list below. Swapping two fields would still
    // compile, because all of them are floats.
    float mass = 0.0f, downForce = 0.0f, comVert = 0.0f, drag = 0.0f, downForceRear = 0.0f;
};
struct SuspensionValues {
    // Also filled by position: front comes before back in each pair, and the helper angle comes
    // first.
    float maxHelperAngle = 0.0f, distanceFront = 0.0f, distanceBack = 0.0f, springsFront = 0.0f,
          springsBack = 0.0f, dampingFront = 0.0f, dampingBack = 0.0f, antiRollFront = 0.0f, antiRollBack = 0.0f;
};
struct WheelValues {
    // Depth, diameter, grip multiplier and ackermann start at 1, while the centre and camber
    // offsets start at 0, meaning no shift. The builders below pass all eleven values by position,
    // so these defaults apply only to a struct built without them.
    float centerFront = 0.0f, centerBack = 0.0f, camberFront = 0.0f, camberBack = 0.0f, depthFront = 1.0f,
          depthBack = 1.0f, diameterFront = 1.0f, diameterBack = 1.0f, multiplierFront = 1.0f,
          multiplierBack = 1.0f, ackermann = 1.0f;
};

// The slot keeps one list per parameter, all indexed by the position of the selected body in the
// bought list, not by its catalogue index. A list too short for that position throws with its own
// name in the message.
BodyValues SlotBody(const SlotCarData& slot) {
    const int32_t k = slot.CurrentBodyIndex();
    return {At(slot.BodyMasses, k, "BodyMasses"), At(slot.BodyDownForces, k, "BodyDownForces"),
            At(slot.BodyComVerts, k, "BodyComVerts"), At(slot.BodyDrags, k, "BodyDrags"),
            At(slot.BodyDownForcesRear, k, "BodyDownForcesRear")};
}

BodyValues DefaultBody(const BodyData& body) {
    return {ValueOf(body.Mass), ValueOf(body.DownForce), ValueOf(body.ComVert), ValueOf(body.Drag),
            ValueOf(body.DownForceRear)};
}

// Uses the same parallel-list scheme as SlotBody: one selected position picks the entry in all
// nine lists.
SuspensionValues SlotSuspension(const SlotCarData& slot) {
    const int32_t m = slot.CurrentSuspensionIndex();
    return {At(slot.SuspMaxHelperAngles, m, "SuspMaxHelperAngles"), At(slot.SuspDistanceFronts, m, "SuspDistanceFronts"),
            At(slot.SuspDistanceBacks, m, "SuspDistanceBacks"),     At(slot.SuspSpringsFronts, m, "SuspSpringsFronts"),
            At(slot.SuspSpringsBacks, m, "SuspSpringsBacks"),       At(slot.SuspDampingFronts, m, "SuspDampingFronts"),
            At(slot.SuspDampingBacks, m, "SuspDampingBacks"),       At(slot.SuspAntiRollForceFronts, m, "SuspAntiRollForceFronts"),
            At(slot.SuspAntiRollForceBacks, m, "SuspAntiRollForceBacks")};
}

SuspensionValues DefaultSuspension(const SuspensionData& s) {
    return {ValueOf(s.MaximumHelperAngle), ValueOf(s.DistanceFront),      ValueOf(s.DistanceBack),
            ValueOf(s.SpringsFront),       ValueOf(s.SpringsBack),        ValueOf(s.DampingFront),
            ValueOf(s.DampingBack),        ValueOf(s.AntiRollForceFront), ValueOf(s.AntiRollForceBack)};
}

// One selected position reads all eleven wheel lists. The ackermann value comes from the front
// list.
WheelValues SlotWheels(const SlotCarData& slot) {
    const int32_t w = slot.CurrentWheelIndex();
    return {At(slot.WheelCenterFronts, w, "WheelCenterFronts"),         At(slot.WheelCenterBacks, w, "WheelCenterBacks"),
            At(slot.WheelCamberAngleFronts, w, "WheelCamberAngleFronts"), At(slot.WheelCamberAngleBacks, w, "WheelCamberAngleBacks"),
            At(slot.WheelDepthFronts, w, "WheelDepthFronts"),           At(slot.WheelDepthBacks, w, "WheelDepthBacks"),
            At(slot.WheelDiameterFronts, w, "WheelDiameterFronts"),     At(slot.WheelDiameterBacks, w, "WheelDiameterBacks"),
            At(slot.WheelMultiplierFronts, w, "WheelMultiplierFronts"), At(slot.WheelMultiplierBacks, w, "WheelMultiplierBacks"),
            At(slot.WheelAckermannFronts, w, "WheelAckermannFronts")};
}

WheelValues DefaultWheels(const WheelData& w) {
    return {ValueOf(w.CenterFront),     ValueOf(w.CenterBack),     ValueOf(w.CamberAngleFront),
            ValueOf(w.CamberAngleBack), ValueOf(w.DepthFront),     ValueOf(w.DepthBack),
            ValueOf(w.DiameterFront),   ValueOf(w.DiameterBack),   ValueOf(w.MultiplierFront),
            ValueOf(w.MultiplierBack),  ValueOf(w.AckermannFront)};
}

// ---- Applying values to the car --------------------------------------------------------------------

void SetCentreOfMass(CarController& car, float comVert) {
    // The offset is added to the cached position and not to the current one, so applying tuning
    // repeatedly gives the same result instead of moving the point further each time.
    if (car.COM) {
        car.COM->SetLocalPosition(car.CacheComLocalPosition +
                                  engine::Vector3(0.0f, comVert * TuningExtensions::kComScale, 0.0f));
    }
}

// A null record means the caller has only numbers and no catalogue body, as with ghosts and
// opponents. The inertia tensor and drag then keep what the car already has, and body.drag is
// ignored.
void ApplyBody(CarController& car, const BodyValues& body, const BodyData* record) {
    if (car.Rigid) {
        if (record) car.Rigid->SetInertiaTensor(record->Tensor);
        car.Rigid->SetMass(body.mass);
    }
    car.downForce = body.downForce;
    car.downForceRear = body.downForceRear;
    SetCentreOfMass(car, body.comVert);
    if (record) car.SetBodyDrag(body.drag);
}

// Either wheel may be absent; the other one is still set.
void SetSuspensionDistance(engine::WheelCollider* left, engine::WheelCollider* right, float distance) {
    if (left) left->suspensionDistance = distance;
    if (right) right->suspensionDistance = distance;
}

// The distances are written straight to the engine's wheel colliders, while springs and damping go
// through the public setters, the same ones ApplyPlayerSuspensionSpringsAndDamping uses.
void ApplySuspension(CarController& car, const SuspensionValues& s) {
    car.steerHAngle = s.maxHelperAngle;
    car.antiRoll = s.antiRollFront;
    car.antiRollR = s.antiRollBack;
    SetSuspensionDistance(car.FrontLeftWheelCollider.Get(), car.FrontRightWheelCollider.Get(), s.distanceFront);
    SetSuspensionDistance(car.RearLeftWheelCollider.Get(), car.RearRightWheelCollider.Get(), s.distanceBack);
    TuningExtensions::SetSpringsFront(car, s.springsFront);
    TuningExtensions::SetSpringsBack(car, s.springsBack);
    TuningExtensions::SetDampingFront(car, s.dampingFront);
    TuningExtensions::SetDampingBack(car, s.dampingBack);
}

void SetGrip(const engine::Ref<CCWheelCollider>& left, const engine::Ref<CCWheelCollider>& right, float multiplier) {
    if (left) left->multiplier = multiplier;
    if (right) right->multiplier = multiplier;
}

// With withAckermann false the car keeps its steering value and w.ackermann is ignored; the ghost
// path relies on this because its record supplies no such value.
void ApplyWheels(CarController& car, const WheelValues& w, bool withAckermann) {
    TuningExtensions::PlaceWheelCenterFront(car, w.centerFront);
    TuningExtensions::PlaceWheelCenterBack(car, w.centerBack);
    // Camber is an offset from the cached angle, so it does not build up over repeated calls: a
    // cached -2 with a tuned 1.5 gives -0.5 every time.
    car.CamberAngleFR = car.CacheCamberAngleFR + w.camberFront;
    car.CamberAngleRR = car.CacheCamberAngleRR + w.camberBack;
    TuningExtensions::SetWheelDepthFront(car, w.depthFront);
    TuningExtensions::SetWheelDepthBack(car, w.depthBack);
    TuningExtensions::SetWheelDiameterFront(car, w.diameterFront);
    TuningExtensions::SetWheelDiameterBack(car, w.diameterBack);
    SetGrip(car.FrontLeftCCWheelCollider, car.FrontRightCCWheelCollider, w.multiplierFront);
    SetGrip(car.RearLeftCCWheelCollider, car.RearRightCCWheelCollider, w.multiplierBack);
    if (withAckermann) car.ackermann = w.ackermann;
}

// Takes a percentage and stores two fractions that add up to 1: 60 gives 0.6 in front and 0.4 at
// the rear. Only the front share is tuned; the rear one always follows from it.
void ApplyBrakeShares(CarController& car, float frontPercent) {
    car.brakeTorqueFrontPercent = frontPercent * 0.01f;
    car.brakeTorqueRearPercent = 1.0f - car.brakeTorqueFrontPercent;
}

// The tunable engine numbers before scaling: ApplyEngine multiplies the three torques by Finalmult
// but passes the cut through unchanged.
struct EngineValues {
    float cut = 0.0f, low = 0.0f, medium = 0.0f, high = 0.0f;
};

// Clips writes the engine's clips, pitches and volumes to the car. NoClips keeps the sounds the
// car already has and only zeroes its OFF volumes.
enum class EngineSounds { Clips, NoClips };

// A bad curve index is logged and the car keeps its present curves; nothing is thrown, so the
// remaining parts are still applied.
void ApplyEngineCurve(CarController& car, int32_t curveIndex, const TuningSettings& settings) {
    if (curveIndex >= 0 && static_cast<std::size_t>(curveIndex) < settings.engineTorqueCurves.size()) {
        car.SetTorqueCurves(settings.engineTorqueCurves[static_cast<std::size_t>(curveIndex)], settings.engineSpeedCurve);
    } else {
        engine::Log::Error("TuningExtensions.ApplyEngine: неправильный TorqueCurveIndex " + std::to_string(curveIndex));
    }
}

// Kept apart from ApplyEngine because the ghost path needs the friction figures without the rpm
// limits and torques.
void ApplyEngineFriction(CarController& car, const EngineData& engine) {
    car.engineInertia = engine.EngineInertia;
    car.engineFrictionTorque = engine.EngineFrictionTorque;
    car.engineMechanicalFrictionTorqueAtRedline = engine.EngineMechanicalFrictionTorqueAtRedline;
    car.engineBrakingTorqueAtRedline = engine.EngineBrakingTorqueAtRedline;
}

// A clip index outside its list leaves the car's current clip in place, while the pitches and
// volumes are still overwritten.
void ApplyEngineSounds(CarController& car, const EngineData& engine, const TuningSettings& settings) {
    if (const auto* clip = Optional(settings.engineOnClips, engine.SoundOnClipIndex)) car.engineClipOn = *clip;
    if (const auto* clip = Optional(settings.engineOffClips, engine.SoundOffClipIndex)) car.engineClipOff = *clip;
    car.minEngineSoundPitch = engine.MinEngineSoundPitch;
    car.maxEngineSoundPitch = engine.MaxEngineSoundPitch;
    car.minEngineSoundVolume = engine.MinEngineSoundVolume;
    car.maxEngineSoundVolume = engine.MaxEngineSoundVolume;
    // Both OFF volumes start silent here whatever the engine record says. SetEngineOffVolumes
    // raises them later if a turbine is fitted, so it has to run after this function.
    car.OFFminEngineSoundVolume = 0.0f;
    car.OFFmaxEngineSoundVolume = 0.0f;
    car.OFFminEngineSoundPitch = engine.OFFminEngineSoundPitch;
    car.OFFmaxEngineSoundPitch = engine.OFFmaxEngineSoundPitch;
}

/// `values` null: the opponent variant, whose cut and torques the caller sets.
void ApplyEngine(CarController& car, const EngineData& engine, const EngineValues* values, EngineSounds sounds,
                 const TuningSettings& settings) {
    ApplyEngineFriction(car, engine);
    car.maxEngineRPM = static_cast<float>(engine.MaxRPM);
    car.EngineSpeed = static_cast<float>(engine.Speed);
    // Each blend window reaches 1500 rpm to either side of its centre: a medium torque rpm of 4000
    // blends from 2500 to 5500. When the medium and high rpm are less than 3000 apart, the two
    // windows overlap.
    car.torqueLowToMediumStartRpm = engine.TorqueMediumRPM - kTorqueWindowHalfWidth;
    car.torqueLowToMediumEndRpm = engine.TorqueMediumRPM + kTorqueWindowHalfWidth;
    car.torqueMediumToHighStartRpm = engine.TorqueHighRPM - kTorqueWindowHalfWidth;
    car.torqueMediumToHighEndRpm = engine.TorqueHighRPM + kTorqueWindowHalfWidth;
    if (values) {
        car.EngineCut = values->cut;
        // Finalmult is read at this moment, so changing it later does not rescale torques that are
        // already stored.
        car.engineTorqueLow = car.Finalmult * values->low;
        car.engineTorqueMedium = car.Finalmult * values->medium;
        car.engineTorqueHigh = car.Finalmult * values->high;
    }
    ApplyEngineCurve(car, engine.TorqueCurveIndex, settings);
    if (sounds == EngineSounds::Clips) {
        ApplyEngineSounds(car, engine, settings);
    } else {
        car.OFFminEngineSoundVolume = 0.0f;
        car.OFFmaxEngineSoundVolume = 0.0f;
    }
}

// Only a car with a turbine gets the engine's OFF volumes; any other car gets 0. The engine sound
// step resets both volumes, so a call made before it would be lost.
void SetEngineOffVolumes(CarController& car, const EngineData& engine, bool hasTurbine) {
    car.OFFminEngineSoundVolume = hasTurbine ? engine.OFFminEngineSoundVolume : 0.0f;
    car.OFFmaxEngineSoundVolume = hasTurbine ? engine.OFFmaxEngineSoundVolume : 0.0f;
}

void ApplyTransmissionSound(CarController& car, const TransmissionData& transmission, const TuningSettings& settings) {
    // Starts empty and is assigned at the end in every case, so a transmission without a whine
    // also removes the clip left by the previous one.
    engine::AudioClipPtr clip;
    if (transmission.SequentialWhineEnabled) {
        const int32_t index = transmission.SequentialWhineClipIndex;
        const auto* found = Optional(settings.transmissionWhineClips, index);
        // Covers both an index outside the list and an empty entry inside it. Either one is logged
        // and leaves the car without a whine clip, but does not stop the tuning.
        if (found && *found) {
            clip = *found;
        } else {
            engine::Log::Error("Transmission " + transmission.Name + ": sequential whine clip is missing at index " +
                               std::to_string(index));
        }
    }
    car.maxTransmissionWhineVolume = transmission.MaxTransmissionWhineVolume;
    car.transmissionWhineReferenceRpm = transmission.TransmissionWhineReferenceRpm;
    car.minTransmissionWhinePitch = transmission.MinTransmissionWhinePitch;
    car.maxTransmissionWhinePitch = transmission.MaxTransmissionWhinePitch;
    car.transmissionWhineMinimumAudibleRpm = transmission.TransmissionWhineMinimumAudibleRpm;
    car.transmissionWhineFullVolumeRpm = transmission.TransmissionWhineFullVolumeRpm;
    car.transmissionWhineCoastVolumeRatio = transmission.TransmissionWhineCoastVolumeRatio;
    car.transmissionWhinePitchResponse = transmission.TransmissionWhinePitchResponse;
    car.transmissionWhineVolumeResponse = transmission.TransmissionWhineVolumeResponse;
    car.transmissionWhineClip = clip;
}

void SetTurbineValues(CarController& car, float pressure, float velocity, float antilag, float threshold) {
    // With no turbine on the car there is nothing to write to, so the values are dropped. Callers
    // therefore install the turbine first.
    if (!car.Turbine) return;
    car.Turbine->maxPressure = pressure;
    car.Turbine->maxVelocity = velocity;
    car.Turbine->antilag = antilag;
    car.Turbine->antilagThreshold = threshold;
}

// Resolves the turbine in three steps: engine position, selected place in that engine's bought
// list, catalogue index. With position 1, CurrentTurbineIndex[1] = 0 and TurbinesBought[1] = {2},
// the result is TurbineSwaps[2]. No selection or a negative one returns null, meaning no turbine;
// a selection that leads nowhere throws, since that is broken data and not a choice.
const TurbineData* SelectedTurbine(const SlotCarData& slot, const EngineData& engine, int32_t position) {
    const int32_t* selected = Optional(slot.CurrentTurbineIndex, position);
    if (!selected || *selected < 0) return nullptr;
    const auto& bought = At(slot.TurbinesBought, position, "TurbinesBought");
    return &Record(engine.TurbineSwaps, At(bought, *selected, "TurbinesBought"), "TurbineSwaps");
}

// Expects slot.Car to be set, which ApplyAllTuning checks beforehand. The slot is not const
// because the engine step may repair its turbine selection.
void ApplySlotParts(CarController& car, SlotCarData& slot, const TuningSettings& settings) {
    const CarData& carData = *slot.Car;
    TuningExtensions::ApplySlotEngine(car, slot, settings);
    const int32_t transmission = At(slot.TransmissionsBought, slot.CurrentTransmissionIndex(), "TransmissionsBought");
    TuningExtensions::ApplySlotTransmission(car, slot, Record(carData.TransmissionSwaps, transmission, "TransmissionSwaps"),
                                            settings);
    const BodyData& body =
        Record(carData.BodySwaps, At(slot.BodiesBought, slot.CurrentBodyIndex(), "BodiesBought"), "BodySwaps");
    ApplyBody(car, SlotBody(slot), &body);
    ApplySuspension(car, SlotSuspension(slot));
    ApplyWheels(car, SlotWheels(slot), true);
}

/// A catalogue car that lists no parts has no tuning: it drives as its template was built.
bool HasNoParts(const CarData& carData) { return carData.EngineSwaps.empty(); }

// Writes the prefix naming the failed method followed by the exception text, which for a failed
// lookup names the list.
void Fail(const char* prefix, const std::exception& error) { engine::Log::Error(std::string(prefix) + error.what()); }

std::string Fixed(float value, int digits) {
    char text[64];
    // The longest float printed with the three digits used here takes 44 characters, so 64 are
    // enough. Fixed(1.25f, 3) gives "1.250".
    std::snprintf(text, sizeof text, "%.*f", digits, static_cast<double>(value));
    return text;
}

}  // namespace

// ---- Whole cars -------------------------------------------------------------------------------------

void TuningExtensions::ApplyAllTuning(CarController& car, SlotCarData& slot, GameContext& context,
                                      bool recalculatePower) {
    try {
        if (!slot.Car) throw std::invalid_argument("slot has no car.");
        // Both lists must be empty for a quiet return. A slot that owns engines for a car whose
        // catalogue lists none goes on and fails in a lookup, so the mismatch is logged.
        if (HasNoParts(*slot.Car) && slot.EnginesBought.empty()) return;
        ApplySlotParts(car, slot, SettingsOf(context));
        // Runs after all parts are in place, so the gear speeds are rebuilt with the new engine,
        // ratios and wheel sizes already on the car.
        car.RebuildGearSpeeds();
        if (recalculatePower) car.RecalculatePowerAndTorque();
    } catch (const std::exception& error) {
        Fail("TuningExtensions.ApplyAllTuning: ", error);
    }
}

void TuningExtensions::ApplyAllTuningDefault(CarController& car, const CarData& carData, GameContext& context) {
    try {
        if (HasNoParts(carData)) return;
        const TuningSettings& settings = SettingsOf(context);
        const EngineData& engine = Record(carData.EngineSwaps, carData.EngineDefaultIndex, "EngineSwaps");
        const EngineValues values{ValueOf(engine.Cut), ValueOf(engine.TorqueLow), ValueOf(engine.TorqueMedium),
                                  ValueOf(engine.TorqueHigh)};
        ApplyEngine(car, engine, &values, EngineSounds::Clips, settings);
        // The lenient lookup is deliberate here: an index that finds no turbine means the car has
        // none by default. The engine, transmission, body, suspension and wheel defaults below are
        // required and throw when missing.
        const auto* turbine = Optional(engine.TurbineSwaps, engine.TurbineDefaultIndex);
        const TurbineData* record = turbine && *turbine ? turbine->get() : nullptr;
        InstallDefaultTurbine(car, record, settings);
        // Must stay after ApplyEngine, which has just set both OFF volumes to 0.
        SetEngineOffVolumes(car, engine, record != nullptr);

        const TransmissionData& transmission =
            Record(carData.TransmissionSwaps, carData.TransmissionDefaultIndex, "TransmissionSwaps");
        car.SetGearRatios(transmission.GearRatios);
        car.SetDifferentialRatio(ValueOf(transmission.DifferentialRatio), false);
        car.gearShiftingDelay = ValueOf(transmission.GearShiftingDelay);
        car.brake = ValueOf(transmission.MaximumBrakeTorque);
        ApplyBrakeShares(car, ValueOf(transmission.BrakeTorqueFrontPercent));
        ApplyTransmissionSound(car, transmission, settings);

        const BodyData& body = Record(carData.BodySwaps, carData.BodyDefaultIndex, "BodySwaps");
        ApplyBody(car, DefaultBody(body), &body);
        ApplySuspension(car, DefaultSuspension(Record(carData.SuspensionSwaps, carData.SuspensionDefaultIndex,
                                                      "SuspensionSwaps")));
        ApplyWheels(car, DefaultWheels(Record(carData.WheelSwaps, carData.WheelDefaultIndex, "WheelSwaps")), true);
        car.RebuildGearSpeeds();
        car.RecalculatePowerAndTorque();
    } catch (const std::exception& error) {
        Fail("TuningExtensions.ApplyAllTuningDefault: ", error);
    }
}

// Sets what the ghost record holds and takes engine friction and sounds from the catalogue. Engine
// torques, cut, rpm limit and gear ratios are not written here, and neither gear speeds nor power
// are recalculated.
void TuningExtensions::ApplyGhostTuning(CarController& car, const CarData& carData, const GhostTuning& tuning,
                                        GameContext& context) {
    try {
        if (HasNoParts(carData)) return;
        const TuningSettings& settings = SettingsOf(context);
        // The whine always comes from the car's default transmission, whatever the ghost record
        // contains.
        ApplyTransmissionSound(car, Record(carData.TransmissionSwaps, carData.TransmissionDefaultIndex,
                                           "TransmissionSwaps"),
                               settings);
        const EngineData& engine = Record(carData.EngineSwaps, tuning.engineSwapIndex, "EngineSwaps");
        ApplyEngineFriction(car, engine);
        // Ghosts use the first torque curve and not the one the engine record names.
        ApplyEngineCurve(car, 0, settings);
        ApplyEngineSounds(car, engine, settings);
        const auto* turbine = Optional(engine.TurbineSwaps, tuning.turbineSwapIndex);
        const TurbineData* record = turbine && *turbine ? turbine->get() : nullptr;
        SetEngineOffVolumes(car, engine, record != nullptr);
        InstallDefaultTurbine(car, record, settings);

        // The 0 in the drag position is only a filler: with a null record ApplyBody does not touch
        // the drag.
        ApplyBody(car, {tuning.bodyMasses, tuning.bodyDownForce, tuning.bodyComVerts, 0.0f, tuning.bodyDownForceRear},
                  nullptr);
        car.brake = tuning.transmissionMaxBrakeTorques;
        ApplySuspension(car, {tuning.suspMaxHelperAngles, tuning.suspensionDistanceFront, tuning.suspensionDistanceBack,
                              tuning.suspSpringsFronts, tuning.suspSpringsBacks, tuning.suspDampingFronts,
                              tuning.suspDampingBacks, tuning.suspAntiRollForceFronts, tuning.suspAntiRollForceBacks});
        // The car's own ackermann fills the last position of the list, and the false flag keeps it
        // from being written at all.
        ApplyWheels(car,
                    {tuning.wheelCenterFront, tuning.wheelCenterBack, tuning.wheelCamberAngleFront,
                     tuning.wheelCamberAngleBack, tuning.wheelDepthFront, tuning.wheelDepthBack,
                     tuning.wheelDiameterFront, tuning.wheelDiameterBack, tuning.wheelMultiplierFronts,
                     tuning.wheelMultiplierBacks, car.ackermann},
                    false);
        ApplyBrakeShares(car, tuning.brakeTorqueFrontPercent);
    } catch (const std::exception& error) {
        Fail("TuningExtensions.ApplyGhostTuning: ", error);
    }
}

void TuningExtensions::ApplyOpponentTuning(CarController& car, const CarData& carData, const OpponentTuning& tuning,
                                           GameContext& context) {
    try {
        const OpponentTuning t = tuning;
        ValidateOpponentTuning(t);
        const TuningSettings& settings = SettingsOf(context);
        // The cast also rejects negative indexes: -1 becomes the largest size_t and fails the size
        // test. An empty entry is refused as well, so the dereference below is valid.
        if (static_cast<std::size_t>(t.engineSwapIndex) >= carData.EngineSwaps.size() ||
            !carData.EngineSwaps[static_cast<std::size_t>(t.engineSwapIndex)]) {
            throw std::invalid_argument("Engine swap is unavailable for " + carData.Key);
        }
        const EngineData& engine = *carData.EngineSwaps[static_cast<std::size_t>(t.engineSwapIndex)];
        // Only the upper bound is checked, because a negative index is allowed and means no
        // turbine.
        if (t.turbineSwapIndex >= static_cast<int32_t>(engine.TurbineSwaps.size())) {
            throw std::invalid_argument("Turbine swap is unavailable for " + carData.Key);
        }
        // Null values make ApplyEngine leave the cut and torques alone; the four lines after it
        // fill them from the opponent record, using the same Finalmult scaling.
        ApplyEngine(car, engine, nullptr, EngineSounds::Clips, settings);
        car.EngineCut = t.engineCut;
        car.engineTorqueLow = car.Finalmult * t.engineTorqueLow;
        car.engineTorqueMedium = car.Finalmult * t.engineTorqueMedium;
        car.engineTorqueHigh = car.Finalmult * t.engineTorqueHigh;
        const TurbineData* turbine =
            t.turbineSwapIndex >= 0 ? engine.TurbineSwaps[static_cast<std::size_t>(t.turbineSwapIndex)].get() : nullptr;
        SetEngineOffVolumes(car, engine, turbine != nullptr);
        InstallDefaultTurbine(car, turbine, settings);
        if (turbine) {
            // InstallDefaultTurbine has just written the catalogue's figures, and these replace
            // them with the opponent's own. In the opposite order the catalogue would win.
            SetTurbineValues(car, t.turbineMaxPressure, t.turbineMaxVelocity, t.turbineAntilag,
                             t.turbineAntilagThreshold);
        }
        ApplyBody(car, {t.bodyMass, t.bodyDownForce, t.bodyComVert, 0.0f, t.bodyDownForceRear}, nullptr);
        car.brake = t.transmissionMaxBrakeTorques;
        ApplySuspension(car, {t.suspMaxHelperAngle, t.suspensionDistanceFront, t.suspensionDistanceBack,
                              t.suspSpringsFront, t.suspSpringsBack, t.suspDampingFront, t.suspDampingBack,
                              t.suspAntiRollForceFront, t.suspAntiRollForceBack});
        ApplyWheels(car,
                    {t.wheelCenterFront, t.wheelCenterBack, t.wheelCamberAngleFront, t.wheelCamberAngleBack,
                     t.wheelDepthFront, t.wheelDepthBack, t.wheelDiameterFront, t.wheelDiameterBack,
                     t.wheelMultiplierFront, t.wheelMultiplierBack, t.wheelAckermann},
                    true);
        car.RebuildGearSpeeds();
        ApplyBrakeShares(car, t.brakeTorqueFrontPercent);
    } catch (const std::exception& error) {
        Fail("TuningExtensions.ApplyOpponentTuning: ", error);
    }
}

// Builds an opponent from a slot and then balances it against the player's car. Of the slot's
// parts it applies the engine, turbine, gear shift delay and body; gear ratios, brakes, suspension
// and wheels stay as the car has them. Top speed is matched through the differential and strength
// through Torquemult.
void TuningExtensions::ApplyPlayerToOpponentTuning(CarController& car, SlotCarData& slot, GameContext& context) {
    try {
        if (!slot.Car) throw std::invalid_argument("slot has no car.");
        if (HasNoParts(*slot.Car) && slot.EnginesBought.empty()) return;
        const TuningSettings& settings = SettingsOf(context);
        const int32_t position = slot.CurrentEngineIndex();
        const int32_t swap = At(slot.EnginesBought, position, "EnginesBought");
        slot.RepairTurbineSelection(position);
        const EngineData& engine = Record(slot.Car->EngineSwaps, swap, "EngineSwaps");
        const EngineValues values{At(slot.EngineCuts, position, "EngineCuts"),
                                  At(slot.EngineTorquesLow, position, "EngineTorquesLow"),
                                  At(slot.EngineTorquesMedium, position, "EngineTorquesMedium"),
                                  At(slot.EngineTorquesHigh, position, "EngineTorquesHigh")};
        // NoClips keeps the opponent's present engine clips and pitches. The OFF volumes drop to 0
        // until ApplySlotTurbine on the next line raises them for a car with a turbine.
        ApplyEngine(car, engine, &values, EngineSounds::NoClips, settings);
        ApplySlotTurbine(car, slot, SelectedTurbine(slot, engine, position), settings);
        car.gearShiftingDelay =
            At(slot.TransmissionGearShiftingDelays, slot.CurrentTransmissionIndex(), "TransmissionGearShiftingDelays");
        // Has to come before the top speeds are read below, since those figures steer the
        // differential change.
        car.RebuildGearSpeeds();

        const CarController* player = context.PlayerCar.Get();
        // Gear indexes start at 0, so six gears give index 5. The lower limit keeps a car
        // reporting no gears at index 0 instead of -1.
        const int lastGear = std::max(car.totalGears - 1, 0);
        const float own = car.GetGearTopSpeed(lastGear);
        const float playerTop = player ? player->GetGearTopSpeed(std::max(player->totalGears - 1, 0)) : own;
        // An OpponentRace aims at the player's top speed, and any other race type at 10 % more:
        // 200 becomes 220. Without a player car the opponent's own speed is the base.
        const float target = playerTop * (context.RaceType == RaceType::OpponentRace ? 1.0f : 1.1f);
        float compensation = 1.0f;
        // The opponent is only ever made faster; one that already reaches the target keeps its
        // ratio. The first test also avoids dividing by an own speed of 0.
        if (own > 0.0f && target > own) {
            // A smaller ratio gives a higher top speed. With own 200, target 220 and a ratio of
            // 4.0, the new ratio is 4.0 * 200 / 220, about 3.64, and the compensation is 1.1,
            // which is used only in the log.
            car.SetDifferentialRatio(car.gearRatio->differentialRatio * own / target, true);
            compensation = target / own;
        }
        const float baseTorqueMult = car.Torquemult;
        const float playerPower = player ? static_cast<float>(player->MaxPower()) : 0.0f;
        float powerMultiplier = 1.0f;
        if (context.RaceSettings) {
            const auto& curve = context.RaceSettings->GetOpponentTorqueMultiplierCurve(context.RaceType);
            // Without race settings, or with a curve that has no keys, the multiplier stays 1 and
            // Torquemult is left alone.
            if (curve.length() > 0) {
                // The curve is evaluated at the player's maximum power, or at 0 when there is no
                // player car. Negative results are raised to 0 so the torque cannot change sign.
                powerMultiplier = std::max(curve.Evaluate(playerPower), 0.0f);
                // Scales the factor the car already has instead of replacing it: a base of 1.2
                // with a multiplier of 0.5 gives 0.6. The base was saved above so that the log can
                // show both.
                car.Torquemult *= powerMultiplier;
            }
        }
        // The top-speed match goes into the differential, not the torque: the applied torque factor stays 1.
        engine::Log::Info("Opponent power: car=" + car.name() + ", playerPower=" + Fixed(playerPower, 1) +
                          ", baseTorqueMult=" + Fixed(baseTorqueMult, 3) + ", torqueCompensation=" +
                          Fixed(compensation, 3) + ", appliedTorqueCompensation=" + Fixed(1.0f, 3) +
                          ", powerMultiplier=" + Fixed(powerMultiplier, 3) + ", finalTorqueMult=" +
                          Fixed(car.Torquemult, 3) + ", opponentTopSpeedBeforeAdjust=" + Fixed(own, 1) +
                          ", targetTopSpeed=" + Fixed(target, 1));
        const BodyData& body =
            Record(slot.Car->BodySwaps, At(slot.BodiesBought, slot.CurrentBodyIndex(), "BodiesBought"), "BodySwaps");
        ApplyBody(car, SlotBody(slot), &body);
    } catch (const std::exception& error) {
        Fail("TuningExtensions.ApplyPlayerToOpponentTuning: ", error);
    }
}

// Copies only the four spring and damping values, leaving distances, anti-roll and helper angle
// alone. Missing data is expected here and gives a warning, not an exception.
void TuningExtensions::ApplyPlayerSuspensionSpringsAndDamping(CarController& car, const SlotCarData* slot) {
    try {
        if (!slot) {
            engine::Log::Warning("TuningExtensions.ApplyPlayerSuspensionSpringsAndDamping: player slot is null");
            return;
        }
        const int32_t m = slot->CurrentSuspensionIndex();
        const float* springsFront = Optional(slot->SuspSpringsFronts, m);
        const float* springsBack = Optional(slot->SuspSpringsBacks, m);
        const float* dampingFront = Optional(slot->SuspDampingFronts, m);
        const float* dampingBack = Optional(slot->SuspDampingBacks, m);
        // All four values are looked up before the first is written, so an index missing from one
        // list leaves the car's suspension entirely unchanged.
        if (!springsFront || !springsBack || !dampingFront || !dampingBack) {
            engine::Log::Warning("TuningExtensions.ApplyPlayerSuspensionSpringsAndDamping: invalid suspension index " +
                                 std::to_string(m));
            return;
        }
        SetSpringsFront(car, *springsFront);
        SetSpringsBack(car, *springsBack);
        SetDampingFront(car, *dampingFront);
        SetDampingBack(car, *dampingBack);
    } catch (const std::exception& error) {
        Fail("TuningExtensions.ApplyPlayerSuspensionSpringsAndDamping: ", error);
    }
}

// ---- Pieces -----------------------------------------------------------------------------------------

void TuningExtensions::ApplySlotEngine(CarController& car, SlotCarData& slot, const TuningSettings& settings) {
    // Two different indexes are in play: position selects within the slot's own lists, swap within
    // the catalogue. With EnginesBought = {0, 3} and position 1, the record is EngineSwaps[3] but
    // the cut is EngineCuts[1].
    const int32_t position = slot.CurrentEngineIndex();
    const int32_t swap = At(slot.EnginesBought, position, "EnginesBought");
    // Comes before SelectedTurbine, which reads the selection this call may correct.
    slot.RepairTurbineSelection(position);
    const EngineData& engine = Record(slot.Car->EngineSwaps, swap, "EngineSwaps");
    const EngineValues values{At(slot.EngineCuts, position, "EngineCuts"),
                              At(slot.EngineTorquesLow, position, "EngineTorquesLow"),
                              At(slot.EngineTorquesMedium, position, "EngineTorquesMedium"),
                              At(slot.EngineTorquesHigh, position, "EngineTorquesHigh")};
    ApplyEngine(car, engine, &values, EngineSounds::Clips, settings);
    ApplySlotTurbine(car, slot, SelectedTurbine(slot, engine, position), settings);
}

// Gear ratios and whine come from the catalogue record, while differential, shift delay and brakes
// come from the slot's lists. The caller must pass the record that belongs to the slot's selected
// transmission, because nothing here compares the two.
void TuningExtensions::ApplySlotTransmission(CarController& car, SlotCarData& slot,
                                             const TransmissionData& transmission, const TuningSettings& settings) {
    const int32_t j = slot.CurrentTransmissionIndex();
    car.SetGearRatios(transmission.GearRatios);
    car.SetDifferentialRatio(At(slot.TransmissionDifferentialRatios, j, "TransmissionDifferentialRatios"), false);
    car.gearShiftingDelay = At(slot.TransmissionGearShiftingDelays, j, "TransmissionGearShiftingDelays");
    car.brake = At(slot.TransmissionMaxBrakeTorques, j, "TransmissionMaxBrakeTorques");
    ApplyBrakeShares(car, At(slot.BrakeTorqueFrontPercents, j, "BrakeTorqueFrontPercents"));
    ApplyTransmissionSound(car, transmission, settings);
}

void TuningExtensions::ApplySlotTurbine(CarController& car, SlotCarData& slot, const TurbineData* turbine,
                                        const TuningSettings& settings) {
    // Goes first because SetTurbineValues writes into car.Turbine and does nothing while the car
    // has none.
    InstallTurbine(car, turbine, settings);
    const int32_t position = slot.CurrentEngineIndex();
    // The engine record is needed only for the OFF volumes, so its lookup is lenient: if any step
    // finds nothing, the volumes stay as they are and the turbine is still handled.
    if (slot.Car) {
        if (const int32_t* swap = Optional(slot.EnginesBought, position)) {
            if (const auto* engine = Optional(slot.Car->EngineSwaps, *swap); engine && *engine) {
                SetEngineOffVolumes(car, **engine, turbine != nullptr);
            }
        }
    }
    const int32_t* selected = Optional(slot.CurrentTurbineIndex, position);
    // Without a turbine or a selection there are no slot values to copy, so the method ends after
    // the volumes are set.
    if (!turbine || !selected || *selected < 0) return;
    const int32_t t = *selected;
    // Turbine values are nested lists, first by engine position and then by place in that engine's
    // turbine list: position 1 and t 0 read TurbinePressures[1][0]. A gap at either level throws
    // to the caller.
    SetTurbineValues(car, At(At(slot.TurbinePressures, position, "TurbinePressures"), t, "TurbinePressures"),
                     At(At(slot.TurbineVelocities, position, "TurbineVelocities"), t, "TurbineVelocities"),
                     At(At(slot.TurbineAntilags, position, "TurbineAntilags"), t, "TurbineAntilags"),
                     At(At(slot.TurbineAntilagThresholds, position, "TurbineAntilagThresholds"), t,
                        "TurbineAntilagThresholds"));
}

// Uses the catalogue's own figures instead of a slot's. It does not set the OFF volumes, so
// callers pair it with SetEngineOffVolumes.
void TuningExtensions::InstallDefaultTurbine(CarController& car, const TurbineData* turbine,
                                             const TuningSettings& settings) {
    InstallTurbine(car, turbine, settings);
    if (turbine) {
        SetTurbineValues(car, ValueOf(turbine->MaxPressure), ValueOf(turbine->MaxVelocity), ValueOf(turbine->Antilag),
                         ValueOf(turbine->AntilagThreshold));
    }
}

}  // namespace zephrin
