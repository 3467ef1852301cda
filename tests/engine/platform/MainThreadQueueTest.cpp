/*
 * Exercises a static queue that collects callbacks from other threads and runs them on the thread
 * that drains it. The queue is shared by the whole process, so the fixture empties it before and
 * after each test. The cases pin down what Drain returns, the running order, and what happens when
 * a callback posts, throws, is empty, or arrives during a drain.
 */
#include "engine/log/Log.h"
#include "engine/platform/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace engine {
namespace {

class MainThreadQueueTest : public ::testing::Test {
protected:
    void SetUp() override { MainThreadQueue::Clear(); }
    void TearDown() override { MainThreadQueue::Clear(); }
};

TEST_F(MainThreadQueueTest, CallbacksFromOtherThreadsRunOnTheDrainingThread) {
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::thread::id> ranOn;
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) {
        workers.emplace_back([&ranOn] {
            for (int i = 0; i < 250; ++i) {
                // The vector needs no lock: the workers only post this callback, and push_back
                // happens later, inside Drain on the test's thread.
                MainThreadQueue::Post([&ranOn] { ranOn.push_back(std::this_thread::get_id()); });
            }
        });
    }
    for (std::thread& t : workers) t.join();
    EXPECT_TRUE(ranOn.empty());
    EXPECT_EQ(1000u, MainThreadQueue::Pending());
    EXPECT_EQ(1000u, MainThreadQueue::Drain());
    ASSERT_EQ(1000u, ranOn.size());
    for (std::thread::id id : ranOn) ASSERT_EQ(mainThread, id);
    EXPECT_EQ(0u, MainThreadQueue::Drain());
}

TEST_F(MainThreadQueueTest, RunsInPostingOrderAndDefersCallbacksPostedDuringADrain) {
    std::vector<int> order;
    MainThreadQueue::Post([&] {
        order.push_back(1);
        // This post arrives while the first Drain is running, so it waits for the next one: the
        // first call returns 2 and leaves {1, 2}, the second returns 1.
        MainThreadQueue::Post([&] { order.push_back(3); });
    });
    MainThreadQueue::Post([&] { order.push_back(2); });
    EXPECT_EQ(2u, MainThreadQueue::Drain());
    EXPECT_EQ((std::vector<int>{1, 2}), order);
    EXPECT_EQ(1u, MainThreadQueue::Drain());
    EXPECT_EQ((std::vector<int>{1, 2, 3}), order);
}

TEST_F(MainThreadQueueTest, AThrowingCallbackIsLoggedAndTheRestStillRun) {
    LogCapture log;
    bool after = false;
    MainThreadQueue::Post([] { throw std::runtime_error("sign-in lost"); });
    MainThreadQueue::Post({});
    MainThreadQueue::Post([&] { after = true; });
    // Three posts give a count of 2, so the result is not simply the number of Post calls.
    EXPECT_EQ(2u, MainThreadQueue::Drain());
    EXPECT_TRUE(after);
    EXPECT_TRUE(log.Has(LogLevel::Error, "MainThreadQueue.Drain: callback failed: sign-in lost"));
}

TEST_F(MainThreadQueueTest, PostingWhileDrainingFromAnotherThreadLosesNothing) {
    std::atomic<int> ran{0};
    std::thread producer([&] {
        for (int i = 0; i < 2000; ++i) MainThreadQueue::Post([&] { ++ran; });
    });
    std::size_t drained = 0;
    while (drained < 2000) drained += MainThreadQueue::Drain();
    // The loop above ends only after 2000 callbacks were counted, so a lost one would hang the
    // test instead of failing an expectation.
    producer.join();
    EXPECT_EQ(2000, ran.load());
}

}  // namespace
}  // namespace engine
