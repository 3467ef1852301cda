/*
 * Checks array helpers that work on shared, possibly null arrays, then the helpers that change an
 * array in place. Most cases start from the fixture's null, empty and five-element arrays. Besides
 * the values, the tests compare pointers, because several helpers hand back their input when
 * nothing has to change. The random searches use caches that live outside the fixture, so these
 * are reset around each fixture test, and the random generator is seeded where a draw matters.
 */
#include "core/utils/ArrayExtensions.h"
#include "core/utils/RandomArrayExtensions.h"

#include "engine/log/Log.h"
#include "engine/random/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace zephrin {
namespace {

using Ints = SharedArray<int>;
using AE = ArrayExtensions;

Ints Make(std::vector<int> values) { return std::make_shared<std::vector<int>>(std::move(values)); }
// Turns a null array into an empty vector, so a comparison through it can't tell null from empty.
// Tests where the difference matters check the pointer itself.
std::vector<int> Values(const Ints& array) { return array ? *array : std::vector<int>{}; }
bool IsEven(int v) { return v % 2 == 0; }

class ArrayExtensionsTest : public ::testing::Test {
protected:
    // The caches outlive a single test. Without this reset, growth caused by one test would hide
    // the error that the cache growth test waits for.
    void SetUp() override { ArrayPreCache::Reset(); }
    void TearDown() override { ArrayPreCache::Reset(); }
    // Default-constructed, so it is a null pointer, in contrast to empty_, which points to a
    // vector without elements.
    const Ints missing_;
    const Ints empty_ = Make({});
    const Ints numbers_ = Make({1, 2, 3, 4, 2});
};

TEST_F(ArrayExtensionsTest, MissingAndEmptyArraysHaveNeutralResults) {
    for (const Ints& none : {missing_, empty_}) {
        EXPECT_EQ(AE::Length(none), 0u);
        EXPECT_TRUE(AE::IsNullOrEmpty(none));
        EXPECT_FALSE(AE::HasItems(none));
        EXPECT_EQ(AE::CountMatching(none, IsEven), 0);
        EXPECT_FALSE(AE::Contains(none, 1));
        EXPECT_EQ(AE::IndexOf(none, 1), -1);
        EXPECT_EQ(AE::LastIndexOf(none, 1), -1);
        EXPECT_EQ(AE::Find(none, IsEven), 0);
        EXPECT_FALSE(AE::Exists(none, IsEven));
        EXPECT_FALSE(AE::TrueForAll(none, IsEven));  // kept as the game has it: "all of nothing" is false
        EXPECT_TRUE(Values(AE::FindAll(none, IsEven)).empty());
        EXPECT_EQ(AE::RandomMatchingIndex(none, IsEven), -1);
        auto [yes, no] = AE::Partition(none, IsEven);
        // Both halves must be real arrays even for a null input, so callers can dereference them
        // without a check.
        ASSERT_TRUE(yes && no);
        EXPECT_TRUE(yes->empty() && no->empty());
    }
    EXPECT_EQ(AE::Clone(missing_), nullptr);
    // Compares pointers: the clone of an empty array is a separate array, while the clone of null
    // stays null.
    EXPECT_NE(AE::Clone(empty_), empty_);
}

TEST_F(ArrayExtensionsTest, AddOfElementsAndArrays) {
    EXPECT_EQ(Values(AE::Add(missing_, 7)), (std::vector<int>{7}));
    EXPECT_EQ(Values(AE::Add(numbers_, 7)), (std::vector<int>{1, 2, 3, 4, 2, 7}));
    // Adding an element builds a new array, so the source keeps its five values.
    EXPECT_EQ(Values(numbers_), (std::vector<int>{1, 2, 3, 4, 2}));
    Ints both = AE::Add(missing_, missing_);
    // Two null arrays join to an empty array, not to null.
    ASSERT_NE(both, nullptr);
    EXPECT_TRUE(both->empty());
    // With one side empty the other is returned as it is, by pointer. The caller then shares the
    // array with the source, and a write through either is seen in both.
    EXPECT_EQ(AE::Add(numbers_, empty_), numbers_);
    EXPECT_EQ(AE::Add(empty_, numbers_), numbers_);
    EXPECT_EQ(Values(AE::Add(numbers_, Make({9}))), (std::vector<int>{1, 2, 3, 4, 2, 9}));
}

TEST_F(ArrayExtensionsTest, SearchingAndFiltering) {
    EXPECT_EQ(AE::CountMatching(numbers_, IsEven), 3);
    // The predicate also gets the index: of 0 to 4 only 3 and 4 are above 2, whatever the values
    // are.
    EXPECT_EQ(AE::CountMatchingIndexed(numbers_, [](int, int32_t i) { return i > 2; }), 2);
    EXPECT_EQ(AE::IndexOf(numbers_, 2), 1);
    EXPECT_EQ(AE::LastIndexOf(numbers_, 2), 4);
    EXPECT_EQ(AE::Find(numbers_, [](int v) { return v > 2; }), 3);
    EXPECT_TRUE(AE::TrueForAll(numbers_, [](int v) { return v > 0; }));
    EXPECT_EQ(Values(AE::FindAll(numbers_, IsEven)), (std::vector<int>{2, 4, 2}));
    // Index 0 lets the 1 through and the value test lets both 2s through, in array order.
    EXPECT_EQ(Values(AE::FindAllIndexed(numbers_, [](int v, int32_t i) { return v == 2 || i == 0; })),
              (std::vector<int>{1, 2, 2}));
    auto [even, odd] = AE::Partition(numbers_, IsEven);
    EXPECT_EQ(Values(even), (std::vector<int>{2, 4, 2}));
    EXPECT_EQ(Values(odd), (std::vector<int>{1, 3}));
    auto texts = AE::ConvertAll(numbers_, [](int v) { return std::to_string(v); });
    EXPECT_EQ(*texts, (std::vector<std::string>{"1", "2", "3", "4", "2"}));
}

TEST_F(ArrayExtensionsTest, PresentElementsSkipNullPointers) {
    auto a = std::make_shared<int>(1);
    auto b = std::make_shared<int>(2);
    auto items = std::make_shared<std::vector<std::shared_ptr<int>>>(std::vector<std::shared_ptr<int>>{a, nullptr, b});
    auto any = [](const std::shared_ptr<int>&) { return true; };
    EXPECT_EQ(AE::CountPresentMatching(items, any), 2);
    EXPECT_EQ(AE::FindAllPresent(items, any)->size(), 2u);
    int visited = 0;
    // The null entry must not reach the callback, which dereferences its argument: 1 + 2 gives 3.
    AE::ForEachPresent(items, [&](const std::shared_ptr<int>& item) { visited += *item; });
    EXPECT_EQ(visited, 3);
    // Removal of references goes by identity, not by the value pointed to.
    auto removed = AE::RemoveAll(items, std::shared_ptr<int>{});
    // A null pointer is a valid value to remove, which makes this call drop the empty entries.
    EXPECT_EQ(*removed, (std::vector<std::shared_ptr<int>>{a, b}));
    // The new pointer also holds 1 but equals none of the stored pointers, so all three entries
    // stay.
    EXPECT_EQ(AE::RemoveAll(items, std::make_shared<int>(1))->size(), 3u);
}

TEST_F(ArrayExtensionsTest, SlicingReturnsTheSameArrayWhenNothingChanges) {
    struct Case {
        const char* name;
        Ints result;
        // True when the result must be the very array passed in, false when it must be a new one.
        bool same;
        std::vector<int> values;
    };
    // A count of zero or below and an index outside the array change nothing and give the source
    // back. Growing fills with zeros, so length 7 ends in 0, 0. MatchLength takes only the length
    // from its second array: three elements there cut 1, 2, 3, 4, 2 to 1, 2, 3.
    const Case cases[] = {
        {"SkipFirst 0", AE::SkipFirst(numbers_, 0), true, {1, 2, 3, 4, 2}},
        {"SkipFirst 2", AE::SkipFirst(numbers_, 2), false, {3, 4, 2}},
        {"SkipFirst all", AE::SkipFirst(numbers_, 5), false, {}},
        {"DropLast -1", AE::DropLast(numbers_, -1), true, {1, 2, 3, 4, 2}},
        {"DropLast 2", AE::DropLast(numbers_, 2), false, {1, 2, 3}},
        {"RemoveAt length", AE::RemoveAt(numbers_, 5), true, {1, 2, 3, 4, 2}},
        {"RemoveAt 0", AE::RemoveAt(numbers_, 0), false, {2, 3, 4, 2}},
        {"RemoveAt -1", AE::RemoveAt(numbers_, -1), true, {1, 2, 3, 4, 2}},
        {"RemoveAll 2", AE::RemoveAll(numbers_, 2), false, {1, 3, 4}},
        {"Resize same", AE::Resize(numbers_, 5), true, {1, 2, 3, 4, 2}},
        {"Resize 7", AE::Resize(numbers_, 7), false, {1, 2, 3, 4, 2, 0, 0}},
        {"Resize 2", AE::Resize(numbers_, 2), false, {1, 2}},
        {"Resize 0", AE::Resize(numbers_, 0), false, {}},
        {"MatchLength longer", AE::MatchLength(numbers_, Make({0, 0, 0})), false, {1, 2, 3}},
        {"MatchLength equal", AE::MatchLength(numbers_, Make({0, 0, 0, 0, 0})), true, {1, 2, 3, 4, 2}},
        {"MatchLength to empty", AE::MatchLength(numbers_, empty_), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.result, nullptr);
        // This compares pointers; the values are compared on the next line.
        EXPECT_EQ(c.result == numbers_, c.same);
        EXPECT_EQ(*c.result, c.values);
    }
    // None of the calls above may have written to the source they share.
    EXPECT_EQ(Values(numbers_), (std::vector<int>{1, 2, 3, 4, 2}));
    // A null source counts as empty and is filled up to the other array's length.
    EXPECT_EQ(Values(AE::MatchLength(missing_, Make({5, 5}))), (std::vector<int>{0, 0}));
    EXPECT_EQ(Values(AE::SkipFirst(missing_, 0)), std::vector<int>{});
}

TEST_F(ArrayExtensionsTest, SequenceEqualTreatsMissingAsEmpty) {
    EXPECT_TRUE(AE::SequenceEqual(missing_, empty_));
    EXPECT_FALSE(AE::SequenceEqual(missing_, numbers_));
    EXPECT_FALSE(AE::SequenceEqual(numbers_, Make({1, 2, 3, 4})));
    EXPECT_TRUE(AE::SequenceEqual(numbers_, Make({1, 2, 3, 4, 2})));
}

TEST_F(ArrayExtensionsTest, RandomMatchingPicksOnlyMatchesAndReachesEachOfThem) {
    // A fixed seed repeats the same draws on each run, so the checks that all three matches turn
    // up can't fail by chance.
    engine::Random::InitState(7);
    std::vector<int> seen(5, 0);
    for (int i = 0; i < 200; ++i) {
        int32_t index = AE::RandomMatchingIndex(numbers_, IsEven);
        ASSERT_TRUE(index == 1 || index == 3 || index == 4) << index;
        ++seen[static_cast<std::size_t>(index)];
    }
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[3], 0);
    EXPECT_GT(seen[4], 0);
    // This variant returns the value, not the index, so no match gives 0 instead of -1. A stored 0
    // would look the same to the caller.
    EXPECT_EQ(AE::RandomMatching(numbers_, [](int v) { return v > 10; }), 0);
    EXPECT_EQ(AE::RandomMatching(numbers_, [](int v) { return v == 3; }), 3);
}

