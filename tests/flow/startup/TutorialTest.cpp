/*
 * Checks which state the tutorial starts first and when its follow-up message appears. Finish and
 * MenuIdle publish the hub messages the tutorial listens to; its replies come back through the two
 * exits, two hub messages and the fields it writes in the context. The tutorial and the router are
 * static and outlive a test, so the fixture resets both before and after.
 */
#include "flow/startup/Tutorial.h"

#include "StartupPrefs.h"
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "data/gamedata/LevelRecords.h"
#include "data/prefs/CryptoPlayerPrefs.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zephrin {
namespace {

using engine::LogCapture;
using engine::LogLevel;

/// A context with the tutorial's road level (or without it), the tutorial set up with recording exits,
/// and the hub messages of the choice recorded in order.
class TutorialFixture : public ::testing::Test {
protected:
    // Members are built before this body runs, so the preferences are open when the tutorial
    // initializes, and they close after the destructor's body has reset it.
    TutorialFixture() {
        DataRouter::ResetForTests();
        Tutorial::ResetForTests();
        context.TutorialSettings = std::make_shared<TutorialSettings>();
        context.TutorialSettings->freeRideGM = "GM 1.11";
        tutorialLevel->Key = "GM 1.11";
        // The exits write to the same list as the RaceSelected subscription below, which lets a
        // test check that "selected" comes before "race".
        Tutorial::SetExits({[this] { calls.push_back("race"); }, [this] { calls.push_back("menu"); }});
        Tutorial::Initialize(context);
        DataRouter::Subscribe(DataType::Tutorial_RaceSelected,
                              ObserverCallback::FromFunction(
                                  this, [this] { calls.push_back("selected"); }, "selected"));
        DataRouter::Subscribe(
            DataType::TutorialMessage,
            ObserverCallback::FromFunction(
                &messages,
                [this] { messages.push_back(DataRouter::GetData<int32_t>(DataType::TutorialMessage)); },
                "message"));
    }
    ~TutorialFixture() override {
        Tutorial::ResetForTests();
        DataRouter::ResetForTests();
    }

    void Finish(int32_t launchCount) { DataRouter::Publish(DataType::StartManager_Finished, launchCount); }
    void MenuIdle() { DataRouter::Publish(DataType::StateMenuIdle_Activated, 0); }

    testing::StartupPrefs prefs;
    GameContext context;
    std::shared_ptr<FreeRideGMData> tutorialLevel = std::make_shared<FreeRideGMData>();
    std::vector<std::string> calls;
    std::vector<int32_t> messages;
};

TEST_F(TutorialFixture, FirstStateByLaunchCountAndTutorialLevel) {
    struct Case {
        int32_t launchCount;
        bool levelPresent;
        std::vector<std::string> calls;
        bool tutorialRace;
        bool levelMissingLogged;
    };
    // The race needs both launch 1 and the level. Launch 1 without the level logs an error and
    // falls back to the menu, while launch 2 without it logs nothing.
    const std::vector<Case> cases{
        {1, true, {"selected", "race"}, true, false},
        {1, false, {"menu"}, false, true},
        {2, true, {"menu"}, false, false},
        {2, false, {"menu"}, false, false},
        {7, true, {"menu"}, false, false},
    };
    for (const Case& c : cases) {
        calls.clear();
        // The first row leaves the tutorial's race type and level in the context; without this
        // reset they would fail the checks of the rows after it.
        context.RaceType = RaceType::FreeRide;
        context.FreeRideGMData = nullptr;
        context.FreeRideGMDataByKey.clear();
        if (c.levelPresent) {
            context.FreeRideGMDataByKey["GM 1.11"] = tutorialLevel;
        }
        LogCapture log;
        Finish(c.launchCount);
        const std::string label =
            "launch " + std::to_string(c.launchCount) + (c.levelPresent ? ", level" : ", none");
        EXPECT_EQ(calls, c.calls) << label;
        EXPECT_EQ(Tutorial::LaunchCount(), c.launchCount) << label;
        EXPECT_EQ(context.RaceType == RaceType::Tutorial, c.tutorialRace) << label;
        EXPECT_EQ(context.FreeRideGMData == tutorialLevel, c.tutorialRace) << label;
        EXPECT_EQ(
            log.Has(LogLevel::Error, "Tutorial.StartManager_Finished: freeRideGM level not found GM 1.11"),
            c.levelMissingLogged)
            << label;
    }
}

TEST_F(TutorialFixture, MessageAfterTheTutorialRaceComesOnceOnTheFirstIdleMenu) {
    context.FreeRideGMDataByKey["GM 1.11"] = tutorialLevel;
    Finish(1);
    MenuIdle();
    MenuIdle();
    EXPECT_EQ(messages, std::vector<int32_t>{1});
    EXPECT_EQ(CryptoPlayerPrefs::GetInt("TutorialMessage1", 0), 1);

    // A later launch of a reinstalled game that kept its store shows nothing either.
    Tutorial::ResetForTests();
    // The reset clears the tutorial's memory but leaves the preferences and the message
    // subscription in place, so it is the stored TutorialMessage1 that holds the second message
    // back.
    Tutorial::Initialize(context);
    Tutorial::SetExits({[] {}, [] {}});
    Finish(1);
    MenuIdle();
    EXPECT_EQ(messages, std::vector<int32_t>{1});
}

TEST_F(TutorialFixture, NoMessageWithoutAFirstLaunchTutorialRace) {
    struct Case {
        int32_t launchCount;
        RaceType raceType;
    };
    context.FreeRideGMDataByKey["GM 1.11"] = tutorialLevel;
    for (const Case c : {Case{2, RaceType::Tutorial}, Case{1, RaceType::FreeRideGM}}) {
        Finish(c.launchCount);
        // Set after Finish, because Finish(1) with the level present puts RaceType::Tutorial there
        // itself. The two rows each miss one condition: the launch count, then the race type.
        context.RaceType = c.raceType;
        MenuIdle();
    }
    EXPECT_TRUE(messages.empty());
    // The flag stays unset too, so a message that was not shown is not used up.
    EXPECT_EQ(CryptoPlayerPrefs::GetInt("TutorialMessage1", 0), 0);
}

}  // namespace
}  // namespace zephrin
