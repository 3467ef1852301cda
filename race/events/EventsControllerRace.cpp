// The refresh timer, the hub subscriptions and the path from a card's click to the event's result.
#include "race/events/EventsController.h"

#include "car/CarController.h"
#include "car/tires/TiresManager.h"
#include "core/context/EnduranceResult.h"
#include "core/context/GameContext.h"
#include "core/context/OpponentRaceResult.h"
#include "core/context/SinglePlayerResult.h"
#include "core/context/TandemResult.h"
#include "core/messages/DataRouter.h"
#include "data/gamedata/LevelRecords.h"
#include "data/gamedata/TireData.h"
#include "data/prefs/CryptoPlayerPrefs.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/log/Log.h"
#include "engine/scene/Component.h"
#include "race/events/EventEndurance.h"
#include "race/events/EventOpponentRace.h"
#include "race/events/EventSinglePlayer.h"
#include "race/events/EventTandem.h"
#include "race/events/EventsControllerState.h"

#include <algorithm>
#include <exception>

namespace zephrin {

namespace {

// UpdateTimer stores at exactly 60 elapsed seconds or more; at 59 it only answers, which spares
// the preference store a write on every tick.
constexpr int64_t kCheckpointSeconds = 60;
// The comparison is strict: a car with a MaxPower of 279 is warned about, one with 280 is not.
constexpr int32_t kDriftPowerWarning = 280;
constexpr std::string_view kNoEventText = "eventCurrent == null";

// The cast comes before the multiplication, so the product is computed in 64 bits. A DurationMins
// of 90 gives 5400.
int64_t PeriodSeconds() { return static_cast<int64_t>(EventsControllerState::Get().Settings().DurationMins) * 60; }

}  // namespace

// ---- Split 64-bit values --------------------------------------------------------------------------

void EventsController::StoreSplit(std::string_view lowKey, std::string_view highKey, int64_t value) {
    // The split is done on the unsigned value, so the shift brings in no sign bits. For 3000000000
    // the low half is stored as the int -1294967296 and the high half as 0; ReadSplit turns that
    // back into 3000000000.
    const auto bits = static_cast<uint64_t>(value);
    CryptoPlayerPrefs::SetInt(lowKey, static_cast<int32_t>(static_cast<uint32_t>(bits & 0xffffffffu)));
    CryptoPlayerPrefs::SetInt(highKey, static_cast<int32_t>(static_cast<uint32_t>(bits >> 32)));
}

int64_t EventsController::ReadSplit(std::string_view lowKey, std::string_view highKey) {
    // Each half goes through uint32_t before it is widened. A negative low int widened directly
    // would fill the upper 32 bits with ones and spoil the high half. A missing key reads as 0.
    const auto low = static_cast<uint32_t>(CryptoPlayerPrefs::GetInt(lowKey, 0));
    const auto high = static_cast<uint32_t>(CryptoPlayerPrefs::GetInt(highKey, 0));
    return static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | low);
}

// ---- Timer ----------------------------------------------------------------------------------------

void EventsController::SaveTimer(int64_t now, int64_t secondsLeft) {
    // The two values are only meaningful as a pair: secondsLeft is what was left at the moment
    // now. Changing one without the other would count the elapsed time twice or lose it.
    EventsControllerState& s = EventsControllerState::Get();
    s.lastCheckpoint = now;
    s.remainingSeconds = secondsLeft;
    StoreSplit("E_LastDateL", "E_LastDateH", now);
    StoreSplit("E_RemainingL", "E_RemainingH", secondsLeft);
}

// Restores the checkpoint pair, then charges the time that has passed since it through
// UpdateTimer. Settings have to be in place first, because they give both the default and the
// upper limit.
void EventsController::LoadTimer() {
    EventsControllerState& s = EventsControllerState::Get();
    s.lastCheckpoint = ReadSplit("E_LastDateL", "E_LastDateH");
    s.remainingSeconds = PeriodSeconds();
    // Both halves must exist; with either one missing, the full period set above stands.
    if (CryptoPlayerPrefs::HasKey("E_RemainingL") && CryptoPlayerPrefs::HasKey("E_RemainingH")) {
        // The clamp keeps a stored value within the current period, so a shortened DurationMins
        // takes effect at once: 7200 stored seconds become 3600 under a 60-minute period.
        s.remainingSeconds = std::clamp<int64_t>(ReadSplit("E_RemainingL", "E_RemainingH"), 0, PeriodSeconds());
    }
    // Stores a fresh checkpoint even when less than a minute has passed. The ranOut flag is
    // dropped here without loss: with 0 seconds stored, the next UpdateTimer reports it again.
    SaveTimer(DeviceUptime(), UpdateTimer().secondsLeft);
}

