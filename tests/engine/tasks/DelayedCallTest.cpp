/*
 * Checks calls queued on a component with a delay: when they run, what cancels them and how they
 * follow the time scale. The tests queue callbacks, step the world in frames of 0.1 s and compare
 * what was recorded, so a delay can be read as a number of frames.
 */
#include "engine/runtime/TestWorld.h"
#include "engine/time/Time.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

class DelayedCalls : public ::testing::Test {
protected:
    TestWorld world{0.1};
    GameObject& object = GameObject::Create("o");
    CallRecorder& host = object.AddComponent<CallRecorder>("H", false);

    std::function<void()> Note(std::string text) {
        return [text] { TestWorld::Record("call." + text); };
    }
};

TEST_F(DelayedCalls, RunInTheUpdatePhaseEarliestFirstOnceTheirScaledTimeHasCome) {
    host.recordFrames = true;
    // Queued against the order of their due times. The frames reach 0.1, 0.2 and 0.3 s, so early
    // (0.15) runs in the second and late (0.25) in the third.
    host.Invoke("late", 0.25f, Note("late"));
    host.Invoke("early", 0.15f, Note("early"));
    EXPECT_TRUE(host.IsInvoking("late"));
    world.Frame(2);
    EXPECT_EQ("call.early", TestWorld::JoinedWith("call."));
    EXPECT_TRUE(host.IsInvoking("late"));
    world.Frame();
    EXPECT_EQ("call.early call.late", TestWorld::JoinedWith("call."));
    EXPECT_FALSE(host.IsInvoking("late"));
    EXPECT_NE(std::string::npos, TestWorld::Joined().find("H.Update call.late H.LateUpdate"));
}

TEST_F(DelayedCalls, CancelledByNameAllOrWithTheHost) {
    CallRecorder& other = GameObject::Create("other").AddComponent<CallRecorder>("O", false);
    host.Invoke("a", 0.0f, Note("a"));
    host.Invoke("b", 0.0f, Note("b"));
    host.Invoke("c", 0.0f, Note("c"));
    other.Invoke("a", 0.0f, Note("other.a"));
    host.CancelInvoke("a");
    EXPECT_FALSE(host.IsInvoking("a"));
    EXPECT_TRUE(other.IsInvoking("a"));
    world.Frame();
    EXPECT_EQ("call.b call.c call.other.a", TestWorld::JoinedWith("call."));

    host.Invoke("d", 1.0f, Note("d"));
    host.Invoke("e", 1.0f, Note("e"));
    host.CancelInvoke();
    // Queued after the cancel, so only the loss of its host can stop it. The 20 frames below make
    // 2 s, past the delays of d, e and f.
    other.Invoke("f", 0.5f, Note("f"));
    Destroy(other.gameObject());
    world.Frame(20);
    EXPECT_EQ("call.b call.c call.other.a", TestWorld::JoinedWith("call."));
}

TEST_F(DelayedCalls, StoppedTimeHoldsThemAndACallMayQueueTheNext) {
    Time::SetTimeScale(0.0f);
    host.Invoke("paused", 0.05f, Note("paused"));
    world.Frame(10);
    EXPECT_TRUE(host.IsInvoking("paused"));
    Time::SetTimeScale(1.0f);

    host.CancelInvoke();
    int runs = 0;
    // Captures itself and runs by reference, so both must outlive the last queued call.
    std::function<void()> again = [&] {
        if (++runs < 3) {
            host.Invoke("again", 0.0f, again);
        }
    };
    host.Invoke("again", 0.0f, again);
    world.Frame();
    EXPECT_EQ(1, runs) << "a call queued by a call waits for the next frame";
    // Five frames leave room for more runs, but the third one queues nothing.
    world.Frame(5);
    EXPECT_EQ(3, runs);
}

}  // namespace
}  // namespace engine
