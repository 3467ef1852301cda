/*
 * Reads, checks and writes opponent records, and loads and saves a slot's tuning snapshot. Both
 * readers decode Base64 into a temporary object and hand it to the caller's only once the whole
 * text has been accepted; on the way, errors travel as exceptions to one catch per reader, which
 * logs and returns false. An opponent text can arrive as a fixed record or as selection lists, and
 * the lists are first read into a scratch slot and then reduced by SelectFrom to one value per
 * field.
 */
#include "car/tuning/OpponentTuning.h"
#include "car/tuning/SlotTuningLayout.h"
#include "car/tuning/TuningExtensions.h"
#include "core/common/LittleEndianReader.h"
#include "core/common/LittleEndianWriter.h"
#include "data/gamedata/GameDataListCodec.h"
#include "engine/log/Log.h"

#include <cmath>
#include <exception>
#include <sstream>
#include <string>

namespace zephrin {
namespace {

struct FieldReader {
    LittleEndianReader& reader;
    void operator()(const char*, int32_t& field) const { field = reader.ReadInt32(); }
    void operator()(const char*, float& field, float) const { field = reader.ReadFloat(); }
};

// The overloads match what ForEachField passes: a name and an integer, or a name, a float and its
// lowest accepted value. Writing ignores the name and the limit.
struct FieldWriter {
    LittleEndianWriter& writer;
    void operator()(const char*, int32_t field) const { writer.WriteInt32(field); }
    void operator()(const char*, float field, float) const { writer.WriteFloat(field); }
};

// Overloads picked by field type, so the generic lambda in DeserializeOpponentTuning can read
// integers and floats with one call.
void ReadField(LittleEndianReader& reader, int32_t& field) { field = reader.ReadInt32(); }
void ReadField(LittleEndianReader& reader, float& field) { field = reader.ReadFloat(); }

std::string FormatValue(float value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// Floats must be finite and at least `lowest`. The finite test is needed because NaN compares
// false with everything and would pass `field < lowest` alone. Integers pass here;
// ValidateOpponentTuning checks the swap indexes itself.
struct RangeCheck {
    void operator()(const char*, int32_t) const {}
    void operator()(const char* name, float field, float lowest) const {
        if (!std::isfinite(field) || field < lowest) {
            throw TuningDataError(std::string("Invalid ") + name + ": " + FormatValue(field));
        }
    }
};

// Bounds-checked on purpose: the index comes from the decoded text. A negative index becomes a
// huge size_t in the cast, so at() throws for -1 just as for one past the end, and the caller's
// catch rejects the text.
template <typename T>
T At(const std::vector<T>& list, int32_t index) {
    return list.at(static_cast<std::size_t>(index));
}

/// The record an opponent's selection-list text selects: the bought entry and each value at the
/// selected position of every block.
OpponentTuning SelectFrom(const SlotCarData& slot, const SlotTuningLayout::Sections& sections) {
    OpponentTuning t;
    // This is a position in the lists, not a part index. With EnginesBought {4, 9} and position 1,
    // engineSwapIndex becomes 9 and engineCut is EngineCuts[1]. The other four blocks work the
    // same way with their own positions.
    const int32_t e = slot.CurrentEngineIndex();
    t.engineSwapIndex = At(slot.EnginesBought, e);
    t.engineCut = At(slot.EngineCuts, e);
    t.engineTorqueLow = At(slot.EngineTorquesLow, e);
    t.engineTorqueMedium = At(slot.EngineTorquesMedium, e);
    t.engineTorqueHigh = At(slot.EngineTorquesHigh, e);

    const int32_t g = slot.CurrentTransmissionIndex();
    t.transmissionSwapIndex = At(slot.TransmissionsBought, g);
    t.transmissionGearRide = At(slot.TransmissionDifferentialRatios, g);
    t.transmissionGearShiftDelay = At(slot.TransmissionGearShiftingDelays, g);
    t.transmissionMaxBrakeTorques = At(slot.TransmissionMaxBrakeTorques, g);
    t.brakeTorqueFrontPercent = At(slot.BrakeTorqueFrontPercents, g);

    const int32_t b = slot.CurrentBodyIndex();
    t.bodySwapIndex = At(slot.BodiesBought, b);
    t.bodyMass = At(slot.BodyMasses, b);
    t.bodyDownForce = At(slot.BodyDownForces, b);
    t.bodyComVert = At(slot.BodyComVerts, b);

    const int32_t s = slot.CurrentSuspensionIndex();
    t.suspensionSwapIndex = At(slot.SuspensionsBought, s);
    t.suspMaxHelperAngle = At(slot.SuspMaxHelperAngles, s);
    t.suspensionDistanceFront = At(slot.SuspDistanceFronts, s);
    t.suspensionDistanceBack = At(slot.SuspDistanceBacks, s);
    t.suspSpringsFront = At(slot.SuspSpringsFronts, s);
    t.suspSpringsBack = At(slot.SuspSpringsBacks, s);
    t.suspDampingFront = At(slot.SuspDampingFronts, s);
    t.suspDampingBack = At(slot.SuspDampingBacks, s);
    t.suspAntiRollForceFront = At(slot.SuspAntiRollForceFronts, s);
    t.suspAntiRollForceBack = At(slot.SuspAntiRollForceBacks, s);

    const int32_t w = slot.CurrentWheelIndex();
    t.wheelSwapIndex = At(slot.WheelsBought, w);
    t.wheelCenterFront = At(slot.WheelCenterFronts, w);
    t.wheelCenterBack = At(slot.WheelCenterBacks, w);
    t.wheelCamberAngleFront = At(slot.WheelCamberAngleFronts, w);
    t.wheelCamberAngleBack = At(slot.WheelCamberAngleBacks, w);
    t.wheelDepthFront = At(slot.WheelDepthFronts, w);
    t.wheelDepthBack = At(slot.WheelDepthBacks, w);
    t.wheelDiameterFront = At(slot.WheelDiameterFronts, w);
    t.wheelDiameterBack = At(slot.WheelDiameterBacks, w);
    t.wheelMultiplierFront = At(slot.WheelMultiplierFronts, w);
    t.wheelMultiplierBack = At(slot.WheelMultiplierBacks, w);
    t.wheelAckermann = At(slot.WheelAckermannFronts, w);

    // Text without the rear down force section gets 8, the same fallback the fixed record uses.
    t.bodyDownForceRear = sections.rearDownForce ? At(slot.BodyDownForcesRear, b) : 8.0f;
    // Stays -1 when the text has no turbine section or the engine has no turbine selected; the
    // other turbine fields then keep the defaults of OpponentTuning.
    t.turbineSwapIndex = -1;
    if (sections.turbines) {
        // The turbine lists run parallel to EnginesBought: the selected engine's entry is at its position.
        const std::size_t position = static_cast<std::size_t>(e);
        const int32_t selected = slot.CurrentTurbineIndex[position];
        const int32_t count = static_cast<int32_t>(slot.TurbinesBought[position].size());
        // With two turbines bought for this engine, -1, 0 and 1 are accepted and 2 is rejected.
        if (selected < -1 || selected >= count) throw TuningDataError("Invalid selected turbine.");
        if (selected >= 0) {
            const auto turbine = static_cast<std::size_t>(selected);
            t.turbineSwapIndex = slot.TurbinesBought[position][turbine];
            t.turbineMaxPressure = slot.TurbinePressures[position][turbine];
            t.turbineMaxVelocity = slot.TurbineVelocities[position][turbine];
            t.turbineAntilag = slot.TurbineAntilags[position][turbine];
            t.turbineAntilagThreshold = slot.TurbineAntilagThresholds[position][turbine];
        }
    }
    return t;
}

}  // namespace

void TuningExtensions::ValidateOpponentTuning(const OpponentTuning& tuning) {
    // Float limits are checked first, so a record with both a bad float and a bad index is
    // reported by the float's name.
    OpponentTuning::ForEachField(tuning, RangeCheck{});
    if (tuning.engineSwapIndex < 0 || tuning.bodySwapIndex < 0 || tuning.transmissionSwapIndex < 0 ||
        tuning.suspensionSwapIndex < 0 || tuning.wheelSwapIndex < 0 || tuning.turbineSwapIndex < -1) {
        throw TuningDataError("Negative tuning swap index.");
    }
}

void TuningExtensions::SerializeOpponentTuning(const OpponentTuning& tuning, LittleEndianWriter& writer) {
    OpponentTuning::ForEachField(tuning, FieldWriter{writer});
}

std::vector<uint8_t> TuningExtensions::SerializeOpponentTuning(const OpponentTuning& tuning) {
    LittleEndianWriter writer;
    SerializeOpponentTuning(tuning, writer);
    return writer.TakeBytes();
}

bool TuningExtensions::DeserializeOpponentTuning(OpponentTuning& tuning, std::string_view text) {
    try {
        const auto bytes = GameDataListCodec::Base64Decode(text);
        if (!bytes) throw TuningDataError("The text is not Base64.");
        LittleEndianReader reader(*bytes);
        OpponentTuning read;
        // The byte count alone picks the form, since nothing in the data is inspected to tell them
        // apart.
        if (bytes->size() == OpponentTuning::kStoredSize || bytes->size() == OpponentTuning::kOlderStoredSize) {
            read.bodyDownForceRear = 8.0f;
            OpponentTuning::ForEachField(read, [&reader](const char*, auto& field, auto...) {
                // A 164-byte record runs out after 41 four-byte fields. Stopping quietly here
                // leaves the remaining field at its preset value instead of letting the read fail.
                if (reader.AtEnd()) return;
                ReadField(reader, field);
            });
        } else {
            SlotCarData scratch;
            int field = 1;
            const auto sections =
                SlotTuningLayout::Read(reader, scratch, SlotTuningLayout::Mode::Selection, field);
            read = SelectFrom(scratch, sections);
        }
        // Leftover bytes mean the selection lists were not laid out as assumed, so the values
        // already read are not to be used.
        if (!reader.AtEnd()) throw TuningDataError("Unexpected trailing tuning data.");
        ValidateOpponentTuning(read);
        // Must stay after validation: this is the only write to the caller's object, which keeps a
        // rejected text from changing it.
        tuning = read;
        return true;
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("TuningExtensions.DeserializeOpponentTuning: rejected tuning; ") + error.what());
        return false;
    }
}

bool TuningExtensions::DeserializeTuning(SlotCarData& slot, std::string_view text) {
    if (text.empty()) return false;
    // Declared outside the try so the catch can report it. Text that fails to decode is reported
    // at field 1, because reading has not begun.
    int field = 1;
    try {
        const auto bytes = GameDataListCodec::Base64Decode(text);
        if (!bytes) throw TuningDataError("The text is not Base64.");
        if (bytes->empty()) return false;
        LittleEndianReader reader(*bytes);
        // Read whole into a scratch slot first: a text that fails part-way changes nothing.
        SlotCarData scratch;
        const auto sections = SlotTuningLayout::Read(reader, scratch, SlotTuningLayout::Mode::Snapshot, field);
        // A false result is turned into an exception so that it reaches the same log line as a
        // read failure.
        if (!SlotTuningLayout::CopyInto(scratch, slot, sections.turbines)) {
            throw TuningDataError("The tuning could not be saved.");
        }
        return true;
    } catch (const std::exception& error) {
        // The length logged is that of the Base64 text, not of the decoded bytes.
        engine::Log::Error("TuningExtensions.DeserializeTuning: Invalid tuning data at field " + std::to_string(field) +
                           " (length " + std::to_string(text.size()) + "). " + error.what());
        return false;
    }
}

std::string TuningExtensions::SerializeTuning(const SlotCarData& slot, bool withTurbines) {
    LittleEndianWriter writer;
    SlotTuningLayout::Write(slot, writer, withTurbines);
    return GameDataListCodec::Base64Encode(writer.Bytes());
}

}  // namespace zephrin
