// A car touching things: the crash sound and the collision message when a contact begins, the
// scrape sparks and sound while the body slides along something, and their end.
#include "car/CarController.h"
#include "car/CarEffectsReplay.h"
#include "car/CarMessages.h"
#include "car/templates/CarTemplate.h"
#include "car/templates/CarTemplateBuilder.h"
#include "car/testing/FlatTestGround.h"

#include "core/messages/DataRouter.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/storage/Resources.h"
#include "engine/time/Time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace zephrin {
namespace {

using engine::Vector3;

// What one call of the spark hook carried. The tests read a duration of 0.15 as a scrape under way
// and 0 as its end.
struct SparkReport {
    Vector3 velocity;
    float duration = 0.0f;
};
// The hook is installed as a plain function with no context argument, so it finds the running
// fixture's list through this global. It is null whenever no fixture is alive.
std::vector<SparkReport>* g_reports = nullptr;

// Keeps the velocity and duration and ignores the rest. A call that comes while no fixture is
// alive is dropped instead of being written through a null pointer.
void RecordSparks(engine::GameObject&, const engine::ParticleSystem&, Vector3 velocity, float duration,
                  const engine::AudioSource*) {
    if (g_reports != nullptr) {
        g_reports->push_back({velocity, duration});
    }
}

/// A packaged car on flat asphalt with crash clips and a scraping-sparks template, a wall beside it,
/// and listeners for the crash sound and the player's collision message.
class CarContactsTest : public ::testing::Test {
protected:
    // The order matters: the router is reset before anything subscribes, the sparks and clips are
    // put on the template before the car is spawned from it, and the listeners are added last.
    CarContactsTest() {
        DataRouter::ResetForTests();
        engine::Resources::SetRoot(ZEPHRIN_SOURCE_DIR "/assets");
        engine::Time::SetFixedDeltaTime(0.02f);
        g_reports = &reports;
        CarEffectsReplay::Install(nullptr, nullptr, &RecordSparks);
        FlatTestGround::Create();

        engine::GameObject& sparks = engine::GameObject::CreateTemplate("ScrapeSparks");
        sparks.AddComponent<engine::ParticleSystem>();
        auto& scrapeSound = sparks.AddComponent<engine::AudioSource>();
        scrapeSound.clip = engine::AudioClip::Create("Scrape", 1.0f);
        scrapeSound.loop = true;
        // The source must not start by itself, or the checks on isPlaying() would not show that
        // the scrape code started it.
        scrapeSound.playOnAwake = false;

        // If the packaged template can't be loaded, a default CarTemplate stands in and the tests
        // run on that.
        engine::GameObject& carTemplate =
            CarTemplateBuilder::BuildTemplate(CarTemplate::Load("Kestrel").value_or(CarTemplate{}));
        CarController& settings = *carTemplate.GetComponent<CarController>();
        // With a single clip there is one possible choice, which lets a test expect the name
        // "Crash".
        settings.crashClips = {engine::AudioClip::Create("Crash", 1.0f)};
        settings.scrapingSparkle = engine::Ref<engine::GameObject>(sparks);
        // Spawned 0.2 above the ground, then given 100 frames (2 s) to settle before a test reads
        // its position or hands it contacts.
        car = &CarTemplateBuilder::Spawn(carTemplate, {0.0f, 0.2f, 0.0f});
        world.Frame(100);

        wall = &engine::GameObject::Create("Wall");
        // One unit wide around x = 3, the wall has its near face at x = 2.5, well clear of the
        // point 0.9 used by SideContact. The contacts in these tests are handed to the car
        // directly; the last test moves the wall to get a real one.
        wall->transform().SetPosition({3.0f, 1.0f, 0.0f});
        wallCollider = &wall->AddComponent<engine::BoxCollider>();
        wallCollider->SetSize({1.0f, 2.0f, 50.0f});

        // Subscribed after the settling frames, so that whatever the car reports while it drops
        // onto the ground is not counted.
        DataRouter::Subscribe(DataType::Sound_Play_Crash, ObserverCallback::FromFunction(this, [this] {
            crashes.push_back(DataRouter::GetData<CrashSound>(DataType::Sound_Play_Crash));
        }, "sound manager"));
        DataRouter::Subscribe(DataType::Player_Collision, ObserverCallback::FromFunction(this, [this] {
            ++collisionMessages;
        }, "race"));
    }
    // The hook and the router callbacks both lead into this fixture, so they are taken down here,
    // before the members they write to are destroyed.
    ~CarContactsTest() override {
        CarEffectsReplay::Install(nullptr, nullptr, nullptr);
        g_reports = nullptr;
        DataRouter::ResetForTests();
    }

