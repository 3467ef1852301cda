/*
 * Checks how a GhostTuning is stored as a fixed little-endian record and read back, both from a
 * byte reader and from Base64 text. A table ties each float field to its place in the record, and
 * a tuning built from that table gives every float its own value, so a swapped, skipped or shifted
 * field shows up. The tests serialize that tuning, then read it whole, without its last field, cut
 * short or as unusable text, and compare both the fields and the logged message.
 */
#include "car/tuning/GhostTuning.h"
#include "car/tuning/TuningExtensions.h"
#include "core/common/LittleEndianReader.h"
#include "core/common/LittleEndianWriter.h"
#include "data/gamedata/GameDataListCodec.h"
#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace zephrin {
namespace {

using engine::LogCapture;
using engine::LogLevel;

// Pairs a pointer to member with its place, so one loop can write or check all the floats. Each
// stored field takes 4 bytes, so position p starts at byte (p - 1) * 4: position 26 is at byte
// 100.
struct FloatField {
    float GhostTuning::*field;
    int position;  // 1-based place in the stored record
    const char* name;
};

// The stored order of the float fields; the ints are engine (1) and turbine (25).
const FloatField kFloatFields[] = {
    {&GhostTuning::bodyMasses, 2, "bodyMasses"},
    {&GhostTuning::bodyDownForce, 3, "bodyDownForce"},
    {&GhostTuning::bodyComVerts, 4, "bodyComVerts"},
    {&GhostTuning::transmissionMaxBrakeTorques, 5, "transmissionMaxBrakeTorques"},
    {&GhostTuning::suspMaxHelperAngles, 6, "suspMaxHelperAngles"},
    {&GhostTuning::suspAntiRollForceFronts, 7, "suspAntiRollForceFronts"},
    {&GhostTuning::suspAntiRollForceBacks, 8, "suspAntiRollForceBacks"},
    {&GhostTuning::suspensionDistanceFront, 9, "suspensionDistanceFront"},
    {&GhostTuning::suspensionDistanceBack, 10, "suspensionDistanceBack"},
    {&GhostTuning::suspSpringsFronts, 11, "suspSpringsFronts"},
    {&GhostTuning::suspSpringsBacks, 12, "suspSpringsBacks"},
    {&GhostTuning::suspDampingFronts, 13, "suspDampingFronts"},
    {&GhostTuning::suspDampingBacks, 14, "suspDampingBacks"},
    {&GhostTuning::wheelCenterFront, 15, "wheelCenterFront"},
    {&GhostTuning::wheelCenterBack, 16, "wheelCenterBack"},
    {&GhostTuning::wheelCamberAngleFront, 17, "wheelCamberAngleFront"},
    {&GhostTuning::wheelCamberAngleBack, 18, "wheelCamberAngleBack"},
    {&GhostTuning::wheelDepthFront, 19, "wheelDepthFront"},
    {&GhostTuning::wheelDepthBack, 20, "wheelDepthBack"},
    {&GhostTuning::wheelDiameterFront, 21, "wheelDiameterFront"},
    {&GhostTuning::wheelDiameterBack, 22, "wheelDiameterBack"},
    {&GhostTuning::wheelMultiplierFronts, 23, "wheelMultiplierFronts"},
    {&GhostTuning::wheelMultiplierBacks, 24, "wheelMultiplierBacks"},
    {&GhostTuning::brakeTorqueFrontPercent, 26, "brakeTorqueFrontPercent"},
    {&GhostTuning::bodyDownForceRear, 27, "bodyDownForceRear"},
};

/// Every field different: field at position p holds p + 0.25, the ints 1001 and -1.
GhostTuning DistinctTuning() {
    // The values p + 0.25 are exact in a float, so the tests can compare them with EXPECT_EQ and
    // need no tolerance. A float field added to the record needs a row in the table too, or it
    // keeps its default here and a misplaced read of it goes unnoticed.
    GhostTuning tuning;
    tuning.engineSwapIndex = 1001;
    tuning.turbineSwapIndex = -1;
    for (const FloatField& f : kFloatFields) {
        tuning.*f.field = static_cast<float>(f.position) + 0.25f;
    }
    return tuning;
}

std::vector<uint8_t> Stored(const GhostTuning& tuning) {
    std::vector<uint8_t> bytes;
    // EXPECT and not ASSERT, because the ASSERT macros of GoogleTest return without a value and so
    // cannot stand in a function that returns one. A failed write is reported, and the caller
    // still gets whatever bytes there are.
    EXPECT_TRUE(TuningExtensions::SerializeGhostTuning(tuning, bytes));
    return bytes;
}

std::string Base64(std::span<const uint8_t> bytes) {
    return GameDataListCodec::Base64Encode(bytes);
}

TEST(TuningExtensionsGhostTest, TheRecordIs108BytesInFieldOrder) {
    const std::vector<uint8_t> bytes = Stored(DistinctTuning());
    // Must be an ASSERT: the lines below index up to byte 107, which would run past the end of a
    // shorter vector. 27 fields of 4 bytes make 108.
    ASSERT_EQ(bytes.size(), 108u);
    ASSERT_EQ(static_cast<int32_t>(bytes.size()), GhostTuning::kStoredSize);
    EXPECT_EQ(LittleEndianReader::Int32At(&bytes[0]), 1001);
    EXPECT_EQ(LittleEndianReader::Int32At(&bytes[24 * 4]), -1) << "turbine swap index is field 25";
    for (const FloatField& f : kFloatFields) {
        EXPECT_EQ(LittleEndianReader::FloatAt(&bytes[static_cast<std::size_t>(f.position - 1) * 4]),
                  static_cast<float>(f.position) + 0.25f)
            << f.name;
    }
}

TEST(TuningExtensionsGhostTest, ARecordReadsBackWholeAndLeavesTheReaderAfterIt) {
    std::vector<uint8_t> bytes = Stored(DistinctTuning());
    // One byte beyond the record shows that reading stops at 108 and does not take the rest of the
    // buffer.
    bytes.push_back(0xAB);
    LittleEndianReader reader(bytes);
    GhostTuning tuning;
    LogCapture log;
    EXPECT_TRUE(TuningExtensions::DeserializeGhostTuning(tuning, reader));
    EXPECT_EQ(tuning, DistinctTuning());
    EXPECT_EQ(reader.Position(), 108u);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(TuningExtensionsGhostTest, TheOlderRecordWithoutItsLastFieldKeepsRearDownForce8) {
    std::vector<uint8_t> bytes = Stored(DistinctTuning());
    // Drops the 4 bytes of field 27 and leaves the first 26 fields whole. This is the shortest
    // length that is still accepted; the field left out falls back to 8 and a warning is logged.
    bytes.resize(104);
    GhostTuning expected = DistinctTuning();
    expected.bodyDownForceRear = 8.0f;
    {
        // The block ends the first reader, tuning and log capture before the text form is tried
        // with fresh ones. The first number in the message differs by overload, 2 for the reader
        // and 1 for the text. The second is 2 for a missing last field and 1 for a record that
        // cannot be used.
        LittleEndianReader reader(bytes);
        GhostTuning tuning;
        LogCapture log;
        EXPECT_TRUE(TuningExtensions::DeserializeGhostTuning(tuning, reader));
        EXPECT_EQ(tuning, expected);
        EXPECT_TRUE(log.Has(LogLevel::Warning, "TuningExtensions.DeserializeGhostTuning: tuning 2 2"));
    }
    GhostTuning tuning;
    LogCapture log;
    EXPECT_TRUE(TuningExtensions::DeserializeGhostTuning(tuning, Base64(bytes)));
    EXPECT_EQ(tuning, expected);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "TuningExtensions.DeserializeGhostTuning: tuning 1 2"));
}