// Works out the time left from the last checkpoint instead of counting ticks, so late or skipped
// calls do not make it drift. With 3600 left at uptime 1000, a call at 1045 answers 3555 and
// stores nothing; a call at 1060 answers 3540 and makes that the new checkpoint.
EventsController::TimerReading EventsController::UpdateTimer() {
    EventsControllerState& s = EventsControllerState::Get();
    const int64_t now = DeviceUptime();
    // Uptime starts again from zero with the device, so a value below the checkpoint cannot be
    // measured against it. Elapsed then counts as 0 and the remaining seconds are kept.
    const bool rebooted = now < s.lastCheckpoint;
    const int64_t elapsed = rebooted ? 0 : now - s.lastCheckpoint;
    const int64_t left = std::max<int64_t>(0, s.remainingSeconds - elapsed);
    if (left > 0 && elapsed < kCheckpointSeconds && !rebooted) {
        return {false, left};
    }
    // After a restart this store is essential: it replaces the old, higher uptime, against which
    // later calls would keep seeing a restart and the countdown would stand still.
    SaveTimer(now, left);
    return {left == 0, left};
}

int64_t EventsController::LastCheckpoint() { return EventsControllerState::Get().lastCheckpoint; }

// This is the figure at the last checkpoint, not a live one; it can lag the true time left until
// UpdateTimer checkpoints again.
int64_t EventsController::RemainingSeconds() { return EventsControllerState::Get().remainingSeconds; }

// Polls the timer once a second, whether or not the events screen is open, and ends itself after
// one generation.
engine::Task EventsController::RefreshRoutine() {
    while (true) {
        co_await engine::WaitForSecondsRealtime{1.0f};
        const TimerReading reading = UpdateTimer();
        if (reading.ranOut) {
            // The handle is cleared before the generation, so a StopRefreshRoutine reached from
            // there finds nothing to stop and cannot cut off this task while it is still running.
            EventsControllerState::Get().refreshRoutine = {};
            GenerateEvents(false);
            co_return;
        }
        // Only the message depends on the open screen; the reading above has already kept the
        // stored timer up to date.
        if (EventsControllerState::Get().eventsMenuOpen) {
            DataRouter::Publish(DataType::Events_Timer_Update, reading.secondsLeft);
        }
    }
}

// Only one handle is kept, so a running routine has to be stopped before this is called. Without a
// context or task host nothing is started.
void EventsController::StartRefreshRoutine() {
    EventsControllerState& s = EventsControllerState::Get();
    if (s.context != nullptr && s.context->TaskHost) {
        s.refreshRoutine = s.context->TaskHost->StartTask(RefreshRoutine(), "EventsController.RefreshRoutine");
    }
}

void EventsController::StopRefreshRoutine() {
    EventsControllerState& s = EventsControllerState::Get();
    if (s.refreshRoutine.IsRunning() && s.context != nullptr && s.context->TaskHost) {
        s.context->TaskHost->StopTask(s.refreshRoutine);
    }
    // The handle is reset even when there was nothing to stop, so repeated calls do no harm.
    s.refreshRoutine = {};
}

// ---- Hub ------------------------------------------------------------------------------------------

