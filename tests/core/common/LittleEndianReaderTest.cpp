/*
 * Checks the binary reader and writer that share one little-endian format with 4-byte ints and
 * floats and 1-byte bools. The reader tests feed fixed bytes and look at values, position and the
 * two exception types for short data and negative counts. The writer tests cover the form that
 * hands buffers to a callback and the form that keeps all bytes until they are taken. The last
 * test joins both sides in a round trip.
 */
#include "core/common/LittleEndianReader.h"
#include "core/common/LittleEndianWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace zephrin {
namespace {

TEST(LittleEndianReaderTest, NumbersAreReadLowByteFirst) {
    // 13 bytes: an int, a float, an int and a bool. 78 56 34 12 reads as 0x12345678, 00 00 80 BF
    // as 0xBF800000, which is -1.0f, and FE FF FF FF as -2.
    const std::vector<uint8_t> bytes = {0x78, 0x56, 0x34, 0x12, 0x00, 0x00, 0x80,
                                        0xBF, 0xFE, 0xFF, 0xFF, 0xFF, 0x02};
    LittleEndianReader reader(bytes);
    EXPECT_EQ(reader.ReadInt32(), 0x12345678);
    EXPECT_EQ(reader.ReadFloat(), -1.0f);
    EXPECT_EQ(reader.ReadInt32(), -2);
    EXPECT_TRUE(reader.ReadBool()) << "any byte but 0 is true";
    EXPECT_TRUE(reader.AtEnd());
}

TEST(LittleEndianReaderTest, AReadPastTheEndThrowsAndMovesNothing) {
    const std::vector<uint8_t> bytes = {1, 2, 3};
    LittleEndianReader reader(bytes);
    EXPECT_THROW(reader.ReadInt32(), LittleEndianReader::EndOfData);
    // The length is checked before the position moves, so after a failed read the caller can still
    // read something smaller, as the next line does.
    EXPECT_EQ(reader.Position(), 0u);
    EXPECT_EQ(reader.ReadByte(), 1);
    EXPECT_THROW(reader.ReadBytes(3), LittleEndianReader::EndOfData);
    EXPECT_EQ(reader.Remaining(), 2u);
}

TEST(LittleEndianReaderTest, CountsAreCheckedAgainstTheBytesThatRemainWithoutWrapping) {
    struct Case {
        const char* name;
        int64_t count;
        int64_t elementBytes;
        bool fits;
    };
    // Multiplied in 64 bits, this value times itself wraps to 1, which would seem to fit into 16
    // bytes. Likewise 2^62 times 4 is 2^64 and wraps to 0.
    constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
    const Case cases[] = {
        {"exactly the rest", 4, 4, true},
        {"one element more", 5, 4, false},
        {"nothing", 0, 16, true},
        {"size 0 is not checked", 1000, 0, true},
        {"largest int32 count of rotations", std::numeric_limits<int32_t>::max(), 16, false},
        // A product of these wraps to 0 in 64 bits; the check must still refuse it.
        {"count times size wraps to 0", int64_t{1} << 62, 4, false},
        {"largest counts", kMax64, kMax64, false},
    };
    const std::vector<uint8_t> bytes(16);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LittleEndianReader reader(bytes);
        if (c.fits) {
            EXPECT_NO_THROW(reader.Require(c.count, c.elementBytes));
        } else {
            EXPECT_THROW(reader.Require(c.count, c.elementBytes), LittleEndianReader::EndOfData);
            // ReadBlock has to refuse before it moves or allocates anything for counts this large.
            EXPECT_THROW(reader.ReadBlock(c.count, c.elementBytes), LittleEndianReader::EndOfData);
            EXPECT_EQ(reader.Position(), 0u);
        }
    }
    LittleEndianReader reader(bytes);
    // A negative count has its own exception type, apart from data that is merely too short.
    EXPECT_THROW(reader.Require(-1, 4), LittleEndianReader::NegativeCount);
}

TEST(LittleEndianReaderTest, ReadCountRefusesNegativeAndOversizedCounts) {
    LittleEndianWriter writer;
    writer.WriteInt32(-1);
    writer.WriteInt32(3);
    writer.WriteInt32(1);
    // Not a count but the single int announced by the 1 before it.
    writer.WriteInt32(0);
    const std::vector<uint8_t> bytes = writer.TakeBytes();
    LittleEndianReader reader(bytes);
    // Unlike a failed ReadInt32, a refused count stays consumed, so each call goes on to the next
    // int. After the 3 is read 8 bytes remain, fewer than the 12 needed; after the 1 exactly 4
    // remain, which is enough.
    EXPECT_THROW(reader.ReadCount(4), LittleEndianReader::NegativeCount);
    EXPECT_THROW(reader.ReadCount(4), LittleEndianReader::EndOfData) << "3 ints announced, 2 remain";
    EXPECT_EQ(reader.ReadCount(4), 1);
}

TEST(LittleEndianWriterTest, ABufferedWriterHandsOnFullBuffersInOrder) {
    std::vector<std::vector<uint8_t>> handed;
    // The bytes are copied because a span only views memory it does not own. With a limit of 6,
    // two ints (8 bytes) cannot share a buffer, and the block of 9 has to be split.
    LittleEndianWriter writer(
        [&handed](std::span<const uint8_t> bytes) { handed.emplace_back(bytes.begin(), bytes.end()); }, 6);
    writer.WriteInt32(0x04030201);
    writer.WriteInt32(0x08070605);  // does not fit beside the first: the first goes on alone
    const std::vector<uint8_t> block = {9, 10, 11, 12, 13, 14, 15, 16, 17};
    writer.WriteBytes(block);
    writer.WriteBool(true);
    // 4 + 4 + 9 + 1 = 18. The count includes bytes still waiting in the buffer, so Flush does not
    // change it.
    EXPECT_EQ(writer.BytesWritten(), 18u);
    writer.Flush();
    std::vector<uint8_t> all;
    for (const auto& piece : handed) {
        EXPECT_LE(piece.size(), 6u);
        EXPECT_FALSE(piece.empty());
        all.insert(all.end(), piece.begin(), piece.end());
    }
    const std::vector<uint8_t> expected = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 1};
    EXPECT_EQ(all, expected);
    EXPECT_EQ(writer.BytesWritten(), 18u);
    EXPECT_TRUE(writer.Bytes().empty());
}

TEST(LittleEndianWriterTest, WhatTheWriterWritesTheReaderReadsBack) {
    LittleEndianWriter writer;
    writer.WriteInt32(std::numeric_limits<int32_t>::min());
    writer.WriteFloat(3.5f);
    writer.WriteFloat(-0.0f);
    writer.WriteBool(false);
    const std::vector<uint8_t> bytes = writer.TakeBytes();
    ASSERT_EQ(bytes.size(), 13u);
    LittleEndianReader reader(bytes);
    EXPECT_EQ(reader.ReadInt32(), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(reader.ReadFloat(), 3.5f);
    // Checked by its sign bit, because -0.0f == 0.0f holds and a plain comparison would miss a
    // lost sign.
    EXPECT_TRUE(std::signbit(reader.ReadFloat()));
    EXPECT_FALSE(reader.ReadBool());
}

}  // namespace
}  // namespace zephrin
