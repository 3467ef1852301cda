/*
 * Checks what a new GameContext holds and how Initialize fills it from a GameContextSetup.
 * Initialize returns a coroutine task, so the tests drive it by hand through TaskStepper: the
 * first step copies the setup into the context, the second ends the task. The fixture keeps its
 * own setup beside the context, and the tests compare shared pointers from both, so they check
 * identity and not just equal content. The last test covers the opposite rule for the free-ride
 * records, which Initialize replaces instead of sharing.
 */
#include "core/context/GameContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The records named by the context are defined by their own subsystems; these stand-ins are
// enough to hold them here.
namespace zephrin {
class RaceSettings {};
class EventSettings {};
class MenuSettings {};
class CarSettings {};
class TuningSettings {};
class TutorialSettings {};
class PlayerData {};
class TireData {};
class CarData {};
class FreeRideGMData {};
class IEnvironmentManager {
public:
    virtual ~IEnvironmentManager() = default;
};
}  // namespace zephrin

namespace zephrin {
namespace {

// Both indices start at -1, which no list position can equal, so 0 stays usable as a real first
// entry.
TEST(GameContext, ConstructorDefaults) {
    GameContext context;
    EXPECT_EQ(context.SelectedEventIndex, -1);
    EXPECT_EQ(context.EventPreviousRankIndex, -1);
    EXPECT_EQ(context.LastMapReward, (engine::Vector2Int{0, 0}));
    EXPECT_TRUE(context.OpponentCars.empty());
    EXPECT_TRUE(context.OpponentAIs.empty());
    // The lists start empty but with room for four entries. The check uses "at least" because a
    // vector may reserve more than it was asked for.
    EXPECT_GE(context.OpponentCars.capacity(), 4u);
    EXPECT_GE(context.OpponentAIs.capacity(), 4u);
    EXPECT_EQ(context.RaceType, RaceType::FreeRide);
    EXPECT_EQ(context.TrafficCount, 0);
    EXPECT_EQ(context.TrafficRandomMin, 0);
    EXPECT_EQ(context.TrafficRandomMax, 0);
    // Six flags are joined in one expression, so a failure says that some flag started true but
    // not which one.
    EXPECT_FALSE(context.RaceFromEvent || context.EventAttemptsExhausted || context.DeliveryActive ||
                 context.DeliveryTimedOut || context.GamepadConnected || context.GlobalMapParams.globalRaceSelected);
    EXPECT_EQ(context.Environment, nullptr);
    EXPECT_EQ(context.OpponentProximity, nullptr);
    EXPECT_EQ(context.PlayerData, nullptr);
    EXPECT_FALSE(context.PlayerCar);
    EXPECT_EQ(context.tiresMassForward, nullptr);
    EXPECT_EQ(context.FreeRideGMResult.Result, RaceResult::NoTimeLeft);
}

// Steps a frame-stepped task by hand: each call runs it to its next wait.
class TaskStepper {
public:
    // Release takes the coroutine handle out of the task, which leaves the stepper responsible for
    // it once the parameter is gone.
    explicit TaskStepper(engine::Task task) : handle_(task.Release()) {}
    // Gives the handle back to a temporary Task, whose own destructor then disposes of the
    // coroutine. This also covers tests that stop after one step and leave the task unfinished.
    ~TaskStepper() { engine::Task owner(handle_); }
    // A copy would hold the same handle, and both destructors would hand it to a Task.
    TaskStepper(const TaskStepper&) = delete;
    TaskStepper& operator=(const TaskStepper&) = delete;
    // Must not be called once Done() is true: resuming a finished coroutine is undefined
    // behaviour. Initialize allows exactly two steps.
    void Step() { handle_.resume(); }
    bool Done() const { return handle_.done(); }

private:
    engine::Task::Handle handle_;
};

// Builds a setup in which each pointer leads to its own freshly made object, so a member assigned
// from the wrong source shows up as a different address.
class GameContextInitialize : public ::testing::Test {
protected:
    GameContextInitialize() {
        setup_.environment = &environment_;
        setup_.raceSettings = std::make_shared<RaceSettings>();
        setup_.eventSettings = std::make_shared<EventSettings>();
        setup_.playerData = std::make_shared<PlayerData>();
        setup_.tuningSettings = std::make_shared<TuningSettings>();
        setup_.tandemGhostAssets = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"ghost0"});
        setup_.tireData = {{"TireStreet", std::make_shared<TireData>()}};
        setup_.menuSettings = std::make_shared<MenuSettings>();
        setup_.carSettings = std::make_shared<CarSettings>();
        setup_.carData = {{"car1", std::make_shared<CarData>()}};
        setup_.freeRideGMDataByKey = {{"GM 1.11", std::make_shared<FreeRideGMData>()}};
        setup_.tutorialSettings = std::make_shared<TutorialSettings>();
        // Holds the addresses of the twelve members, not copies, so that the loop below fills
        // curves_ itself.
        TireCurveList* lists[] = {
            &curves_.tiresAsymptoteSlipForward, &curves_.tiresExtremumSlipSideways,
            &curves_.tiresAsymptoteValueForward, &curves_.tiresStifnessForward,
            &curves_.tiresAsymptoteValueSideways, &curves_.tiresStifnessSideways,
            &curves_.tiresMassForward, &curves_.tiresMassSideways,
            &curves_.tiresExtremumSlipForward, &curves_.tiresExtremumValueForward,
            &curves_.tiresExtremumValueSideways, &curves_.tiresAsymptoteSlipSideways,
        };
        // Each list gets a separate vector of one curve. Sharing one vector would make the mix-up
        // check in TireCurveListsAreSharedNotCloned fail even for correct code.
        for (TireCurveList* list : lists) {
            *list = std::make_shared<std::vector<engine::AnimationCurve>>(1);
        }
        // Has to follow the loop. The copy duplicates the shared pointers only, so setup_ and
        // curves_ lead to the same vectors; copied earlier, setup_ would hold nulls.
        setup_.tireCurves = curves_;
    }

