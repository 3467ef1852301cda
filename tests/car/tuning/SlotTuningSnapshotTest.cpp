/*
 * Checks that a slot's tuning survives a trip through text: SerializeTuning writes a slot out, and
 * DeserializeTuning fills another slot from that text and saves its lists to the store. The tests
 * read into StoredSlot, whose lists differ from those of TunedSlot, so a filled slot can be told
 * from an untouched one. Damaged input is built as raw bytes with LayoutBytes and turned into text
 * with Text. Reading is all or nothing: a text that fails leaves both slot and store as they were.
 */
#include "car/tuning/SlotTuningLayout.h"
#include "car/tuning/TuningExtensions.h"
#include "core/common/LittleEndianWriter.h"
#include "engine/log/Log.h"
#include "tests/car/tuning/TuningRecordsTestSupport.h"
#include "tests/data/gamedata/GameDataTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace zephrin {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using testing::LayoutBytes;
using testing::Text;
using testing::TunedSlot;

class SlotTuningSnapshotTest : public testing::GameDataTest {
protected:
    /// A stored slot holding one stock engine and nothing tuned.
    SlotCarData StoredSlot() {
        SlotCarData slot;
        slot.Key = "SlotSaved";
        slot.EnginesBought = {0};
        slot.EngineCuts = {7000};
        // Turbine lists have one inner list for each bought engine, so the single engine gets one.
        // The unmarked-section test looks for this 3 afterwards.
        slot.TurbinesBought = {{3}};
        slot.CurrentTurbineIndex = {0};
        return slot;
    }
};

TEST_F(SlotTuningSnapshotTest, ASnapshotRoundTripsIntoTheSlotAndSavesEveryList) {
    const SlotCarData tuned = TunedSlot();
    SlotCarData slot = StoredSlot();
    ASSERT_TRUE(TuningExtensions::DeserializeTuning(slot, TuningExtensions::SerializeTuning(tuned)));

    EXPECT_EQ(slot.EnginesBought, tuned.EnginesBought);
    EXPECT_EQ(slot.EngineTorquesHigh, tuned.EngineTorquesHigh);
    EXPECT_EQ(slot.CurrentEngineIndex(), 1);
    EXPECT_EQ(slot.WheelAckermannFrontCurrentSteps, tuned.WheelAckermannFrontCurrentSteps);
    EXPECT_EQ(slot.BodyDownForcesRear, tuned.BodyDownForcesRear);
    EXPECT_EQ(slot.TurbinesBought, tuned.TurbinesBought);
    EXPECT_EQ(slot.TurbineAntilagThresholds, tuned.TurbineAntilagThresholds);
    EXPECT_EQ(slot.CurrentTurbineIndex, tuned.CurrentTurbineIndex);
    // Entries are filed under the receiving slot's Key, an underscore and the list's name.
    for (const char* entry : {"SlotSaved_EngineCuts", "SlotSaved_WheelAckermannFronts", "SlotSaved_CurrentEngineIndex",
                              "SlotSaved_BodyDownForceRearCurrentSteps", "SlotSaved_TurbinePressures",
                              "SlotSaved_CurrentTurbineIndex"}) {
        EXPECT_TRUE(store->values.contains(entry)) << entry;
    }

    // The same text again gives the same slot.
    const std::string again = TuningExtensions::SerializeTuning(slot);
    // Comparing the whole texts also covers the lists that are not compared one by one above.
    EXPECT_EQ(again, TuningExtensions::SerializeTuning(tuned));
}

TEST_F(SlotTuningSnapshotTest, WithoutTheMarkedTurbineSectionTheTurbineListsStayAsTheyWere) {
    std::vector<uint8_t> unmarked = LayoutBytes(TunedSlot(), false);
    LittleEndianWriter tail;
    // A whole int that is not the turbine section's marker. It must be passed over without an
    // error, with the same result as a text that simply ends there.
    tail.WriteInt32(0x11223344);
    unmarked.insert(unmarked.end(), tail.Bytes().begin(), tail.Bytes().end());

    for (const std::vector<uint8_t>& bytes : {LayoutBytes(TunedSlot(), false), unmarked}) {
        SlotCarData slot = StoredSlot();
        ASSERT_TRUE(TuningExtensions::DeserializeTuning(slot, Text(bytes)));
        EXPECT_EQ(slot.EngineCuts, TunedSlot().EngineCuts);
        EXPECT_EQ(slot.TurbinesBought, IntList2D{{3}});
        EXPECT_EQ(slot.CurrentTurbineIndex, IntList{0});
    }
}