TEST_F(ArrayExtensionsTest, UndersizedCachesGrowOnceWithAnError) {
    std::vector<int> values(150);
    // Each element equals its index, so a check on the returned index is also a check on the value
    // found there.
    std::iota(values.begin(), values.end(), 0);
    Ints big = Make(values);
    {
        engine::LogCapture log;
        // Ten of the 150 elements match, 140 to 149. Only the first of the two cache messages is
        // expected for them.
        int32_t index = AE::RandomMatchingIndex(big, [](int v) { return v >= 140; });
        EXPECT_GE(index, 140);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
        EXPECT_TRUE(log.Has(engine::LogLevel::Error, "ArrayExtension: PreCache depleted, re-allocate!"));
    }
    {
        engine::LogCapture log;
        // The same search again must log nothing, because the cache keeps its grown size between
        // calls.
        AE::RandomMatching(big, [](int v) { return v >= 140; });
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    }
    {
        engine::LogCapture log;
        // Now all 150 elements match instead of ten, and this is what exhausts the second cache.
        // The first is already large enough, hence a single error.
        EXPECT_GE(AE::RandomMatchingIndex(big, [](int) { return true; }), 0);
        EXPECT_TRUE(log.Has(engine::LogLevel::Error, "ArrayExtension: PreCacheInt depleted, re-allocate!"));
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    }
}

