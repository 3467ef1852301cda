/*
 * Declares the level-list state once as a template and describes each race kind by a row struct of
 * compile-time constants. The template reads its messages, record type and target field from the
 * row, so there is no virtual call or runtime table lookup to pick the race kind. Aliases give
 * each instantiation the name used by the chooser. The extern declarations at the end leave code
 * generation to the source file, so a new race kind needs a row, an alias, an extern line and an
 * instantiation.
 */
#pragma once

#include "core/context/GameContext.h"
#include "core/messages/DataType.h"
#include "flow/menu/MenuHandlers.h"
#include "flow/menu/MenuStateId.h"

#include <memory>
#include <string_view>
#include <vector>

namespace zephrin {

/// One level list of the race chooser. The seven lists differ only in their row (race kind): the
/// record type, the GameContext field the clicked level goes to, the messages and the error text.
/// A level click stores the level record and asks StateMenu::ProceedToRace to start the race.
template <class Row>
class StateMenuSelectRaceList {
public:
    // Taken from the row, so each list reports its own id when it asks for a race.
    static constexpr MenuStateId kId = Row::kId;

    // Never instantiated as an object: everything is static, and each Row gives a separate state.
    StateMenuSelectRaceList() = delete;
    static void Activate();
    static bool IsActive();
    static void ResetForTests();
    /// Handler of the list's level-click message (the level key as text).
    static void LevelClicked();

private:
    // Lets MenuNavigation, for whichever state it is instantiated with, reach private members such
    // as Deactivate.
    template <class>
    friend class MenuNavigation;

    // Returns at once if the list is inactive; otherwise it unsubscribes the same table that
    // Activate subscribed, then announces.
    static void Deactivate();
    // Closes this list before the chooser is activated, so the back message they both handle isn't
    // subscribed by both.
    static void ToSelectRace();
    static std::vector<MenuHandler> Handlers();

