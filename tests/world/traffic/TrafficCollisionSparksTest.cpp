/*
 * Exercises a statically accessed pool of spark effects: Initialize fills it over several frames,
 * Spawn takes a slot under a vehicle's key, and the slot comes back when the effect ends, the
 * vehicle is released or the race restarts. The tests compare the effects actually playing with
 * the pool's own counts of free slots and sparks per vehicle, since the two must agree after every
 * path. The pool has to be complete before the first Spawn.
 */
#include "world/traffic/TrafficCollisionSparks.h"

#include "tests/world/traffic/TrafficTestRoad.h"

#include "engine/physics/PhysicsTypes.h"
#include "engine/render/ParticleSystem.h"
#include "world/sky/ParticleSystemCallbacks.h"

namespace zephrin::testing {
namespace {

/// Ten spark effects of 0.2 s (particles living 0.1 s), two per vehicle, at 0.05 s frames.
class TrafficCollisionSparksTest : public TrafficTestRoad {
protected:
    TrafficCollisionSparksTest() {
        // The frame counts in the tests rest on these numbers: 0.2 s of emission plus 0.1 s for
        // the last particles makes about 0.3 s, or six frames, per spark.
        world.SetFrameInterval(0.05);
        settings.collisionParticlesPoolSize = 10;
        settings.particleSystemsPerCar = 2;
        auto& particles = sparkTemplate.AddComponent<engine::ParticleSystem>();
        particles.playOnAwake = false;
        particles.looping = false;
        particles.duration = 0.2f;
        particles.startLifetime = 0.1f;
        particles.rateOverTime = 100.0f;
        sparkTemplate.AddComponent<ParticleSystemCallbacks>();
    }

    // Kept out of the constructor so that a test can first alter the template or watch the
    // start-up itself. It returns void because ASSERT macros need that.
    void Initialize() {
        engine::TaskHandle task = host->StartTask(TrafficCollisionSparks::Initialize(settings, sparkTemplate));
        world.Frame(3);
        ASSERT_FALSE(task.IsRunning());
    }

    static engine::Collision HitAt(engine::Vector3 point) {
        engine::Collision collision;
        engine::ContactPoint contact;
        contact.point = point;
        collision.contacts.push_back(contact);
        return collision;
    }

    // Asks the effects themselves, not the pool's bookkeeping. The bound must match
    // collisionParticlesPoolSize, and the pool must already be filled.
    static int32_t Playing() {
        int32_t playing = 0;
        for (int32_t i = 0; i < 10; ++i) {
            playing += TrafficCollisionSparks::Slot(i)->particleSystem()->isPlaying() ? 1 : 0;
        }
        return playing;
    }

