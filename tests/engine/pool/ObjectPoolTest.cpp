/*
 * Pins down the reuse rules of two pools. ObjectPool gives back the newest idle item first, limits
 * how many wait, and reports each step through hooks; KeyedPool keeps a separate oldest-first
 * queue for each key. The probe numbers items from 1 as they are made, so its vectors read as a
 * history of which item went through which hook.
 */
#include "engine/pool/KeyedPool.h"
#include "engine/pool/ObjectPool.h"

#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

/// Counts what the pool does with its items, which are plain numbers made in order.
struct PoolProbe {
    int made = 0;
    std::vector<int> got, released, destroyed;

    // The hooks capture this, so the probe must outlive the pool. Each test declares the probe
    // first, which makes it the last to be destroyed.
    ObjectPool<int>::Hooks Hooks() {
        return {[this] { return ++made; }, [this](int& item) { got.push_back(item); },
                [this](int& item) { released.push_back(item); }, [this](int& item) { destroyed.push_back(item); }};
    }
};

TEST(ObjectPool, ReusesReleasedItemsNewestFirstAndCountsWhatIsOut) {
    PoolProbe probe;
    ObjectPool<int> pool(probe.Hooks());
    const int a = pool.Get();
    const int b = pool.Get();
    EXPECT_EQ(pool.CountActive(), 2u);
    ASSERT_TRUE(pool.Release(a));
    ASSERT_TRUE(pool.Release(b));
    EXPECT_EQ(pool.CountActive(), 0u);
    EXPECT_EQ(pool.CountInactive(), 2u);
    EXPECT_EQ(pool.Get(), b) << "the last one given back comes out first";
    EXPECT_EQ(pool.Get(), a);
    EXPECT_EQ(probe.made, 2) << "nothing new was made while idle items waited";
    // The take hook runs for new and reused items alike: 1 and 2 when made, then 2 and 1 when they
    // come back out.
    EXPECT_EQ(probe.got, (std::vector<int>{1, 2, 2, 1}));
    EXPECT_EQ(probe.released, (std::vector<int>{1, 2}));
    EXPECT_EQ(pool.CountAll(), 2u);
}

TEST(ObjectPool, RefusesAnItemGivenBackTwice) {
    PoolProbe probe;
    ObjectPool<int> pool(probe.Hooks());
    const int item = pool.Get();
    ASSERT_TRUE(pool.Release(item));
    LogCapture log;
    EXPECT_FALSE(pool.Release(item));
    EXPECT_TRUE(log.Has(LogLevel::Error, "ObjectPool.Release: the item is already in the pool."));
    EXPECT_EQ(pool.CountInactive(), 1u);
    EXPECT_EQ(probe.released.size(), 1u) << "the release hook ran only for the first return";
}

TEST(ObjectPool, DiscardsItemsBeyondItsSizeAndOnClear) {
    PoolProbe probe;
    // The last argument caps the idle items at two.
    ObjectPool<int> pool(probe.Hooks(), true, 2, 2);
    const int a = pool.Get(), b = pool.Get(), c = pool.Get();
    pool.Release(a);
    pool.Release(b);
    pool.Release(c);
    EXPECT_EQ(pool.CountInactive(), 2u);
    // Items 1 and 2 already fill the pool when 3 comes back, so 3 is destroyed at once. Clear
    // later destroys the other two.
    EXPECT_EQ(probe.destroyed, (std::vector<int>{3}));
    pool.Clear();
    EXPECT_EQ(pool.CountInactive(), 0u);
    EXPECT_EQ(probe.destroyed, (std::vector<int>{3, 1, 2}));
}

TEST(ObjectPool, PrewarmMakesIdleItemsUpToTheLimitWithoutTakeHooks) {
    PoolProbe probe;
    ObjectPool<int> pool(probe.Hooks(), true, 4, 3);
    pool.Prewarm(5);
    EXPECT_EQ(pool.CountInactive(), 3u);
    EXPECT_EQ(probe.made, 3);
    EXPECT_TRUE(probe.got.empty());
    // The argument is a wanted idle count, not a number to add. Three items already wait, so
    // asking for two makes none, just as asking for five earlier stopped at the cap of three.
    pool.Prewarm(2);
    EXPECT_EQ(probe.made, 3) << "enough wait already";
    pool.Get();
    EXPECT_EQ(probe.made, 3);
}

TEST(KeyedPool, KeepsOneQueuePerKeyOldestFirstAndSkipsUnusableItems) {
    KeyedPool<std::string, int> pool;
    EXPECT_FALSE(pool.Take("Van").has_value());
    pool.Put("Van", 1);
    pool.Put("Van", 2);
    pool.Put("Sedan", 3);
    EXPECT_TRUE(pool.HasKey("Van"));
    EXPECT_EQ(pool.IdleCount(), 3u);
    EXPECT_EQ(pool.Take("Van"), 1);
    pool.Put("Van", 4);
    const auto notTwo = [](const int& item) { return item != 2; };
    // The queue holds 2 and 4 at this point. The predicate refuses 2, which is removed rather than
    // put back, so the next Take finds nothing.
    EXPECT_EQ(pool.Take("Van", notTwo), 4) << "the refused item is dropped on the way";
    EXPECT_FALSE(pool.Take("Van").has_value());
    EXPECT_TRUE(pool.HasKey("Van")) << "an empty queue keeps its key";
    std::vector<int> discarded;
    pool.Clear([&discarded](int& item) { discarded.push_back(item); });
    // Only the Sedan item was still idle. Clear also removes the keys, unlike Take, which leaves
    // the key of an emptied queue in place.
    EXPECT_EQ(discarded, (std::vector<int>{3}));
    EXPECT_EQ(pool.keyCount(), 0u);
}

}  // namespace
}  // namespace engine