    // Passed to the setup as a plain pointer. It is declared before context_, so it is destroyed
    // after it.
    IEnvironmentManager environment_;
    TireCurveLists curves_;
    GameContextSetup setup_;
    GameContext context_;
};

TEST_F(GameContextInitialize, FirstStepTakesTheSetupAndTheTaskEndsOneFrameLater) {
    // This copy is moved into Initialize, which leaves setup_ intact for the comparisons below.
    GameContextSetup setup = setup_;
    TaskStepper task(context_.Initialize(std::move(setup)));
    EXPECT_EQ(context_.PlayerData, nullptr);  // nothing happens before the task runs

    task.Step();
    EXPECT_FALSE(task.Done());
    // From here on the shared pointers compare by address, so an equal but cloned object would
    // fail. The keyed collections compare their keys and the pointers stored under them.
    EXPECT_EQ(context_.Environment, &environment_);
    EXPECT_EQ(context_.RaceSettings, setup_.raceSettings);
    EXPECT_EQ(context_.EventSettings, setup_.eventSettings);
    EXPECT_EQ(context_.PlayerData, setup_.playerData);
    EXPECT_EQ(context_.TuningSettings, setup_.tuningSettings);
    EXPECT_EQ(context_.TandemGhostAssets, setup_.tandemGhostAssets);
    EXPECT_EQ(context_.TireData, setup_.tireData);
    EXPECT_EQ(context_.MenuSettings, setup_.menuSettings);
    EXPECT_EQ(context_.CarSettings, setup_.carSettings);
    EXPECT_EQ(context_.CarData, setup_.carData);
    EXPECT_EQ(context_.FreeRideGMDataByKey, setup_.freeRideGMDataByKey);
    EXPECT_EQ(context_.TutorialSettings, setup_.tutorialSettings);

    task.Step();
    EXPECT_TRUE(task.Done());
}