    /// The wall touching the car's right side at one point, the car moving at `velocity`.
    engine::Collision SideContact(Vector3 relativeVelocity, Vector3 impulse = {}) const {
        engine::Collision collision;
        collision.collider = wallCollider;
        collision.relativeVelocity = relativeVelocity;
        collision.impulse = impulse;
        // Taken from the car's present position, so the contact stays at its side even after
        // frames have moved the car.
        const Vector3 point = car->transform().position() + Vector3(0.9f, 0.6f, 0.0f);
        // The normal points along -x, from the wall towards the car, and the separation of -0.01
        // means a slight overlap.
        collision.contacts.push_back({point, Vector3(-1, 0, 0), -0.01f, car->GetComponent<engine::Collider>(), wallCollider});
        return collision;
    }

    // Declared first, so it exists before the constructor body creates any object and is destroyed
    // after the other members.
    engine::TestWorld world{0.02};
    CarController* car = nullptr;
    engine::GameObject* wall = nullptr;
    engine::BoxCollider* wallCollider = nullptr;
    std::vector<CrashSound> crashes;
    int collisionMessages = 0;
    std::vector<SparkReport> reports;
};

// The expected volumes are a tenth of the relative speed: 20 gives 2.0, so there is no cap at 1,
// and 3 gives 0.3. The pitch is held to a range, not to one value.
TEST_F(CarContactsTest, ContactBeginPlaysTheCrashAndTellsTheRace) {
    car->OnCollisionEnter(SideContact({0, 0, 20}));
    ASSERT_EQ(crashes.size(), 1u);
    EXPECT_EQ(crashes[0].clip->name, "Crash");
    EXPECT_FLOAT_EQ(crashes[0].volume, 2.0f);
    EXPECT_GE(crashes[0].pitch, 0.9f);
    EXPECT_LE(crashes[0].pitch, 1.5f);
    EXPECT_EQ(crashes[0].position, car->transform().position());
    EXPECT_EQ(collisionMessages, 1);

    // A soft touch still sounds; another car tells the race nothing.
    car->NotPlayer = true;
    car->OnCollisionEnter(SideContact({0, 0, 3}));
    ASSERT_EQ(crashes.size(), 2u);
    EXPECT_FLOAT_EQ(crashes[1].volume, 0.3f);
    EXPECT_EQ(collisionMessages, 1);
}

// The mark needs both a hit of at least 6.0 and the PlayerVehicle layer on the other object. The
// pair 5.9 and 6.0 fixes the limit as inclusive.
TEST_F(CarContactsTest, AiCarMarksAHardHitOnThePlayer) {
    car->AIController = true;
    car->NotPlayer = true;
    wall->SetLayer(engine::LayerMask::NameToLayer("PlayerVehicle"));
    for (const auto& [speed, marked] : {std::pair{5.9f, false}, std::pair{6.0f, true}}) {
        // Cleared on each pass, so a mark left by an earlier hit can't pass for a new one.
        car->ColliderEffect = false;
        car->OnCollisionEnter(SideContact({0, 0, speed}));
        EXPECT_EQ(car->ColliderEffect, marked) << speed;
    }
    // At 30 the hit is five times the limit, yet on layer 0 it leaves no mark, so speed alone is
    // not enough.
    wall->SetLayer(0);
    car->ColliderEffect = false;
    car->OnCollisionEnter(SideContact({0, 0, 30}));
    EXPECT_FALSE(car->ColliderEffect);
}

TEST_F(CarContactsTest, SlidingAlongTheWallScrapesUntilTheContactEnds) {
    car->Rigid->SetVelocity({0, 0, 20});
    car->OnCollisionStay(SideContact({0, 0, 20}, {-80.0f, 0, 0}));
    // A reference to the car's live state, not a copy: the checks further down see what later
    // calls and frames change.
    const CarController::ContactEffect& effect = car->bodyContactEffect;
    ASSERT_TRUE(effect.particles);
    ASSERT_TRUE(effect.audio);
    EXPECT_TRUE(effect.particles->isEmitting());
    EXPECT_EQ(effect.lastCollider.Get(), wallCollider);
    // strength = 80 / 0.02 / 4000 = 1
    EXPECT_NEAR(effect.targetVolume, 0.7f, 1e-3f);
    EXPECT_NEAR(effect.targetPitch, CarController::ScrapePitch(20.0f), 1e-3f);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FLOAT_EQ(reports[0].duration, 0.15f);

    // The sound swells towards its target and plays.
    car->OnCollisionStay(SideContact({0, 0, 20}, {-80.0f, 0, 0}));
    // Just one frame: as the next test shows, two frames without a new contact report end the
    // scrape.
    world.Frame();
    EXPECT_TRUE(effect.audio->isPlaying());
    EXPECT_GT(effect.audio->volume, 0.0f);

    // The end of the contact stops the sparks at once, but the sound is only given a target of 0
    // and fades out. That is why isPlaying() is checked 20 frames (0.4 s) later.
    car->OnCollisionExit(SideContact({0, 0, 20}));
    EXPECT_FALSE(effect.particles->isEmitting());
    EXPECT_FLOAT_EQ(effect.targetVolume, 0.0f);
    EXPECT_FALSE(effect.lastCollider);
    EXPECT_FLOAT_EQ(reports.back().duration, 0.0f);
    world.Frame(20);
    EXPECT_FALSE(effect.audio->isPlaying());
}

// No OnCollisionExit is sent here. The car itself has to notice that OnCollisionStay is no longer
// called, or the sparks would go on after a lost contact.
TEST_F(CarContactsTest, ScrapeStopsOnTheNextFrameWhenTheContactGoesQuiet) {
    car->Rigid->SetVelocity({0, 0, 15});
    car->OnCollisionStay(SideContact({0, 0, 15}, {-20.0f, 0, 0}));
    ASSERT_TRUE(car->bodyContactEffect.particles->isEmitting());
    world.Frame(2);
    EXPECT_FALSE(car->bodyContactEffect.particles->isEmitting());
}

// The impulse is the same 80 that gives full strength in the sliding test, so it is the low speed
// of 1.5 that keeps the scrape from starting.
TEST_F(CarContactsTest, SlowSlideMakesNoScrape) {
    car->Rigid->SetVelocity({0, 0, 1.5f});
    car->OnCollisionStay(SideContact({0, 0, 1.5f}, {-80.0f, 0, 0}));
    EXPECT_FALSE(car->bodyContactEffect.lastCollider);
    EXPECT_TRUE(reports.empty());
}

TEST(ScrapePitchTest, FollowsTheSlideSpeedUpToItsCap) {
    const struct {
        float speed, pitch;
    } rows[] = {{0.0f, 0.975f}, {1.99f, 0.975f}, {2.0f, 0.975f}, {24.0f, 1.755f}, {35.0f, 2.145f}, {69.44444f, 3.0f}, {200.0f, 3.0f}};
    for (const auto& row : rows) {
        EXPECT_NEAR(CarController::ScrapePitch(row.speed), row.pitch, 1e-4f) << row.speed;
    }
}

// The engine's own contacts reach the car: driving into a wall sounds the crash and tells the race.
TEST_F(CarContactsTest, DrivingIntoAWallReportsTheHit) {
    // Now across the car's path, with its near face at z = 11.5, and 10 wide so that a small drift
    // to the side can't miss it.
    wall->transform().SetPosition({0.0f, 1.0f, 12.0f});
    wallCollider->SetSize({10.0f, 2.0f, 1.0f});
    car->SetControls(Controls::SteeringWheel);
    car->ctrAcceleration = 1.0f;
    world.Frame(200);
    EXPECT_FALSE(crashes.empty());
    // At least one, since the car may bounce off and touch the wall again within the 200 frames (4
    // s).
    EXPECT_GE(collisionMessages, 1);
    // Still short of the wall's centre, so the car was stopped and did not pass through.
    EXPECT_LT(car->transform().position().z, 12.0f);
}

}  // namespace
}  // namespace zephrin
