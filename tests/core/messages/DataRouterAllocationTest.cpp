/*
 * Measures how many heap allocations DataRouter makes when publishing. The global operators new
 * and delete are replaced for the whole executable, and new adds to a counter only while a flag is
 * set. AllocationsOf sets that flag around a single action and returns the count. The tests use it
 * to show that publishing allocates only when a large value has to reach a subscriber.
 */
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "core/messages/DataRouter.h"

// Counts every allocation of this test executable while a test asks for it.
namespace {
// Atomic because the replaced operators serve every thread in the process. The flag starts false,
// so allocations made during start-up are not counted.
std::atomic<bool> counting{false};
std::atomic<int> allocations{0};

void* CountedAllocate(std::size_t size) {
    if (counting.load()) {
        allocations.fetch_add(1);
    }
    // malloc may return null for a size of zero, which would look like a failure here, so one byte
    // is requested instead.
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) {
    return CountedAllocate(size);
}
void* operator new[](std::size_t size) {
    return CountedAllocate(size);
}
// Every form of delete must end in free, because the memory came from malloc.
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace zephrin {
namespace {

// Takes 12 bytes, against 16 * 8 = 128 for LargeRecord, which puts the two on different sides of
// the router's limit for storing a value without allocating.
struct SmallRecord {
    int32_t silver = 0;
    int32_t gold = 0;
    float driftPoints = 0.0f;
};
using LargeRecord = std::array<double, 16>;

// The action is passed in before counting starts, so its own captures are not counted. Calls must
// not be nested, as an inner one would reset the counter and clear the flag.
template <typename Action>
int AllocationsOf(Action action) {
    allocations = 0;
    counting = true;
    action();
    counting = false;
    return allocations.load();
}

struct Reader {
    int32_t sum = 0;
    int32_t calls = 0;
    // Callbacks get no argument; the handler fetches the value from the router while the message
    // is being delivered.
    void OnValue() { sum += DataRouter::GetData<int32_t>(DataType::RaceSpeed); }
    void OnRecord() { ++calls; }
};

TEST(DataRouterAllocationTest, PublishWithoutSubscriberAllocatesNothing) {
    DataRouter::ResetForTests();
    // Built outside the counted action. It is too long for the usual in-place string storage, so a
    // copy made by Publish would show up as an allocation.
    std::string text(100, 'x');
    EXPECT_EQ(AllocationsOf([] { DataRouter::Publish(DataType::RaceSpeed, 5); }), 0);
    EXPECT_EQ(AllocationsOf([] { DataRouter::Publish(DataType::RaceSpeed, LargeRecord{}); }), 0);
    EXPECT_EQ(AllocationsOf([&] { DataRouter::Publish(DataType::RaceSpeed, std::move(text)); }), 0);

    // An emptied list is still no live subscriber.
    Reader reader;
    DataRouter::Subscribe(DataType::RaceSpeed, ObserverCallback::Bind<&Reader::OnValue>(&reader));
    // A second Bind of the same method and object must count as the same callback for the removal
    // to work.
    DataRouter::Unsubscribe(DataType::RaceSpeed, ObserverCallback::Bind<&Reader::OnValue>(&reader));
    EXPECT_EQ(AllocationsOf([] { EXPECT_FALSE(DataRouter::Publish(DataType::RaceSpeed, 5)); }), 0);
    DataRouter::ResetForTests();
}

TEST(DataRouterAllocationTest, DispatchAllocatesOnlyTheCopyOfALargeValue) {
    DataRouter::ResetForTests();
    Reader reader;
    DataRouter::Subscribe(DataType::RaceSpeed, ObserverCallback::Bind<&Reader::OnValue>(&reader));
    DataRouter::Subscribe(DataType::RaceGear, ObserverCallback::Bind<&Reader::OnRecord>(&reader));
    DataRouter::Publish(DataType::RaceSpeed, 1);

    EXPECT_EQ(AllocationsOf([] { DataRouter::Publish(DataType::RaceSpeed, 2); }), 0);
    EXPECT_EQ(AllocationsOf([] { DataRouter::Publish(DataType::RaceGear, SmallRecord{1, 2, 3.0f}); }), 0);
    EXPECT_EQ(AllocationsOf([] { DataRouter::Publish(DataType::RaceGear, LargeRecord{}); }), 1);
    // The sum is 1 + 2 = 3 because the uncounted first publish was delivered as well.
    EXPECT_EQ(reader.sum, 3);
    EXPECT_EQ(reader.calls, 2);
    DataRouter::ResetForTests();
}

}  // namespace
}  // namespace zephrin
