/*
 * Reads, writes and copies the tuning lists of a car slot, driven by tables of member pointers so
 * that all three walk the fields in the same order. The stored form is five part blocks, then the
 * rear downforce lists, then optionally a marker and the per-engine turbine lists. ListReader does
 * the bounds checks in both modes and the consistency checks in strict mode only. Reading fills
 * the slot as it goes, so after an exception the slot is partly overwritten and should not be
 * used.
 */
#include "car/tuning/SlotTuningLayout.h"

#include "core/common/LittleEndianReader.h"
#include "core/common/LittleEndianWriter.h"

#include <cmath>
#include <initializer_list>

namespace zephrin {
namespace {

// Two parallel lists with one element per bought part: the tuned value and the step it was set to.
// Each list has its own save method, which CopyInto calls.
struct Parameter {
    FloatList SlotCarData::*values;
    bool (SlotCarData::*saveValues)();
    IntList SlotCarData::*steps;
    bool (SlotCarData::*saveSteps)();
};

// One part category, in stored order: bought list, parameters, selected index. With 2 engines
// bought and 4 parameters the block takes 12 + 4 * 2 * 12 + 4 = 112 bytes, each list being a
// 4-byte count and its elements.
struct Block {
    IntList SlotCarData::*bought;
    bool (SlotCarData::*saveBought)();
    // Does not own its elements. They live as long as kBlocks because the table is initialized
    // directly at namespace scope; a Block assigned from a local braced list would be left
    // dangling.
    std::initializer_list<Parameter> parameters;
    int32_t (SlotCarData::*selected)() const;
    bool (SlotCarData::*select)(int32_t);
};

// Derives the save methods by pasting names: EngineCuts gives SaveEngineCuts. A slot list can be
// used here only if its save method follows that pattern.
#define ZEPHRIN_PARAMETER(Values, Steps) \
    Parameter { &SlotCarData::Values, &SlotCarData::Save##Values, &SlotCarData::Steps, &SlotCarData::Save##Steps }

// The order of blocks, and of parameters in a block, is the stored format. Moving or inserting a
// row makes existing data read into the wrong lists.
const Block kBlocks[] = {
    {&SlotCarData::EnginesBought,
     &SlotCarData::SaveEnginesBought,
     {ZEPHRIN_PARAMETER(EngineCuts, EngineCutCurrentSteps), ZEPHRIN_PARAMETER(EngineTorquesLow, EngineTorqueLowCurrentSteps),
      ZEPHRIN_PARAMETER(EngineTorquesMedium, EngineTorqueMediumCurrentSteps),
      ZEPHRIN_PARAMETER(EngineTorquesHigh, EngineTorqueHighCurrentSteps)},
     &SlotCarData::CurrentEngineIndex,
     &SlotCarData::SetCurrentEngineIndex},
    {&SlotCarData::TransmissionsBought,
     &SlotCarData::SaveTransmissionsBought,
     {ZEPHRIN_PARAMETER(TransmissionDifferentialRatios, TransmissionDifferentialRatioCurrentSteps),
      ZEPHRIN_PARAMETER(TransmissionGearShiftingDelays, TransmissionGearShiftingDelayCurrentSteps),
      ZEPHRIN_PARAMETER(TransmissionMaxBrakeTorques, TransmissionMaxBrakeTorqueCurrentSteps),
      ZEPHRIN_PARAMETER(BrakeTorqueFrontPercents, BrakeTorqueFrontPercentCurrentSteps)},
     &SlotCarData::CurrentTransmissionIndex,
     &SlotCarData::SetCurrentTransmissionIndex},
    {&SlotCarData::BodiesBought,
     &SlotCarData::SaveBodiesBought,
     {ZEPHRIN_PARAMETER(BodyMasses, BodyMassCurrentSteps), ZEPHRIN_PARAMETER(BodyDownForces, BodyDownForceCurrentSteps),
      ZEPHRIN_PARAMETER(BodyComVerts, BodyComVertCurrentSteps), ZEPHRIN_PARAMETER(BodyDrags, BodyDragCurrentSteps)},
     &SlotCarData::CurrentBodyIndex,
     &SlotCarData::SetCurrentBodyIndex},
    {&SlotCarData::SuspensionsBought,
     &SlotCarData::SaveSuspensionsBought,
     {ZEPHRIN_PARAMETER(SuspMaxHelperAngles, SuspMaxHelperAngleCurrentSteps),
      ZEPHRIN_PARAMETER(SuspDistanceFronts, SuspDistanceFrontCurrentSteps),
      ZEPHRIN_PARAMETER(SuspDistanceBacks, SuspDistanceBackCurrentSteps),
      ZEPHRIN_PARAMETER(SuspSpringsFronts, SuspSpringsFrontCurrentSteps),
      ZEPHRIN_PARAMETER(SuspSpringsBacks, SuspSpringsBackCurrentSteps),
      ZEPHRIN_PARAMETER(SuspDampingFronts, SuspDampingFrontCurrentSteps),
      ZEPHRIN_PARAMETER(SuspDampingBacks, SuspDampingBackCurrentSteps),
      ZEPHRIN_PARAMETER(SuspAntiRollForceFronts, SuspAntiRollForceFrontCurrentSteps),
      ZEPHRIN_PARAMETER(SuspAntiRollForceBacks, SuspAntiRollForceBackCurrentSteps)},
     &SlotCarData::CurrentSuspensionIndex,
     &SlotCarData::SetCurrentSuspensionIndex},
    {&SlotCarData::WheelsBought,
     &SlotCarData::SaveWheelsBought,
     {ZEPHRIN_PARAMETER(WheelCenterFronts, WheelCenterFrontCurrentSteps),
      ZEPHRIN_PARAMETER(WheelCenterBacks, WheelCenterBackCurrentSteps),
      ZEPHRIN_PARAMETER(WheelCamberAngleFronts, WheelCamberAngleFrontCurrentSteps),
      ZEPHRIN_PARAMETER(WheelCamberAngleBacks, WheelCamberAngleBackCurrentSteps),
      ZEPHRIN_PARAMETER(WheelDepthFronts, WheelDepthFrontCurrentSteps),
      ZEPHRIN_PARAMETER(WheelDepthBacks, WheelDepthBackCurrentSteps),
      ZEPHRIN_PARAMETER(WheelDiameterFronts, WheelDiameterFrontCurrentSteps),
      ZEPHRIN_PARAMETER(WheelDiameterBacks, WheelDiameterBackCurrentSteps),
      ZEPHRIN_PARAMETER(WheelMultiplierFronts, WheelMultiplierFrontCurrentSteps),
      ZEPHRIN_PARAMETER(WheelMultiplierBacks, WheelMultiplierBackCurrentSteps),
      ZEPHRIN_PARAMETER(WheelAckermannFronts, WheelAckermannFrontCurrentSteps)},
     &SlotCarData::CurrentWheelIndex,
     &SlotCarData::SetCurrentWheelIndex},
};

// Apart from the body block because it is stored after all five blocks, though its lists run
// parallel to the bought bodies.
const Parameter kRearDownForce = ZEPHRIN_PARAMETER(BodyDownForcesRear, BodyDownForceRearCurrentSteps);

// The four per-engine turbine parameters, each a list of lists of values and of steps.
struct TurbineParameter {
    // The outer index is the engine, the inner one the turbine bought for that engine.
    FloatList2D SlotCarData::*values;
    bool (SlotCarData::*saveValues)();
    IntList2D SlotCarData::*steps;
    bool (SlotCarData::*saveSteps)();
};

#define ZEPHRIN_TURBINE_PARAMETER(Values, Steps)                                                      \
    TurbineParameter {                                                                                \
        &SlotCarData::Values, &SlotCarData::Save##Values, &SlotCarData::Steps, &SlotCarData::Save##Steps \
    }

// Stored in this order, values before steps for each parameter.
const TurbineParameter kTurbineParameters[] = {
    ZEPHRIN_TURBINE_PARAMETER(TurbinePressures, TurbinePressureCurrentSteps),
    ZEPHRIN_TURBINE_PARAMETER(TurbineVelocities, TurbineVelocityCurrentSteps),
    ZEPHRIN_TURBINE_PARAMETER(TurbineAntilags, TurbineAntilagCurrentSteps),
    ZEPHRIN_TURBINE_PARAMETER(TurbineAntilagThresholds, TurbineAntilagThresholdCurrentSteps),
};

#undef ZEPHRIN_PARAMETER
#undef ZEPHRIN_TURBINE_PARAMETER

// Reads length-prefixed lists. Strict mode adds the checks on meaning: finite floats, parallel
// lists of equal length and a selection inside its list.
class ListReader {
public:
    ListReader(LittleEndianReader& reader, bool strict) : reader_(reader), strict_(strict) {}

    // A count must fit the bytes that remain at 4 bytes an element (an inner list needs at least
    // its own count), checked before anything is allocated for it.
    int32_t Count() {
        const int32_t count = reader_.ReadInt32();
        // Example: with 12 bytes left after the count, 3 is the largest count accepted and 4
        // throws. The check applies in both modes, so a corrupt count cannot cause a huge
        // allocation.
        if (count < 0 || static_cast<std::size_t>(count) > reader_.Remaining() / 4) {
            throw TuningDataError("Invalid tuning list length.");
        }
        return count;
    }

    IntList Ints() {
        const int32_t count = Count();
        IntList list(static_cast<std::size_t>(count));
        for (int32_t& value : list) value = reader_.ReadInt32();
        return list;
    }

    FloatList Floats() {
        const int32_t count = Count();
        FloatList list(static_cast<std::size_t>(count));
        for (float& value : list) {
            value = reader_.ReadFloat();
            if (strict_ && !std::isfinite(value)) throw TuningDataError("Non-finite tuning parameter.");
        }
        return list;
    }

    IntList2D IntLists() {
        const int32_t count = Count();
        IntList2D lists;
        lists.reserve(static_cast<std::size_t>(count));
        // Each inner list checks its own count against the bytes left by then.
        for (int32_t i = 0; i < count; ++i) lists.push_back(Ints());
        return lists;
    }

    FloatList2D FloatLists() {
        const int32_t count = Count();
        FloatList2D lists;
        lists.reserve(static_cast<std::size_t>(count));
        for (int32_t i = 0; i < count; ++i) lists.push_back(Floats());
        return lists;
    }

    // The struct is named in full because this method's name hides it inside the class. The lists
    // are assigned before the size check, so a mismatch throws with the slot already changed.
    void Parameter(SlotCarData& slot, const zephrin::Parameter& p, std::size_t expected) {
        slot.*p.values = Floats();
        slot.*p.steps = Ints();
        if (strict_ && ((slot.*p.values).size() != expected || (slot.*p.steps).size() != expected)) {
            throw TuningDataError("Inconsistent tuning parameter lists.");
        }
    }

    // For a list of 3 strict mode accepts 0 to 2; for an empty list there is no valid index, so
    // any value throws. Otherwise the index is returned as stored.
    int32_t Selected(std::size_t count) {
        const int32_t selected = reader_.ReadInt32();
        if (strict_ && (selected < 0 || static_cast<std::size_t>(selected) >= count)) {
            throw TuningDataError("Selected tuning item is outside its list.");
        }
        return selected;
    }

private:
    LittleEndianReader& reader_;
    bool strict_;
};

// The engine lists must already be read into the slot, since the strict check compares against the
// number of bought engines.
void ReadTurbines(ListReader& lists, SlotCarData& slot, bool strict) {
    slot.TurbinesBought = lists.IntLists();
    for (const TurbineParameter& p : kTurbineParameters) {
        slot.*p.values = lists.FloatLists();
        slot.*p.steps = lists.IntLists();
    }
    slot.CurrentTurbineIndex = lists.Ints();
    if (!strict) return;

    const std::size_t engines = slot.TurbinesBought.size();
    // There may be more turbine entries than engines, but not fewer: every engine must find its
    // own list and selected index.
    bool consistent = engines >= slot.EnginesBought.size() && slot.CurrentTurbineIndex.size() >= slot.EnginesBought.size();
    for (const TurbineParameter& p : kTurbineParameters) {
        consistent = consistent && (slot.*p.values).size() == engines && (slot.*p.steps).size() == engines;
    }
    // Thrown before the loop below, which indexes all the lists by engine and relies on their
    // equal outer length.
    if (!consistent) throw TuningDataError("Inconsistent turbine engine lists.");
    for (std::size_t e = 0; e < engines; ++e) {
        // Within one engine all parameters need a value and a step for each bought turbine;
        // different engines may have different counts.
        const std::size_t count = slot.TurbinesBought[e].size();
        for (const TurbineParameter& p : kTurbineParameters) {
            if ((slot.*p.values)[e].size() != count || (slot.*p.steps)[e].size() != count) {
                throw TuningDataError("Inconsistent turbine parameter lists.");
            }
        }
    }
}

void WriteInts(LittleEndianWriter& writer, const IntList& list) {
    writer.WriteInt32(static_cast<int32_t>(list.size()));
    for (const int32_t value : list) writer.WriteInt32(value);
}

void WriteFloats(LittleEndianWriter& writer, const FloatList& list) {
    writer.WriteInt32(static_cast<int32_t>(list.size()));
    for (const float value : list) writer.WriteFloat(value);
}

// Writes the outer count, then lets the callback write each inner list with its own count. An
// empty outer list is a single 0.
template <typename List, typename WriteInner>
void WriteLists(LittleEndianWriter& writer, const List& lists, WriteInner&& inner) {
    writer.WriteInt32(static_cast<int32_t>(lists.size()));
    for (const auto& list : lists) inner(writer, list);
}

}  // namespace

// Returns which optional sections were present. The field argument is set before the matching part
// is read, so that a caller catching an exception still knows where it happened: 1 for the blocks,
// 2 for all that follows.
SlotTuningLayout::Sections SlotTuningLayout::Read(LittleEndianReader& reader, SlotCarData& slot, Mode mode,
                                                  int& field) {
    const bool strict = mode == Mode::Selection;
    ListReader lists(reader, strict);
    Sections sections;
    field = 1;
    for (const Block& block : kBlocks) {
        slot.*block.bought = lists.Ints();
        // The bought list sets the length expected of the block's parameters and the limit for its
        // selection, so it has to be read first.
        const std::size_t count = (slot.*block.bought).size();
        for (const Parameter& p : block.parameters) lists.Parameter(slot, p, count);
        (slot.*block.select)(lists.Selected(count));
    }
    // Strict data may end after the five blocks. In the other mode the rear downforce lists are
    // read in any case.
    if (strict && reader.AtEnd()) return sections;

    field = 2;
    lists.Parameter(slot, kRearDownForce, slot.BodiesBought.size());
    sections.rearDownForce = true;
    // The turbine section is optional in both modes; ending here leaves the slot's turbine lists
    // as they were.
    if (reader.AtEnd()) return sections;

    // A different number means the bytes that follow are not turbine lists. Strict mode rejects
    // them; the other stops, with the marker's 4 bytes already consumed.
    if (reader.ReadInt32() != kTurbineMarker) {
        if (strict) throw TuningDataError("Unknown turbine section.");
        return sections;
    }
    ReadTurbines(lists, slot, strict);
    sections.turbines = true;
    return sections;
}

// Mirrors Read step by step, so a change in one needs the same change in the other. The lists are
// written as they are, without length checks; data from a slot with uneven lists is refused by a
// strict read.
void SlotTuningLayout::Write(const SlotCarData& slot, LittleEndianWriter& writer, bool withTurbines) {
    for (const Block& block : kBlocks) {
        WriteInts(writer, slot.*block.bought);
        for (const Parameter& p : block.parameters) {
            WriteFloats(writer, slot.*p.values);
            WriteInts(writer, slot.*p.steps);
        }
        writer.WriteInt32((slot.*block.selected)());
    }
    WriteFloats(writer, slot.*kRearDownForce.values);
    WriteInts(writer, slot.*kRearDownForce.steps);
    // Without turbines not even the marker is written, so the data ends where Read accepts an end.
    if (!withTurbines) return;
    writer.WriteInt32(kTurbineMarker);
    WriteLists(writer, slot.TurbinesBought, WriteInts);
    for (const TurbineParameter& p : kTurbineParameters) {
        WriteLists(writer, slot.*p.values, WriteFloats);
        WriteLists(writer, slot.*p.steps, WriteInts);
    }
    WriteInts(writer, slot.CurrentTurbineIndex);
}

// Copies and saves list by list, and returns true only if every save succeeded. A failed save does
// not stop the copy, so the target ends up complete in memory either way.
bool SlotTuningLayout::CopyInto(const SlotCarData& from, SlotCarData& to, bool withTurbines) {
    bool saved = true;
    const auto copy = [&](const Parameter& p) {
        to.*p.values = from.*p.values;
        // The save call stands left of && on purpose: the other way round, one failure would skip
        // all later saves.
        saved = (to.*p.saveValues)() && saved;
        to.*p.steps = from.*p.steps;
        saved = (to.*p.saveSteps)() && saved;
    };
    for (const Block& block : kBlocks) {
        to.*block.bought = from.*block.bought;
        saved = (to.*block.saveBought)() && saved;
        for (const Parameter& p : block.parameters) copy(p);
        // The selection follows its lists, so the index is set when the parts it refers to are
        // already in place.
        saved = (to.*block.select)((from.*block.selected)()) && saved;
    }
    copy(kRearDownForce);
    // Otherwise the target keeps its own turbine lists and selected indices.
    if (withTurbines) {
        to.TurbinesBought = from.TurbinesBought;
        saved = to.SaveTurbinesBought() && saved;
        for (const TurbineParameter& p : kTurbineParameters) {
            to.*p.values = from.*p.values;
            saved = (to.*p.saveValues)() && saved;
            to.*p.steps = from.*p.steps;
            saved = (to.*p.saveSteps)() && saved;
        }
        to.CurrentTurbineIndex = from.CurrentTurbineIndex;
        saved = to.SaveCurrentTurbineIndex() && saved;
    }
    return saved;
}

}  // namespace zephrin
