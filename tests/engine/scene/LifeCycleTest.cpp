/*
 * Pins down when component callbacks run as objects are created, activated, disabled and
 * destroyed. The tests attach CallRecorder components, which log entries such as A.Update, step
 * the world and compare the joined log, so the order within the expected strings is the rule under
 * test. Several set onCall to change the scene from inside a callback. The log grows over the
 * whole test, so those interested only in later calls clear it first.
 */
#include "engine/log/Log.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tasks/CallGuard.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace engine {
namespace {

class LifeCycle : public ::testing::Test {
protected:
    TestWorld world;

    // Pass false for frames to leave FixedUpdate, Update and LateUpdate out of the log when they
    // would only add noise.
    static CallRecorder& Recorder(GameObject& object, std::string label, bool frames = true) {
        return object.AddComponent<CallRecorder>(std::move(label), frames);
    }
};

TEST_F(LifeCycle, AwakeAndEnableAtCreationThenStartBeforeTheFirstStepInCreationOrder) {
    GameObject& a = GameObject::Create("a");
    Recorder(a, "A");
    GameObject& b = GameObject::Create("b");
    Recorder(b, "B");
    EXPECT_EQ("A.Awake A.OnEnable B.Awake B.OnEnable", TestWorld::Joined());
    TestWorld::ClearCalls();

    // Two frames show that Start runs once and that a phase finishes for both components before
    // the next one begins, instead of A running all its phases first.
    world.Frame(2);
    EXPECT_EQ(
        "A.Start B.Start A.FixedUpdate B.FixedUpdate A.Update B.Update A.LateUpdate B.LateUpdate "
        "A.FixedUpdate B.FixedUpdate A.Update B.Update A.LateUpdate B.LateUpdate",
        TestWorld::Joined());
}

TEST_F(LifeCycle, InactiveObjectWakesOnFirstActivationAndAwakeRunsOnce) {
    GameObject& object = GameObject::Create("o");
    // Switched off before the recorder is added; on an active object AddComponent itself would
    // have run Awake and OnEnable.
    object.SetActive(false);
    Recorder(object, "R", false);
    EXPECT_EQ("", TestWorld::Joined());

    object.SetActive(true);
    // Going off and on again repeats OnDisable and OnEnable but not Awake, and Start still waits
    // for the frame.
    object.SetActive(false);
    object.SetActive(true);
    world.Frame();
    EXPECT_EQ("R.Awake R.OnEnable R.OnDisable R.OnEnable R.Start", TestWorld::Joined());
}

TEST_F(LifeCycle, DisabledComponentIsAwakeButNeitherEnabledNorStartedUntilEnabled) {
    GameObject& holder = GameObject::Create("h");
    // The object sleeps while the component is disabled; otherwise OnEnable would have been logged
    // at the moment of adding.
    holder.SetActive(false);
    CallRecorder& recorder = Recorder(holder, "R");
    recorder.SetEnabled(false);
    holder.SetActive(true);
    world.Frame();
    EXPECT_EQ("R.Awake", TestWorld::Joined());
    EXPECT_FALSE(recorder.isActiveAndEnabled());

    // OnEnable runs at once, and Start, held back so far, runs in the next frame just before that
    // frame's other callbacks.
    recorder.SetEnabled(true);
    world.Frame();
    EXPECT_EQ("R.Awake R.OnEnable R.Start R.FixedUpdate R.Update R.LateUpdate", TestWorld::Joined());
}

TEST_F(LifeCycle, ActivatingAParentWakesItsSubtreeParentFirst) {
    GameObject& parent = GameObject::Create("parent");
    parent.SetActive(false);
    GameObject& child = GameObject::Create("child", parent.transform());
    // The child's recorder is added before the parent's, so the expected order can only come from
    // the hierarchy and not from the order of creation.
    Recorder(child, "Child", false);
    Recorder(parent, "Parent", false);
    // activeSelf is the object's own flag; activeInHierarchy also needs every ancestor to be
    // active.
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());

    parent.SetActive(true);
    EXPECT_TRUE(child.activeInHierarchy());
    parent.SetActive(false);
    EXPECT_EQ("Parent.Awake Parent.OnEnable Child.Awake Child.OnEnable Parent.OnDisable Child.OnDisable",
              TestWorld::Joined());
}

TEST_F(LifeCycle, SetActiveInsideACallbackTakesEffectAtOnce) {
    GameObject& a = GameObject::Create("a");
    GameObject& b = GameObject::Create("b");
    CallRecorder& first = Recorder(a, "A");
    Recorder(b, "B");
    // B has had its Start and FixedUpdate when A's Update switches it off. Its OnDisable runs
    // inside that call, and it gets neither Update nor LateUpdate in the same frame.
    first.onCall = [&b](std::string_view call) {
        if (call == "Update") {
            b.SetActive(false);
        }
    };
    TestWorld::ClearCalls();
    world.Frame();
    EXPECT_EQ("A.Start B.Start A.FixedUpdate B.FixedUpdate A.Update B.OnDisable A.LateUpdate",
              TestWorld::Joined());
    EXPECT_FALSE(b.activeInHierarchy());
}

