/*
 * Checks how the player's place among three opponents is worked out from progress along the road
 * and published on the hub. The fixture generates a real road and projects the player onto it
 * once, while the opponents get their road fractions by hand. The place is one plus the number of
 * opponents that are not behind the player. The intro message starts the tracking with an
 * immediate place, after which only changes are published until a post-finish, restart or end
 * message stops it. The context must be filled before the tracker is initialized, and the static
 * tracker and hub are reset around each test.
 */
#include "race/scoring/RacePlaceTracker.h"

#include "ai/AICarController.h"
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "engine/level/ArcPathGenerator.h"
#include "engine/level/LevelGenerator.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "world/roads/RoadProjection.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zephrin {
namespace {

/// The player projected on a straight road and three synthetic opponents whose road samples the test
/// sets; every published place is recorded.
class RacePlaceTrackerTest : public ::testing::Test {
protected:
    RacePlaceTrackerTest() {
        DataRouter::ResetForTests();
        RacePlaceTracker::ResetForTests();
        engine::GameObject& host = engine::GameObject::Create("Host");
        context.TaskHost = engine::Ref<engine::Component>(host.AddComponent<engine::CallRecorder>("Host", false));
        auto& generator = engine::GameObject::Create("Level").AddComponent<engine::LevelGenerator>();
        generator.SetSharedPathGenerator(std::make_shared<engine::ArcPathGenerator>());
        engine::LevelSequence sequence;
        engine::SegmentTemplate segment;
        // Segments are 50 m long, so the player at z = 60 stands beyond the first one and gets a
        // fraction above 0.
        segment.length = 50.0f;
        segment.lanes = {{0.0f, 1}};
        sequence.templates.push_back(segment);
        generator.sequences.push_back(sequence);
        generator.StartGeneration();
        // Generation is spread over frames, so the world runs until the road is ready. The limit
        // of 100 frames keeps a failed generation from hanging the test.
        for (int i = 0; i < 100 && !generator.ready(); ++i) {
            world.Frame();
        }
        engine::GameObject& player = engine::GameObject::Create("Player");
        player.transform().SetPosition(engine::Vector3(0.0f, 0.0f, 60.0f));
        auto& projection = player.AddComponent<RoadProjection>();
        projection.levelGenerator = engine::Ref<engine::LevelGenerator>(generator);
        projection.SetTarget(&player.transform());
        // Projects at once instead of waiting for a frame, because the fraction is read a few
        // lines below.
        projection.ForceProject();
        context.ProjectedPlayer = engine::Ref<RoadProjection>(projection);
        playerFraction = projection.sample().percent;
        for (int i = 0; i < 3; ++i) {
            auto& driver = engine::GameObject::Create("Opponent").AddComponent<AICarController>();
            drivers.push_back(&driver);
            context.OpponentAIs.emplace_back(driver);
        }
        // The opponents start ahead of the player, which makes the first place 4.
        SetOpponents({0.9, 0.9, 0.9});
        DataRouter::Subscribe(DataType::RaceOpponentRacePlayerPlace,
                              ObserverCallback::FromFunction(
                                  &places,
                                  [this] {
                                      places.push_back(
                                          DataRouter::GetData<int32_t>(DataType::RaceOpponentRacePlayerPlace));
                                  },
                                  "place"));
        context.RaceType = RaceType::OpponentRace;
        // Comes last, when the projected player, the opponents and the race type are in the
        // context and the recorder is listening.
        RacePlaceTracker::Initialize(context);
    }
    ~RacePlaceTrackerTest() override {
        RacePlaceTracker::ResetForTests();
        DataRouter::ResetForTests();
    }

    // Sets the fractions by index. The list may be shorter than the three drivers, which leaves
    // the rest unchanged, but not longer, as the index is not checked.
    void SetOpponents(const std::vector<double>& fractions) {
        for (std::size_t i = 0; i < fractions.size(); ++i) {
            engine::SplineSample sample;
            sample.percent = fractions[i];
            drivers[i]->SetRoadSample(sample);
        }
    }
    static void Send(DataType key) { DataRouter::Publish(key, int32_t{0}); }
    /// Seconds of game time, in frames of 0.02 s.
    void Wait(float seconds) { world.Frame(static_cast<int>(seconds / 0.02f + 0.5f)); }

    engine::TestWorld world;
    GameContext context;
    double playerFraction = 0.0;
    std::vector<AICarController*> drivers;
    std::vector<int32_t> places;
};

TEST_F(RacePlaceTrackerTest, ThreeOpponentsStartAtPlaceFourAndEachOneBehindMovesThePlayerUp) {
    // The steps below rely on 0.9 being ahead of the player and half the player's fraction being
    // behind, which holds only between these limits.
    ASSERT_GT(playerFraction, 0.0);
    ASSERT_LT(playerFraction, 0.9);
    const double behind = playerFraction * 0.5;
    struct Step {
        std::vector<double> opponents;
        // Everything published since the start, not just the place after this step, so an extra
        // message would show as well.
        std::vector<int32_t> places;
    };
    // With one opponent behind the place is 4 - 1 = 3, and with three it is 1. Places may be
    // skipped: in the fourth step two opponents fall behind together and 2 is not published.
    const Step steps[] = {
        {{0.9, 0.9, 0.9}, {4}},
        {{behind, 0.9, 0.9}, {4, 3}},
        {{behind, playerFraction, 0.9}, {4, 3}},  // level with the player counts as ahead
        {{behind, behind, behind}, {4, 3, 1}},
        {{behind, behind, behind}, {4, 3, 1}},  // unchanged places are not published again
        {{0.9, behind, behind}, {4, 3, 1, 2}},
    };
    Send(DataType::StateRaceIntro_Activated);
    EXPECT_EQ(places, std::vector<int32_t>{4}) << "published at once";
    for (const Step& step : steps) {
        SetOpponents(step.opponents);
        // Gives the tracker time to look at the new fractions before the record is compared.
        Wait(0.4f);
        EXPECT_EQ(places, step.places);
    }
}

TEST_F(RacePlaceTrackerTest, PlacesAreTrackedOnlyInOpponentRacesUntilTheRaceFinishesRestartsOrEnds) {
    // The type is changed after the tracker was initialized and still takes effect, so it is read
    // when the intro message arrives.
    context.RaceType = RaceType::SinglePlayer;
    Send(DataType::StateRaceIntro_Activated);
    EXPECT_TRUE(places.empty());
    EXPECT_FALSE(RacePlaceTracker::IsRunning());

    context.RaceType = RaceType::OpponentRace;
    for (DataType stop : {DataType::StateRacePostFinish_Activated, DataType::StateRaceRestart_Activated,
                          DataType::StateRaceEnd_Activated}) {
        SCOPED_TRACE(DataTypeName(stop));
        places.clear();
        // Puts the opponents ahead again, as the round before left them at 0, so that each round
        // begins at place 4.
        SetOpponents({0.9, 0.9, 0.9});
        Send(DataType::StateRaceIntro_Activated);
        EXPECT_TRUE(RacePlaceTracker::IsRunning());
        Send(stop);
        EXPECT_FALSE(RacePlaceTracker::IsRunning());
        // With three opponents behind, a tracker still running would publish place 1 within the
        // second that follows.
        SetOpponents({0.0, 0.0, 0.0});
        Wait(1.0f);
        EXPECT_EQ(places, std::vector<int32_t>{4});
    }
}

}  // namespace
}  // namespace zephrin
