/*
 * Drives the exit from the menu to the race frame by frame: scenery first, then the menu car, then
 * the road, and the hand-over once the road is reported cleared. The fixture builds a ready road,
 * a disabled day cycle and a spawned menu car, and activates the root menu state with its loading
 * stopped. Order is read from TakeMessages, which returns what was published since its last call;
 * the error cases use a LogCapture as well.
 */
#include "MenuTestSupport.h"

#include "engine/log/Log.h"
#include "world/sky/DayNightCycle.h"

namespace zephrin {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using testing::MenuFixture;

class MenuExiting : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        AddPlayer({{"CarA", "TemplateA"}});
        generator = &StartRoadAndWait();
        ASSERT_TRUE(generator->ready());
        sky = &engine::GameObject::Create("Sky").AddComponent<DayNightCycle>();
        sky->SetEnabled(false);  // as the global-map flight leaves it
        context.DayCycle = engine::Ref<DayNightCycle>(sky);
        engine::Ref<AICarController> ai;
        context.PlayerCar = StateMenu::SpawnMenuCar(context.CarTemplates["TemplateA"], {}, {}, ai);
        ASSERT_TRUE(context.PlayerCar);
        StateMenu::Activate(true);  // only to have the root active; its loading is stopped below
        // Stopping the loading keeps it from placing a car of its own over the one set above. The
        // messages published so far are dropped next, so each test starts with an empty record.
        StateMenuLoading::ResetForTests();
        TakeMessages();
    }

    engine::LevelGenerator* generator = nullptr;
    DayNightCycle* sky = nullptr;
};

TEST_F(MenuExiting, SceneryCarAndRoadGoOnSuccessiveFramesThenOneCallbackHandsOverToTheRace) {
    // The starting text tells a callback that never ran from one that ran and found no car.
    std::string carAtRootDeactivation = "not published";
    DataRouter::Subscribe(DataType::StateMenu_Deactivated, ObserverCallback::FromFunction(&carAtRootDeactivation, [this, &carAtRootDeactivation] {
        carAtRootDeactivation = context.PlayerCar ? "car" : "none";
    }, "CarCheck"));
    // A second reference, kept because context.PlayerCar is emptied one frame before the object
    // itself is destroyed; the two steps are checked separately below.
    engine::Ref<CarController> car = context.PlayerCar;

    StateMenuExiting::Activate();
    EXPECT_EQ(TakeMessages(), "StateMenuExiting_Activated");
    EXPECT_EQ(environment.calls, (std::vector<std::string>{"Clear"}));
    EXPECT_TRUE(car);
    EXPECT_TRUE(sky->enabled()) << "the day cycle runs again for the race";

    world().Frame();
    EXPECT_FALSE(context.PlayerCar) << "the car goes one frame after the scenery";
    EXPECT_GT(generator->segmentCount(), 0) << "and one frame before the road clear starts";

    world().Frame();
    EXPECT_EQ(generator->segmentCount(), 0);
    EXPECT_FALSE(car) << "the car's object is destroyed";
    EXPECT_EQ(TakeMessages(), "") << "the race waits for the cleared notification";

    world().Frame();
    EXPECT_EQ(TakeMessages(), "StateMenuExiting_Deactivated StateMenu_Deactivated StateRace_Activated");
    EXPECT_EQ(carAtRootDeactivation, "none");
    EXPECT_FALSE(generator->gameObject().activeSelf());
    EXPECT_FALSE(StateMenu::IsActive());
    EXPECT_EQ(ActiveStates(), "");
}

// The wait for the cleared road has no limit, but a generator that cannot finish its clear is reported.
TEST_F(MenuExiting, AnInactiveGeneratorIsReportedOnceAndTheRaceStartsWhenItRunsAgain) {
    StateMenuExiting::Activate();
    world().Frame();
    // The car has left the context by now but the road clear has not started, so the generator is
    // switched off just before the frame that would start it.
    generator->gameObject().SetActive(false);
    LogCapture log;
    // Twenty frames with a count of one show that the report is not repeated per frame.
    world().Frame(20);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Has(LogLevel::Error,
                        "MenuExiting.ClearRoutine: the road generator is inactive, so its clear cannot finish; "
                        "still waiting for the road to be cleared."));
    EXPECT_EQ(TakeMessages(), "StateMenuExiting_Activated");

    generator->gameObject().SetActive(true);
    world().Frame(3);
    EXPECT_EQ(TakeMessages(), "StateMenuExiting_Deactivated StateMenu_Deactivated StateRace_Activated");
}

TEST_F(MenuExiting, WithoutARoadGeneratorTheExitSaysSoInsteadOfWaitingSilently) {
    context.LevelGenerator = {};
    LogCapture log;
    StateMenuExiting::Activate();
    world().Frame(5);
    EXPECT_TRUE(log.Has(LogLevel::Error, "MenuExiting.ClearRoutine: no road generator; the road cannot be cleared "
                                         "and the race does not start."));
    EXPECT_EQ(TakeMessages(), "StateMenuExiting_Activated");
}

TEST_F(MenuExiting, AClearOfAnotherOwnerDoesNotStartTheRaceFromTheMenu) {
    // The root menu is active but StateMenuExiting is not, so the notification from this clear
    // must leave the states alone.
    generator->StartClear();
    world().Frame(2);
    EXPECT_EQ(TakeMessages(), "") << "not exiting: the cleared notification is not the menu's";
}

}  // namespace
}  // namespace zephrin
