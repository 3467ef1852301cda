/*
 * Covers restarting a race and the tire screen opened during one. The restart tests fill the
 * shared context with results, a road, a sky, a replay recorder and two opponents, activate the
 * restart and wait for the loaded state's message before looking at what is left. The tire tests
 * activate that screen with an action and send it messages, checking when it closes and when the
 * action runs.
 */
#include "RaceEndFixture.h"

#include "replay/RaceReplayRecorder.h"
#include "world/sky/DayNightCycle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zephrin::testing {
namespace {

// ---- Result records ----------------------------------------------------------------------------------

struct ResetCase {
    RaceType type;
    // Whether the older free ride record is expected back at zero; the next flag says the same of
    // the new one, and both false means neither record may change.
    bool freeRideReset;
    bool freeRideNewReset;
};

class RestartResultTest : public RaceEndFixture, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(RestartResultTest, OnlyTheRaceTypesOwnResultRecordIsReset) {
    context.RaceType = GetParam().type;
    // Both records get a distance of their own before the call, so resetting the wrong one or both
    // shows up.
    context.FreeRideResult.Distance = 700;
    context.FreeRideNewResult.Distance = 800;
    StateRaceRestart::ResetRaceResult();
    EXPECT_EQ(context.FreeRideResult.Distance, GetParam().freeRideReset ? 0 : 700);
    EXPECT_EQ(context.FreeRideNewResult.Distance, GetParam().freeRideNewReset ? 0 : 800);
}

INSTANTIATE_TEST_SUITE_P(FreeRidesTutorialAndTestRace, RestartResultTest,
                         ::testing::Values(ResetCase{RaceType::FreeRide, true, false},
                                           ResetCase{RaceType::FreeRideNew, false, true},
                                           ResetCase{RaceType::Tutorial, false, false},
                                           ResetCase{RaceType::FreeRideGMTest, false, false}));

// ---- The routine -------------------------------------------------------------------------------------

class RestartRoutineTest : public RaceEndFixture {
protected:
    RestartRoutineTest() {
        AddStraightRoad();
        sky = &engine::GameObject::Create("Sky").AddComponent<DayNightCycle>();
        sky->EnsurePersistentTime();  // as start-up leaves it: on the stored time
        // The base that both clock checks below count from, in hours.
        sky->SetTimeOfDay(10.0f);
        context.DayCycle = engine::Ref<DayNightCycle>(sky);
        CarController& car = AddPlayerCar();
        recorder = std::make_unique<RaceReplayRecorder>(car, "Kestrel", std::vector<int32_t>{}, GhostTuning{});
        // The context gets just a reference; the fixture owns the recorder and has to keep it
        // alive through the restart.
        context.ReplayRecorder = engine::Ref<RaceReplayRecorder>(recorder.get());
        AddOpponent("OpponentA");
        AddOpponent("OpponentB");
        DataRouter::Subscribe(DataType::RaceOpponentDeactivated,
                              DataRouter::ObserverCallback::FromFunction(this, [this] { ++opponentsGone; }, "Gone"));
    }

