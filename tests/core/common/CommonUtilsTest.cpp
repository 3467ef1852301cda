/*
 * Exercises the general helpers of CommonUtils: day counting, stream reading, enum parsing,
 * callbacks and list functions. Rules with many edge cases are written as tables run through
 * parameterised tests, the others as plain tests. The stream tests use a wrapper that notes each
 * request before passing it on, so they can check how the bytes were asked for as well as what
 * came back. Much of the rest pins down what happens on null, empty, negative or out-of-range
 * input.
 */
#include "core/common/CommonUtils.h"

#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace zephrin {
namespace {

using namespace std::chrono;

// A local date and time with the number of days expected from DaysSinceEpoch.
struct DayCase {
    LocalDateTime date;
    int32_t days;
};

class DaysSinceEpochTest : public ::testing::TestWithParam<DayCase> {};

// Day 0 starts on 1 January 2015 at 05:00, and a new day begins at 05:00, not at midnight. So 2
// January 04:59:59 still counts as 0 and one second later as 1.
TEST_P(DaysSinceEpochTest, CountsWholeDaysFromFiveInTheMorning) {
    EXPECT_EQ(CommonUtils::DaysSinceEpoch(GetParam().date), GetParam().days);
}

// Builds a local time straight from calendar parts with no time zone involved, so the table gives
// the same results on every machine.
LocalDateTime At(int y, unsigned m, unsigned d, int hh, int mm, int ss) {
    return local_days{year{y} / month{m} / day{d}} + hours{hh} + minutes{mm} + seconds{ss};
}

// One second before the epoch gives 0, where rounding down would give -1; a full 24 hours before
// it gives -1. The year 2015 has 365 days, hence the last row.
INSTANTIATE_TEST_SUITE_P(Table, DaysSinceEpochTest,
                         ::testing::Values(DayCase{At(2015, 1, 1, 5, 0, 0), 0},
                                           DayCase{At(2015, 1, 2, 4, 59, 59), 0},
                                           DayCase{At(2015, 1, 2, 5, 0, 0), 1},
                                           // Before the epoch the count truncates toward zero.
                                           DayCase{At(2015, 1, 1, 4, 59, 59), 0},
                                           DayCase{At(2014, 12, 31, 5, 0, 0), -1},
                                           DayCase{At(2016, 1, 1, 5, 0, 0), 365}));

TEST(CommonUtilsDates, NowPlusSecondsMovesForward) {
    LocalDateTime a = CommonUtils::NowPlusSeconds(0);
    LocalDateTime b = CommonUtils::NowPlusSeconds(3600);
    // The clock is read once per call, so the difference need not be exactly 3600; a second either
    // way is allowed.
    EXPECT_GE(b - a, seconds{3599});
    EXPECT_LE(b - a, seconds{3601});
}

/// A stream that remembers the size of every request.
class RecordingStream : public ByteStream {
public:
    // The parentheses matter: they make size bytes of value 7, where braces would make a list of
    // two elements.
    explicit RecordingStream(std::size_t size) : inner_(std::vector<uint8_t>(size, 7)) {}
    int32_t Read(std::span<uint8_t> buffer) override {
        // Noted before the read, so requests that return nothing, even those for zero bytes, are
        // kept as well.
        requests.push_back(buffer.size());
        return inner_.Read(buffer);
    }
    std::vector<std::size_t> requests;

private:
    MemoryByteStream inner_;
};

TEST(CommonUtilsStreams, ReadExactlyAsksInChunksAndStopsWithAZeroRequest) {
    RecordingStream stream(10000);
    ReadResult result = CommonUtils::ReadExactly(&stream, 10000);
    ASSERT_TRUE(result.Ok()) << result.error;
    EXPECT_EQ(result.bytes.size(), 10000u);
    // 10000 is 4096 + 4096 + 1808. The last request is for the 0 bytes still wanted, and its empty
    // answer ends the loop. Changing the chunk size or the way the loop ends changes this list.
    EXPECT_EQ(stream.requests, (std::vector<std::size_t>{4096, 4096, 1808, 0}));
}

TEST(CommonUtilsStreams, ReadExactlyReadsOnlyWhatWasAskedOfALongerStream) {
    MemoryByteStream stream(std::vector<uint8_t>{1, 2, 3, 4, 5});
    ReadResult result = CommonUtils::ReadExactly(&stream, 3);
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(result.bytes, (std::vector<uint8_t>{1, 2, 3}));
    // Bytes beyond the count stay in the stream for the next reader.
    EXPECT_EQ(stream.Remaining(), 2u);
}

// One failing or empty read. A count of 0 or less asks for nothing, so even a missing stream gives
// no error then.
struct ReadFailureCase {
    int streamBytes;  // -1: no stream
    int32_t count;
    const char* error;
};

class ReadExactlyFailureTest : public ::testing::TestWithParam<ReadFailureCase> {};

TEST_P(ReadExactlyFailureTest, ReportsWhatWasMissing) {
    const auto& c = GetParam();
    // -1 is turned into 0 first, since cast to size_t it would ask for an enormous vector. The
    // stream built in that case is not used; a null pointer is passed in its place.
    RecordingStream stream(c.streamBytes < 0 ? 0 : static_cast<std::size_t>(c.streamBytes));
    ReadResult result = CommonUtils::ReadExactly(c.streamBytes < 0 ? nullptr : &stream, c.count);
    EXPECT_EQ(result.error, c.error);
    // A failed read hands over no partial data: with 9999 of 10000 bytes available the result is
    // still empty.
    EXPECT_TRUE(result.bytes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReadExactlyFailureTest,
    ::testing::Values(ReadFailureCase{9999, 10000, "Not enough data in stream to read. Required 10000, available 9999"},
                      ReadFailureCase{0, 1, "Not enough data in stream to read. Required 1, available 0"},
                      ReadFailureCase{-1, 16, "Null stream to read 16 bytes from"},
                      ReadFailureCase{-1, 0, ""}, ReadFailureCase{-1, -5, ""}));

TEST(CommonUtilsStreams, ReadAllTakesEverythingAndToleratesNoStream) {
    MemoryByteStream stream(std::vector<uint8_t>(9000, 3));
    EXPECT_EQ(CommonUtils::ReadAll(&stream).size(), 9000u);
    EXPECT_TRUE(CommonUtils::ReadAll(nullptr).empty());
}

enum class Fruit { Apple, Pear };

// The parser handed to ParseEnum. It matches case exactly, and its nullopt is what makes ParseEnum
// return the fallback.
std::optional<Fruit> ParseFruit(std::string_view name) {
    if (name == "Apple") {
        return Fruit::Apple;
    }
    if (name == "Pear") {
        return Fruit::Pear;
    }
    return std::nullopt;
}

TEST(CommonUtilsText, ParseEnumIsExactAndFallsBack) {
    EXPECT_EQ(CommonUtils::ParseEnum("Pear", Fruit::Apple, ParseFruit), Fruit::Pear);
    EXPECT_EQ(CommonUtils::ParseEnum("pear", Fruit::Apple, ParseFruit), Fruit::Apple);
    // The fallback is Pear here, not the first enumerator, so a helper that returned a zero value
    // would be caught.
    EXPECT_EQ(CommonUtils::ParseEnum("", Fruit::Pear, ParseFruit), Fruit::Pear);
}

TEST(CommonUtilsCallbacks, SafeInvokeLogsWhatTheCallbackThrows) {
    engine::LogCapture log;
    int calls = 0;
    std::function<void(int)> throwing = [&](int v) {
        calls += v;
        throw std::runtime_error("boom");
    };
    CommonUtils::SafeInvoke(throwing, 2);
    // Calling an empty std::function throws bad_function_call. The error count of 1 below shows
    // that the empty callback is skipped beforehand and not merely caught and logged.
    CommonUtils::SafeInvoke(std::function<void(int, int)>{}, 1, 2);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "Exception in callback: boom"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
}

// Invoke skips an empty function just as SafeInvoke does, but leaves exceptions to its caller.
TEST(CommonUtilsCallbacks, InvokeLetsErrorsThroughAndSkipsAMissingAction) {
    std::function<void(int)> throwing = [](int) { throw std::runtime_error("boom"); };
    EXPECT_THROW(CommonUtils::Invoke(throwing, 1), std::runtime_error);
    EXPECT_NO_THROW(CommonUtils::Invoke(std::function<void(int)>{}, 1));
}

TEST(CommonUtilsCollections, FoldMapAnyKeepOrder) {
    std::vector<int> items{1, 2, 3};
    // The callback takes the item first and the accumulator second: "" becomes "1", then "12",
    // then "123".
    EXPECT_EQ(CommonUtils::Fold(items, std::string{}, [](int i, std::string acc) { return acc + std::to_string(i); }),
              "123");
    EXPECT_EQ(CommonUtils::Map(items, [](int i) { return i * 10; }), (std::vector<int>{10, 20, 30}));
    int seen = 0;
    EXPECT_TRUE(CommonUtils::Any(items, [&](int i) {
        ++seen;
        return i == 2;
    }));
    // Any stops at the first match, so the third item is never visited.
    EXPECT_EQ(seen, 2);
    EXPECT_FALSE(CommonUtils::Any(std::vector<int>{}, [](int) { return true; }));
}

TEST(CommonUtilsCollections, PopAndPeekOfAnEmptyListGiveTheDefault) {
    std::vector<int> list{4, 5};
    EXPECT_EQ(CommonUtils::PeekLast(list), 5);
    EXPECT_EQ(CommonUtils::PopLast(list), 5);
    EXPECT_EQ(list, std::vector<int>{4});
    std::vector<int> empty;
    // An empty list gives the value-initialised element, 0 for int, so the caller cannot tell it
    // from a stored 0.
    EXPECT_EQ(CommonUtils::PopLast(empty), 0);
    EXPECT_EQ(CommonUtils::PeekLast(empty), 0);
    EXPECT_TRUE(empty.empty());
}

struct SliceCase {
    int32_t start;
    int32_t count;
    std::vector<int> expected;
};

class SliceTest : public ::testing::TestWithParam<SliceCase> {};

// The count is cut to what is left: start 3 with count 10 gives {3, 4}. A start at or past the end
// gives an empty list, and so does a negative start, which is not moved up to 0.
TEST_P(SliceTest, TakesWhatRemains) {
    std::vector<int> list{0, 1, 2, 3, 4};
    EXPECT_EQ(CommonUtils::Slice(list, GetParam().start, GetParam().count), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, SliceTest,
                         ::testing::Values(SliceCase{1, 2, {1, 2}}, SliceCase{3, 10, {3, 4}}, SliceCase{5, 1, {}},
                                           SliceCase{9, 1, {}}, SliceCase{0, 0, {}}, SliceCase{-1, 2, {}}));

TEST(CommonUtilsCollections, SequenceEqualTreatsMissingListsApart) {
    std::vector<int> a{1, 2};
    std::vector<int> b{1, 2};
    std::vector<int> c{1};
    // The element type is spelled out because it cannot be deduced from nullptr. Two missing lists
    // are equal, while a missing list never equals a present one.
    EXPECT_TRUE(CommonUtils::SequenceEqual<int>(nullptr, nullptr));
    EXPECT_FALSE(CommonUtils::SequenceEqual<int>(&a, nullptr));
    EXPECT_FALSE(CommonUtils::SequenceEqual<int>(nullptr, &a));
    EXPECT_TRUE(CommonUtils::SequenceEqual(&a, &b));
    EXPECT_FALSE(CommonUtils::SequenceEqual(&a, &c));
}

// Valid indices run from 0 to size - 1; a count of 0 or less gives an empty index list.
TEST(CommonUtilsCollections, IndexListAndIsValidIndex) {
    EXPECT_EQ(CommonUtils::IndexList(4), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_TRUE(CommonUtils::IndexList(0).empty());
    EXPECT_TRUE(CommonUtils::IndexList(-3).empty());
    std::vector<int> list{1, 2};
    EXPECT_TRUE(CommonUtils::IsValidIndex(list, 1));
    EXPECT_FALSE(CommonUtils::IsValidIndex(list, 2));
    EXPECT_FALSE(CommonUtils::IsValidIndex(list, -1));
}

TEST(CommonUtilsCallbacks, MapOrDefaultOfNothingIsTheDefault) {
    std::optional<int> none;
    std::optional<int> three = 3;
    // 0 and not 1: the function is not applied to a default value, the default itself is returned.
    EXPECT_EQ(CommonUtils::MapOrDefault(none, [](int v) { return v + 1; }), 0);
    EXPECT_EQ(CommonUtils::MapOrDefault(three, [](int v) { return v + 1; }), 4);
}

}  // namespace
}  // namespace zephrin
