/*
 * Checks that a component beside a particle system reports each time that system stops, passing
 * itself to a replaceable callback. The fixture prepares a short effect as a template, and each
 * test instantiates it, plays it and runs enough frames for it to end.
 */
#include "world/sky/ParticleSystemCallbacks.h"

#include "engine/render/ParticleSystem.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"

#include <gtest/gtest.h>

#include <vector>

namespace zephrin {
namespace {

class ParticleSystemCallbacksTest : public ::testing::Test {
protected:
    ParticleSystemCallbacksTest() {
        auto& particles = effect.AddComponent<engine::ParticleSystem>();
        particles.playOnAwake = false;
        particles.looping = false;
        // Emission lasts 0.1 s and a particle lives 0.1 s more, so a play is over after about 0.2
        // s, which the 20 frames of a round have to cover.
        particles.duration = 0.1f;
        particles.startLifetime = 0.1f;
        effect.AddComponent<ParticleSystemCallbacks>();
    }

    engine::TestWorld world;
    engine::GameObject& effect = engine::GameObject::CreateTemplate("Spark");
};

TEST_F(ParticleSystemCallbacksTest, ReportsEachStopOfItsParticleSystemWithItself) {
    engine::GameObject& copy = engine::Instantiate(effect);
    auto& callbacks = *copy.GetComponent<ParticleSystemCallbacks>();
    ASSERT_NE(callbacks.particleSystem(), nullptr);
    EXPECT_EQ(callbacks.particleSystem()->stopAction, engine::ParticleSystemStopAction::Callback);
    EXPECT_EQ(&callbacks.trans(), &copy.transform());
    std::vector<ParticleSystemCallbacks*> reported;
    callbacks.onParticleSystemStopped = [&reported](ParticleSystemCallbacks& self) { reported.push_back(&self); };
    // The second round shows that the callback stays in place after the first stop.
    for (int round = 0; round < 2; ++round) {
        callbacks.particleSystem()->Play();
        world.Frame(20);
    }
    EXPECT_EQ(reported, (std::vector<ParticleSystemCallbacks*>{&callbacks, &callbacks}));
}

TEST_F(ParticleSystemCallbacksTest, WithoutACallbackOrAParticleSystemNothingHappens) {
    engine::GameObject& copy = engine::Instantiate(effect);
    // Playing with no callback assigned shows that a stop then passes without a call.
    copy.GetComponent<engine::ParticleSystem>()->Play();
    world.Frame(20);
    EXPECT_TRUE(copy.GetComponent<engine::ParticleSystem>()->isStopped());
    auto& bare = engine::GameObject::Create("Bare").AddComponent<ParticleSystemCallbacks>();
    EXPECT_EQ(bare.particleSystem(), nullptr);
}

}  // namespace
}  // namespace zephrin