    // One flag per Row, not one shared by the lists: activating the tandem list leaves the
    // time-race flag untouched.
    static inline bool active_ = false;
};

// Shows what the template asks of a row. kField must point to a GameContext member that accepts a
// shared_ptr to Record, and kLevelClicked serves both as the message subscribed to and as the key
// under which the clicked level's text is read.
struct FreeRideListRow {
    using Record = FreeRideData;
    static constexpr MenuStateId kId = MenuStateId::SelectRaceFreeRide;
    static constexpr DataType kActivated = DataType::StateMenuSelectRaceFreeRide_Activated;
    static constexpr DataType kDeactivated = DataType::StateMenuSelectRaceFreeRide_Deactivated;
    static constexpr DataType kLevelClicked = DataType::UI_Menu_SelectRace_FreeRide_LevelClicked;
    static constexpr auto kField = &GameContext::SelectedFreeRideData;
    // With false, a click leaves GlobalMapParams.freeRideLevel at whatever value it had.
    static constexpr bool kSetsFreeRideLevel = false;
    // Ends in a space because the level key is appended directly: key "7" logs
    // "MenuSelectRaceFreeRide.LevelClicked: FreeRide not found 7".
    static constexpr std::string_view kNotFound = "MenuSelectRaceFreeRide.LevelClicked: FreeRide not found ";
};

struct SinglePlayerListRow {
    using Record = SinglePlayerData;
    static constexpr MenuStateId kId = MenuStateId::SelectRaceSinglePlayer;
    static constexpr DataType kActivated = DataType::StateMenuSelectRaceSinglePlayer_Activated;
    static constexpr DataType kDeactivated = DataType::StateMenuSelectRaceSinglePlayer_Deactivated;
    static constexpr DataType kLevelClicked = DataType::UI_Menu_SelectRace_SinglePlayer_LevelClicked;
    static constexpr auto kField = &GameContext::SelectedSinglePlayerData;
    // With true, a click also copies the record's FreeRideGM into GlobalMapParams.freeRideLevel,
    // so Record must have that member or the instantiation fails to compile.
    static constexpr bool kSetsFreeRideLevel = true;
    static constexpr std::string_view kNotFound =
        "MenuSelectRaceSinglePlayer.LevelClicked: SinglePlayer not found ";
};

// A click on key "a" looks up an OpponentRaceData, stores it in SelectedOpponentRaceData, then
// copies its FreeRideGM to the map parameters.
struct OpponentRaceListRow {
    using Record = OpponentRaceData;
    static constexpr MenuStateId kId = MenuStateId::SelectRaceOpponentRace;
    static constexpr DataType kActivated = DataType::StateMenuSelectRaceOpponentRace_Activated;
    static constexpr DataType kDeactivated = DataType::StateMenuSelectRaceOpponentRace_Deactivated;
    static constexpr DataType kLevelClicked = DataType::UI_Menu_SelectRace_OpponentRace_LevelClicked;
    static constexpr auto kField = &GameContext::SelectedOpponentRaceData;
    static constexpr bool kSetsFreeRideLevel = true;
    static constexpr std::string_view kNotFound =
        "MenuSelectRaceOpponentRace.LevelClicked: OpponentRace not found ";
};

// Like the single-player and opponent rows, it also fills the map's free-ride level from its
// record.
struct TandemListRow {
    using Record = TandemData;
    static constexpr MenuStateId kId = MenuStateId::SelectRaceTandem;
    static constexpr DataType kActivated = DataType::StateMenuSelectRaceTandem_Activated;
    static constexpr DataType kDeactivated = DataType::StateMenuSelectRaceTandem_Deactivated;
    static constexpr DataType kLevelClicked = DataType::UI_Menu_SelectRace_Tandem_LevelClicked;
    static constexpr auto kField = &GameContext::SelectedTandemData;
    static constexpr bool kSetsFreeRideLevel = true;
    static constexpr std::string_view kNotFound = "MenuSelectRaceTandem.LevelClicked: Tandem level not found ";
};

// Stores the record only; the map's free-ride level isn't touched.
struct TimeRaceListRow {
    using Record = TimeRaceData;
    static constexpr MenuStateId kId = MenuStateId::SelectRaceTimeRace;
    static constexpr DataType kActivated = DataType::StateMenuSelectRaceTimeRace_Activated;
    static constexpr DataType kDeactivated = DataType::StateMenuSelectRaceTimeRace_Deactivated;
    static constexpr DataType kLevelClicked = DataType::UI_Menu_SelectRace_TimeRace_LevelClicked;
    static constexpr auto kField = &GameContext::SelectedTimeRaceData;
    static constexpr bool kSetsFreeRideLevel = false;
    static constexpr std::string_view kNotFound =
        "MenuSelectRaceTimeRace.LevelClicked: TimeRace level not found ";
};

// Has its own record type and context field, separate from those of FreeRideListRow, so choosing a
// level in one list doesn't overwrite the other's selection.
struct FreeRideNewListRow {
    using Record = FreeRideNewData;
    static constexpr MenuStateId kId = MenuStateId::SelectRaceFreeRideNew;
    static constexpr DataType kActivated = DataType::StateMenuSelectRaceFreeRideNew_Activated;
    static constexpr DataType kDeactivated = DataType::StateMenuSelectRaceFreeRideNew_Deactivated;
    static constexpr DataType kLevelClicked = DataType::UI_Menu_SelectRace_FreeRideNew_LevelClicked;
    static constexpr auto kField = &GameContext::SelectedFreeRideNewData;
    static constexpr bool kSetsFreeRideLevel = false;
    static constexpr std::string_view kNotFound =
        "MenuSelectRaceFreeRideNew.LevelClicked: FreeRideNew not found ";
};

// The record type is FreeRideGMData, without the "Test" that the id, messages and context field
// carry. The record itself is the selection, so nothing is copied from it into the map parameters.
struct FreeRideGMTestListRow {
    using Record = FreeRideGMData;
    static constexpr MenuStateId kId = MenuStateId::SelectRaceFreeRideGMTest;
    static constexpr DataType kActivated = DataType::StateMenuSelectRaceFreeRideGMTest_Activated;
    static constexpr DataType kDeactivated = DataType::StateMenuSelectRaceFreeRideGMTest_Deactivated;
    static constexpr DataType kLevelClicked = DataType::UI_Menu_SelectRace_FreeRideGMTest_LevelClicked;
    static constexpr auto kField = &GameContext::SelectedFreeRideGMTestData;
    static constexpr bool kSetsFreeRideLevel = false;
    static constexpr std::string_view kNotFound =
        "MenuSelectRaceFreeRideGMTest.LevelClicked: FreeRideGM not found ";
};

using StateMenuSelectRaceFreeRide = StateMenuSelectRaceList<FreeRideListRow>;
using StateMenuSelectRaceSinglePlayer = StateMenuSelectRaceList<SinglePlayerListRow>;
using StateMenuSelectRaceOpponentRace = StateMenuSelectRaceList<OpponentRaceListRow>;
using StateMenuSelectRaceTandem = StateMenuSelectRaceList<TandemListRow>;
using StateMenuSelectRaceTimeRace = StateMenuSelectRaceList<TimeRaceListRow>;
using StateMenuSelectRaceFreeRideNew = StateMenuSelectRaceList<FreeRideNewListRow>;
using StateMenuSelectRaceFreeRideGMTest = StateMenuSelectRaceList<FreeRideGMTestListRow>;

// Stops files that include this header from instantiating the lists themselves. A row used without
// a matching instantiation in the source file ends in unresolved symbols at link time.
extern template class StateMenuSelectRaceList<FreeRideListRow>;
extern template class StateMenuSelectRaceList<SinglePlayerListRow>;
extern template class StateMenuSelectRaceList<OpponentRaceListRow>;
extern template class StateMenuSelectRaceList<TandemListRow>;
extern template class StateMenuSelectRaceList<TimeRaceListRow>;
extern template class StateMenuSelectRaceList<FreeRideNewListRow>;
extern template class StateMenuSelectRaceList<FreeRideGMTestListRow>;

}  // namespace zephrin