    Traffic settings;
    // As members, the settings and the template outlive the start-up task, which spans frames.
    engine::GameObject& sparkTemplate = engine::GameObject::CreateTemplate("Sparks");
};

TEST_F(TrafficCollisionSparksTest, StartUpMakesTheWholePoolQuietAndSpreadOverFrames) {
    engine::TaskHandle task = host->StartTask(TrafficCollisionSparks::Initialize(settings, sparkTemplate));
    EXPECT_TRUE(task.IsRunning()) << "a pause after the first effect";
    world.Frame(2);
    EXPECT_FALSE(task.IsRunning());
    EXPECT_EQ(TrafficCollisionSparks::FreeSlotCount(), 10);
    for (int32_t i = 0; i < 10; ++i) {
        engine::ParticleSystem* particles = TrafficCollisionSparks::Slot(i)->particleSystem();
        EXPECT_FALSE(particles->isPlaying());
        EXPECT_FALSE(particles->emissionEnabled);
    }
}

TEST_F(TrafficCollisionSparksTest, AVehicleShowsAtMostItsLimitUntilOneOfItsSparksStops) {
    Initialize();
    TrafficCollisionSparks::Spawn(7, HitAt(engine::Vector3(1, 0, 2)));
    // After a fresh start-up the first spark takes slot 0 and moves to the contact point.
    EXPECT_EQ(TrafficCollisionSparks::Slot(0)->trans().position(), engine::Vector3(1, 0, 2));
    EXPECT_TRUE(TrafficCollisionSparks::Slot(0)->particleSystem()->isEmitting());
    // Staggers the first two sparks by 0.1 s so that they end at different times.
    world.Frame(2);
    TrafficCollisionSparks::Spawn(7, HitAt(engine::Vector3::zero));
    TrafficCollisionSparks::Spawn(7, HitAt(engine::Vector3::zero));
    EXPECT_EQ(TrafficCollisionSparks::PlayingCount(7), 2);
    EXPECT_EQ(Playing(), 2) << "the third spark of the vehicle is not shown";
    TrafficCollisionSparks::Spawn(8, HitAt(engine::Vector3::zero));
    EXPECT_EQ(Playing(), 3) << "another vehicle has its own limit";
    // The first spark is now seven frames (0.35 s) old and over, while the second, at five frames
    // (0.25 s), still plays. That leaves a count of one.
    world.Frame(5);  // the first spark's cycle and particles are over
    EXPECT_EQ(TrafficCollisionSparks::PlayingCount(7), 1);
    TrafficCollisionSparks::Spawn(7, HitAt(engine::Vector3::zero));
    EXPECT_EQ(TrafficCollisionSparks::PlayingCount(7), 2) << "a spark again once one has stopped";
    world.Frame(20);
    EXPECT_EQ(TrafficCollisionSparks::FreeSlotCount(), 10);
    EXPECT_EQ(TrafficCollisionSparks::PlayingCount(7), 0);
}

TEST_F(TrafficCollisionSparksTest, TheEleventhSimultaneousSparkIsDroppedAndARestartFreesEverySlot) {
    Initialize();
    // One spark per vehicle keeps everyone below the limit of two, so only the exhausted pool can
    // drop the eleventh.
    for (int32_t vehicle = 1; vehicle <= 11; ++vehicle) {
        TrafficCollisionSparks::Spawn(vehicle, HitAt(engine::Vector3::zero));
    }
    EXPECT_EQ(Playing(), 10);
    EXPECT_EQ(TrafficCollisionSparks::PlayingCount(11), 0);
    EXPECT_EQ(TrafficCollisionSparks::FreeSlotCount(), 0);
    Send(DataType::StateRaceRestart_Activated);
    EXPECT_EQ(Playing(), 0);
    EXPECT_EQ(TrafficCollisionSparks::FreeSlotCount(), 10);
    world.Frame(10);  // the stop reports of the reset find nothing to free twice
    EXPECT_EQ(TrafficCollisionSparks::FreeSlotCount(), 10);
    // A slot freed twice would leave more than nine here.
    TrafficCollisionSparks::Spawn(1, HitAt(engine::Vector3::zero));
    EXPECT_EQ(TrafficCollisionSparks::FreeSlotCount(), 9);
}

// A spark of a vehicle that left the traffic used to play on (a looping effect for ever) and keep
// its slot and its count on the reused vehicle.
TEST_F(TrafficCollisionSparksTest, ASparkOfAVehicleThatIsPooledOrDestroyedIsRecycledAtOnce) {
    // Must precede Initialize, since the pool's effects are made from this template.
    sparkTemplate.GetComponent<engine::ParticleSystem>()->looping = true;
    Initialize();
    LoadFreeRide(Traffic1({Lane(1, {0.3f, 0.7f}, {"Sedan", "Van"})}), 2, 2);
    Segment(1).Enter();
    std::vector<TrafficLaneRunner*> live = Live();
    ASSERT_EQ(live.size(), 2u);
    const int32_t pooled = live[0]->gameObject().GetInstanceID();  // the key vehicles use
    const int32_t destroyed = live[1]->gameObject().GetInstanceID();
    TrafficCollisionSparks::Spawn(pooled, HitAt(engine::Vector3::zero));
    TrafficCollisionSparks::Spawn(destroyed, HitAt(engine::Vector3::zero));
    // Ten frames are 0.5 s, well past the 0.3 s a spark without looping would last.
    world.Frame(10);
    EXPECT_EQ(Playing(), 2) << "looping sparks never stop by themselves";

    // No frame runs before the checks, so Free itself must recycle the spark. Nine slots are free
    // because the other vehicle still holds one.
    live[0]->Free();
    EXPECT_EQ(Playing(), 1);
    EXPECT_EQ(TrafficCollisionSparks::PlayingCount(pooled), 0);
    EXPECT_EQ(TrafficCollisionSparks::FreeSlotCount(), 9);
    // A vehicle with a trailer is destroyed when freed, never pooled.
    engine::GameObject& trailer = engine::GameObject::Create("Trailer");
    // The trailer makes CanBePooled false and so sends Free down its destroying branch.
    live[1]->rigidTrailer = engine::Ref<engine::Rigidbody>(trailer.AddComponent<engine::Rigidbody>());
    ASSERT_FALSE(live[1]->CanBePooled());
    live[1]->Free();
    // Destruction is only pending here, yet the spark must already be gone.
    EXPECT_TRUE(live[1]->gameObject().destroyPending());
    EXPECT_EQ(Playing(), 0);
    EXPECT_EQ(TrafficCollisionSparks::PlayingCount(destroyed), 0);
    EXPECT_EQ(TrafficCollisionSparks::FreeSlotCount(), 10);
}

TEST_F(TrafficCollisionSparksTest, AVehiclesOwnReleaseFreesOnlyItsSparks) {
    Initialize();
    TrafficCollisionSparks::Spawn(1, HitAt(engine::Vector3::zero));
    TrafficCollisionSparks::Spawn(2, HitAt(engine::Vector3::zero));
    TrafficCollisionSparks::ReleaseVehicle(1);
    EXPECT_EQ(Playing(), 1);
    EXPECT_EQ(TrafficCollisionSparks::PlayingCount(2), 1);
    // Lets the spark of vehicle 2 run out by itself, while any late stop report of the released
    // one must not free its slot again.
    world.Frame(10);
    EXPECT_EQ(TrafficCollisionSparks::FreeSlotCount(), 10) << "each slot came back exactly once";
}

}  // namespace
}  // namespace zephrin::testing