void EventsController::Subscribe() {
    EventsControllerState& s = EventsControllerState::Get();
    // A second round of subscriptions would run each handler twice per message; a single race
    // restart would then add two attempts.
    if (s.subscribed) {
        return;
    }
    s.subscribed = true;
    const auto on = [](DataType key, ObserverCallback callback) { DataRouter::Subscribe(key, std::move(callback)); };
    on(DataType::StateMenuEvents_Activated, ObserverCallback::Bind<&EventsController::OnEventsMenuActivated>());
    on(DataType::StateMenuEvents_Deactivated, ObserverCallback::Bind<&EventsController::OnEventsMenuDeactivated>());
    on(DataType::UI_MenuEvents_Reset, ObserverCallback::Bind<&EventsController::OnResetRequested>());
    on(DataType::CurrencyPurchaseService_EventResetBought, ObserverCallback::Bind<&EventsController::OnResetBought>());
    on(DataType::UI_Menu_Event_LevelClicked, ObserverCallback::Bind<&EventsController::OnLevelClicked>());
    on(DataType::UI_Event_DriftTireWarningContinue,
       ObserverCallback::Bind<&EventsController::OnTireWarningContinue>());
    on(DataType::UI_Event_DriftPowerWarningContinue,
       ObserverCallback::Bind<&EventsController::OnPowerWarningContinue>());
    on(DataType::UI_Event_DriftPowerWarningCancel, ObserverCallback::Bind<&EventsController::OnPowerWarningCancel>());
    on(DataType::StateRaceRestart_Activated, ObserverCallback::Bind<&EventsController::RaceRestart>());
    on(DataType::UI_RaceEnd, ObserverCallback::Bind<&EventsController::OnRaceEnd>());
    on(DataType::StateRaceExiting_Deactivated, ObserverCallback::Bind<&EventsController::OnRaceExited>());
    on(DataType::RaceSinglePlayerResultRewardCalculated,
       ObserverCallback::Bind<&EventsController::SinglePlayerResultRewardCalculated>());
    on(DataType::RaceOpponentRaceResultRewardCalculated,
       ObserverCallback::Bind<&EventsController::RaceOpponentRaceResultRewardCalculated>());
    on(DataType::RaceTandemResultRewardCalculated,
       ObserverCallback::Bind<&EventsController::RaceTandemResultRewardCalculated>());
    on(DataType::RaceEnduranceResultRewardCalculated,
       ObserverCallback::Bind<&EventsController::RaceEnduranceResultRewardCalculated>());
}

void EventsController::OnEventsMenuActivated() {
    // The flag is set before the timer is read, so a generation started below already sees the
    // screen as open.
    EventsControllerState::Get().eventsMenuOpen = true;
    const TimerReading reading = UpdateTimer();
    if (reading.ranOut) {
        GenerateEvents(false);
    } else {
        DataRouter::Publish(DataType::Events_Timer_Update, reading.secondsLeft);
    }
}

void EventsController::OnEventsMenuDeactivated() {
    EventsControllerState& s = EventsControllerState::Get();
    // Leaving the screen withdraws an unanswered warning; a late Continue then finds no pending
    // event and does nothing.
    s.pendingEvent = nullptr;
    s.eventsMenuOpen = false;
    // Forces a checkpoint, so up to a minute of countdown that UpdateTimer has not stored yet is
    // kept.
    SaveTimer(DeviceUptime(), UpdateTimer().secondsLeft);
}

// Only asks for the purchase at the configured price; the list stays as it is until OnResetBought.
void EventsController::OnResetRequested() {
    DataRouter::Publish(DataType::Events_Reset_Buy, int32_t{EventsControllerState::Get().Settings().ResetGold});
}

void EventsController::OnResetBought() {
    // The old period's loop is stopped first, so it cannot run out later and replace the bought
    // list.
    StopRefreshRoutine();
    GenerateEvents(false);
}

void EventsController::OnLevelClicked() {
    LevelClicked(DataRouter::GetData<std::shared_ptr<AEvent>>(DataType::UI_Menu_Event_LevelClicked));
}

void EventsController::OnTireWarningContinue() {
    EventsControllerState& s = EventsControllerState::Get();
    if (s.pendingEvent != nullptr) {
        // The event is taken out before the next check, because CheckDriftPower may park it again
        // for the power warning. Clearing the field afterwards would wipe that and leave the
        // second Continue without an event.
        const std::shared_ptr<AEvent> event = std::move(s.pendingEvent);
        s.pendingEvent = nullptr;
        CheckDriftPower(event);
    }
}

void EventsController::OnPowerWarningContinue() {
    EventsControllerState& s = EventsControllerState::Get();
    if (s.pendingEvent != nullptr) {
        // The local pointer keeps the event alive through StartEvent once the pending slot is
        // empty.
        const std::shared_ptr<AEvent> event = std::move(s.pendingEvent);
        s.pendingEvent = nullptr;
        StartEvent(event);
    }
}

void EventsController::OnPowerWarningCancel() { EventsControllerState::Get().pendingEvent = nullptr; }

// ---- Selecting an event ---------------------------------------------------------------------------

namespace {

// A drift event raced in the player's own car: the warnings apply to it alone.
bool IsOwnCarDrift(const std::shared_ptr<AEvent>& event) {
    // A null event is handled too: the cast yields null and the second condition is not evaluated.
    return dynamic_cast<const EventSinglePlayer*>(event.get()) != nullptr && !event->HasSpecialCar();
}

}  // namespace

