/*
 * Checks how ReplayOpponentsPlayback shows recorded opponents around the player and reuses their
 * cars through a pool. The fixture's factory remembers each car it builds, so a test can tell a
 * reused car from a new one. AdvanceTo takes an absolute time: a track takes a car when it starts,
 * poses it from its samples and gives it back one step after the last sample. Its second argument
 * forces damage to be applied again, as after a seek.
 */
#include "replay/ReplayOpponentsPlayback.h"

#include "data/gamedata/CarData.h"
#include "engine/log/Log.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tests/replay/ReplayPlaybackTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace zephrin::testing {
namespace {

// Seconds between the two samples of a track, and also how long a car stays shown after the last
// one.
constexpr float kStep = 1.0f / 15.0f;

engine::Quaternion Yaw(float degrees) {
    return engine::Quaternion::Euler(0.0f, degrees, 0.0f);
}

OpponentReplaySample Sample(float z, float yaw, float steer, int32_t gear, bool headlights) {
    OpponentReplaySample sample;
    sample.relativePosition = engine::Vector3(3.0f, 0.0f, z);
    sample.rotation = Packed(Yaw(yaw));
    sample.steer = steer;
    // Rpm and brake follow z, so a blend in z predicts them: z 10.5 gives 4050 and 1.05. The brake
    // may exceed 1 and is expected back unclamped.
    sample.rpm = 3000.0f + 100.0f * z;
    sample.gas = 0.5f;
    sample.brake = 0.1f * z;
    sample.gear = gear;
    sample.headlights = headlights;
    return sample;
}

/// Two samples one opponent step apart from `start`.
OpponentReplayTrack Opponent(std::shared_ptr<const CarData> car, std::string tuning, float start) {
    OpponentReplayTrack track;
    track.carData = std::move(car);
    track.tuning = std::move(tuning);
    // Part of the look by which pooled cars are matched, along with the car data and the tuning.
    track.customizationItems = std::vector<int32_t>{4, 7};
    track.times = Track(std::vector<float>{start, start + kStep});
    // Gear and headlights change between the samples too, so it shows which of the two they were
    // taken from.
    track.samples = Track(std::vector<OpponentReplaySample>{Sample(10.0f, 0.0f, -0.5f, 2, true),
                                                            Sample(12.0f, 20.0f, 0.5f, 3, false)});
    return track;
}

/// A player car transform, and a factory that builds bare cars (inactive, as the race's factory
/// hands them over) and keeps every car it made.
class ReplayOpponentsPlaybackTest : public ::testing::Test {
protected:
    ReplayOpponentsPlaybackTest() {
        player = &engine::GameObject::Create("Player").transform();
        // Away from the origin, so a relative position used as a world position would be noticed.
        player->SetPosition(engine::Vector3(-4.0f, 1.0f, 50.0f));
        // Captures the fixture, so a playback must not outlive it; those local to a test body are
        // gone before the fixture is destroyed.
        factory = [this](const OpponentReplayTrack&) {
            CarController& car = MakePlaybackCar("Opponent" + std::to_string(made.size()));
            // Handed over inactive, so a car found active was activated by the playback.
            car.gameObject().SetActive(false);
            made.emplace_back(car);
            return engine::Ref<CarController>(car);
        };
    }

    // The order of `tracks` matters: CarOf takes the index into this list.
    ReplayOpponentsPlayback Playback(std::vector<OpponentReplayTrack> tracks) {
        return ReplayOpponentsPlayback(engine::Ref<engine::Transform>(player), std::move(tracks), factory);
    }

    static CarCrashDamage& Crash(CarController& car) {
        return *car.gameObject().GetComponent<CarCrashDamage>();
    }
    static CarSurfaceDamage& Surface(CarController& car) {
        return *car.gameObject().GetComponent<CarSurfaceDamage>();
    }

    // Counts cars not yet destroyed, relying on a Ref turning false once its object is gone. Tests
    // run world.Frame() first so that pending destruction is carried out.
    int AliveMade() const {
        int alive = 0;
        for (const auto& car : made) {
            alive += car ? 1 : 0;
        }
        return alive;
    }

