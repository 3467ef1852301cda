/*
 * Pins down the order of phases inside a frame and the rule that turns scaled time into fixed
 * steps. Hooks, tasks and CallRecorder components write to the call log of TestWorld, and the
 * tests compare the joined log or count the calls of physicsStep. Another test runs a small
 * simulation twice and compares the final states as text, which any dependence on real time or
 * leftover state would upset. The last one sends application events and checks who receives them.
 */
#include "engine/log/Format.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Waits on the same awaitable for ever and logs once per wake-up. Both parameters are taken by
// value, since the coroutine frame outlives the call and a reference to a temporary label would
// dangle.
Task Waiter(auto awaitable, std::string label) {
    for (;;) {
        co_await awaitable;
        TestWorld::Record(label);
    }
}

TEST(Frame, PhasesAndHooksRunInTheirOrder) {
    TestWorld world;
    EngineHooks& hooks = Engine::hooks();
    hooks.latchInput = [] { TestWorld::Record("input"); };
    // The test's function stands in for the hook, so it has to drain the queue itself; otherwise
    // the posted call would not run.
    hooks.drainMainThreadQueue = [] {
        TestWorld::Record("drain");
        MainThreadQueue::Drain();
    };
    hooks.physicsStep = [](float dt) { TestWorld::Record(Format("physics({0})", dt)); };
    hooks.dispatchContacts = [] { TestWorld::Record("contacts"); };
    hooks.render = [] { TestWorld::Record("render"); };
    GameObject& object = GameObject::Create("o");
    CallRecorder& r = object.AddComponent<CallRecorder>("C");
    r.StartTask(Waiter(WaitForFixedUpdate{}, "task.fixed"));
    r.StartTask(Waiter(NextFrame{}, "task.frame"));
    r.StartTask(Waiter(WaitForEndOfFrame{}, "task.end"));
    r.Invoke("call", 0.0f, [] { TestWorld::Record("invoke"); });
    GameObject& doomed = GameObject::Create("doomed");
    // With false the recorder leaves out FixedUpdate, Update and LateUpdate, which keeps the
    // expected string short.
    doomed.AddComponent<CallRecorder>("D", false);
    // Requested before the frame, yet the object still gets its Start; its OnDisable and OnDestroy
    // come after the end-of-frame tasks and before render.
    Destroy(doomed);
    MainThreadQueue::Post([] { TestWorld::Record("posted"); });
    // Drops the Awake and OnEnable entries logged while the objects were set up.
    TestWorld::ClearCalls();

    // 0.04 s hold two fixed steps of 0.02 s, so the whole fixed block of FixedUpdate, tasks,
    // physics and contacts appears twice before the single Update.
    world.SetFrameInterval(0.04);
    world.Frame();
    EXPECT_EQ(
        "input drain posted C.Start D.Start C.FixedUpdate task.fixed physics(0.02) contacts C.FixedUpdate "
        "task.fixed "
        "physics(0.02) contacts C.Update task.frame invoke C.LateUpdate task.end D.OnDisable D.OnDestroy "
        "render",
        TestWorld::Joined());
}

class FixedSteps : public ::testing::Test {
protected:
    TestWorld world;
    int steps = 0;

    void SetUp() override {
        Engine::hooks().physicsStep = [this](float) { ++steps; };
    }
    // Resets the counter but not the engine's accumulated time, so a remainder from one call
    // carries into the next.
    int StepsOver(int frames) {
        steps = 0;
        world.Frame(frames);
        return steps;
    }
};

TEST_F(FixedSteps, FollowTheScaledTimeOfEachFrame) {
    struct Case {
        double interval;
        float timeScale;
        float fixedDelta;
        int frames;
        int expectedSteps;
    };
    // Steps are the scaled time divided by the fixed delta, rounded down. Ten frames of 0.02 s at
    // half speed give 0.1 s and 5 steps; 99 frames at scale 0.01 give 0.0198 s and none; a frame
    // of 1 s is cut to 0.333 s, which holds 16.
    const Case cases[] = {
        {0.02, 1.0f, 0.02f, 10, 10}, {0.04, 1.0f, 0.02f, 10, 20}, {0.01, 1.0f, 0.02f, 10, 5},
        {0.02, 0.0f, 0.02f, 50, 0},  {0.02, 0.5f, 0.02f, 10, 5},  {0.02, 0.01f, 0.02f, 99, 0},
        {1.0, 1.0f, 0.02f, 1, 16},  // clamped to maximumDeltaTime (1/3 s)
    };
    for (const Case& c : cases) {
        // StepsOver still calls Frame on the fixture's world, so the case's interval takes effect
        // through engine state that both worlds share.
        TestWorld fresh(c.interval);
        Engine::hooks().physicsStep = [this](float) { ++steps; };
        Time::SetTimeScale(c.timeScale);
        Time::SetFixedDeltaTime(c.fixedDelta);
        EXPECT_EQ(c.expectedSteps, StepsOver(c.frames))
            << "interval " << c.interval << " scale " << c.timeScale << " frames " << c.frames;
    }
}

