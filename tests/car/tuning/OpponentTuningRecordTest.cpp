/*
 * Checks how an opponent's tuning is written to and read from Base64 text. The byte length selects
 * the layout: 168 bytes, or the older 164, are a fixed row of fields, while the list form holds
 * every bought part and the reader takes the selected ones. The tests build a valid record or
 * slot, serialise it, cut or spoil it where needed and hand the text to DeserializeOpponentTuning.
 * A refusal returns false and logs an error with a common prefix and a specific reason, which the
 * tests read through LogCapture.
 */
#include "car/tuning/OpponentTuning.h"
#include "car/tuning/TuningExtensions.h"
#include "core/common/LittleEndianReader.h"
#include "core/common/LittleEndianWriter.h"
#include "engine/log/Log.h"
#include "tests/car/tuning/TuningRecordsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace zephrin {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using testing::LayoutBytes;
using testing::Text;
using testing::TunedSlot;

// Tests that expect a particular reason append its exact wording to this prefix; the others look
// for the prefix alone.
constexpr const char* kRejected = "TuningExtensions.DeserializeOpponentTuning: rejected tuning; ";

/// A valid record in which every field differs from its neighbours.
OpponentTuning DistinctTuning() {
    // Fields are numbered from 1 in visiting order. Integers get n % 3, which is never negative
    // and so stays a valid swap index; floats get n + 0.5, which is positive and exactly
    // representable, so records can be compared with ==. Field 18 becomes 0 and field 19 becomes
    // 19.5.
    OpponentTuning t;
    int n = 0;
    OpponentTuning::ForEachField(t, [&n](const char*, auto& field, auto...) {
        ++n;
        if constexpr (std::is_same_v<std::remove_reference_t<decltype(field)>, int32_t>) {
            field = n % 3;
        } else {
            field = static_cast<float>(n) + 0.5f;
        }
    });
    return t;
}

TEST(OpponentTuningRecordTest, TheFixedRecordIs168BytesAndReadsBackWhole) {
    const OpponentTuning written = DistinctTuning();
    const std::vector<uint8_t> bytes = TuningExtensions::SerializeOpponentTuning(written);
    // Every field takes 4 bytes, so 168 bytes are 42 fields and field n starts at (n - 1) * 4:
    // field 18 at byte 68, field 19 at byte 72. Reordering the fields would break texts already
    // saved.
    ASSERT_EQ(bytes.size(), 168u);
    // suspensionSwapIndex (field 18) comes before transmissionMaxBrakeTorques (field 19).
    EXPECT_EQ(LittleEndianReader::Int32At(bytes.data() + 17 * 4), written.suspensionSwapIndex);
    EXPECT_EQ(LittleEndianReader::FloatAt(bytes.data() + 18 * 4), written.transmissionMaxBrakeTorques);

    OpponentTuning read;
    ASSERT_TRUE(TuningExtensions::DeserializeOpponentTuning(read, Text(bytes)));
    EXPECT_EQ(read, written);
}

TEST(OpponentTuningRecordTest, ExactlyTheOlderLengthIsTheFixedFormAndOneByteMoreIsTheListForm) {
    OpponentTuning written = DistinctTuning();
    std::vector<uint8_t> bytes = TuningExtensions::SerializeOpponentTuning(written);
    // Drops the last 4 bytes, which hold bodyDownForceRear, and leaves 41 fields. The reader must
    // fill the absent value with 8, not with the 42.5 that was written.
    bytes.resize(164);

    OpponentTuning read;
    ASSERT_TRUE(TuningExtensions::DeserializeOpponentTuning(read, Text(bytes)));
    written.bodyDownForceRear = 8.0f;
    EXPECT_EQ(read, written);

    // 165 bytes: the first int (engine swap 1) is now the bought-engine count of the list form,
    // whose first parameter list then cannot be a consistent one.
    bytes.push_back(0);
    LogCapture log;
    // Filled with non-default values, so a reader that stored some fields before refusing the text
    // would be noticed. A failed read must leave the target as it was.
    OpponentTuning untouched = DistinctTuning();
    EXPECT_FALSE(TuningExtensions::DeserializeOpponentTuning(untouched, Text(bytes)));
    EXPECT_EQ(untouched, DistinctTuning());
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, kRejected));
}