void EventsController::LevelClicked(const std::shared_ptr<AEvent>& event) {
    EventsControllerState& s = EventsControllerState::Get();
    // A new click replaces any event still waiting on a warning, so a later Continue cannot start
    // the earlier card.
    s.pendingEvent = nullptr;
    try {
        // The tire check comes first. If it warns, the power check waits for
        // OnTireWarningContinue, so a drift event can pass through both warnings in turn; other
        // kinds fall through to StartEvent.
        if (IsOwnCarDrift(event) && IsSportTireOrBetterInstalled()) {
            s.pendingEvent = event;
            DataRouter::Publish(DataType::UI_Event_DriftTireWarning, int32_t{0});
            return;
        }
        CheckDriftPower(event);
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("EventsController.LevelClicked: ") + error.what());
    }
}

bool EventsController::IsSportTireOrBetterInstalled() {
    const GameContext* context = Context();
    if (context == nullptr) {
        return false;
    }
    // An unknown tire id, a missing "TireSport" row or an empty record all answer false, which
    // means no tire warning rather than a blocked event.
    const auto installed = context->TireData.find(TiresManager::InstalledTireId());
    const auto sport = context->TireData.find("TireSport");
    if (installed == context->TireData.end() || sport == context->TireData.end() || !installed->second ||
        !sport->second) {
        return false;
    }
    // Tires are ranked by their Sort value, and an equal one counts, so the sport tire itself
    // qualifies.
    return installed->second->Sort >= sport->second->Sort;
}

// Second gate, reached from the click or from the tire warning's Continue. With no context or no
// player car there is no power to judge, and the event goes straight to StartEvent.
void EventsController::CheckDriftPower(const std::shared_ptr<AEvent>& event) {
    const GameContext* context = Context();
    const CarController* car = context != nullptr ? context->PlayerCar.Get() : nullptr;
    if (IsOwnCarDrift(event) && car != nullptr && car->MaxPower() < kDriftPowerWarning) {
        // Parked before publishing, so a listener that answers the warning immediately finds the
        // event.
        EventsControllerState::Get().pendingEvent = event;
        DataRouter::Publish(DataType::UI_Event_DriftPowerWarning, int32_t{0});
        return;
    }
    StartEvent(event);
}

namespace {

// The level of the event's kind goes to its selection field; ranked kinds carry their rank over.
bool Select(GameContext& context, AEvent& event) {
    // Shared by the four kinds. An empty level returns false before the selection field, race type
    // or map road is touched, and StartEvent then publishes nothing.
    const auto select = [&](auto& field, const auto& level, RaceType type) {
        if (!level) {
            return false;
        }
        field = level;
        context.RaceType = type;
        context.GlobalMapParams.freeRideLevel = level->FreeRideGM;
        return true;
    };
    if (auto* sp = dynamic_cast<EventSinglePlayer*>(&event)) {
        context.EventPreviousRankIndex = sp->rank;
        return select(context.SelectedSinglePlayerData, sp->data, RaceType::SinglePlayer);
    }
    if (auto* endurance = dynamic_cast<EventEndurance*>(&event)) {
        context.EventPreviousRankIndex = endurance->rank;
        return select(context.SelectedEnduranceData, endurance->data, RaceType::Endurance);
    }
    // Opponent and tandem events carry no rank here, so EventPreviousRankIndex is left as it was.
    if (auto* opponents = dynamic_cast<EventOpponentRace*>(&event)) {
        return select(context.SelectedOpponentRaceData, opponents->data, RaceType::OpponentRace);
    }
    if (auto* tandem = dynamic_cast<EventTandem*>(&event)) {
        return select(context.SelectedTandemData, tandem->data, RaceType::Tandem);
    }
    return false;
}

}  // namespace

void EventsController::StartEvent(const std::shared_ptr<AEvent>& event) {
    GameContext* context = Context();
    // The checks run left to right, so Select is reached only with a valid context and event. It
    // has side effects on the context, so it must stay last.
    if (context == nullptr || event == nullptr || !Select(*context, *event)) {
        engine::Log::Error("EventsController.LevelClicked: неподдерживаемый тип мвента");
        return;
    }
    // Index and event are set before the message, so its listeners find the selection complete.
    context->SelectedEventIndex = event->index;
    context->SelectedEvent = event;
    DataRouter::Publish(DataType::Event_StartRace, int32_t{0});
}

// ---- During and after an event race ---------------------------------------------------------------

namespace {

// The context of an event race, or null when the race is not an event's.
GameContext* EventRace() {
    GameContext* context = EventsController::Context();
    // The race result, end and restart handlers all pass through this check, so ordinary races
    // leave the events untouched.
    return context != nullptr && context->RaceFromEvent ? context : nullptr;
}

}  // namespace