TEST(TuningExtensionsGhostTest, ARecordCutInsideItsFirstGroupFailsAndKeepsTheFieldsRead) {
    const std::vector<uint8_t> whole = Stored(DistinctTuning());
    // The sizes fall on and between field borders, all below the 104 bytes of the first group. A
    // cut at 9 leaves the engine index and the body mass whole plus one stray byte; 103 is one
    // byte short of being accepted.
    for (const std::size_t size : {0u, 3u, 4u, 9u, 50u, 100u, 103u}) {
        SCOPED_TRACE("cut at " + std::to_string(size));
        const std::vector<uint8_t> bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        LittleEndianReader reader(bytes);
        GhostTuning tuning;
        // A value found neither in the record nor among the defaults. If reading did not reset the
        // tuning first, 777 would survive the cuts at 0, 3 and 4, where the mass is never reached.
        tuning.bodyMasses = 777.0f;
        LogCapture log;
        EXPECT_FALSE(TuningExtensions::DeserializeGhostTuning(tuning, reader));
        EXPECT_TRUE(log.Has(LogLevel::Error, "TuningExtensions.DeserializeGhostTuning: tuning 2 1"));
        EXPECT_EQ(tuning.engineSwapIndex, size >= 4 ? 1001 : 0);
        EXPECT_EQ(tuning.bodyMasses, size >= 8 ? 2.25f : 0.0f) << "the record starts afresh, then fills";
        // Holds for every size: -1 is the value left when the field is not reached, and also the
        // value stored at bytes 96 to 99, which the cuts at 100 and 103 still contain.
        EXPECT_EQ(tuning.turbineSwapIndex, -1) << "not read: no turbine";
        // Field 27 starts at byte 104, beyond every cut, so it keeps its default.
        EXPECT_EQ(tuning.bodyDownForceRear, 8.0f);
    }
}

