/*
 * Runs the race's ghost-creation task for two race kinds and checks which collision components the
 * ghost car ends up with. Both tests use the same two-sample recording, serialized in memory for
 * the tandem and saved as a file for the single-player race. The race type and the recording have
 * to be in place before the ghost task starts, and the player's car is created first. Both kinds
 * must let the two cars' colliders ignore one another; they differ in the traffic filter, which a
 * tandem ghost goes without.
 */
#include "RaceLoadingFixture.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/storage/DataFolder.h"
#include "replay/GhostSoftCollision.h"
#include "replay/GhostTools.h"
#include "replay/GhostTrafficCollisionFilter.h"
#include "replay/RaceReplayData.h"

#include <unistd.h>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace zephrin::testing {
namespace {

/// The race set-up with a player car, and a two-sample recording of the test car to load as a ghost.
class RaceGhostTest : public RaceLoadingFixture {
protected:
    // Starts the task and steps the world until it ends, for at most ten frames, so a task that
    // hangs shows up as a failed check and not as an endless loop.
    void CreatePlayer() {
        engine::TaskHandle handle =
            context.TaskHost->StartTask(StateRace::InstantiatePlayer(), "InstantiatePlayer");
        for (int i = 0; i < 10 && handle.IsRunning(); ++i) {
            world.Frame();
        }
        ASSERT_FALSE(handle.IsRunning());
        ASSERT_TRUE(context.PlayerCar);
    }

    void CreateGhost() {
        engine::TaskHandle handle =
            context.TaskHost->StartTask(StateRace::InstantiateRaceGhost(false, 0.0f), "InstantiateRaceGhost");
        for (int i = 0; i < 10 && handle.IsRunning(); ++i) {
            world.Frame();
        }
        ASSERT_FALSE(handle.IsRunning());
        ASSERT_TRUE(context.GhostCar);
    }

    // Every channel holds frameCount = 2 samples, and the values agree with each other: 1 m along
    // z in 1/30 s is the 30 m/s stored as velocity. Change the samples of all channels together
    // with the count.
    static RaceReplayData Recording() {
        RaceReplayData race;
        race.carKey = "TestCar";
        race.frameCount = 2;
        race.timestamps = ChunkedSampleArray<float>::FromArray({0.0f, 1.0f / 30.0f});
        race.positions = ChunkedSampleArray<engine::Vector3>::FromArray({{0, 0, 0}, {0, 0, 1}});
        race.rotations = ChunkedSampleArray<ReplayRotation>::FromArray(
            {ReplayRotation::FromQuaternion(engine::Quaternion::identity),
             ReplayRotation::FromQuaternion(engine::Quaternion::identity)});
        race.roadDistances = ChunkedSampleArray<float>::FromArray({0.0f, 1.0f});
        race.velocities = ChunkedSampleArray<engine::Vector3>::FromArray({{0, 0, 30}, {0, 0, 30}});
        race.angularVelocities = ChunkedSampleArray<engine::Vector3>::FromArray({{0, 0, 0}, {0, 0, 0}});
        race.steer = ChunkedSampleArray<float>::FromArray({0.0f, 0.0f});
        race.brake = ChunkedSampleArray<float>::FromArray({0.0f, 0.0f});
        race.gas = ChunkedSampleArray<float>::FromArray({1.0f, 1.0f});
        race.gear = ChunkedSampleArray<int32_t>::FromArray({2, 2});
        race.rpm = ChunkedSampleArray<float>::FromArray({4000.0f, 4000.0f});
        race.handbrake = ChunkedSampleArray<float>::FromArray({0.0f, 0.0f});
        return race;
    }

    /// Every collider of the player's car ignores every collider of the ghost.
    void ExpectCarsPassThrough() const {
        const auto mine = context.PlayerCar->gameObject().GetComponentsInChildren<engine::Collider>(true);
        const auto theirs = context.GhostCar->gameObject().GetComponentsInChildren<engine::Collider>(true);
        // With an empty list the loops below would check nothing and still pass.
        ASSERT_FALSE(mine.empty());
        ASSERT_FALSE(theirs.empty());
        for (engine::Collider* a : mine) {
            for (engine::Collider* b : theirs) {
                EXPECT_TRUE(engine::Physics::GetIgnoreCollision(*a, *b)) << a->name() << " / " << b->name();
            }
        }
    }

    // Gives a null pointer when the ghost lacks the component, which is how the tests check for
    // absence.
    template <class T>
    T* GhostHas() const {
        return context.GhostCar->gameObject().GetComponent<T>();
    }
};

TEST_F(RaceGhostTest, ATandemGhostGetsTheSoftCollisionWithThePlayerButNoTrafficFilter) {
    context.RaceType = RaceType::Tandem;
    CreatePlayer();
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(GhostTools::SerializeToBytes(Recording(), bytes));
    // The tandem takes its ghost from a list of byte strings; the list has one entry, so
    // GhostIndex 0 picks it.
    context.TandemGhostAssets =
        std::make_shared<std::vector<std::string>>(1, std::string(bytes.begin(), bytes.end()));
    context.SelectedTandemData->GhostIndex = 0;
    CreateGhost();

    const GhostSoftCollision* soft = GhostHas<GhostSoftCollision>();
    ASSERT_NE(soft, nullptr);
    EXPECT_TRUE(soft->enabled()) << "both cars have a solid body box";
    EXPECT_NE(soft->playerSolid(), nullptr);
    EXPECT_NE(soft->ghostSolid(), nullptr);
    EXPECT_EQ(GhostHas<GhostTrafficCollisionFilter>(), nullptr);
    ExpectCarsPassThrough();
}

TEST_F(RaceGhostTest, ASinglePlayerGhostGetsTheSoftCollisionAndTheTrafficFilter) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zephrin-race-ghost-" + std::to_string(::getpid()));
    // The override has to be set before the path is asked for, as the path is built under the data
    // folder.
    engine::DataFolder::SetOverride(folder);
    const std::string path = GhostTools::GetGhostPath(1, context.SelectedSinglePlayerData->Key, false);
    // A search from the end limited to position 0 is a starts-with test: a path outside the
    // temporary folder means the override had no effect, and the override is withdrawn before
    // skipping.
    if (path.rfind(folder.string(), 0) != 0) {
        engine::DataFolder::SetOverride({});
        GTEST_SKIP() << "the ghost folder was fixed by an earlier test in this process: " << path;
    }
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    ASSERT_TRUE(GhostTools::Save(Recording(), path));

    context.RaceType = RaceType::SinglePlayer;
    CreatePlayer();
    CreateGhost();
    // The file is needed until the ghost has been created; the checks below look at live objects
    // alone.
    std::filesystem::remove_all(folder, error);
    engine::DataFolder::SetOverride({});

    ASSERT_NE(GhostHas<GhostSoftCollision>(), nullptr);
    EXPECT_TRUE(GhostHas<GhostSoftCollision>()->enabled());
    EXPECT_NE(GhostHas<GhostTrafficCollisionFilter>(), nullptr);
    ExpectCarsPassThrough();
}

}  // namespace
}  // namespace zephrin::testing
