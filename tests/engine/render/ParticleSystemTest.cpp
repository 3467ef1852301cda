/*
 * Drives ParticleSystem components through a TestWorld and checks when a cycle ends, how much it
 * emits and how its end is reported. MakeBurst gives a system the short cycle the timings rest on,
 * and its callback appends to the shared vector stopped, so an empty vector means that no end was
 * reported. The tests act through Play, Stop or Simulate and then step the world, because a report
 * comes from a system's own update and not from the call that stopped it. The expected numbers
 * follow from rate, duration, lifetime and frame length.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/time/Time.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

/// A one-shot effect: a 0.5 s cycle at 20 particles a second, each living 0.3 s, reporting its end.
class ParticleSystemTest : public ::testing::Test {
protected:
    // At 0.1 s a frame the cycle lasts five frames, a particle lives three, and a rate of 20 a
    // second yields two particles a frame.
    ParticleSystemTest() { world.SetFrameInterval(0.1); }

    ParticleSystem& MakeBurst(GameObject& object) {
        auto& particles = object.AddComponent<ParticleSystem>();
        // On an active object Awake has already run inside AddComponent, so this flag counts only
        // for an Awake still to come: that of an inactive object once activated, or that of a
        // copy.
        particles.playOnAwake = false;
        particles.looping = false;
        particles.duration = 0.5f;
        particles.startLifetime = 0.3f;
        particles.rateOverTime = 20.0f;
        particles.stopAction = ParticleSystemStopAction::Callback;
        // Stores the address of the system that ended, so tests can tell which one reported as
        // well as how often. The lambda captures the fixture because stopped is its member.
        particles.SetStoppedCallback([this](ParticleSystem& stopped) { this->stopped.push_back(&stopped); });
        return particles;
    }

    // Declared first, so it is constructed before the initialiser of object calls
    // GameObject::Create.
    TestWorld world;
    GameObject& object = GameObject::Create("Sparks");
    std::vector<ParticleSystem*> stopped;
};

TEST_F(ParticleSystemTest, AOneShotCycleEndsThenReportsOnceItsLastParticleIsGone) {
    ParticleSystem& particles = MakeBurst(object);
    particles.Play();
    EXPECT_TRUE(particles.isPlaying());
    EXPECT_TRUE(particles.isEmitting());
    world.Frame(5);  // 0.5 s: the cycle is over
    EXPECT_FALSE(particles.isPlaying());
    EXPECT_TRUE(particles.IsAlive()) << "its particles still fly";
    // 20 a second for 0.5 s makes 10; the total counts particles emitted, whether or not they
    // still live.
    EXPECT_EQ(particles.emittedCount(), 10);
    EXPECT_TRUE(stopped.empty());
    world.Frame(2);
    EXPECT_TRUE(stopped.empty()) << "0.2 s after the last particle";
    // Now 0.8 s have passed: the last particle, emitted by 0.5 s, has outlived its 0.3 s. The
    // report waits for the system to be empty, not just for the cycle to end.
    world.Frame();
    ASSERT_EQ(stopped.size(), 1u);
    EXPECT_EQ(stopped[0], &particles);
    EXPECT_TRUE(particles.isStopped());
    EXPECT_EQ(particles.particleCount(), 0);
    // Ten idle frames would expose a report repeated at every update of a stopped system.
    world.Frame(10);
    EXPECT_EQ(stopped.size(), 1u) << "reported once";
}

TEST_F(ParticleSystemTest, StopWithClearReportsAtTheNextUpdateAndPlayBeforeItCancelsTheReport) {
    ParticleSystem& particles = MakeBurst(object);
    particles.Play();
    // One frame emits two particles, so the clear below has something to remove.
    world.Frame();
    particles.Stop(true);
    EXPECT_EQ(particles.particleCount(), 0);
    EXPECT_TRUE(stopped.empty()) << "the report comes from the system's own update";
    // Stopping left a report pending for the next update. Playing before that update must withdraw
    // it, or the callback would announce the end of a running effect.
    particles.Play();
    world.Frame();
    EXPECT_TRUE(stopped.empty()) << "playing again, it never stopped";
    // This time no Play follows, so the next update delivers the pending report, and the total of
    // one proves that the first was dropped rather than delayed.
    particles.Stop(true);
    world.Frame();
    EXPECT_EQ(stopped.size(), 1u);
}

TEST_F(ParticleSystemTest, StopWithoutClearLetsTheParticlesLiveOutTheirLifetime) {
    ParticleSystem& particles = MakeBurst(object);
    // Much longer than the frames run here, so the end can only come from Stop.
    particles.duration = 10.0f;
    particles.Play();
    world.Frame(2);
    // Stopped at 0.2 s, the newest particles live until 0.5 s. Two more frames reach 0.4 s with no
    // report, and the third brings it.
    particles.Stop();
    EXPECT_FALSE(particles.isEmitting());
    const int64_t emitted = particles.emittedCount();
    world.Frame(2);
    EXPECT_EQ(particles.emittedCount(), emitted) << "no particle after the stop";
    EXPECT_TRUE(stopped.empty());
    world.Frame();
    EXPECT_EQ(stopped.size(), 1u);
}

TEST_F(ParticleSystemTest, LoopingSystemsAndSystemsThatNeverPlayedReportNothing) {
    ParticleSystem& looping = MakeBurst(object);
    looping.looping = true;
    looping.Play();
    GameObject& idleObject = GameObject::Create("Idle");
    idleObject.SetActive(false);  // so that its Awake sees play on awake switched off
    ParticleSystem& idle = MakeBurst(idleObject);
    idleObject.SetActive(true);
    // Stopping a system that never played must not leave a report pending.
    idle.Stop(true);
    // 3 s hold six cycles of 0.5 s with 10 particles each, hence the 60 below; the time wraps at
    // each cycle and so stays under the duration.
    world.Frame(30);
    EXPECT_TRUE(looping.isPlaying());
    EXPECT_LT(looping.time(), looping.duration);
    EXPECT_EQ(looping.emittedCount(), 60);
    EXPECT_TRUE(stopped.empty());
}

TEST_F(ParticleSystemTest, UnscaledSystemsRunWhileGameTimeIsFrozen) {
    ParticleSystem& scaled = MakeBurst(object);
    ParticleSystem& unscaled = MakeBurst(GameObject::Create("Menu"));
    unscaled.useUnscaledTime = true;
    scaled.Play();
    unscaled.Play();
    Time::SetTimeScale(0.0f);
    // 0.9 s of unscaled time outlast the 0.8 s that a cycle and its last particle need, while the
    // scaled system does not advance at all.
    world.Frame(9);
    // Time is static, so the scale goes back to 1 ahead of the ASSERT, which may leave the test
    // early.
    Time::SetTimeScale(1.0f);
    EXPECT_TRUE(scaled.isPlaying());
    ASSERT_EQ(stopped.size(), 1u);
    EXPECT_EQ(stopped[0], &unscaled);
}

TEST_F(ParticleSystemTest, StopActionsDisableOrDestroyTheObject) {
    ParticleSystem& disabling = MakeBurst(object);
    disabling.stopAction = ParticleSystemStopAction::Disable;
    GameObject& other = GameObject::Create("Smoke");
    ParticleSystem& destroying = MakeBurst(other);
    destroying.stopAction = ParticleSystemStopAction::Destroy;
    // The reference other dangles once the object is destroyed; the Ref can still be asked whether
    // its target is alive.
    const Ref<GameObject> otherRef(other);
    disabling.Play();
    destroying.Play();
    // Both systems still hold the callback from MakeBurst, and 0.9 s carry both past their end, so
    // the empty vector shows that the action alone decides whether it is called.
    world.Frame(9);
    EXPECT_FALSE(object.activeSelf());
    EXPECT_FALSE(otherRef.alive());
    EXPECT_TRUE(stopped.empty()) << "the callback belongs to the Callback action only";
}

TEST_F(ParticleSystemTest, ACopyTakesTheSettingsButNotThePlayStateOrTheCallback) {
    GameObject& templateObject = GameObject::CreateTemplate("Burst");
    ParticleSystem& original = MakeBurst(templateObject);
    // Differs from the value set by MakeBurst, so the check on the copy proves that the setting
    // came from this very system.
    original.rateOverTime = 40.0f;
    GameObject& copy = Instantiate(templateObject);
    auto* particles = copy.GetComponent<ParticleSystem>();
    ASSERT_NE(particles, nullptr);
    EXPECT_FLOAT_EQ(particles->rateOverTime, 40.0f);
    EXPECT_FALSE(particles->looping);
    EXPECT_EQ(particles->stopAction, ParticleSystemStopAction::Callback);
    EXPECT_FALSE(particles->isPlaying()) << "play on awake is off";
    particles->Play();
    // The copy ends within these 0.9 s and its action is Callback, yet nothing is recorded, since
    // the function itself was not copied.
    world.Frame(9);
    EXPECT_TRUE(particles->isStopped());
    EXPECT_TRUE(stopped.empty());
}

TEST_F(ParticleSystemTest, AFastForwardWithRestartStartsAFreshCycleAndHoldsItUntilPlay) {
    ParticleSystem& particles = MakeBurst(object);
    particles.Play();
    world.Frame(3);
    // The arguments are the seconds, whether children take part, and whether to restart. Starting
    // over at 0, 0.2 s at 20 a second emit four particles; without the restart the time would
    // reach 0.5 s.
    particles.Simulate(0.2f, false, true);
    EXPECT_FLOAT_EQ(particles.time(), 0.2f) << "restarted from 0, not from 0.3 s";
    EXPECT_EQ(particles.particleCount(), 4) << "the old particles went with the restart";
    EXPECT_TRUE(particles.isPaused());
    EXPECT_FALSE(particles.isPlaying());
    world.Frame(3);
    EXPECT_FLOAT_EQ(particles.time(), 0.2f) << "frames do not move a paused system";
    // Simulate leaves the system paused, and Play continues from there: one more frame takes the
    // time from 0.2 s to 0.3 s.
    particles.Play();
    EXPECT_FLOAT_EQ(particles.time(), 0.2f) << "Play resumes instead of restarting";
    world.Frame();
    EXPECT_NEAR(particles.time(), 0.3f, 1e-5f);
}

TEST_F(ParticleSystemTest, AnEffectFastForwardedPastItsEndStaysOverAfterPlay) {
    struct Case {
        float seconds;
        bool aliveAfter;
    };
    // Both times lie past the 0.5 s cycle. At 0.6 s the late particles still fly, as the last goes
    // at about 0.8 s; at 5 s none is left.
    for (const Case c : {Case{0.6f, true}, Case{5.0f, false}}) {
        SCOPED_TRACE(c.seconds);
        GameObject& burst = GameObject::Create("Burst");
        ParticleSystem& particles = MakeBurst(burst);
        particles.Simulate(c.seconds, false, true);
        // Play resumes a paused cycle, but this one is already over, so it must not begin another:
        // the count stays at the 10 emitted inside Simulate.
        particles.Play();
        EXPECT_FALSE(particles.isPlaying()) << "the cycle ended inside the fast-forward";
        EXPECT_EQ(particles.IsAlive(), c.aliveAfter);
        EXPECT_EQ(particles.emittedCount(), 10) << "no second burst";
    }
}

TEST_F(ParticleSystemTest, WithChildrenReachesEverySystemBelowIncludingInactiveOnes) {
    ParticleSystem& root = MakeBurst(object);
    GameObject& child = GameObject::Create("Embers", object.transform());
    ParticleSystem& ember = MakeBurst(child);
    // The inactive child shows that the calls on the root walk the hierarchy and do not skip
    // objects that are switched off.
    child.SetActive(false);
    // 0.1 s at 20 a second gives each system two particles.
    root.Simulate(0.1f, true, true);
    EXPECT_TRUE(ember.isPaused());
    EXPECT_EQ(ember.particleCount(), 2);
    root.Play(true);
    EXPECT_FALSE(ember.isPaused());
    // With false as first argument the stop is confined to the root, so the child keeps its two
    // particles until the call with true below.
    root.Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(root.particleCount(), 0);
    EXPECT_EQ(ember.particleCount(), 2);
    world.Frame();
    EXPECT_FALSE(root.IsAlive(false));
    EXPECT_TRUE(root.IsAlive(true)) << "the child still has its particles";
    root.Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ember.particleCount(), 0);
    EXPECT_FALSE(ember.isEmitting());
}

TEST_F(ParticleSystemTest, AutomaticSeedsChangeWithEveryCycleAndAFixedSeedIsKept) {
    ParticleSystem& particles = MakeBurst(object);
    ParticleSystem& other = MakeBurst(GameObject::Create("Other"));
    particles.Play();
    other.Play();
    // Read after Play, because starting a cycle with automatic seeds writes the chosen seed into
    // this field.
    const uint32_t first = particles.randomSeed;
    EXPECT_NE(first, other.randomSeed) << "two systems, two seeds";
    particles.Stop(true);
    particles.Play();
    EXPECT_NE(particles.randomSeed, first) << "a new cycle, a new seed";
    // A restart through Simulate begins a new cycle too, so it must not fall back to the first
    // seed.
    particles.Simulate(0.1f, false, true);
    EXPECT_NE(particles.randomSeed, first);

    // With automatic seeds off, the field is an input: neither Play nor a restarting Simulate may
    // overwrite it, and a copy takes it over with the flag.
    particles.useAutoRandomSeed = false;
    particles.randomSeed = 12345u;
    particles.Stop(true);
    particles.Play();
    particles.Simulate(0.1f, false, true);
    EXPECT_EQ(particles.randomSeed, 12345u);
    GameObject& copy = Instantiate(object);
    auto* copied = copy.GetComponent<ParticleSystem>();
    ASSERT_NE(copied, nullptr);
    EXPECT_FALSE(copied->useAutoRandomSeed);
    EXPECT_EQ(copied->randomSeed, 12345u);
}

}  // namespace
}  // namespace engine