TEST(TuningExtensionsGhostTest, TextsThatHoldNoRecordAreRefused) {
    struct Case {
        const char* name;
        std::string text;
        const char* logged;  // nullptr: nothing
    };
    // The empty text is refused without a log line, while text that cannot be decoded and text
    // that decodes to too few bytes (10 here) log the same error.
    const std::vector<uint8_t> whole = Stored(DistinctTuning());
    const Case cases[] = {
        {"empty", "", nullptr},
        {"not Base64", "!!not base64!!", "TuningExtensions.DeserializeGhostTuning: tuning 1 1"},
        {"too short", Base64(std::span(whole.data(), 10)),
         "TuningExtensions.DeserializeGhostTuning: tuning 1 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GhostTuning tuning;
        LogCapture log;
        EXPECT_FALSE(TuningExtensions::DeserializeGhostTuning(tuning, c.text));
        if (c.logged == nullptr) {
            EXPECT_TRUE(log.Lines().empty());
        } else {
            EXPECT_TRUE(log.Has(LogLevel::Error, c.logged));
        }
    }
    // The same bytes uncut are accepted, so the refusals above come from the texts and not from
    // the encoding helper.
    GhostTuning tuning;
    EXPECT_TRUE(TuningExtensions::DeserializeGhostTuning(tuning, Base64(whole)));
    EXPECT_EQ(tuning, DistinctTuning());
}

TEST(TuningExtensionsGhostTest, ARecordIsFiniteOnlyWhenEveryFloatIs) {
    EXPECT_TRUE(DistinctTuning().IsFinite());
    for (const FloatField& f : kFloatFields) {
        for (const float bad :
             {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity()}) {
            SCOPED_TRACE(f.name);
            GhostTuning tuning = DistinctTuning();
            // Only one field is spoiled at a time, so a float that IsFinite forgets to look at
            // fails under its own name. NaN and negative infinity are tried apart, since a check
            // by comparison could catch one and miss the other.
            tuning.*f.field = bad;
            EXPECT_FALSE(tuning.IsFinite());
        }
    }
}

}  // namespace
}  // namespace zephrin