TEST_F(LifeCycle, AwakeThatDeactivatesItsObjectGetsNoOnEnable) {
    GameObject& object = GameObject::Create("o");
    // Kept inactive until onCall is in place, since Awake would otherwise run before the handler
    // exists.
    object.SetActive(false);
    CallRecorder& recorder = Recorder(object, "R", false);
    recorder.onCall = [&object](std::string_view call) {
        if (call == "Awake") {
            object.SetActive(false);
        }
    };
    object.SetActive(true);
    // No OnDisable follows either: a component that was not enabled has nothing to undo.
    EXPECT_EQ("R.Awake", TestWorld::Joined());
    EXPECT_FALSE(object.activeSelf());
}

TEST_F(LifeCycle, ComponentAddedDuringUpdateStartsAndUpdatesFromTheNextFrame) {
    GameObject& object = GameObject::Create("o");
    CallRecorder& spawner = Recorder(object, "S");
    spawner.onCall = [&object](std::string_view call) {
        // The count makes this happen once; without it a further recorder would be added in every
        // frame.
        if (call == "Update" && object.GetComponents<CallRecorder>().size() == 1) {
            object.AddComponent<CallRecorder>("New");
        }
    };
    TestWorld::ClearCalls();
    // The new component wakes inside S.Update but is left out of the rest of that frame, even its
    // LateUpdate. The second frame starts it and then treats it like the first.
    world.Frame(2);
    EXPECT_EQ(
        "S.Start S.FixedUpdate S.Update New.Awake New.OnEnable S.LateUpdate "
        "New.Start S.FixedUpdate New.FixedUpdate S.Update New.Update S.LateUpdate New.LateUpdate",
        TestWorld::Joined());
}

TEST_F(LifeCycle, DestroyIsDeferredToTheEndOfTheFrameAndTakesTheChildren) {
    GameObject& killer = GameObject::Create("killer");
    GameObject& parent = GameObject::Create("parent");
    GameObject& child = GameObject::Create("child", parent.transform());
    CallRecorder& k = Recorder(killer, "K");
    Recorder(parent, "P");
    Recorder(child, "C", false);
    k.onCall = [&parent](std::string_view call) {
        if (call == "Update") {
            // Only marks the parent: it still gets Update and LateUpdate in this frame.
            Destroy(parent);
        }
    };
    // The plain references dangle after the frame, so the Refs are used to see that both objects
    // are gone.
    const Ref<GameObject> parentRef(parent);
    const Ref<GameObject> childRef(child);
    world.Frame();
    // The whole subtree is disabled before the first OnDestroy, so a callback there finds the
    // others already disabled.
    EXPECT_THAT(TestWorld::Joined(), ::testing::HasSubstr("K.Update P.Update K.LateUpdate P.LateUpdate "
                                                          "P.OnDisable C.OnDisable P.OnDestroy C.OnDestroy"));
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
}

TEST_F(LifeCycle, DestroyRequestedFromOnDestroyRunsInTheSamePass) {
    GameObject& first = GameObject::Create("first");
    GameObject& second = GameObject::Create("second");
    CallRecorder& r = Recorder(first, "First", false);
    Recorder(second, "Second", false);
    r.onCall = [&second](std::string_view call) {
        if (call == "OnDestroy") {
            // Added while destructions are being carried out. The pass goes on until no request is
            // left, so one frame is enough for both objects.
            Destroy(second);
        }
    };
    const Ref<GameObject> secondRef(second);
    Destroy(first);
    world.Frame();
    EXPECT_FALSE(secondRef);
    EXPECT_THAT(TestWorld::Joined(),
                ::testing::HasSubstr("First.OnDestroy Second.OnDisable Second.OnDestroy"));
}

TEST_F(LifeCycle, DestroyingOneComponentLeavesItsObject) {
    GameObject& object = GameObject::Create("o");
    CallRecorder& doomed = Recorder(object, "D", false);
    Recorder(object, "K", false);
    const Ref<CallRecorder> ref(doomed);
    // Given a component, Destroy removes that one alone, with the same delay to the end of the
    // frame; the object and its other recorder remain.
    Destroy(doomed);
    world.Frame();
    EXPECT_FALSE(ref);
    EXPECT_EQ(1u, object.GetComponents<CallRecorder>().size());
    EXPECT_THAT(TestWorld::Joined(), ::testing::EndsWith("D.OnDisable D.OnDestroy"));
}

TEST_F(LifeCycle, AFailingCallbackIsLoggedAndTheOthersStillRun) {
    // Makes a failing callback end in a log entry instead of an exception out of Frame. It has to
    // be set before the frame runs.
    CallGuard::SetRethrow(false);
    GameObject& object = GameObject::Create("Broken");
    CallRecorder& broken = Recorder(object, "B");
    Recorder(GameObject::Create("fine"), "F");
    broken.onCall = [](std::string_view call) {
        if (call == "Update") {
            throw std::runtime_error("boom");
        }
    };
    LogCapture log;
    world.Frame();
    // The entry names the callback, the object and the exception's text, which is what finding the
    // culprit takes.
    EXPECT_TRUE(log.Has(LogLevel::Error, "Update on 'Broken' failed: boom"));
    // F comes after B in creation order, so its Update shows that the loop went on past the
    // failure.
    EXPECT_THAT(TestWorld::Joined(), ::testing::HasSubstr("B.Update F.Update"));
}

}  // namespace
}  // namespace engine
