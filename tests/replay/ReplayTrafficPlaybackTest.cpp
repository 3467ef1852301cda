/*
 * Plays recorded traffic tracks through ReplayTrafficPlayback and checks the vehicles it borrows
 * from TrafficController. For each track, AdvanceTo borrows a vehicle once the time lies within
 * the track, poses it between samples relative to the player car, and gives it back afterwards.
 * The controller is static, so the fixture resets it around each test and lets its initialisation
 * run before any playback. Because the same vehicle may be lent repeatedly, tests compare
 * SpawnGeneration, not pointers, to tell a vehicle that was kept from one returned and lent again.
 */
#include "replay/ReplayTrafficPlayback.h"

#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tests/replay/ReplayPlaybackTestSupport.h"
#include "world/traffic/TrafficController.h"
#include "world/traffic/TrafficLaneRunner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace zephrin::testing {
namespace {

// About 0.067 s. A track starting at 0 has samples at 0, 0.067 and 0.133 s, and its vehicle is
// shown until 0.2 s, one step after the last.
constexpr float kStep = 1.0f / 15.0f;

engine::Quaternion Yaw(float degrees) {
    return engine::Quaternion::Euler(0.0f, degrees, 0.0f);
}

/// Three samples one traffic step apart from `start`, driving 2 m per sample ahead of the player
/// and turning 10 degrees per sample.
TrafficReplayTrack Drive(std::string templateName, float start) {
    TrafficReplayTrack track;
    track.templateName = std::move(templateName);
    track.times = Track(std::vector<float>{start, start + kStep, start + 2.0f * kStep});
    // Offsets from the player car's position, not places in the world; At() turns them into world
    // positions.
    track.relativePositions = Track(std::vector<engine::Vector3>{engine::Vector3(0.0f, 0.0f, 10.0f),
                                                                 engine::Vector3(0.0f, 0.0f, 12.0f),
                                                                 engine::Vector3(0.0f, 0.0f, 14.0f)});
    track.rotations =
        Track(std::vector<ReplayRotation>{Packed(Yaw(0.0f)), Packed(Yaw(10.0f)), Packed(Yaw(20.0f))});
    return track;
}

/// The traffic controller with two templates, the second pulling a trailer 8 m behind, and a
/// player car transform standing away from the world origin.
class ReplayTrafficPlaybackTest : public ::testing::Test {
protected:
    ReplayTrafficPlaybackTest() {
        DataRouter::ResetForTests();
        TrafficController::ResetForTests();
        host = &engine::GameObject::Create("Host").AddComponent<engine::CallRecorder>("Host", false);
        context.TaskHost = engine::Ref<engine::Component>(host);
        context.RaceSettings = std::make_shared<RaceSettings>();
        context.MenuSettings = std::make_shared<MenuSettings>();
        // The templates have to be in the context before Initialize is started with it below.
        AddTemplate("Sedan");
        engine::GameObject& rig = AddTemplate("Rig");
        engine::GameObject& trailer = engine::GameObject::Create("Trailer", rig.transform());
        trailer.transform().SetLocalPosition(engine::Vector3(0.0f, 0.0f, -8.0f));
        // The runner knows its trailer through this handle. The trailer object is also a child of
        // the rig, which is what carries it along when a track has no usable trailer samples.
        rig.GetComponent<TrafficLaneRunner>()->rigidTrailer =
            engine::Ref<engine::Rigidbody>(trailer.AddComponent<engine::Rigidbody>());
        // Initialize runs as a task on the host, so the world must run frames before vehicles can
        // be lent.
        host->StartTask(TrafficController::Initialize(context));
        world.Frame(11);
        player = &engine::GameObject::Create("Player").transform();
        // Away from the origin, so that a playback that forgot to add the player's position would
        // fail the position checks.
        player->SetPosition(engine::Vector3(5.0f, 0.0f, 100.0f));
    }
    ~ReplayTrafficPlaybackTest() override {
        DataRouter::ResetForTests();
        TrafficController::ResetForTests();
    }

    engine::GameObject& AddTemplate(const char* name) {
        engine::GameObject& vehicle = engine::GameObject::CreateTemplate(name);
        auto& runner = vehicle.AddComponent<TrafficLaneRunner>();
        runner.prefabName = name;
        // The map key is the name a track's templateName has to match; the tests also ask for
        // pooled vehicles under it.
        context.TrafficTemplates[name] = engine::Ref<TrafficLaneRunner>(runner);
        return vehicle;
    }