    DayNightCycle* sky = nullptr;
    std::unique_ptr<RaceReplayRecorder> recorder;
    int opponentsGone = 0;
};

TEST_F(RestartRoutineTest, TearsTheLastRunDownRebuildsTheRoadAndContinuesBehindTheLoadingScreen) {
    MessageLog log({DataType::StateRaceRestart_Activated, DataType::StateRaceRestart_Deactivated,
                    DataType::StateRaceLoaded_Activated});
    int cleared = 0;
    const int32_t clearedId = engine::LevelGenerator::onCleared().Add([&cleared] { ++cleared; });
    StateRaceRestart::Activate();
    ASSERT_TRUE(RunUntil(log, "StateRaceLoaded_Activated", 200));
    engine::LevelGenerator::onCleared().Remove(clearedId);

    // The order matters as well as the presence: the restart state is left before the loaded state
    // is entered.
    EXPECT_EQ(log.Joined(), "StateRaceRestart_Activated StateRaceRestart_Deactivated StateRaceLoaded_Activated");
    // One message for each of the two opponents added by the fixture.
    EXPECT_EQ(opponentsGone, 2);
    EXPECT_TRUE(context.OpponentCars.empty());
    EXPECT_TRUE(context.OpponentAIs.empty());
    EXPECT_EQ(cleared, 1) << "the road is built again";
    EXPECT_TRUE(context.LevelGenerator->ready());
    EXPECT_FALSE(StateRaceRestart::IsActive());
    EXPECT_NEAR(sky->GetTimeOfDay(), 10.0f, 0.05f) << "a restart outside events keeps the time of day";
}

TEST_F(RestartRoutineTest, AnEventRaceRestartMovesTheSkyOnByTwentyMinutes) {
    context.RaceFromEvent = true;
    MessageLog log({DataType::StateRaceLoaded_Activated});
    StateRaceRestart::Activate();
    ASSERT_TRUE(RunUntil(log, "StateRaceLoaded_Activated", 200));
    // Twenty minutes are a third of an hour, so about 10.33 is expected. The tolerance of 0.05
    // hours is three minutes, enough for time passing meanwhile but far too little for a sky that
    // was not moved on.
    EXPECT_NEAR(sky->GetTimeOfDay(), 10.0f + 20.0f / 60.0f, 0.05f) << "the time also passes while restarting";
}

TEST_F(RestartRoutineTest, TwoRestartsInARowLeaveNoOpponentBehind) {
    MessageLog log({DataType::StateRaceLoaded_Activated});
    StateRaceRestart::Activate();
    ASSERT_TRUE(RunUntil(log, "StateRaceLoaded_Activated", 200));
    AddOpponent("OpponentC");
    // The first restart's message has to go, or the second wait would be satisfied at once by the
    // old entry.
    log.Clear();
    // The first restart ended in the loaded state, so that state is put back before the second one
    // enters it again.
    StateRaceLoaded::ResetForTests();
    StateRaceRestart::Activate();
    ASSERT_TRUE(RunUntil(log, "StateRaceLoaded_Activated", 200));
    // Two opponents from the first run plus the one added since. A count of five would mean that
    // the first two were torn down a second time.
    EXPECT_EQ(opponentsGone, 3);
    EXPECT_TRUE(context.OpponentCars.empty());
}

// ---- The in-race tire screen -------------------------------------------------------------------------

TEST_F(RaceEndFixture, TheTireScreenClosesOnlyForTheInstalledTireAndThenRunsItsAction) {
    int actions = 0;
    StateRaceTire::Activate([&actions] { ++actions; }, false);
    // Only the id in the message differs from the second purchase below, so the id decides whether
    // the screen closes.
    DataRouter::Publish(DataType::CurrencyPurchaseService_TireBought, std::string("TireSport"));
    EXPECT_TRUE(StateRaceTire::IsActive()) << "another tire than the installed one leaves the screen open";
    EXPECT_EQ(actions, 0);

    DataRouter::Publish(DataType::CurrencyPurchaseService_TireBought, TiresManager::InstalledTireId());
    EXPECT_FALSE(StateRaceTire::IsActive());
    EXPECT_EQ(actions, 1);

    // The screen is closed already, so this message must find no action left to run.
    Send(DataType::UI_Tire_Close);
    EXPECT_EQ(actions, 1) << "a closed screen runs nothing again";
}

TEST_F(RaceEndFixture, InstallingATireEndsTheTireScreenAndTheActionRunsAfterTheScreenIsGone) {
    MessageLog log({DataType::StateRaceTire_Deactivated});
    std::string seenByAction;
    // The action records the message log at the moment it runs. Finding the deactivation there
    // proves that the screen had ended before the action started, so an action may open another
    // state.
    StateRaceTire::Activate([&] { seenByAction = log.Joined(); }, true);
    EXPECT_TRUE(StateRaceTire::AppliesTireImmediately());
    Send(DataType::Tires_InstalledChanged);
    EXPECT_FALSE(StateRaceTire::IsActive());
    // The flag passed to Activate lasts only as long as the screen; it must not carry over once
    // that is closed.
    EXPECT_FALSE(StateRaceTire::AppliesTireImmediately());
    EXPECT_EQ(seenByAction, "StateRaceTire_Deactivated");
}

}  // namespace
}  // namespace zephrin::testing
