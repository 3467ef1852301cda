/*
 * Checks the questions other code asks of the race: lane positions, spawn point, draw distances,
 * car membership, replay state and ghost id, as well as the binding of UI controls to the player
 * car. Most tests fill the context by hand and call one static StateRace function, so no race has
 * to be loaded; the gamepad and recording tests do load one first. Lane answers depend on both the
 * race type and the road level that type reads, which is why a helper writes the same lanes into
 * the right place for each. LogCapture is used where bad input should give a fallback value and an
 * error.
 */
#include "RaceLoadingFixture.h"

#include "data/settings/SettingsController.h"
#include "engine/physics/Rigidbody.h"
#include "replay/RaceReplayRecorder.h"

namespace zephrin::testing {
namespace {

using engine::LogCapture;
using engine::LogLevel;

// ---- Lane queries --------------------------------------------------------------------------------

struct LaneCase {
    // Lanes put on the road and the answers expected from them. Offsets are in metres, and in
    // these rows passing lanes are positive and oncoming ones negative.
    RaceType type;
    std::vector<float> passing;
    std::vector<float> oncoming;
    float spawnLane;
    // Index into `passing` of the lane the player gets; the tutorial reports 0 although its offset
    // is not taken from the list.
    int32_t playerLane;
    float playerOffset;
    int32_t oncomingCount;
};

// Every race type reads its own road level; the table puts the same lanes on each.
void PutLanes(GameContext& context, RaceType type, const std::vector<float>& passing,
              const std::vector<float>& oncoming) {
    // One road object serves the test ride, the tutorial and the default branch, while the other
    // free rides and the time race have data classes of their own.
    auto road = std::make_shared<FreeRideGMData>();
    road->PassingLanesOffsets = passing;
    road->OncomingLanesOffsets = oncoming;
    switch (type) {
        case RaceType::FreeRide:
            context.SelectedFreeRideData = std::make_shared<FreeRideData>();
            context.SelectedFreeRideData->PassingLanesOffsets = passing;
            context.SelectedFreeRideData->OncomingLanesOffsets = oncoming;
            break;
        case RaceType::TimeRace:
            context.SelectedTimeRaceData = std::make_shared<TimeRaceData>();
            context.SelectedTimeRaceData->PassingLanesOffsets = passing;
            context.SelectedTimeRaceData->OncomingLanesOffsets = oncoming;
            break;
        case RaceType::FreeRideNew:
            context.SelectedFreeRideNewData = std::make_shared<FreeRideNewData>();
            context.SelectedFreeRideNewData->PassingLanesOffsets = passing;
            context.SelectedFreeRideNewData->OncomingLanesOffsets = oncoming;
            break;
        case RaceType::FreeRideGMTest:
            context.SelectedFreeRideGMTestData = road;
            break;
        case RaceType::Tutorial:
            context.FreeRideGMData = road;
            break;
        default:
            // Single player, opponent race, tandem, endurance and FreeRideGM share the level held
            // in the global map parameters.
            context.GlobalMapParams.freeRideLevel = road;
            break;
    }
}

// With two or more passing lanes the player normally gets the second, so three lanes still give
// index 1 and 5.0 m; with one lane it is index 0. The test ride always spawns at 3.0 m. The
// tutorial swaps the roles: it spawns on the second lane if there is one and places the player at
// 3.0 m.
TEST_F(RaceLoadingFixture, LaneQueriesFollowTheRaceTypesRoadLevel) {
    const std::vector<float> one = {2.0f};
    const std::vector<float> two = {2.0f, 5.0f};
    const std::vector<float> three = {2.0f, 5.0f, 8.0f};
    const std::vector<float> oncoming = {-2.0f, -5.0f};
    const std::vector<LaneCase> cases = {
        {RaceType::FreeRide, one, oncoming, 2.0f, 0, 2.0f, 2},
        {RaceType::FreeRide, two, oncoming, 2.0f, 1, 5.0f, 2},
        {RaceType::TimeRace, three, {}, 2.0f, 1, 5.0f, 0},
        {RaceType::FreeRideNew, two, oncoming, 2.0f, 1, 5.0f, 2},
        {RaceType::SinglePlayer, one, oncoming, 2.0f, 0, 2.0f, 2},
        {RaceType::OpponentRace, two, oncoming, 2.0f, 1, 5.0f, 2},
        {RaceType::Tandem, two, oncoming, 2.0f, 1, 5.0f, 2},
        {RaceType::FreeRideGM, three, oncoming, 2.0f, 1, 5.0f, 2},
        {RaceType::Endurance, two, oncoming, 2.0f, 1, 5.0f, 2},
        {RaceType::FreeRideGMTest, two, oncoming, 3.0f, 1, 5.0f, 0},
        {RaceType::FreeRideGMTest, one, oncoming, 3.0f, 0, 2.0f, 0},
        {RaceType::Tutorial, two, oncoming, 5.0f, 0, 3.0f, 0},
        {RaceType::Tutorial, one, oncoming, 2.0f, 0, 3.0f, 0},
    };
    for (const LaneCase& c : cases) {
        const std::string label = std::string(RaceTypeName(c.type)) + " with " +
                                  std::to_string(c.passing.size()) + " passing lanes";
        context.RaceType = c.type;
        // Levels written for earlier rows stay in the context; each row replaces the one its own
        // type reads.
        PutLanes(context, c.type, c.passing, c.oncoming);
        // No row expects -1, so a query that left the output untouched would fail.
        int32_t lane = -1;
        EXPECT_FLOAT_EQ(StateRace::SpawnLaneOffset(), c.spawnLane) << label;
        EXPECT_FLOAT_EQ(StateRace::PlayerLaneOffset(lane), c.playerOffset) << label;
        EXPECT_EQ(lane, c.playerLane) << label;
        EXPECT_EQ(StateRace::OncomingLaneCount(), c.oncomingCount) << label;
        EXPECT_EQ(StateRace::LaneOffsets(false), c.passing) << label;
        // The list is returned in full even for types whose oncoming count is 0, such as the test
        // ride and the tutorial.
        EXPECT_EQ(StateRace::LaneOffsets(true), c.oncoming) << label;
    }
}

TEST_F(RaceLoadingFixture, UnsupportedRaceTypeGetsLaneThreeOnLaneZeroAndASingleZeroLaneList) {
    // A value the lane queries have no case for. They must still return usable numbers, and the
    // list query also reports the type.
    context.RaceType = static_cast<RaceType>(17);
    LogCapture capture;
    int32_t lane = -1;
    EXPECT_FLOAT_EQ(StateRace::SpawnLaneOffset(), 3.0f);
    EXPECT_FLOAT_EQ(StateRace::PlayerLaneOffset(lane), 3.0f);
    EXPECT_EQ(lane, 0);
    EXPECT_EQ(StateRace::OncomingLaneCount(), 0);
    EXPECT_EQ(StateRace::LaneOffsets(false), std::vector<float>{0.0f});
    EXPECT_TRUE(capture.Has(LogLevel::Error, "RacePlay.GetLaneOffsets: unsupported RaceType 17"));
}

TEST_F(RaceLoadingFixture, RoadLevelWithoutPassingLanesReadsLaneZeroMetresInsteadOfReadingPastTheList) {
    context.RaceType = RaceType::FreeRideGM;
    // The level exists but both of its lists are empty, so even index 0 would lie outside them.
    PutLanes(context, RaceType::FreeRideGM, {}, {});
    LogCapture capture;
    int32_t lane = -1;
    EXPECT_FLOAT_EQ(StateRace::SpawnLaneOffset(), 0.0f);
    EXPECT_FLOAT_EQ(StateRace::PlayerLaneOffset(lane), 0.0f);
    EXPECT_EQ(lane, 0);
    // Two queries needed a lane, and at least two errors are expected for them.
    EXPECT_GE(capture.Count(LogLevel::Error), 2u);
}

TEST_F(RaceLoadingFixture, SpawnPositionIsTheSpawnLaneAtTheSettingsHeightAndDistance) {
    context.RaceType = RaceType::FreeRideGMTest;
    context.RaceSettings->RacePlayerSpawnPosition = {9.0f, 1.5f, 7.0f};
    // Only x is replaced: the 9.0 from the settings gives way to the spawn lane's 3.0, while
    // height 1.5 and distance 7.0 are kept. This race type has a fixed spawn lane, so no lanes
    // need to be put on a road.
    EXPECT_EQ(StateRace::SpawnPosition(), engine::Vector3(3.0f, 1.5f, 7.0f));
}

// ---- Draw distance -------------------------------------------------------------------------------

TEST(StateRaceDrawDistance, ReplayAndOpponentRaceAdjustTheRoadGeneratorDistances) {
    // Segment counts before and after the adjustment, for a normal race and for a replay.
    struct Case {
        const char* label;
        int32_t generateAhead;
        int32_t activeAhead;
        bool replay;
        RaceType type;
        int32_t expectedGenerate;
        int32_t expectedMax;
        int32_t expectedActive;
    };
    // maxSegments 14 throughout.
    const std::vector<Case> cases = {
        {"free ride", 7, 5, false, RaceType::FreeRide, 7, 14, 5},
        {"opponent race keeps one segment more", 7, 5, false, RaceType::OpponentRace, 7, 15, 5},
        {"at least one ahead", 0, 0, false, RaceType::FreeRide, 1, 14, 1},
        {"replay: two fewer", 7, 5, true, RaceType::FreeRide, 5, 14, 3},
        {"replay in an opponent race: no extra segment", 7, 5, true, RaceType::OpponentRace, 5, 14, 3},
        {"replay: never below two, the lift kept as segments", 3, 3, true, RaceType::FreeRide, 2, 15, 2},
        {"replay: lifted from zero", 2, 2, true, RaceType::FreeRide, 2, 16, 2},
    };
    for (const Case& c : cases) {
        GenerationDistanceSettings settings;
        settings.maxSegments = 14;
        settings.generateAhead = c.generateAhead;
        settings.activeAhead = c.activeAhead;
        // The emergency distances have to come through unchanged in every case, replay or not.
        settings.emergencyTriggerAhead = 2;
        settings.emergencyRecoveryAhead = 4;
        const StateRace::RoadDistances d = StateRace::DrawDistances(settings, c.replay, c.type);
        EXPECT_EQ(d.generateAhead, c.expectedGenerate) << c.label;
        EXPECT_EQ(d.maxSegments, c.expectedMax) << c.label;
        EXPECT_EQ(d.activeAhead, c.expectedActive) << c.label;
        EXPECT_EQ(d.emergencyTriggerAhead, 2) << c.label;
        EXPECT_EQ(d.emergencyRecoveryAhead, 4) << c.label;
    }
}

// ---- Controls ------------------------------------------------------------------------------------

TEST_F(RaceLoadingFixture, BoundControlsWriteIntoThePlayerCarAndUnboundOnesDoNot) {
    // Builds a bare car instead of loading a race, since the bindings reach the car through the
    // context.
    engine::GameObject& object = engine::GameObject::Create("Car");
    object.AddComponent<engine::Rigidbody>().SetUseGravity(false);
    CarController& car = object.AddComponent<CarController>();
    context.PlayerCar = engine::Ref<CarController>(car);

    StateRace::BindControls();
    DataRouter::Publish(DataType::UI_RaceAcceleration, 0.75f);
    DataRouter::Publish(DataType::UI_RaceBrake, 0.5f);
    DataRouter::Publish(DataType::UI_RaceSteeringWheel, -0.25f);
    DataRouter::Publish(DataType::UI_RaceLeftPressed, true);
    // The payload is 0 and the shift flag is still set: for this button the message itself is the
    // press. The axes above use their payload as the value.
    DataRouter::Publish(DataType::UI_RaceShiftUp, int32_t{0});
    EXPECT_FLOAT_EQ(car.ctrAcceleration, 0.75f);
    EXPECT_FLOAT_EQ(car.ctrBrake, 0.5f);
    EXPECT_FLOAT_EQ(car.ctrSteeringWheel, -0.25f);
    EXPECT_TRUE(car.ctrLeftPressed);
    EXPECT_TRUE(car.ctrShiftUp);

    StateRace::UnbindControls();
    // After unbinding, the message reaches no car, and the earlier 0.75 must remain.
    DataRouter::Publish(DataType::UI_RaceAcceleration, 0.1f);
    EXPECT_FLOAT_EQ(car.ctrAcceleration, 0.75f);
}

TEST_F(RaceLoadingFixture, HeadlightsToggledTwiceReturnAndAnnounceOppositeValues) {
    engine::GameObject& object = engine::GameObject::Create("Car");
    object.AddComponent<engine::Rigidbody>().SetUseGravity(false);
    CarController& car = object.AddComponent<CarController>();
    context.PlayerCar = engine::Ref<CarController>(car);
    // A known starting point: the first toggle has to announce true and the second false.
    car.headLightsOn = false;
    std::vector<bool> announced;
    DataRouter::Subscribe(
        DataType::RaceHeadlights,
        DataRouter::ObserverCallback::FromFunction(
            this, [&announced] { announced.push_back(DataRouter::GetData<bool>(DataType::RaceHeadlights)); },
            "Headlights"));
    StateRace::BindControls();
    DataRouter::Publish(DataType::UI_RaceHeadlightsToggle, int32_t{0});
    // Both toggles send the same 0, so the direction can only come from the car's current state.
    DataRouter::Publish(DataType::UI_RaceHeadlightsToggle, int32_t{0});
    EXPECT_FALSE(car.headLightsOn);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(announced, (std::vector<bool>{true, false}));
    StateRace::UnbindControls();
}

TEST_F(RaceLoadingFixture, GamepadConnectingDuringTheRaceSwitchesThePlayerCarsControls) {
    StateRace::Activate();
    // Fatal on failure, because the next line dereferences the player car that loading creates.
    ASSERT_TRUE(LoadUntilLoaded());
    CarController& car = *context.PlayerCar;
    // Context flag and message payload are changed together and agree, with the flag first so that
    // it is current when the message is handled.
    context.GamepadConnected = true;
    DataRouter::Publish(DataType::Joystick_ConnectedChanged, true);
    EXPECT_EQ(car.controls, Controls::Gamepad);
    context.GamepadConnected = false;
    DataRouter::Publish(DataType::Joystick_ConnectedChanged, false);
    EXPECT_EQ(car.controls, SettingsController::ChosenControls()) << "back to the user's own scheme";
}

// Binding is allowed before a player car exists. The toggle has to read a car's state and the
// brake has to write to one, and both must do nothing here.
TEST_F(RaceLoadingFixture, ControlsWithoutAPlayerCarAreIgnored) {
    StateRace::BindControls();
    EXPECT_NO_THROW(DataRouter::Publish(DataType::UI_RaceHeadlightsToggle, int32_t{0}));
    EXPECT_NO_THROW(DataRouter::Publish(DataType::UI_RaceBrake, 1.0f));
    StateRace::UnbindControls();
}

// ---- Queries and recording -----------------------------------------------------------------------

TEST_F(RaceLoadingFixture, CarMembershipCountsOpponentsOnlyInAnOpponentRace) {
    engine::GameObject& a = engine::GameObject::Create("Player");
    engine::GameObject& b = engine::GameObject::Create("Opponent");
    CarController& player = a.AddComponent<CarController>();
    CarController& opponent = b.AddComponent<CarController>();
    context.PlayerCar = engine::Ref<CarController>(player);
    // The opponent stays in this list for the whole test; only the race type changes, and that
    // alone decides whether it counts.
    context.OpponentCars = {engine::Ref<CarController>(opponent)};
    context.RaceType = RaceType::FreeRideGM;
    EXPECT_TRUE(StateRace::IsPlayerOrOpponentCar(&player));
    EXPECT_FALSE(StateRace::IsPlayerOrOpponentCar(&opponent));
    EXPECT_FALSE(StateRace::IsPlayerOrOpponentCar(nullptr));
    context.RaceType = RaceType::OpponentRace;
    EXPECT_TRUE(StateRace::IsPlayerOrOpponentCar(&opponent));
    // Being an opponent in an opponent race is not enough for this query; the car must also be
    // wrecked.
    EXPECT_FALSE(StateRace::IsCrashedEventOpponent(&opponent)) << "not wrecked";
}

// Having a replay takes more than having a recorder: the answer is false without one and still
// false when loading has created one that holds no samples.
TEST_F(RaceLoadingFixture, LoadedRaceHasARecorderWithoutFramesAndRecordingStartsAndStops) {
    EXPECT_FALSE(StateRace::HasRecordedReplay()) << "no recorder";
    StateRace::Activate();
    ASSERT_TRUE(LoadUntilLoaded());
    // The recorder is dereferenced further down, so a missing one has to end the test here.
    ASSERT_TRUE(context.ReplayRecorder);
    EXPECT_FALSE(StateRace::HasRecordedReplay()) << "before the first recorded sample";

    StateRace::StartRecording();
    EXPECT_TRUE(StateRace::IsRecording());
    EXPECT_TRUE(context.ReplayRecorder->IsCapturing());
    StateRace::StartRecording();  // a second start keeps the one routine
    world.Frame(3);
    // One stop ends the recording although start was called twice, so starts are not counted.
    StateRace::StopRecording();
    EXPECT_FALSE(StateRace::IsRecording());
    EXPECT_FALSE(context.ReplayRecorder->IsCapturing());
}

// Outside an event the id comes from the selected level. Inside one it has to come from a single
// player event, so a tandem event gives an empty id and an error.
TEST_F(RaceLoadingFixture, SinglePlayerGhostIdIsTheLevelOutsideEventsAndTheEventsInsideThem) {
    context.RaceFromEvent = false;
    EXPECT_EQ(StateRace::GetSinglePlayerGhostRaceId(), "SP 1");
    context.RaceFromEvent = true;
    context.SelectedEvent = std::make_shared<EventTandem>();
    // Starts after the first query, so the error can only come from the mismatched event.
    LogCapture capture;
    EXPECT_EQ(StateRace::GetSinglePlayerGhostRaceId(), "");
    EXPECT_TRUE(capture.Has(LogLevel::Error,
                            "Race.GetSinglePlayerGhostRaceId: eventCurrent is not EventSinglePlayer"));
}

}  // namespace
}  // namespace zephrin::testing