void EventsController::RaceRestart() {
    GameContext* context = EventRace();
    if (context == nullptr) {
        return;
    }
    AEvent* event = context->SelectedEvent.get();
    if (event == nullptr) {
        engine::Log::Error("EventsController.RaceRestart: " + std::string(kNoEventText));
        return;
    }
    // A restart costs an attempt; with none left it is a practice run.
    context->EventAttemptsExhausted = !event->HasAttemptsLeft();
    // The attempt is added last, so the practice flag and the closing both judge the count as it
    // stood before this restart. Adding it first could turn the last allowed run into practice.
    event->CloseIfOutOfAttempts();
    event->AddAttempt();
}

void EventsController::OnRaceEnd() {
    GameContext* context = EventRace();
    if (context == nullptr) {
        return;
    }
    if (context->SelectedEvent == nullptr) {
        engine::Log::Error("EventsController.RaceRestart: " + std::string(kNoEventText));
        return;
    }
    // An endurance event is not closed at this point; RaceRestart makes no such exception.
    if (context->RaceType != RaceType::Endurance) {
        context->SelectedEvent->CloseIfOutOfAttempts();
    }
}

// Runs after any race, not just an event's. It has to follow the reward handlers, since they need
// RaceFromEvent and SelectedEvent to find the event they update.
void EventsController::OnRaceExited() {
    GameContext* context = Context();
    if (context == nullptr) {
        return;
    }
    context->RaceFromEvent = false;
    context->EventAttemptsExhausted = false;
    context->EventPreviousRankIndex = -1;
    context->SelectedEvent = nullptr;
}

void EventsController::SinglePlayerResultRewardCalculated() {
    GameContext* context = EventRace();
    if (context == nullptr) {
        return;
    }
    // Casting a null SelectedEvent also gives null, so a missing event and one of another kind end
    // in the same branch.
    auto* event = dynamic_cast<EventSinglePlayer*>(context->SelectedEvent.get());
    if (event == nullptr) {
        engine::Log::Error("EventsController.SinglePlayerResultRewardCalculated: not EventSinglePlayer");
        return;
    }
    const auto result = DataRouter::GetData<SinglePlayerResult>(DataType::RaceSinglePlayerResultRewardCalculated);
    event->ApplyResult(result);
    // Read after ApplyResult, so the context moves on from the rank that Select stored to the one
    // this result left. The next run compares against that.
    context->EventPreviousRankIndex = event->rank;
    DataRouter::Publish(DataType::Events_SP_ResultProcessed, result);
}

void EventsController::RaceEnduranceResultRewardCalculated() {
    GameContext* context = EventRace();
    // Unlike the other three reward handlers, this one returns without logging when the event is
    // missing or of another kind.
    auto* event = context != nullptr ? dynamic_cast<EventEndurance*>(context->SelectedEvent.get()) : nullptr;
    if (event == nullptr) {
        return;
    }
    const auto result = DataRouter::GetData<EnduranceResult>(DataType::RaceEnduranceResultRewardCalculated);
    event->ApplyResult(result);
    context->EventPreviousRankIndex = event->rank;
    DataRouter::Publish(DataType::Events_Endurance_ResultProcessed, result);
}

void EventsController::RaceOpponentRaceResultRewardCalculated() {
    GameContext* context = EventRace();
    if (context == nullptr) {
        return;
    }
    auto* event = dynamic_cast<EventOpponentRace*>(context->SelectedEvent.get());
    if (event == nullptr) {
        engine::Log::Error("EventsController.RaceOpponentRaceResultRewardCalculated: not EventOpponentRace");
        return;
    }
    const auto result = DataRouter::GetData<OpponentRaceResult>(DataType::RaceOpponentRaceResultRewardCalculated);
    // The result is applied before it is published, so listeners see the event already updated.
    event->ApplyResult(result);
    DataRouter::Publish(DataType::Events_Opp_ResultProcessed, result);
}

void EventsController::RaceTandemResultRewardCalculated() {
    GameContext* context = EventRace();
    if (context == nullptr) {
        return;
    }
    auto* event = dynamic_cast<EventTandem*>(context->SelectedEvent.get());
    if (event == nullptr) {
        engine::Log::Error("EventsController.RaceTandemResultRewardCalculated: not EventTandem");
        return;
    }
    const auto result = DataRouter::GetData<TandemResult>(DataType::RaceTandemResultRewardCalculated);
    event->ApplyResult(result);
    DataRouter::Publish(DataType::Events_Tandem_ResultProcessed, result);
}

}  // namespace zephrin