TEST_F(GameContextInitialize, TireCurveListsAreSharedNotCloned) {
    TaskStepper task(context_.Initialize(setup_));
    task.Step();
    // Pairs each context member with the fixture member of the same name. A new tire curve list
    // needs a row here as well as an entry in the fixture's array.
    const std::pair<const TireCurveList*, const TireCurveList*> pairs[] = {
        {&context_.tiresAsymptoteSlipForward, &curves_.tiresAsymptoteSlipForward},
        {&context_.tiresExtremumSlipSideways, &curves_.tiresExtremumSlipSideways},
        {&context_.tiresAsymptoteValueForward, &curves_.tiresAsymptoteValueForward},
        {&context_.tiresStifnessForward, &curves_.tiresStifnessForward},
        {&context_.tiresAsymptoteValueSideways, &curves_.tiresAsymptoteValueSideways},
        {&context_.tiresStifnessSideways, &curves_.tiresStifnessSideways},
        {&context_.tiresMassForward, &curves_.tiresMassForward},
        {&context_.tiresMassSideways, &curves_.tiresMassSideways},
        {&context_.tiresExtremumSlipForward, &curves_.tiresExtremumSlipForward},
        {&context_.tiresExtremumValueForward, &curves_.tiresExtremumValueForward},
        {&context_.tiresExtremumValueSideways, &curves_.tiresExtremumValueSideways},
        {&context_.tiresAsymptoteSlipSideways, &curves_.tiresAsymptoteSlipSideways},
    };
    for (std::size_t i = 0; i < std::size(pairs); ++i) {
        // Stops the test on a null list, since two nulls would otherwise pass the address
        // comparison that follows.
        ASSERT_NE(*pairs[i].first, nullptr) << i;
        EXPECT_EQ(pairs[i].first->get(), pairs[i].second->get()) << i;
        // Compares with the earlier rows only, which still meets each pair once: twelve lists give
        // 12 * 11 / 2 = 66 comparisons.
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_NE(pairs[i].first->get(), pairs[j].first->get()) << i << " mixed up with " << j;
        }
    }
}

TEST_F(GameContextInitialize, FreeRideRecordsAreFreshSoOldCopiesNoLongerShare) {
    // Puts a visible mark in each record first, so that the checks after the step can tell a
    // replaced record from an untouched one.
    context_.FreeRideResult.OpponentsOvertaken->insert(4);
    context_.FreeRideGMResult.Result = RaceResult::Ok;
    context_.FreeRideNewResult.Distance = 800;
    // These copies share their collection with the context's records until Initialize runs.
    const FreeRideResult keptFreeRide = context_.FreeRideResult;
    const FreeRideGMResult keptGM = context_.FreeRideGMResult;
    const FreeRideNewResult keptNew = context_.FreeRideNewResult;

    TaskStepper task(context_.Initialize(setup_));
    task.Step();
    EXPECT_TRUE(context_.FreeRideResult.OpponentsOvertaken->empty());
    EXPECT_NE(context_.FreeRideResult.OpponentsOvertaken, keptFreeRide.OpponentsOvertaken);
    EXPECT_NE(context_.FreeRideGMResult.OpponentsOvertaken, keptGM.OpponentsOvertaken);
    EXPECT_NE(context_.FreeRideNewResult.OpponentsOvertaken, keptNew.OpponentsOvertaken);
    EXPECT_EQ(context_.FreeRideGMResult.Result, RaceResult::NoTimeLeft);
    EXPECT_EQ(context_.FreeRideNewResult.Distance, 0);
    // The kept copy still contains opponent 4. Had Initialize emptied the shared collection
    // instead of making a new one, this count would be 0.
    EXPECT_EQ(keptFreeRide.OpponentsOvertaken->count(4), 1u);
}

}  // namespace
}  // namespace zephrin