TEST(OpponentTuningRecordTest, EachBadFieldIsRejectedInItsOwnWords) {
    struct Case {
        const char* name;
        std::function<void(OpponentTuning&)> spoil;
        const char* message;
    };
    // An index of -1 is wrong for a body but means no turbine for turbineSwapIndex, so the
    // turbine's row has to go down to -2 to be refused.
    const Case cases[] = {
        {"cut zero", [](OpponentTuning& t) { t.engineCut = 0.0f; }, "Invalid engineCut: 0"},
        {"negative mass", [](OpponentTuning& t) { t.bodyMass = -2.5f; }, "Invalid bodyMass: -2.5"},
        {"springs below zero", [](OpponentTuning& t) { t.suspSpringsBack = -1.0f; }, "Invalid suspSpringsBack: -1"},
        {"non-finite torque",
         [](OpponentTuning& t) { t.engineTorqueHigh = std::numeric_limits<float>::infinity(); },
         "Invalid engineTorqueHigh: inf"},
        {"NaN rear down force", [](OpponentTuning& t) { t.bodyDownForceRear = std::nanf(""); },
         "Invalid bodyDownForceRear: nan"},
        {"negative body swap", [](OpponentTuning& t) { t.bodySwapIndex = -1; }, "Negative tuning swap index."},
        {"turbine below -1", [](OpponentTuning& t) { t.turbineSwapIndex = -2; }, "Negative tuning swap index."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh valid record, so the spoilt field is the only possible
        // reason for the refusal. The serialiser writes the bad value unchanged; the check belongs
        // to reading.
        OpponentTuning spoilt = DistinctTuning();
        c.spoil(spoilt);
        LogCapture log;
        OpponentTuning read;
        EXPECT_FALSE(TuningExtensions::DeserializeOpponentTuning(read, Text(TuningExtensions::SerializeOpponentTuning(spoilt))));
        EXPECT_TRUE(log.Has(LogLevel::Error, std::string(kRejected) + c.message)) << log.Lines().size();
    }
}

TEST(OpponentTuningRecordTest, TheListFormTakesEachValueAtItsSelectedPosition) {
    OpponentTuning read;
    ASSERT_TRUE(TuningExtensions::DeserializeOpponentTuning(read, Text(LayoutBytes(TunedSlot(), true))));
    // The swap index is the part's number taken from the bought list, not its position there: the
    // selected engine is at position 1, yet 2 is read.
    EXPECT_EQ(read.engineSwapIndex, 2);
    EXPECT_EQ(read.engineCut, 7600.0f);
    EXPECT_EQ(read.engineTorqueMedium, 335.0f);
    EXPECT_EQ(read.transmissionSwapIndex, 1);
    EXPECT_EQ(read.transmissionGearRide, 3.9f);
    EXPECT_EQ(read.transmissionMaxBrakeTorques, 1800.0f);
    EXPECT_EQ(read.brakeTorqueFrontPercent, 65.0f);
    EXPECT_EQ(read.bodyMass, 1140.0f);
    EXPECT_EQ(read.bodyComVert, -5.0f);
    EXPECT_EQ(read.suspMaxHelperAngle, 45.0f);
    EXPECT_EQ(read.suspensionDistanceBack, 0.22f);
    EXPECT_EQ(read.suspAntiRollForceBack, 4800.0f);
    EXPECT_EQ(read.wheelCamberAngleFront, -1.5f);
    EXPECT_EQ(read.wheelMultiplierBack, 1.02f);
    EXPECT_EQ(read.wheelAckermann, 0.9f);
    EXPECT_EQ(read.bodyDownForceRear, 12.0f);
    // The turbine entry of the selected engine's position (1), its selected turbine (1).
    EXPECT_EQ(read.turbineSwapIndex, 1);
    EXPECT_EQ(read.turbineMaxPressure, 1.3f);
    EXPECT_EQ(read.turbineMaxVelocity, 2.2f);
    EXPECT_EQ(read.turbineAntilag, 1.5f);
    EXPECT_EQ(read.turbineAntilagThreshold, 0.7f);
}

TEST(OpponentTuningRecordTest, AListTextEndingAfterTheWheelsHasNoTurbineAndRearDownForce8) {
    // A list is a 4-byte count followed by its 4-byte entries, so the two one-entry lists removed
    // below take 2 * (4 + 4) = 16 bytes. The cut therefore falls exactly between lists, which is
    // what makes the shorter text valid.
    std::vector<uint8_t> bytes = LayoutBytes(TunedSlot(), false);
    const SlotCarData slot = TunedSlot();
    // Drop the rear down-force lists: one float and one int list of one entry each.
    bytes.resize(bytes.size() - 16);
    OpponentTuning read;
    ASSERT_TRUE(TuningExtensions::DeserializeOpponentTuning(read, Text(bytes)));
    EXPECT_EQ(read.turbineSwapIndex, -1);
    EXPECT_EQ(read.turbineMaxPressure, 0.0f);
    EXPECT_EQ(read.bodyDownForceRear, 8.0f);

    // With the rear lists but no turbine section: no turbine, the rear value is read.
    ASSERT_TRUE(TuningExtensions::DeserializeOpponentTuning(read, Text(LayoutBytes(slot, false))));
    // The same target is read into twice, so 12 here also shows that the second read replaced the
    // 8 from the first.
    EXPECT_EQ(read.turbineSwapIndex, -1);
    EXPECT_EQ(read.bodyDownForceRear, 12.0f);
}

TEST(OpponentTuningRecordTest, AListTextThatBreaksItsLayoutIsRejectedInItsOwnWords) {
    struct Case {
        const char* name;
        std::function<std::vector<uint8_t>()> bytes;
        const char* message;
    };
    // Returns a function that builds the bytes only when its case runs. It captures by value,
    // because the parameters are gone by the time it is called. The slot is spoilt before it is
    // written, so the counts in the text match its lists and only the relation between lists is
    // wrong.
    const auto spoilt = [](std::function<void(SlotCarData&)> spoil, bool turbines = true) {
        return [spoil, turbines] {
            SlotCarData slot = TunedSlot();
            spoil(slot);
            return LayoutBytes(slot, turbines);
        };
    };
    // Adds integers to a text without turbines, at the place where the turbine section would
    // begin, so the first one is read as the section's marker.
    const auto appended = [](std::vector<int32_t> ints) {
        return [ints] {
            std::vector<uint8_t> bytes = LayoutBytes(TunedSlot(), false);
            LittleEndianWriter tail;
            for (int32_t value : ints) tail.WriteInt32(value);
            bytes.insert(bytes.end(), tail.Bytes().begin(), tail.Bytes().end());
            return bytes;
        };
    };
    const Case cases[] = {
        {"values shorter than bought", spoilt([](SlotCarData& s) { s.EngineCuts.pop_back(); }),
         "Inconsistent tuning parameter lists."},
        {"steps longer than bought", spoilt([](SlotCarData& s) { s.WheelAckermannFrontCurrentSteps.push_back(0); }),
         "Inconsistent tuning parameter lists."},
        {"selection past the list", spoilt([](SlotCarData& s) { s.SetCurrentBodyIndex(1); }),
         "Selected tuning item is outside its list."},
        {"non-finite value", spoilt([](SlotCarData& s) { s.SuspSpringsFronts[0] = std::nanf(""); }),
         "Non-finite tuning parameter."},
        {"negative count", [] {
             // Eight bytes match neither fixed length, so they are read as the list form and the
             // first integer is taken as a count.
             LittleEndianWriter w;
             w.WriteInt32(-1);
             w.WriteInt32(0);
             return w.TakeBytes();
         },
         "Invalid tuning list length."},
        {"count beyond the bytes", [] {
             LittleEndianWriter w;
             // At 4 bytes an entry this count needs 2^32 bytes, which wraps to 0 in 32-bit
             // arithmetic. The length check must refuse it before anything is allocated or read.
             w.WriteInt32(0x40000000);
             w.WriteInt32(0);
             return w.TakeBytes();
         },
         "Invalid tuning list length."},
        {"unknown section", appended({0x12345678}), "Unknown turbine section."},
        {"fewer turbine entries than engines",
         spoilt([](SlotCarData& s) {
             // Two outer lists are shortened together, so they still agree with each other and
             // only their length against the number of engines is off.
             s.TurbinesBought.pop_back();
             s.TurbinePressures.pop_back();
         }),
         "Inconsistent turbine engine lists."},
        {"outer lists of different lengths", spoilt([](SlotCarData& s) { s.TurbineAntilags.push_back({}); }),
         "Inconsistent turbine engine lists."},
        {"inner lists of different lengths", spoilt([](SlotCarData& s) { s.TurbineVelocities[1].pop_back(); }),
         "Inconsistent turbine parameter lists."},
        {"selected turbine past the list", spoilt([](SlotCarData& s) { s.CurrentTurbineIndex[1] = 2; }),
         "Invalid selected turbine."},
        {"trailing bytes", [] {
             std::vector<uint8_t> bytes = LayoutBytes(TunedSlot(), true);
             bytes.push_back(7);
             return bytes;
         },
         "Unexpected trailing tuning data."},
        {"cut inside the turbine lists", [] {
             std::vector<uint8_t> bytes = LayoutBytes(TunedSlot(), true);
             // Six bytes remove one whole entry and half of another. The count before them is
             // intact but now promises more than remains, so the error is about the list length
             // and not about data ending early.
             bytes.resize(bytes.size() - 6);
             return bytes;
         },
         "Invalid tuning list length."},
        {"cut in the middle of a count", [] { return std::vector<uint8_t>{2, 0}; }, "Data ends early."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        OpponentTuning read;
        EXPECT_FALSE(TuningExtensions::DeserializeOpponentTuning(read, Text(c.bytes())));
        // When the expected line is missing, the last captured one is printed, which shows the
        // reason that was given instead.
        EXPECT_TRUE(log.Has(LogLevel::Error, std::string(kRejected) + c.message))
            << (log.Lines().empty() ? "" : log.Lines().back().text);
    }
}

TEST(OpponentTuningRecordTest, ATextThatIsNotBase64IsRejected) {
    LogCapture log;
    OpponentTuning read;
    EXPECT_FALSE(TuningExtensions::DeserializeOpponentTuning(read, "not base64!"));
    // Only the common prefix is checked, so the test does not depend on how the decoding failure
    // itself is worded.
    EXPECT_TRUE(log.Contains(LogLevel::Error, kRejected));
}

}  // namespace
}  // namespace zephrin
