/*
 * Checks which menu screen follows which message, and that the change is complete within the
 * dispatch of that message. A large table lists the start state, the message, the expected
 * announcements and the state active afterwards, and one loop runs each row on a fresh machine.
 * Two further tests keep a single machine through several messages, to show that a message cannot
 * act twice and that the chosen race type is kept. The expected strings are put together from
 * small helpers whose spacing matches the output of TakeMessages.
 */
#include "MenuTestSupport.h"

#include <functional>

namespace zephrin {
namespace {

using testing::MenuFixture;

// One row of the table: open a state, send one message, compare. Rows do not depend on each other,
// so they can be added or moved freely.
struct Transition {
    // Used in failure texts only and never compared with the active state. That is why it may
    // carry extra detail, as in "Tire(Map)" against "Tire(Idle)", the same screen with different
    // openers.
    const char* from;
    // Opens the start state directly through its Activate, without walking there through other
    // screens.
    std::function<void()> enter;
    // Sent without text, so it carries the integer 0.
    DataType message;
    /// Announcements caused by the message, in order; empty when the state does not handle it.
    std::string published;
    /// The one state active afterwards.
    const char* activeAfter;
};

// The flight in waits a frame, so within the dispatch only its start is heard; without blends the
// flight out runs through at once and its callback opens the next screen.
const std::string kIntoMap = " StateMenuGlobalMap_TransitionIn_Activated";
// Start and end of the flight appear together because it finishes inside the dispatch. The next
// screen's announcement can therefore be appended directly after it.
const std::string kOutOfMap =
    " StateMenuGlobalMap_TransitionOut_Activated StateMenuGlobalMap_TransitionOut_Deactivated";
// The map announces its activation with two messages, and the recorder hears both.
const std::string kBackToMap = " StateMenuGlobalMap_Activated StateMenuGlobalMap_Activated_2";

// Has no leading blank because a closing state starts the expected string.
std::string Off(const char* state) { return std::string(state) + "_Deactivated"; }
// Begins with a blank so that it can be appended: Off("StateMenuIdle") + On("StateMenuShop") gives
// "StateMenuIdle_Deactivated StateMenuShop_Activated", just as TakeMessages joins two entries.
std::string On(const char* state) { return std::string(" ") + state + "_Activated"; }

// Adds nothing to the fixture; it gives these tests a suite name of their own, which also becomes
// part of their preferences folder.
class MenuTransitions : public MenuFixture {};

// Nothing is awaited between sending and checking, apart from the customization screen. A state
// that put its change off to a later frame would fail its row.
TEST_F(MenuTransitions, EachScreenMessageLeavesTheStateAndEntersItsTargetWithinTheSameDispatch) {
    const auto idle = [] { StateMenuIdle::Activate(); };
    const auto chooser = [] { StateMenuSelectRace::Activate(); };
    // Tandem stands in for the level lists in nearly all of their rows; the free ride list appears
    // once, to show that it ignores the map button as well.
    const auto tandem = [] { StateMenuSelectRaceTandem::Activate(); };
    const auto freeRide = [] { StateMenuSelectRaceFreeRide::Activate(); };
    // Automatic return is off, as when a button opens the screen, which is why the row with
    // Tires_InstalledChanged expects no reaction.
    const auto tireFromIdle = [] { StateMenuTire::Activate(MenuStateId::Idle, false); };
    // The map itself is not opened in these rows. Naming it as the opener is enough to make the
    // tire screen go through the flight out before another screen.
    const auto tireFromMap = [] { StateMenuTire::Activate(MenuStateId::GlobalMap, false); };
    const std::string idleOff = Off("StateMenuIdle");
    const std::string chooserOff = Off("StateMenuSelectRace");
    const std::string tandemOff = Off("StateMenuSelectRaceTandem");
    const std::string tireOff = Off("StateMenuTire");
    const auto settings = [] { StateMenuSettings::Activate(); };
    const std::string settingsOff = Off("StateMenuSettings");
    // An empty announcement string means that the state ignores the message, and the last column
    // then repeats the start state. For the tire button in the hub the row expects
    // "StateMenuIdle_Deactivated StateMenuTire_Activated" with "Tire" active.
    const std::vector<Transition> table = {
        // The hub.
        {"Idle", idle, DataType::UI_Menu_GlobalMap, idleOff + kIntoMap, "MapIn"},
        {"Idle", idle, DataType::UI_Menu_Bottom_Panel_Start_Race, idleOff + On("StateMenuSelectRace"), "SelectRace"},
        {"Idle", idle, DataType::UI_Menu_CarShop, idleOff + On("StateMenuCarShop"), "CarShop"},
        {"Idle", idle, DataType::UI_Menu_Settings, idleOff + On("StateMenuSettings"), "Settings"},
        {"Idle", idle, DataType::UI_Menu_Tuning, idleOff + On("StateMenuTuningEngine"), "TuningEngine"},
        {"Idle", idle, DataType::UI_Menu_Customization, idleOff + On("StateMenuCustomization"), "Customization"},
        {"Idle", idle, DataType::UI_Menu_Tire, idleOff + On("StateMenuTire"), "Tire"},
        {"Idle", idle, DataType::UI_Menu_Bottom_Panel_Events, idleOff + On("StateMenuEvents"), "Events"},
        {"Idle", idle, DataType::UI_Menu_Shop, idleOff + On("StateMenuShop"), "Shop"},
        {"Idle", idle, DataType::UI_Menu_Bottom_Back, "", "Idle"},
        // The race chooser.
        {"SelectRace", chooser, DataType::UI_Menu_GlobalMap, chooserOff + kIntoMap, "MapIn"},
        {"SelectRace", chooser, DataType::UI_Menu_CarShop, chooserOff + On("StateMenuCarShop"), "CarShop"},
        {"SelectRace", chooser, DataType::UI_Menu_Settings, chooserOff + On("StateMenuSettings"), "Settings"},
        {"SelectRace", chooser, DataType::UI_Menu_Tuning, chooserOff + On("StateMenuTuningEngine"), "TuningEngine"},
        {"SelectRace", chooser, DataType::UI_Menu_Customization, chooserOff + On("StateMenuCustomization"),
         "Customization"},
        {"SelectRace", chooser, DataType::UI_Menu_Tire, chooserOff + On("StateMenuTire"), "Tire"},
        {"SelectRace", chooser, DataType::UI_Menu_Bottom_Back, chooserOff + On("StateMenuIdle"), "Idle"},
        {"SelectRace", chooser, DataType::UI_Menu_FreeRide, chooserOff + On("StateMenuSelectRaceFreeRide"), "FreeRide"},
        {"SelectRace", chooser, DataType::UI_Menu_SinglePlayer, chooserOff + On("StateMenuSelectRaceSinglePlayer"),
         "SinglePlayer"},
        {"SelectRace", chooser, DataType::UI_Menu_OpponentRace, chooserOff + On("StateMenuSelectRaceOpponentRace"),
         "OpponentRace"},
        {"SelectRace", chooser, DataType::UI_Menu_Tandem, chooserOff + On("StateMenuSelectRaceTandem"), "Tandem"},
        {"SelectRace", chooser, DataType::UI_Menu_TimeRace, chooserOff + On("StateMenuSelectRaceTimeRace"), "TimeRace"},
        {"SelectRace", chooser, DataType::UI_Menu_FreeRideNew, chooserOff + On("StateMenuSelectRaceFreeRideNew"),
         "FreeRideNew"},
        {"SelectRace", chooser, DataType::UI_Menu_FreeRideGMTest,
         chooserOff + On("StateMenuSelectRaceFreeRideGMTest"), "FreeRideGMTest"},
        // A level list: back and start go to the chooser, and not on to the hub in the same dispatch.
        {"Tandem", tandem, DataType::UI_Menu_Bottom_Back, tandemOff + On("StateMenuSelectRace"), "SelectRace"},
        {"Tandem", tandem, DataType::UI_Menu_StartRace, tandemOff + On("StateMenuSelectRace"), "SelectRace"},
        {"Tandem", tandem, DataType::UI_Menu_CarShop, tandemOff + On("StateMenuCarShop"), "CarShop"},
        {"Tandem", tandem, DataType::UI_Menu_Settings, tandemOff + On("StateMenuSettings"), "Settings"},
        {"Tandem", tandem, DataType::UI_Menu_Tuning, tandemOff + On("StateMenuTuningEngine"), "TuningEngine"},
        {"Tandem", tandem, DataType::UI_Menu_Customization, tandemOff + On("StateMenuCustomization"), "Customization"},
        {"Tandem", tandem, DataType::UI_Menu_Tire, tandemOff + On("StateMenuTire"), "Tire"},
        {"Tandem", tandem, DataType::UI_Menu_GlobalMap, "", "Tandem"},
        {"FreeRide", freeRide, DataType::UI_Menu_GlobalMap, "", "FreeRide"},
        // The tire screen returns to its opener; from the map other screens need the flight out first,
        // and the map button goes straight back to the map.
        {"Tire(Idle)", tireFromIdle, DataType::UI_Menu_Tire, tireOff + On("StateMenuIdle"), "Idle"},
        {"Tire(Idle)", tireFromIdle, DataType::UI_Menu_Bottom_Back, tireOff + On("StateMenuIdle"), "Idle"},
        {"Tire(Idle)", tireFromIdle, DataType::UI_Menu_CarShop, tireOff + On("StateMenuCarShop"), "CarShop"},
        {"Tire(Idle)", tireFromIdle, DataType::UI_Menu_GlobalMap, tireOff + kIntoMap, "MapIn"},
        {"Tire(Idle)", tireFromIdle, DataType::Tires_InstalledChanged, "", "Tire"},
        {"Tire(Map)", tireFromMap, DataType::UI_Menu_GlobalMap, tireOff + kBackToMap, "GlobalMap"},
        {"Tire(Map)", tireFromMap, DataType::UI_Menu_Settings, tireOff + kOutOfMap + On("StateMenuSettings"),
         "Settings"},
        {"Tire(Map)", tireFromMap, DataType::UI_Menu_Bottom_Back, tireOff + kBackToMap, "GlobalMap"},
        // The map leaves through the flight out, except to the tire screen.
        {"GlobalMap", [] { StateMenuGlobalMap::Activate(); }, DataType::UI_GlobalMap_Bottom_Panel_Back,
         Off("StateMenuGlobalMap") + kOutOfMap + On("StateMenuIdle"), "Idle"},
        {"GlobalMap", [] { StateMenuGlobalMap::Activate(); }, DataType::UI_Menu_CarShop,
         Off("StateMenuGlobalMap") + kOutOfMap + On("StateMenuCarShop"), "CarShop"},
        {"GlobalMap", [] { StateMenuGlobalMap::Activate(); }, DataType::UI_Menu_Bottom_Panel_Events, "", "GlobalMap"},
        {"GlobalMap", [] { StateMenuGlobalMap::Activate(); }, DataType::UI_Menu_Tire,
         Off("StateMenuGlobalMap") + On("StateMenuTire"), "Tire"},
        // Stand-ins of the later screens and the shop: their own button or back returns to the hub.
        {"CarShop", [] { StateMenuCarShop::Activate(); }, DataType::UI_Menu_CarShop,
         Off("StateMenuCarShop") + On("StateMenuIdle"), "Idle"},
        {"CarShop", [] { StateMenuCarShop::Activate(); }, DataType::UI_Menu_CarShop_Back,
         Off("StateMenuCarShop") + On("StateMenuIdle"), "Idle"},
        // The settings screen: its own button closes it, the map opens from it, the tire screen returns to it.
        {"Settings", settings, DataType::UI_Menu_Bottom_Back, settingsOff + On("StateMenuIdle"), "Idle"},
        {"Settings", settings, DataType::UI_Menu_Settings, settingsOff + On("StateMenuIdle"), "Idle"},
        {"Settings", settings, DataType::UI_Menu_CarShop, settingsOff + On("StateMenuCarShop"), "CarShop"},
        {"Settings", settings, DataType::UI_Menu_Tuning, settingsOff + On("StateMenuTuningEngine"), "TuningEngine"},
        {"Settings", settings, DataType::UI_Menu_Customization, settingsOff + On("StateMenuCustomization"),
         "Customization"},
        {"Settings", settings, DataType::UI_Menu_GlobalMap, settingsOff + kIntoMap, "MapIn"},
        {"Settings", settings, DataType::UI_Menu_Tire, settingsOff + On("StateMenuTire"), "Tire"},
        {"Settings", settings, DataType::UI_Menu_Bottom_Panel_Events, "", "Settings"},
        {"Tire(Settings)", [] { StateMenuTire::Activate(MenuStateId::Settings, false); }, DataType::UI_Menu_Bottom_Back,
         tireOff + On("StateMenuSettings"), "Settings"},
        {"Customization", [] { StateMenuCustomization::Activate(); }, DataType::UI_Menu_Customization_Back,
         Off("StateMenuCustomization") + On("StateMenuIdle"), "Idle"},
        {"TuningEngine", [] { StateMenuTuningEngine::Activate(); }, DataType::UI_Menu_Tuning_Back,
         Off("StateMenuTuningEngine") + On("StateMenuIdle"), "Idle"},
        {"Events", [] { StateMenuEvents::Activate(); }, DataType::UI_Menu_Bottom_Back,
         Off("StateMenuEvents") + On("StateMenuIdle"), "Idle"},
        {"Events", [] { StateMenuEvents::Activate(); }, DataType::UI_Menu_CarShop,
         Off("StateMenuEvents") + On("StateMenuCarShop"), "CarShop"},
        {"Events", [] { StateMenuEvents::Activate(); }, DataType::UI_Menu_Settings,
         Off("StateMenuEvents") + On("StateMenuSettings"), "Settings"},
        {"Events", [] { StateMenuEvents::Activate(); }, DataType::UI_Menu_Tuning,
         Off("StateMenuEvents") + On("StateMenuTuningEngine"), "TuningEngine"},
        {"Events", [] { StateMenuEvents::Activate(); }, DataType::UI_Menu_Customization,
         Off("StateMenuEvents") + On("StateMenuCustomization"), "Customization"},
        {"Events", [] { StateMenuEvents::Activate(); }, DataType::UI_Menu_Tire,
         Off("StateMenuEvents") + On("StateMenuTire"), "Tire"},
        {"Shop", [] { StateMenuShop::Activate(); }, DataType::UI_Menu_Shop, Off("StateMenuShop") + On("StateMenuIdle"),
         "Idle"},
        {"Shop", [] { StateMenuShop::Activate(); }, DataType::UI_Menu_Bottom_Back,
         Off("StateMenuShop") + On("StateMenuIdle"), "Idle"},
    };

    for (const Transition& row : table) {
        // Names the start state and the message, since a failure inside the loop would otherwise
        // not show which row it belongs to.
        const std::string label = std::string(row.from) + " + " + std::string(DataTypeName(row.message));
        // The previous row left its target state open, and that state would answer the next
        // message too.
        FreshMenu();
        row.enter();
        // Discards what opening the start state announced, so the published column describes the
        // message's effect alone.
        TakeMessages();
        Send(row.message);
        // The customization screen announces itself a frame after it took over.
        if (std::string_view(row.activeAfter) == "Customization") world().Frame(2);
        // Compares the full text, so a missing, additional or reordered announcement fails the
        // row.
        EXPECT_EQ(TakeMessages(), row.published) << label;
        // Catches what the announcements alone could hide, such as a start state that is still
        // active next to its target.
        EXPECT_EQ(ActiveStates(), row.activeAfter) << label;
    }
}

// A state entered by a message it also handles does not receive that message again in the same
// dispatch: the hub's subscription changes wait for the outermost dispatch to end.
TEST_F(MenuTransitions, AStateEnteredByItsOwnCloseMessageStaysOpenUntilTheNextOne) {
    StateMenuIdle::Activate();
    TakeMessages();
    // The steps share one machine, and each begins in the state where the one before it ended. The
    // car shop, tire and shop messages come in pairs, the first opening the screen and the second
    // closing it. If the car shop also received the message that opened it, the first step would
    // already show four announcements and end in the hub.
    const std::vector<std::pair<DataType, const char*>> walk = {
        {DataType::UI_Menu_CarShop, "StateMenuIdle_Deactivated StateMenuCarShop_Activated"},
        {DataType::UI_Menu_CarShop, "StateMenuCarShop_Deactivated StateMenuIdle_Activated"},
        {DataType::UI_Menu_Tire, "StateMenuIdle_Deactivated StateMenuTire_Activated"},
        {DataType::UI_Menu_Tire, "StateMenuTire_Deactivated StateMenuIdle_Activated"},
        {DataType::UI_Menu_Shop, "StateMenuIdle_Deactivated StateMenuShop_Activated"},
        {DataType::UI_Menu_Shop, "StateMenuShop_Deactivated StateMenuIdle_Activated"},
        {DataType::UI_Menu_Bottom_Panel_Start_Race, "StateMenuIdle_Deactivated StateMenuSelectRace_Activated"},
        {DataType::UI_Menu_Tandem, "StateMenuSelectRace_Deactivated StateMenuSelectRaceTandem_Activated"},
        {DataType::UI_Menu_Bottom_Back, "StateMenuSelectRaceTandem_Deactivated StateMenuSelectRace_Activated"},
        {DataType::UI_Menu_Bottom_Back, "StateMenuSelectRace_Deactivated StateMenuIdle_Activated"},
    };
    // No FreshMenu here: resetting between steps would remove the leftover subscriptions that this
    // test is meant to notice.
    for (const auto& [message, published] : walk) {
        Send(message);
        // The two back steps at the end have to climb one level at a time, from the tandem list to
        // the chooser and from there to the hub. Falling through both at once would give four
        // announcements in a single step.
        EXPECT_EQ(TakeMessages(), published) << DataTypeName(message);
    }
    // The walk closes everything it opened, so the hub must be the one state left.
    EXPECT_EQ(ActiveStates(), "Idle");
}

TEST_F(MenuTransitions, TheRaceTypeIsWrittenBeforeTheListOpensAndBackKeepsIt) {
    // Starts from a type that none of the following clicks chooses, so the first check cannot pass
    // on an old value.
    context.RaceType = RaceType::FreeRide;
    StateMenuSelectRace::Activate();
    // The chooser's button both records the race type and opens the matching list.
    Send(DataType::UI_Menu_TimeRace);
    EXPECT_EQ(context.RaceType, RaceType::TimeRace);
    // Back to the chooser, where another type can be picked; the second choice has to replace the
    // first.
    Send(DataType::UI_Menu_Bottom_Back);
    Send(DataType::UI_Menu_OpponentRace);
    // Two presses are needed, one from the opponent list to the chooser and one from the chooser
    // to the hub.
    Send(DataType::UI_Menu_Bottom_Back);
    Send(DataType::UI_Menu_Bottom_Back);
    // Neither press restores an earlier type: the value went from FreeRide to TimeRace to
    // OpponentRace and stays there even with the hub open.
    EXPECT_EQ(context.RaceType, RaceType::OpponentRace);
    EXPECT_EQ(ActiveStates(), "Idle");
}

}  // namespace
}  // namespace zephrin