TEST_F(FixedSteps, SlowMotionStillStepsNowAndThen) {
    Time::SetTimeScale(0.01f);
    // 99 frames of 0.02 s at scale 0.01 reach 0.0198 s, just short of a step; three more reach
    // 0.0204 s. Time too small for a step must be kept, or slow motion would freeze physics.
    EXPECT_EQ(0, StepsOver(99));
    EXPECT_EQ(1, StepsOver(3));
}

TEST_F(FixedSteps, ChangedFixedDeltaTakesEffectAtTheNextStep) {
    world.SetFrameInterval(0.1);
    std::vector<float> deltas;
    // Inside a step deltaTime() is the fixed step itself, while after the frame it is the frame's
    // 0.1 s again.
    Engine::hooks().physicsStep = [&](float dt) {
        deltas.push_back(dt);
        EXPECT_EQ(dt, Time::deltaTime());
        EXPECT_TRUE(Time::inFixedTimeStep());
        if (deltas.size() == 1) {
            Time::SetFixedDeltaTime(0.05f);
        }
    };
    world.Frame();
    // The step of 0.02 s and the new one of 0.05 s use 0.07 s of the frame's 0.1 s; a third would
    // need 0.12 s, so it waits.
    EXPECT_EQ((std::vector<float>{0.02f, 0.05f}), deltas);
    EXPECT_FALSE(Time::inFixedTimeStep());
    EXPECT_FLOAT_EQ(0.1f, Time::deltaTime());
    EXPECT_FLOAT_EQ(0.07f, Time::fixedTime());
}

TEST_F(FixedSteps, AnExplicitStepRunsWithoutAFrame) {
    GameObject::Create("o").AddComponent<CallRecorder>("C");
    TestWorld::ClearCalls();
    // Pending Start calls run before the step, just as in a frame, and fixed time advances while
    // the frame count stays at 0.
    world.FixedStep();
    EXPECT_EQ("C.Start C.FixedUpdate", TestWorld::Joined());
    EXPECT_EQ(0, Time::frameCount());
    EXPECT_FLOAT_EQ(0.02f, Time::fixedTime());
}

/// Moves by its speed every fixed step and spawns a copy of a template now and then.
class Mover : public Component {
public:
    Ref<GameObject> spawnTemplate;
    float speed = 3.0f;
    void FixedUpdate() override {
        // deltaTime() is the fixed step here, so the path does not depend on the frame length.
        transform().Translate(Vector3::forward * (speed * Time::deltaTime()));
        speed += 0.5f * Time::deltaTime();
    }
    void Start() override {
        StartTask(SpawnEvery(0.3f));
        Invoke("Boost", 1.0f, [this] { speed *= 2.0f; });
    }
    Task SpawnEvery(float seconds) {
        for (int i = 0; i < 4; ++i) {
            co_await WaitForSeconds{seconds};
            // Empty in the movers of the copies, because the template's own mover has no template
            // set; without this test they would dereference an empty Ref.
            if (spawnTemplate) {
                Instantiate(*spawnTemplate, transform().position(), Quaternion::identity);
            }
        }
    }
};

std::string RunHeadless() {
    TestWorld world(1.0 / 60.0);
    GameObject& tpl = GameObject::CreateTemplate("Cone");
    tpl.AddComponent<Mover>().speed = 1.0f;
    Mover& mover = GameObject::Create("Car").AddComponent<Mover>();
    mover.spawnTemplate = &tpl;
    // 200 frames at 60 a second are about 3.3 s, past the boost at 1 s and the fourth spawn at
    // about 1.2 s.
    world.Frame(200);
    std::string state = Format("{0} {1}", Time::frameCount(), Time::fixedTimeAsDouble());
    for (const auto& object : World::Current().objects()) {
        // An entry of the list can be empty, so it is tested before use; templates do not take
        // part in the simulation.
        if (object && !object->isTemplate()) {
            const Vector3 p = object->transform().position();
            // Instance ids are part of the state, so the runs match only if ids are handed out
            // alike in both worlds.
            state += Format(" {0}#{1}:{2},{3},{4}", object->name(), object->GetInstanceID(), p.x, p.y, p.z);
        }
    }
    return state;
}

TEST(Headless, TwoIdenticalRunsEndInTheSameState) {
    const std::string first = RunHeadless();
    const std::string second = RunHeadless();
    EXPECT_EQ(first, second);
    // Two runs that did nothing would also be equal; a clone in the text proves that the tasks
    // ran.
    EXPECT_NE(std::string::npos, first.find("Cone(Clone)")) << first;
}

TEST(Application, PauseAndQuitReachLiveComponents) {
    TestWorld world;
    GameObject::Create("a").AddComponent<CallRecorder>("A", false);
    GameObject& sleeping = GameObject::Create("b");
    sleeping.AddComponent<CallRecorder>("B", false);
    sleeping.SetActive(false);
    // Cleared after the deactivation, whose OnDisable would otherwise open the log. The inactive B
    // then gets none of the three events.
    TestWorld::ClearCalls();
    Engine::SendApplicationPause(true);
    Engine::SendApplicationPause(false);
    Engine::SendApplicationQuit();
    EXPECT_EQ("A.Pause A.Resume A.Quit", TestWorld::Joined());
}

}  // namespace
}  // namespace engine