    // Adds the position alone. That is enough because no test turns the player.
    engine::Vector3 At(engine::Vector3 relative) const { return player->position() + relative; }

    engine::TestWorld world;
    GameContext context;
    engine::CallRecorder* host = nullptr;
    engine::Transform* player = nullptr;
};

// The samples lie at 1 s, 1 s + kStep and 1 s + 2 kStep, and the vehicle remains for one further
// kStep in its last pose.
TEST_F(ReplayTrafficPlaybackTest, AVehicleIsShownFromItsFirstSampleUntilATrafficStepAfterItsLast) {
    ReplayTrafficPlayback playback(engine::Ref<engine::Transform>(player), {Drive("Sedan", 1.0f)});
    playback.AdvanceTo(0.9f);
    EXPECT_EQ(playback.VehicleOf(0), nullptr);
    EXPECT_EQ(TrafficController::ReplayRunnerCount(), 0);

    // Halfway between the first two samples: z is halfway from 10 to 12, giving 11, and the yaw is
    // halfway from 0 to 10 degrees, giving 5.
    playback.AdvanceTo(1.0f + 0.5f * kStep);
    TrafficLaneRunner* vehicle = playback.VehicleOf(0);
    ASSERT_NE(vehicle, nullptr);
    EXPECT_TRUE(vehicle->frozen());
    ExpectNear(vehicle->transform().position(), At(engine::Vector3(0.0f, 0.0f, 11.0f)));
    ExpectSameRotation(vehicle->transform().rotation(), Yaw(5.0f), 1e-5f);

    // The player jumps 200 m ahead. The vehicle must follow, since its samples are relative to
    // where the player is now.
    player->SetPosition(engine::Vector3(5.0f, 0.0f, 300.0f));
    // Past the last sample by 0.9 of a step, so the pose is held at 14 m and 20 degrees instead of
    // being carried further.
    playback.AdvanceTo(1.0f + 2.0f * kStep + 0.9f * kStep);
    EXPECT_EQ(playback.VehicleOf(0), vehicle) << "still within the tail";
    ExpectNear(vehicle->transform().position(), At(engine::Vector3(0.0f, 0.0f, 14.0f)));
    ExpectSameRotation(vehicle->transform().rotation(), Yaw(20.0f), 1e-5f);

    playback.AdvanceTo(1.0f + 3.0f * kStep + 0.01f);
    EXPECT_EQ(playback.VehicleOf(0), nullptr);
    EXPECT_EQ(TrafficController::ReplayRunnerCount(), 0);
    EXPECT_EQ(TrafficController::PooledCount("Sedan"), 1) << "given back to the controller";
}

// The second track starts at 0.05 s, so both vehicles are out at 0.06 s. Moving forward keeps
// them, whereas a step back or a seek returns them and borrows again.
TEST_F(ReplayTrafficPlaybackTest, GoingBackInTimeOrSeekingGivesEveryVehicleBackBeforePlacingAgain) {
    ReplayTrafficPlayback playback(engine::Ref<engine::Transform>(player),
                                   {Drive("Sedan", 0.0f), Drive("Sedan", 0.05f)});
    playback.AdvanceTo(0.06f);
    TrafficLaneRunner* first = playback.VehicleOf(0);
    TrafficLaneRunner* second = playback.VehicleOf(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const int32_t firstGeneration = first->SpawnGeneration();
    const int32_t secondGeneration = second->SpawnGeneration();
    playback.AdvanceTo(0.1f);
    EXPECT_EQ(first->SpawnGeneration(), firstGeneration) << "playing on keeps the vehicles";

    playback.AdvanceTo(0.07f);
    ASSERT_NE(playback.VehicleOf(0), nullptr);
    ASSERT_NE(playback.VehicleOf(1), nullptr);
    EXPECT_NE(playback.VehicleOf(0)->SpawnGeneration(), firstGeneration) << "released and lent again";
    EXPECT_NE(playback.VehicleOf(1)->SpawnGeneration(), secondGeneration);
    EXPECT_EQ(TrafficController::ReplayRunnerCount(), 2);

    const int32_t beforeSeek = playback.VehicleOf(0)->SpawnGeneration();
    // Later than the 0.07 s reached before, which shows that Seek gives the vehicles back in the
    // forward direction too.
    playback.Seek(0.08f);
    ASSERT_NE(playback.VehicleOf(0), nullptr);
    EXPECT_NE(playback.VehicleOf(0)->SpawnGeneration(), beforeSeek);

    // Only the first track covers 0.02 s, so one vehicle is lent and the second is not replaced.
    playback.AdvanceTo(0.02f);
    EXPECT_EQ(playback.VehicleOf(1), nullptr) << "before the second track's start";
    EXPECT_EQ(TrafficController::ReplayRunnerCount(), 1);
    playback.Stop();
    EXPECT_EQ(playback.VehicleOf(0), nullptr);
    EXPECT_EQ(TrafficController::ReplayRunnerCount(), 0);
}

// A time that is not a number must neither place vehicles nor become the time that later calls
// compare with: after it, going back in time still lends the vehicles afresh.
TEST_F(ReplayTrafficPlaybackTest, ATimeThatIsNotANumberHidesTheTrafficAndIsForgotten) {
    ReplayTrafficPlayback playback(engine::Ref<engine::Transform>(player), {Drive("Sedan", 0.0f)});
    for (const float bad : {std::nanf(""), std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(bad);
        playback.AdvanceTo(0.1f);
        ASSERT_NE(playback.VehicleOf(0), nullptr);
        engine::LogCapture log;
        playback.AdvanceTo(bad);
        EXPECT_EQ(playback.VehicleOf(0), nullptr);
        EXPECT_EQ(TrafficController::ReplayRunnerCount(), 0);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ReplayTrafficPlayback.AdvanceTo"));
        playback.Seek(bad);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ReplayTrafficPlayback.Seek"));

        playback.AdvanceTo(0.1f);
        ASSERT_NE(playback.VehicleOf(0), nullptr);
        const int32_t generation = playback.VehicleOf(0)->SpawnGeneration();
        // Earlier than the 0.1 s just played, so the vehicle has to be returned and lent again,
        // which changes its generation.
        playback.AdvanceTo(0.05f);
        ASSERT_NE(playback.VehicleOf(0), nullptr);
        EXPECT_NE(playback.VehicleOf(0)->SpawnGeneration(), generation) << "going back gave it back first";
        // 0.05 s is 0.75 of a step, so z = 10 + 0.75 x 2 = 11.5.
        ExpectNear(playback.VehicleOf(0)->transform().position(), At(engine::Vector3(0.0f, 0.0f, 11.5f)));
    }
}

TEST_F(ReplayTrafficPlaybackTest, AVehicleTakenBackFromOutsideIsReplacedNotPosed) {
    ReplayTrafficPlayback playback(engine::Ref<engine::Transform>(player), {Drive("Sedan", 0.0f)});
    playback.AdvanceTo(0.01f);
    TrafficLaneRunner* lent = playback.VehicleOf(0);
    ASSERT_NE(lent, nullptr);
    // Returns the vehicle behind the playback's back, while the playback still holds its pointer.
    // Posing it after that would move a vehicle the controller may use elsewhere.
    TrafficController::ReleaseReplayRunner(lent);
    ASSERT_FALSE(lent->frozen());

    playback.AdvanceTo(0.02f);
    ASSERT_NE(playback.VehicleOf(0), nullptr);
    EXPECT_TRUE(playback.VehicleOf(0)->frozen()) << "a vehicle lent afresh";
    // Exactly one vehicle is out: the replacement is counted and the returned one no longer is.
    EXPECT_EQ(TrafficController::ReplayRunnerCount(), 1);
    playback.Stop();
    EXPECT_EQ(TrafficController::ReplayRunnerCount(), 0);
}

// A track that cannot be played must be passed over without borrowing a vehicle or reading outside
// its samples.
TEST_F(ReplayTrafficPlaybackTest, TracksThatCannotBePlayedLeaveNoVehicle) {
    struct Case {
        const char* name;
        TrafficReplayTrack track;
    };
    std::vector<Case> cases;
    cases.push_back({"no template name", Drive("", 0.0f)});
    // The fixture registers only Sedan and Rig.
    cases.push_back({"unknown template", Drive("Bus", 0.0f)});
    Case shortRotations{"rotations of another count", Drive("Sedan", 0.0f)};
    // One rotation against three times: reading the rotation of the second sample would run past
    // the end.
    shortRotations.track.rotations = Track(std::vector<ReplayRotation>{Packed(Yaw(0.0f))});
    cases.push_back(shortRotations);
    Case noTimes{"no times", Drive("Sedan", 0.0f)};
    // A missing list, as opposed to the present but empty lists of the last case; the two need
    // separate checks.
    noTimes.track.times.reset();
    cases.push_back(noTimes);
    Case empty{"no samples", TrafficReplayTrack{}};
    empty.track.templateName = "Sedan";
    empty.track.times = Track(std::vector<float>{});
    empty.track.relativePositions = Track(std::vector<engine::Vector3>{});
    empty.track.rotations = Track(std::vector<ReplayRotation>{});
    cases.push_back(empty);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture log;
        ReplayTrafficPlayback playback(engine::Ref<engine::Transform>(player), {c.track});
        playback.AdvanceTo(0.05f);
        // Seek places vehicles as well, so it has to turn the track down just as AdvanceTo does.
        playback.Seek(0.05f);
        EXPECT_EQ(playback.VehicleOf(0), nullptr);
        EXPECT_EQ(TrafficController::ReplayRunnerCount(), 0);
    }
}

// Three rigs play side by side: one with complete trailer tracks, one without any, and one whose
// trailer rotations number 1 against 3 times. The last must be treated like the second, while the
// vehicle itself still plays.
TEST_F(ReplayTrafficPlaybackTest, TheTrailerFollowsItsTracksOnlyWhenTheyMatchTheTimes) {
    TrafficReplayTrack withTrailer = Drive("Rig", 0.0f);
    withTrailer.trailerRelativePositions = Track(
        std::vector<engine::Vector3>{engine::Vector3(1.0f, 0.0f, -10.0f), engine::Vector3(2.0f, 0.0f, -8.0f),
                                     engine::Vector3(3.0f, 0.0f, -6.0f)});
    withTrailer.trailerRotations =
        Track(std::vector<ReplayRotation>{Packed(Yaw(-30.0f)), Packed(Yaw(-20.0f)), Packed(Yaw(-10.0f))});
    TrafficReplayTrack oldGhost = Drive("Rig", 0.0f);
    TrafficReplayTrack mismatched = withTrailer;
    mismatched.trailerRotations = Track(std::vector<ReplayRotation>{Packed(Yaw(-30.0f))});

    ReplayTrafficPlayback playback(engine::Ref<engine::Transform>(player),
                                   {withTrailer, oldGhost, mismatched});
    playback.AdvanceTo(0.5f * kStep);
    for (std::size_t index = 0; index < 3; ++index) {
        ASSERT_NE(playback.VehicleOf(index), nullptr);
        ASSERT_TRUE(playback.VehicleOf(index)->rigidTrailer);
    }
    const engine::Transform& recorded = playback.VehicleOf(0)->rigidTrailer->transform();
    // Trailer samples are relative to the player, not to the towing vehicle. Halfway between the
    // first two, (1, 0, -10) and (2, 0, -8) give (1.5, 0, -9), and -30 and -20 degrees give -25.
    ExpectNear(recorded.position(), At(engine::Vector3(1.5f, 0.0f, -9.0f)));
    ExpectSameRotation(recorded.rotation(), Yaw(-25.0f), 1e-5f);

    // Without usable trailer tracks the trailer only keeps its place behind the vehicle.
    for (std::size_t index : {std::size_t{1}, std::size_t{2}}) {
        SCOPED_TRACE(index == 1 ? "no trailer tracks" : "trailer tracks of another count");
        const TrafficLaneRunner& vehicle = *playback.VehicleOf(index);
        // The vehicle stands at z 11 and is turned by 5 degrees, so the 8 m offset turns with it:
        // the trailer ends up about 7.97 m back and 0.7 m to the side.
        const engine::Vector3 carried = vehicle.transform().position() +
                                        vehicle.transform().rotation() * engine::Vector3(0.0f, 0.0f, -8.0f);
        ExpectNear(vehicle.rigidTrailer->transform().position(), carried);
    }
}

}  // namespace
}  // namespace zephrin::testing