    engine::TestWorld world;
    engine::Transform* player = nullptr;
    std::vector<engine::Ref<CarController>> made;
    ReplayOpponentsPlayback::CarFactory factory;
    // Both are built alike, so it is the object a track points to that makes sedan and coupe
    // different looks.
    std::shared_ptr<const CarData> sedan = std::make_shared<CarData>();
    std::shared_ptr<const CarData> coupe = std::make_shared<CarData>();
};

TEST_F(ReplayOpponentsPlaybackTest, ACarIsPosedFromItsSamplesUntilAStepAfterTheLastThenHiddenInThePool) {
    ReplayOpponentsPlayback playback = Playback({Opponent(sedan, "t", 0.5f)});
    playback.SetAudioPlaying(true);
    // The track starts at 0.5 s, and even a forced advance must not build its car early.
    playback.AdvanceTo(0.4f, true);
    EXPECT_EQ(playback.CarOf(0), nullptr);
    EXPECT_TRUE(made.empty());

    // A quarter into the gap: z is 10 + 0.25 * 2 = 10.5 and steer -0.5 + 0.25 * 1 = -0.25.
    playback.AdvanceTo(0.5f + 0.25f * kStep, false);
    CarController* car = playback.CarOf(0);
    ASSERT_NE(car, nullptr);
    EXPECT_TRUE(car->gameObject().activeSelf());
    EXPECT_FALSE(car->audioPaused);
    ExpectNear(car->transform().position(), player->position() + engine::Vector3(3.0f, 0.0f, 10.5f));
    // The body is checked apart from the transform, since the playback has to place both.
    ExpectNear(car->Rigid->position(), car->transform().position());
    ExpectSameRotation(car->transform().rotation(), engine::Quaternion::Lerp(Yaw(0.0f), Yaw(20.0f), 0.25f),
                       1e-5f);
    EXPECT_NEAR(car->steerInput, -0.25f, 1e-5f);
    EXPECT_NEAR(car->brakeInput, 1.05f, 1e-4f);
    EXPECT_NEAR(car->engineRPM, 4050.0f, 1e-2f);
    EXPECT_EQ(car->currentGear, 2) << "gear and lights of the lower sample";
    EXPECT_TRUE(car->headLightsOn);
    EXPECT_TRUE(Surface(*car).IsReplaying());

    // 0.9 steps after the last sample, which is held because there is nothing left to blend with.
    playback.AdvanceTo(0.5f + 1.9f * kStep, false);
    EXPECT_EQ(playback.CarOf(0), car) << "shown through the tail";
    EXPECT_EQ(car->currentGear, 3);

    // The tail ends two steps after the start; the extra 0.01 s keeps float rounding away from
    // that boundary.
    playback.AdvanceTo(0.5f + 2.0f * kStep + 0.01f, false);
    EXPECT_EQ(playback.CarOf(0), nullptr);
    EXPECT_FALSE(car->gameObject().activeSelf());
    EXPECT_TRUE(car->audioPaused);
    EXPECT_FALSE(Surface(*car).IsReplaying());
    EXPECT_EQ(playback.PooledCount(), 1u);
}

TEST_F(ReplayOpponentsPlaybackTest, ALaterTrackOfTheSameLookTakesTheNewestPooledCarAndOthersGetTheirOwn) {
    OpponentReplayTrack otherItems = Opponent(sedan, "t", 1.0f);
    otherItems.customizationItems = std::vector<int32_t>{4};
    OpponentReplayTrack noItems = Opponent(sedan, "t", 1.0f);
    noItems.customizationItems.reset();
    ReplayOpponentsPlayback playback = Playback({
        Opponent(sedan, "t", 0.0f),  // 0: made first
        Opponent(sedan, "t", 0.1f),  // 1: same look, released later, so newer in the pool
        Opponent(sedan, "t", 1.0f),  // 2: takes the newest of the two
        Opponent(coupe, "t", 1.0f),  // 3..6: each differs in one part of the look
        Opponent(sedan, "other", 1.0f),
        otherItems,
        noItems,
    });
    // Track 0 runs until about 0.133 s and track 1 began at 0.1 s, so they overlap and neither can
    // reuse the other's car.
    playback.AdvanceTo(0.12f, false);
    ASSERT_EQ(made.size(), 2u);
    // Both tails are over by 0.5 s, so this one call releases both cars; the order of release,
    // track 0 before track 1, makes made[1] the newer.
    playback.AdvanceTo(0.5f, false);
    EXPECT_EQ(playback.PooledCount(), 2u);

    // Five tracks start together. One takes made[1], four find no match and get new cars, so 2 + 4
    // = 6 were made and made[0] stays in the pool.
    playback.AdvanceTo(1.0f, false);
    EXPECT_EQ(playback.CarOf(2), made[1].Get()) << "the newest pooled car of that look";
    EXPECT_EQ(made.size(), 6u) << "one new car for each other look";
    EXPECT_EQ(playback.PooledCount(), 1u);
    EXPECT_TRUE(playback.CarOf(2)->gameObject().activeSelf());

    playback.Dispose();
    world.Frame();
    EXPECT_EQ(AliveMade(), 0) << "shown and pooled cars are destroyed";
    EXPECT_EQ(playback.PooledCount(), 0u);
}

TEST_F(ReplayOpponentsPlaybackTest, ThePoolKeepsSixteenCarsAndDestroysTheSeventeenth) {
    // All tracks run at the same time with the same look, so each needs its own car and all are
    // released in one call.
    std::vector<OpponentReplayTrack> tracks(17, Opponent(sedan, "t", 0.0f));
    ReplayOpponentsPlayback playback = Playback(tracks);
    playback.AdvanceTo(0.0f, true);
    ASSERT_EQ(made.size(), 17u);
    playback.AdvanceTo(1.0f, false);
    world.Frame();
    EXPECT_EQ(playback.PooledCount(), 16u);
    EXPECT_EQ(AliveMade(), 16);
    EXPECT_FALSE(made.back()) << "the last one released found the pool full";
}

TEST_F(ReplayOpponentsPlaybackTest, DamageIsReappliedWhenForcedOrTakenEvenWithoutANewEvent) {
    OpponentReplayTrack crashing = Opponent(sedan, "t", 0.0f);
    // Both events fall inside the first step of 1/15 s, so 0.01 s lies before them and 0.04 s
    // after.
    crashing.crashEvents = {{0.02f, Wrecked()}};
    crashing.surfaceEvents = {{0.03f, OneMark()}};
    OpponentReplayTrack clean = Opponent(sedan, "t", 1.0f);
    ReplayOpponentsPlayback playback = Playback({crashing, clean});

    playback.AdvanceTo(0.01f, false);
    CarController& car = *playback.CarOf(0);
    EXPECT_FALSE(Crash(car).state.wrecked);
    playback.AdvanceTo(0.04f, false);
    EXPECT_TRUE(Crash(car).state.wrecked);
    EXPECT_EQ(Surface(car).MarkCount(), 1);

    // Cleared behind the playback's back: damage that returns must have been applied again, as no
    // event lies between 0.04 s and 0.05 s.
    Crash(car).Repair();
    Surface(car).ClearMarks();
    playback.AdvanceTo(0.05f, false);
    EXPECT_FALSE(Crash(car).state.wrecked) << "no new event, nothing applied";
    playback.AdvanceTo(0.05f, true);
    EXPECT_TRUE(Crash(car).state.wrecked) << "after a seek the state is applied again";
    EXPECT_EQ(Surface(car).MarkCount(), 1);

    // The wrecked car goes to the pool and comes back for a track without damage.
    playback.AdvanceTo(1.01f, false);
    // The look matches, so the pool returns the very same car. Its wreck and mark would carry over
    // if taking a car did not apply the track's state, since this track has no event to clear
    // them.
    ASSERT_EQ(playback.CarOf(1), &car);
    EXPECT_FALSE(Crash(car).state.wrecked);
    EXPECT_TRUE(Surface(car).MarkCount() == 0);
    EXPECT_TRUE(Surface(car).IsReplaying());
}

TEST_F(ReplayOpponentsPlaybackTest, AudioFollowsThePlayingFlagAndAFactoryWithoutACarLeavesTheTrackEmpty) {
    ReplayOpponentsPlayback playback = Playback({Opponent(sedan, "t", 0.0f), Opponent(sedan, "t", 0.5f)});
    playback.AdvanceTo(0.0f, true);
    CarController& first = *playback.CarOf(0);
    EXPECT_TRUE(first.audioPaused) << "silent until told to play";
    // The flag reaches cars already shown at once, without waiting for an AdvanceTo.
    playback.SetAudioPlaying(true);
    EXPECT_FALSE(first.audioPaused);
    playback.SetAudioPlaying(false);
    EXPECT_TRUE(first.audioPaused);
    playback.AdvanceTo(0.5f, false);
    EXPECT_TRUE(playback.CarOf(1)->audioPaused) << "a car taken later follows the flag";

    // The factory returns an empty Ref. The second AdvanceTo is still within the track, so it
    // meets the missing car again and must cope as well.
    ReplayOpponentsPlayback empty(engine::Ref<engine::Transform>(player), {Opponent(sedan, "t", 0.0f)},
                                  [](const OpponentReplayTrack&) { return engine::Ref<CarController>(); });
    EXPECT_NO_THROW(empty.AdvanceTo(0.0f, true));
    EXPECT_EQ(empty.CarOf(0), nullptr);
    EXPECT_NO_THROW(empty.AdvanceTo(0.05f, false));
}

TEST_F(ReplayOpponentsPlaybackTest, ATimeThatIsNotANumberHidesTheCarsInThePool) {
    ReplayOpponentsPlayback playback = Playback({Opponent(sedan, "t", 0.0f)});
    playback.AdvanceTo(0.01f, true);
    CarController* car = playback.CarOf(0);
    ASSERT_NE(car, nullptr);
    // Has to exist before the call below, or the error would be logged uncaught.
    engine::LogCapture log;
    playback.AdvanceTo(std::nanf(""), false);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ReplayOpponentsPlayback.AdvanceTo"));
    EXPECT_EQ(playback.CarOf(0), nullptr);
    EXPECT_FALSE(car->gameObject().activeSelf());
    // A valid time inside the track shows the car again, and made.size() staying at 1 proves that
    // the factory was not asked.
    playback.AdvanceTo(0.02f, false);
    EXPECT_EQ(playback.CarOf(0), car) << "taken back from the pool";
    EXPECT_EQ(made.size(), 1u);
}

}  // namespace
}  // namespace zephrin::testing
