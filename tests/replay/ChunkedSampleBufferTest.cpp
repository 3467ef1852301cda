/*
 * Checks a sample buffer that grows in chunks of 256 and the array views frozen from it.
 * Counting() fills a buffer and Iota() builds the matching plain vector, so views, copies and
 * enumeration can be compared with the same sequence. A frozen view shares the buffer's chunks but
 * keeps its own count: later adds stay outside it, a clear leaves it alone, and a write through it
 * shows in the buffer.
 */
#include "replay/ChunkedSampleBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace zephrin {
namespace {

ChunkedSampleBuffer<int32_t> Counting(int32_t count, int32_t first = 0) {
    ChunkedSampleBuffer<int32_t> buffer;
    for (int32_t i = 0; i < count; ++i) {
        buffer.Add(first + i);
    }
    return buffer;
}

std::vector<int32_t> Iota(int32_t count, int32_t first = 0) {
    std::vector<int32_t> values(static_cast<std::size_t>(count));
    std::iota(values.begin(), values.end(), first);
    return values;
}

std::vector<int32_t> Enumerated(const ChunkedSampleArray<int32_t>& array) {
    std::vector<int32_t> values;
    for (int32_t value : array) {
        values.push_back(value);
    }
    return values;
}

// Sizes around the chunk edges: an off-by-one in the chunk or element index shows as a wrong
// value or a lost tail.
class ChunkEdgeTest : public ::testing::TestWithParam<int32_t> {};

TEST_P(ChunkEdgeTest, EveryViewShowsTheSamplesInOrder) {
    const int32_t count = GetParam();
    // Starting at 1000 keeps the values different from their indexes and from zero.
    const ChunkedSampleBuffer<int32_t> buffer = Counting(count, 1000);
    const std::vector<int32_t> expected = Iota(count, 1000);

    EXPECT_EQ(buffer.Count(), count);
    EXPECT_EQ(buffer.ToArray(), expected);
    const ChunkedSampleArray<int32_t> frozen = buffer.Freeze();
    // Stops the test on a wrong count, because the loop below indexes up to count and would throw.
    ASSERT_EQ(frozen.Count(), count);
    EXPECT_EQ(Enumerated(frozen), expected);
    for (int32_t i = 0; i < count; ++i) {
        ASSERT_EQ(frozen[i], 1000 + i) << "index " << i;
    }
}

// 256 fills one chunk exactly and 257 opens the second; 2100 needs a ninth, as 8 x 256 = 2048.
INSTANTIATE_TEST_SUITE_P(Sizes, ChunkEdgeTest, ::testing::Values(0, 1, 255, 256, 257, 300, 512, 513, 2100));

TEST(ChunkedSampleBufferTest, GrowsOneChunkAtATimeWithoutMovingWhatIsRecorded) {
    ChunkedSampleBuffer<int32_t> buffer = Counting(256);
    const ChunkedSampleArray<int32_t> full = buffer.Freeze();
    const int32_t* firstSample = &full[0];
    const int32_t* lastOfChunk = &full[255];
    EXPECT_EQ(lastOfChunk - firstSample, 255) << "256 samples share one chunk";

    // This sample opens the second chunk. Comparing addresses, not values, shows that the first
    // one was not copied.
    buffer.Add(256);
    const ChunkedSampleArray<int32_t> grown = buffer.Freeze();
    EXPECT_EQ(&grown[0], firstSample) << "the first chunk stays where it was";
    EXPECT_EQ(grown[256], 256);
    // Ends at 5120 samples in 20 chunks, so the list of chunks has to grow while the chunks stay
    // put.
    for (int32_t i = 257; i < 256 * 20; ++i) {
        buffer.Add(i);
    }
    EXPECT_EQ(&buffer.Freeze()[0], firstSample) << "growing past the eight reserved chunks moves nothing";
}

TEST(ChunkedSampleBufferTest, AFrozenViewKeepsItsCountAndValuesAfterMoreAddsAndAClear) {
    ChunkedSampleBuffer<int32_t> buffer = Counting(10);
    const ChunkedSampleArray<int32_t> frozen = buffer.Freeze();
    for (int32_t i = 0; i < 5; ++i) {
        // Goes into slots 10 to 14 of the chunk the view also holds, so only the view's own count
        // keeps them out.
        buffer.Add(-1);
    }
    EXPECT_EQ(frozen.Count(), 10);
    EXPECT_EQ(Enumerated(frozen), Iota(10));
    EXPECT_THROW(frozen[10], std::out_of_range) << "the later adds lie past the frozen count";

    buffer.Clear();
    EXPECT_EQ(buffer.Count(), 0);
    EXPECT_TRUE(buffer.ToArray().empty());
    // If Clear() kept the old chunk, this would overwrite its slot 0 and the view would start with
    // 77 instead of 0.
    buffer.Add(77);
    EXPECT_EQ(frozen.Count(), 10);
    EXPECT_EQ(Enumerated(frozen), Iota(10)) << "a cleared buffer writes into new chunks";
    EXPECT_EQ(buffer.Freeze()[0], 77);
}

TEST(ChunkedSampleBufferTest, AViewFrozenMidChunkIsNotChangedByTheSamplesThatFillTheChunk) {
    // 300 samples use 44 of the second chunk's 256 slots. The next 300 fill its other 212 and put
    // 88 into a third.
    ChunkedSampleBuffer<int32_t> buffer = Counting(300);
    const ChunkedSampleArray<int32_t> frozen = buffer.Freeze();
    for (int32_t i = 0; i < 300; ++i) {
        buffer.Add(-i);
    }
    EXPECT_EQ(frozen.ToVector(), Iota(300));
    EXPECT_EQ(buffer.Count(), 600);
    EXPECT_EQ(buffer.Last(), -299);
}

TEST(ChunkedSampleArrayTest, IndexesOutsideTheCountThrowForChunkedAndFlatArrays) {
    const ChunkedSampleArray<int32_t> chunked = Counting(300).Freeze();
    const auto flat = ChunkedSampleArray<int32_t>::FromArray(Iota(300));
    for (const ChunkedSampleArray<int32_t>* array : {&chunked, &flat}) {
        EXPECT_THROW((*array)[300], std::out_of_range);
        EXPECT_THROW((*array)[-1], std::out_of_range);
        // The smallest int has no positive counterpart, so an index check that negates or
        // subtracts could overflow on it.
        EXPECT_THROW((*array)[INT32_MIN], std::out_of_range);
        EXPECT_EQ((*array)[299], 299);
        EXPECT_EQ(array->Last(), 299);
    }
    const ChunkedSampleArray<int32_t> empty;
    EXPECT_EQ(empty.Count(), 0);
    EXPECT_THROW(empty[0], std::out_of_range);
    EXPECT_THROW(empty.Last(), std::out_of_range);
    EXPECT_TRUE(Enumerated(empty).empty());
}

TEST(ChunkedSampleArrayTest, AFlatArrayTakesItsLengthAsCountAndCanBeWritten) {
    auto flat = ChunkedSampleArray<float>::FromArray({0.5f, 1.5f, 2.5f});
    ASSERT_EQ(flat.Count(), 3);
    flat[1] = 9.0f;
    EXPECT_EQ(flat.ToVector(), (std::vector<float>{0.5f, 9.0f, 2.5f}));
    EXPECT_EQ(ChunkedSampleArray<float>::FromArray({}).Count(), 0);
}

TEST(ChunkedSampleArrayTest, WritingThroughAFrozenViewWritesTheSharedSample) {
    ChunkedSampleBuffer<int32_t> buffer = Counting(3);
    ChunkedSampleArray<int32_t> frozen = buffer.Freeze();
    frozen[2] = 42;
    EXPECT_EQ(buffer.ToArray(), (std::vector<int32_t>{0, 1, 42})) << "chunks are shared, not copied";
    // The chunk has room for 256 samples, but the bound is the view's count of 3.
    EXPECT_THROW(frozen[3] = 1, std::out_of_range);
}

TEST(ChunkedSampleArrayTest, ACountBeyondTheChunksHeldIsCutToWhatTheyHold) {
    std::vector<std::shared_ptr<ReplayChunk<int32_t>>> oneChunk{std::make_shared<ReplayChunk<int32_t>>()};
    const ChunkedSampleArray<int32_t> tooLong(oneChunk, 1000);
    // One chunk holds 256 samples, so a count of 1000 would run past it.
    EXPECT_EQ(tooLong.Count(), 256);
    EXPECT_THROW(tooLong[256], std::out_of_range);
    const ChunkedSampleArray<int32_t> negative(oneChunk, -5);
    EXPECT_EQ(negative.Count(), 0);
}

}  // namespace
}  // namespace zephrin
