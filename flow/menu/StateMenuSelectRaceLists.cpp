/*
 * Holds the bodies of the level-list template and instantiates them for the seven rows. A level
 * click looks its key up in the loaded game data, stores the record in the context field named by
 * the row, closes the list and hands over to StateMenu. If a lookup or the context fails, the
 * click is logged and the list stays open.
 */
#include "flow/menu/StateMenuSelectRaceLists.h"

#include "data/gamedata/GameDataDictExtensions.h"
#include "data/gamedata/GameDataManager.h"
#include "data/gamedata/LevelRecords.h"
#include "engine/log/Log.h"
#include "flow/menu/MenuNavigation.h"
#include "flow/menu/StateMenu.h"
#include "flow/menu/StateMenuSelectRace.h"

#include <string>

namespace zephrin {

template <class Row>
std::vector<MenuHandler> StateMenuSelectRaceList<Row>::Handlers() {
    using Self = StateMenuSelectRaceList<Row>;
    using Nav = MenuNavigation<Self>;
    // The start-race message has the same handler as back: here it returns to the chooser, and a
    // race starts from a level click.
    return {
        {DataType::UI_Menu_StartRace, ObserverCallback::Bind<&Self::ToSelectRace>()},
        {DataType::UI_Menu_Bottom_Back, ObserverCallback::Bind<&Self::ToSelectRace>()},
        {DataType::UI_Menu_CarShop, ObserverCallback::Bind<&Nav::ToCarShop>()},
        {DataType::UI_Menu_Settings, ObserverCallback::Bind<&Nav::ToSettings>()},
        {DataType::UI_Menu_Tuning, ObserverCallback::Bind<&Nav::ToTuningEngine>()},
        {DataType::UI_Menu_Customization, ObserverCallback::Bind<&Nav::ToCustomization>()},
        {DataType::UI_Menu_Tire, ObserverCallback::Bind<&Nav::ToTire>()},
        {Row::kLevelClicked, ObserverCallback::Bind<&Self::LevelClicked>()},
    };
}

template <class Row>
void StateMenuSelectRaceList<Row>::Activate() {
    active_ = true;
    MenuHandlers::SubscribeAll(Handlers());
    MenuHandlers::Announce(Row::kActivated);
}

template <class Row>
void StateMenuSelectRaceList<Row>::Deactivate() {
    if (!active_) {
        return;
    }
    active_ = false;
    MenuHandlers::UnsubscribeAll(Handlers());
    MenuHandlers::Announce(Row::kDeactivated);
}

template <class Row>
void StateMenuSelectRaceList<Row>::ToSelectRace() {
    Deactivate();
    StateMenuSelectRace::Activate();
}

template <class Row>
void StateMenuSelectRaceList<Row>::LevelClicked() {
    const std::string key = DataRouter::GetData<std::string>(Row::kLevelClicked);
    std::shared_ptr<typename Row::Record> record;
    // IsLoaded() is tested first, so Data() isn't called before loading. An entry that is found
    // but holds a null record counts as not found.
    if (!GameDataManager::IsLoaded() ||
        !GameDataDictExtensions::TryGetCustom(GameDataManager::Data(), key, record) || record == nullptr) {
        engine::Log::Error(std::string(Row::kNotFound) + key);
        return;
    }
    // Checked before anything is written, so a failed click changes neither the context nor the
    // active state.
    GameContext* context = StateMenu::Context();
    if (context == nullptr) {
        engine::Log::Error(std::string(Row::kNotFound) + key + " (the menu has no context)");
        return;
    }
    // Writes through the row's member pointer: for TandemListRow this assigns
    // context->SelectedTandemData. Fields belonging to other race types are left as they were.
    context->*Row::kField = record;
    // Must stay if constexpr: the branch is dropped at compile time for rows with false, so their
    // records need no FreeRideGM member.
    if constexpr (Row::kSetsFreeRideLevel) {
        context->GlobalMapParams.freeRideLevel = record->FreeRideGM;
    }
    // The record is stored and the list closed before StateMenu takes over; kId tells it which
    // list asked.
    Deactivate();
    StateMenu::ProceedToRace(kId);
}

template <class Row>
bool StateMenuSelectRaceList<Row>::IsActive() {
    return active_;
}

template <class Row>
void StateMenuSelectRaceList<Row>::ResetForTests() {
    active_ = false;
}

// The bodies are visible only in this source file, so each row needs its instantiation here,
// paired with the extern line in the header.
template class StateMenuSelectRaceList<FreeRideListRow>;
template class StateMenuSelectRaceList<SinglePlayerListRow>;
template class StateMenuSelectRaceList<OpponentRaceListRow>;
template class StateMenuSelectRaceList<TandemListRow>;
template class StateMenuSelectRaceList<TimeRaceListRow>;
template class StateMenuSelectRaceList<FreeRideNewListRow>;
template class StateMenuSelectRaceList<FreeRideGMTestListRow>;

}  // namespace zephrin