TEST_F(SlotTuningSnapshotTest, AnEmptyTextReadsNothingAndLogsNothing) {
    SlotCarData slot = StoredSlot();
    LogCapture log;
    EXPECT_FALSE(TuningExtensions::DeserializeTuning(slot, ""));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SlotTuningSnapshotTest, ASnapshotThatFailsChangesNothingAndNamesItsFieldGroup) {
    const std::vector<uint8_t> whole = LayoutBytes(TunedSlot(), true);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* detail;
    };
    // Bytes 0 to 3 hold the EnginesBought count and bytes 4 to 11 its two ints, so the EngineCuts
    // count starts at byte 12. Thirty bytes become 40 characters of text, the length the expected
    // message names.
    std::vector<uint8_t> cutInEngines(whole.begin(), whole.begin() + 30);
    std::vector<uint8_t> hugeCount = whole;
    hugeCount[12] = 0xFF;  // EngineCuts announces far more floats than the text holds
    hugeCount[13] = 0xFF;
    hugeCount[14] = 0xFF;
    // Low byte first, the count reads 0x0FFFFFFF, or 268435455. It is still positive, so the check
    // against the remaining bytes has to catch it.
    hugeCount[15] = 0x0F;
    std::vector<uint8_t> negativeCount = whole;
    // The last byte of a little-endian count carries the sign bit.
    negativeCount[3] = 0x80;  // EnginesBought count below zero
    // Cut inside the rear down-force lists (after the part blocks), in the middle of the last int.
    std::vector<uint8_t> cutInRear = LayoutBytes(TunedSlot(), false);
    cutInRear.resize(cutInRear.size() - 2);
    // The cut list ends in a 4-byte count and 2 bytes of its only entry, so the count's low byte
    // is 6 from the end.
    cutInRear[cutInRear.size() - 6] = 0;  // the step list now announces no entries: 2 bytes too many
    const Case cases[] = {
        {"cut in the engine block", cutInEngines, "at field 1 (length 40). Invalid tuning list length."},
        {"count beyond the bytes", hugeCount, "at field 1 (length "},
        {"negative count", negativeCount, "). Invalid tuning list length."},
        {"cut in the rear lists", cutInRear, "at field 2 (length "},
        {"cut in the middle of a count", std::vector<uint8_t>(whole.begin(), whole.begin() + 2), "Data ends early."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SlotCarData slot = StoredSlot();
        // All cases share one store, so earlier writes are dropped before each pass.
        store->writes.clear();
        LogCapture log;
        EXPECT_FALSE(TuningExtensions::DeserializeTuning(slot, Text(c.bytes)));
        ASSERT_EQ(log.Count(LogLevel::Error), 1u);
        const std::string& line = log.Lines().back().text;
        EXPECT_EQ(line.rfind("TuningExtensions.DeserializeTuning: Invalid tuning data ", 0), 0u) << line;
        EXPECT_NE(line.find(c.detail), std::string::npos) << line;
        EXPECT_EQ(slot.EnginesBought, IntList{0});
        EXPECT_EQ(slot.EngineCuts, FloatList{7000});
        EXPECT_TRUE(store->writes.empty());
    }
}

TEST_F(SlotTuningSnapshotTest, ASlotWithoutAKeyIsFilledWithoutWritingTheStore) {
    SlotCarData special;
    ASSERT_TRUE(TuningExtensions::DeserializeTuning(special, TuningExtensions::SerializeTuning(TunedSlot())));
    EXPECT_EQ(special.EngineCuts, TunedSlot().EngineCuts);
    EXPECT_TRUE(store->writes.empty());
}

}  // namespace
}  // namespace zephrin