TEST(RandomArrayExtensions, ShuffleKeepsTheElements) {
    engine::Random::InitState(3);
    Ints array = Make({1, 2, 3, 4, 5, 6, 7, 8});
    RandomArrayExtensions::Shuffle(array);
    // Sorting a copy removes the random order, so a lost or doubled element is the only thing that
    // can make the comparison fail.
    std::vector<int> sorted = *array;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    // A null array must be accepted without a crash.
    RandomArrayExtensions::Shuffle(Ints{});
}

TEST(RandomArrayExtensions, ReplaceMapAndSwapInPlace) {
    Ints array = Make({1, 2, 3, 2});
    // Neither call below may leave this value: a hit writes the index, a miss writes -1.
    int32_t index = -5;
    EXPECT_TRUE(RandomArrayExtensions::ReplaceWithIndex(array, 2, 9, index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(RandomArrayExtensions::ReplaceWithIndex(array, 7, 9, index));
    EXPECT_EQ(index, -1);
    EXPECT_FALSE(RandomArrayExtensions::Replace(Ints{}, 1, 2));
    RandomArrayExtensions::MapInPlace(array, [](int v) { return v * 10; });
    // Only the first 2 was replaced, giving 1, 9, 3, 2; times ten that is 10, 90, 30, 20, and the
    // swap exchanges the two ends.
    RandomArrayExtensions::Swap(array, 0, 3);
    EXPECT_EQ(*array, (std::vector<int>{20, 90, 30, 10}));

    engine::LogCapture log;
    // Index 4 is one past the end of four elements: the swap is refused with one error and the
    // array stays as it was.
    RandomArrayExtensions::Swap(array, 0, 4);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_EQ(*array, (std::vector<int>{20, 90, 30, 10}));
}

}  // namespace
}  // namespace zephrin
