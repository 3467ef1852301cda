/*
 * Restores the list of race events from CryptoPlayerPrefs, or draws a new one when that fails or
 * its time has run out. Initialize copies the settings and level tables into the
 * EventsControllerState singleton, through which the functions here share their data, then awaits
 * LoadRoutine. That seeds the state's random generator before anything draws from it, tries
 * LoadEvents and checks the timer. GenerateEvents discards the old events, settles count, types
 * and levels, hands the list to the GameContext, announces it, saves it and restarts the refresh
 * routine.
 */
#include "race/events/EventsController.h"

#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "data/gamedata/LevelRecords.h"
#include "data/prefs/CryptoPlayerPrefs.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/log/Format.h"
#include "engine/log/Log.h"
#include "race/events/EventEndurance.h"
#include "race/events/EventOpponentRace.h"
#include "race/events/EventSinglePlayer.h"
#include "race/events/EventTandem.h"
#include "race/events/EventsControllerState.h"

#include <algorithm>
#include <ctime>
#include <exception>
#include <utility>

namespace zephrin {

namespace {

constexpr std::string_view kLoadLog = "EventsController.LoadEvents: ";
constexpr std::string_view kGenerateLog = "EventsController.GenerateEvents: ";
constexpr std::string_view kNoTypeText =
    "EventsController.GenerateEvents: не удалось выбрать доступный тип заезда. Проверьте шансы и наборы уровней";

int32_t SystemDayOfYear() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_yday counts from 0, so 1 January becomes day 1.
    return local.tm_yday + 1;
}

std::string TypeName(int32_t type) {
    const std::string_view name = RaceTypeName(static_cast<RaceType>(type));
    // A stored number may match no known type; the log then shows the number itself.
    return name.empty() ? std::to_string(type) : std::string(name);
}

// Looks up the level by its stored key and builds the event with load set, so the event reads its
// own saved state. A null level counts as missing; on failure nothing is appended, which leaves
// the list shorter than the stored count.
template <typename Event, typename Level>
bool LoadOne(std::vector<std::shared_ptr<AEvent>>& events, int32_t index, const EventLevels<Level>& levels,
             const std::string& key, std::string_view kindName) {
    std::shared_ptr<Level> level;
    if (!levels.TryGetValue(key, level) || level == nullptr) {
        engine::Log::Error(std::string(kLoadLog) + "не найден " + std::string(kindName) + " " + key);
        return false;
    }
    events.push_back(std::make_shared<Event>(index, level, EventsControllerState::Get().settings, true, false, false));
    return true;
}

// The counterpart of LoadOne for new events: load is false, and the special-car flags come from
// GenerateEvents.
template <typename Event, typename Level>
std::shared_ptr<AEvent> Build(int32_t index, const std::shared_ptr<Level>& level, bool force, bool noSpecial) {
    return std::make_shared<Event>(index, level, EventsControllerState::Get().settings, false, force, noSpecial);
}

}  // namespace

EventsControllerState& EventsControllerState::Get() {
    static EventsControllerState state;
    return state;
}

const EventSettings& EventsControllerState::Settings() const {
    // Static, so the returned reference stays valid when no settings have been given.
    static const EventSettings defaults;
    return settings ? *settings : defaults;
}

// The arguments are references and a coroutine does not copy what they refer to. All of them are
// read before the co_await, so the level tables need not outlive the suspension; the context is
// kept as a pointer and must.
engine::Task EventsController::Initialize(GameContext& context, const EventLevels<SinglePlayerData>& singlePlayer,
                                          const EventLevels<OpponentRaceData>& opponentRace,
                                          const EventLevels<EnduranceData>& endurance,
                                          const EventLevels<TandemData>& tandem) {
    EventsControllerState& s = EventsControllerState::Get();
    s.context = &context;
    s.settings = context.EventSettings;
    s.singlePlayerLevels = singlePlayer;
    s.opponentRaceLevels = opponentRace;
    s.enduranceLevels = endurance;
    s.tandemLevels = tandem;
    co_await LoadRoutine();
    Subscribe();
}

int32_t EventsController::LocalDayOfYear() {
    const DayOfYearSource& source = EventsControllerState::Get().dayOfYear;
    // An empty source means the system clock, so passing one to SetDayOfYearSource undoes an
    // earlier override.
    return source ? source() : SystemDayOfYear();
}

void EventsController::SetDayOfYearSource(DayOfYearSource source) {
    EventsControllerState::Get().dayOfYear = std::move(source);
}

// Gives each run on the same day its own seed: on day 45 the first call yields 45, the next 145,
// then 245; day 46 starts again at 46. It also restarts the state's generator, so it has to come
// before any draw that should follow the seed.
int32_t EventsController::ComputeDaySeed() {
    const int32_t day = LocalDayOfYear();
    int32_t seed = day;
    if (day == CryptoPlayerPrefs::GetInt("E_LDOY", -1)) {
        // Unsigned, so a stored seed near the top wraps instead of overflowing.
        seed = static_cast<int32_t>(static_cast<uint32_t>(CryptoPlayerPrefs::GetInt("E_LastSeed", 0)) + 100u);
    } else {
        CryptoPlayerPrefs::SetInt("E_LDOY", day);
    }
    CryptoPlayerPrefs::SetInt("E_LastSeed", seed);
    EventsControllerState::Get().random.InitState(seed);
    return seed;
}

void EventsController::CalculateRaceTypeChances() {
    EventsControllerState& s = EventsControllerState::Get();
    const EventSettings& settings = s.Settings();
    // Negative chances count as 0 here and in PickRaceType, which sums its own total over the
    // kinds that still have levels.
    s.totalChance = std::max(0, settings.SinglePlayerChance) + std::max(0, settings.OpponentRaceChance) +
                    std::max(0, settings.TandemChance) + std::max(0, settings.EnduranceChance);
    if (s.totalChance <= 0) {
        engine::Log::Error(
            "EventsController.CalculateRaceTypeChances: сумма шансов типов заездов должна быть больше нуля");
    }
}

engine::Task EventsController::LoadRoutine() {
    ComputeDaySeed();
    CalculateRaceTypeChances();
    // Read before anything can call GenerateEvents, whose save creates E_Count. Both conditions
    // must hold, so a player with a saved list is not taken for a new one; the result decides
    // whether the new list must contain a special car.
    const bool firstLaunch = CryptoPlayerPrefs::GetInt("launchCountKey", 0) == 0 && !CryptoPlayerPrefs::HasKey("E_Count");
    LoadTimer();
    const bool storedList = CryptoPlayerPrefs::GetInt("E_Count", 0) > 0;
    if (!LoadEvents()) {
        if (storedList) {
            // The stored events and the attempts spent on them are lost with the new list.
            engine::Log::Error("EventsController.LoadRoutine: the stored events could not be loaded; a new list replaces them");
        }
        co_await engine::NextFrame{};
        GenerateEvents(firstLaunch);
        co_return;
    }
    // GenerateEvents starts the refresh routine itself, so only the branch that keeps the loaded
    // list has to start it.
    if (UpdateTimer().ranOut) {
        GenerateEvents(false);
    } else {
        StartRefreshRoutine();
    }
}

// Succeeds only when every stored event was rebuilt; a count of 0 also returns false, which makes
// LoadRoutine generate a list. After a failure s.events may still hold the events that did load:
// with 4 stored and one level gone, 3 remain, and GenerateEvents discards them.
bool EventsController::LoadEvents() {
    EventsControllerState& s = EventsControllerState::Get();
    const int32_t count = CryptoPlayerPrefs::GetInt("E_Count", 0);
    s.events.clear();
    bool failed = false;
    try {
        for (int32_t i = 0; i < count; ++i) {
            const std::string levelKey = AEvent::Key("E_Level", i);
            const std::string level = CryptoPlayerPrefs::GetString(levelKey);
            if (level.empty()) {
                engine::Log::Error(std::string(kLoadLog) + "не найден key " + levelKey);
                failed = true;
                continue;
            }
            const int32_t type = CryptoPlayerPrefs::GetInt(AEvent::Key("E_Type", i), -1);
            switch (static_cast<RaceType>(type)) {
            case RaceType::SinglePlayer:
                // The right side of |= is evaluated even when failed is already true, so one bad
                // event does not stop the others from loading and logging their own errors.
                failed |= !LoadOne<EventSinglePlayer>(s.events, i, s.singlePlayerLevels, level, "SinglePlayer");
                break;
            case RaceType::OpponentRace:
                failed |= !LoadOne<EventOpponentRace>(s.events, i, s.opponentRaceLevels, level, "OpponentRace");
                break;
            case RaceType::Tandem:
                failed |= !LoadOne<EventTandem>(s.events, i, s.tandemLevels, level, "Tandem");
                break;
            case RaceType::Endurance:
                failed |= !LoadOne<EventEndurance>(s.events, i, s.enduranceLevels, level, "Endurance");
                break;
            default:
                engine::Log::Error(std::string(kLoadLog) + "не поддерживается " + TypeName(type));
                failed = true;
                break;
            }
        }
    } catch (const std::exception& error) {
        engine::Log::Error(std::string(kLoadLog) + error.what());
        // Leaves before the context is touched, so a list cut short by an exception is not handed
        // to it.
        return false;
    }
    if (s.context != nullptr) {
        s.context->Events = s.events;
    }
    return !s.events.empty() && static_cast<int32_t>(s.events.size()) == count && !failed;
}

// Only lets the events clean up after themselves; the list stays as it is until the caller
// replaces it.
void EventsController::DiscardEvents() {
    for (const std::shared_ptr<AEvent>& event : EventsControllerState::Get().events) {
        if (event != nullptr) {
            event->Discard();
        }
    }
}

// Returns one type per position, shuffled, or nullopt, upon which GenerateEvents picks each type
// by chance. The four counts must not be negative, since they are cast to size_t; the caller
// clamps them.
std::optional<std::vector<RaceType>> EventsController::BuildFixedTypeList(int32_t n, int32_t e, int32_t s, int32_t o,
                                                                          int32_t t, int32_t enduranceLevels,
                                                                          int32_t singlePlayerLevels,
                                                                          int32_t opponentRaceLevels,
                                                                          int32_t tandemLevels) {
    const int32_t fixed = e + s + o + t;
    if (n != fixed) {
        engine::Log::Error(std::string(kGenerateLog) + engine::Format("сумма фиксированных типов ({0}) ", fixed) +
                           engine::Format("не совпадает с количеством событий ({0}). Используется случайный выбор типов.",
                                          n));
        return std::nullopt;
    }
    // A level is used at most once per list, so each kind needs at least as many levels as events.
    if (enduranceLevels < e || singlePlayerLevels < s || opponentRaceLevels < o || tandemLevels < t) {
        engine::Log::Error(std::string(kGenerateLog) +
                           "недостаточно уникальных конфигов для фиксированного распределения типов. Используется "
                           "случайный выбор типов.");
        return std::nullopt;
    }
    std::vector<RaceType> types;
    types.insert(types.end(), static_cast<std::size_t>(s), RaceType::SinglePlayer);
    types.insert(types.end(), static_cast<std::size_t>(o), RaceType::OpponentRace);
    types.insert(types.end(), static_cast<std::size_t>(t), RaceType::Tandem);
    types.insert(types.end(), static_cast<std::size_t>(e), RaceType::Endurance);
    engine::RandomGenerator& random = EventsControllerState::Get().random;
    // Fisher-Yates shuffle from the end. The upper bound i + 1 lets an entry stay where it is,
    // which an even shuffle needs; position 0 has nothing left to swap with.
    for (auto i = static_cast<int32_t>(types.size()) - 1; i >= 1; --i) {
        std::swap(types[static_cast<std::size_t>(i)], types[static_cast<std::size_t>(random.Range(0, i + 1))]);
    }
    return types;
}

// A weighted draw over the kinds that still have levels. With chances of 30 opponent race, 20
// tandem, 40 single player and 10 endurance, r from 0 to 29, 30 to 49, 50 to 89 and 90 to 99
// select them in that order. With no tandem level left the total is 80 and the later bands move
// down by 20. Reordering the bands changes the list a given seed produces.
std::optional<RaceType> EventsController::PickRaceType(bool singlePlayerLeft, bool opponentRaceLeft, bool tandemLeft,
                                                       bool enduranceLeft) {
    EventsControllerState& s = EventsControllerState::Get();
    const EventSettings& settings = s.Settings();
    const auto weight = [](bool left, int32_t chance) { return left ? std::max(0, chance) : 0; };
    const int32_t opponentRace = weight(opponentRaceLeft, settings.OpponentRaceChance);
    const int32_t tandem = weight(tandemLeft, settings.TandemChance);
    const int32_t singlePlayer = weight(singlePlayerLeft, settings.SinglePlayerChance);
    const int32_t endurance = weight(enduranceLeft, settings.EnduranceChance);
    const int32_t total = opponentRace + tandem + singlePlayer + endurance;
    if (total <= 0) {
        return std::nullopt;
    }
    const int32_t r = s.random.Range(0, total);
    if (r < opponentRace) {
        return RaceType::OpponentRace;
    }
    if (r < opponentRace + tandem) {
        return RaceType::Tandem;
    }
    if (r >= opponentRace + tandem + singlePlayer) {
        return RaceType::Endurance;
    }
    return RaceType::SinglePlayer;
}

namespace {

// The candidate positions of one kind's level table; a level is used at most once in a list.
std::vector<int32_t> Candidates(std::size_t count) {
    std::vector<int32_t> candidates(count);
    for (std::size_t i = 0; i < count; ++i) {
        candidates[i] = static_cast<int32_t>(i);
    }
    return candidates;
}

// candidates must not be empty; GenerateEvents checks that first. The result is a position in the
// level table, not in candidates, whose positions shift with every erase.
int32_t TakeCandidate(std::vector<int32_t>& candidates, engine::RandomGenerator& random) {
    const auto at = static_cast<std::size_t>(random.Range(0, static_cast<int32_t>(candidates.size())));
    const int32_t chosen = candidates[at];
    candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(at));
    return chosen;
}

}  // namespace

// The draws made here from the state's generator follow a fixed order: endurance count, shuffle of
// fixed types, forced position, then type and level for each event. Adding, removing or moving one
// changes every later choice for the same seed.
void EventsController::GenerateEvents(bool forceSpecialCar) {
    EventsControllerState& s = EventsControllerState::Get();
    const EventSettings& settings = s.Settings();
    std::vector<int32_t> singlePlayer = Candidates(s.singlePlayerLevels.Count());
    std::vector<int32_t> opponentRace = Candidates(s.opponentRaceLevels.Count());
    std::vector<int32_t> endurance = Candidates(s.enduranceLevels.Count());
    std::vector<int32_t> tandem = Candidates(s.tandemLevels.Count());
    // Has to run while s.events still holds the outgoing list; a drift event deletes its ghost
    // file here.
    DiscardEvents();

    const auto levels = static_cast<int32_t>(singlePlayer.size() + opponentRace.size() + endurance.size() + tandem.size());
    // The range may be written either way round and is capped by the number of levels: (8, 5) with
    // 6 levels gives hi 6 and lo 5. Capping lo by hi keeps the two in order.
    int32_t hi = std::min(std::max(0, std::max(settings.EventsRange.x, settings.EventsRange.y)), levels);
    const int32_t lo = std::min(std::max(0, std::min(settings.EventsRange.x, settings.EventsRange.y)), hi);
    int32_t e = std::max(0, std::max(settings.EnduranceEventsCountRange.x, settings.EnduranceEventsCountRange.y));
    const int32_t eLo = std::max(0, std::min(settings.EnduranceEventsCountRange.x, settings.EnduranceEventsCountRange.y));
    if (eLo < e) {
        e = s.random.Range(eLo, e + 1);
    }
    const int32_t sp = std::max(0, settings.SinglePlayerEventsCount);
    const int32_t op = std::max(0, settings.OpponentRaceEventsCount);
    const int32_t td = std::max(0, settings.TandemEventsCount);
    // The fixed counts are raised to lo and cut to hi. Counts adding up to 4 with lo 5 give n = 5,
    // which no longer matches their sum, so BuildFixedTypeList declines and the types are drawn by
    // chance.
    const int32_t n = std::min(std::max(e + sp + op + td, lo), hi);

    const std::optional<std::vector<RaceType>> fixed =
        BuildFixedTypeList(n, e, sp, op, td, static_cast<int32_t>(endurance.size()),
                           static_cast<int32_t>(singlePlayer.size()), static_cast<int32_t>(opponentRace.size()),
                           static_cast<int32_t>(tandem.size()));
    // -1 equals no position, so nothing is forced; the generator is not advanced in that case.
    const int32_t forced = n > 0 && forceSpecialCar ? s.random.Range(0, n) : -1;

    std::vector<std::shared_ptr<AEvent>> events;
    for (int32_t p = 0; p < n; ++p) {
        const bool had = std::any_of(events.begin(), events.end(), [](const auto& ev) { return ev->HasSpecialCar(); });
        const std::optional<RaceType> type =
            fixed ? std::optional<RaceType>((*fixed)[static_cast<std::size_t>(p)])
                  : PickRaceType(!singlePlayer.empty(), !opponentRace.empty(), !tandem.empty(), !endurance.empty());
        std::vector<int32_t>* candidates = !type                             ? nullptr
                                           : *type == RaceType::SinglePlayer ? &singlePlayer
                                           : *type == RaceType::OpponentRace ? &opponentRace
                                           : *type == RaceType::Tandem       ? &tandem
                                           : *type == RaceType::Endurance    ? &endurance
                                                                             : nullptr;
        if (type && candidates == nullptr) {
            engine::Log::Error(std::string(kGenerateLog) + "не поддерживается " + TypeName(static_cast<int32_t>(*type)));
        }
        if (candidates == nullptr || candidates->empty()) {
            engine::Log::Error(std::string(kNoTypeText));
            // Ends the list early but keeps the events built so far, so it can be shorter than n.
            break;
        }
        const auto at = static_cast<std::size_t>(TakeCandidate(*candidates, s.random));
        const bool force = p == forced;
        // With position 2 forced, all others are barred from a special car. With none forced, a
        // position is barred once an earlier event has one.
        const bool noSpecial = had || (forced >= 0 && p != forced);
        switch (*type) {
        case RaceType::SinglePlayer:
            events.push_back(Build<EventSinglePlayer>(p, s.singlePlayerLevels.ValueAt(at), force, noSpecial));
            break;
        case RaceType::OpponentRace:
            events.push_back(Build<EventOpponentRace>(p, s.opponentRaceLevels.ValueAt(at), force, noSpecial));
            break;
        case RaceType::Tandem:
            events.push_back(Build<EventTandem>(p, s.tandemLevels.ValueAt(at), force, noSpecial));
            break;
        // The candidate check above lets only the four known kinds through, so this is endurance.
        default:
            events.push_back(Build<EventEndurance>(p, s.enduranceLevels.ValueAt(at), force, noSpecial));
            break;
        }
    }

    // State and context get the new list before the message goes out, so a subscriber reading
    // either finds the new events; SaveEvents reads it from the state as well.
    s.events = std::move(events);
    if (s.context != nullptr) {
        s.context->Events = s.events;
    }
    DataRouter::Publish(DataType::Events_Generated, int32_t{0});
    SaveEvents();
    // Stopped first, so a routine started for the previous list does not go on beside the new one.
    StopRefreshRoutine();
    StartRefreshRoutine();
    if (s.eventsMenuOpen) {
        DataRouter::Publish(DataType::Events_Timer_Update, UpdateTimer().secondsLeft);
    }
}

void EventsController::SaveEvents() {
    EventsControllerState& s = EventsControllerState::Get();
    // Restarts the countdown along with the list. DurationMins is widened before the
    // multiplication, so the seconds are computed in 64 bits: 90 minutes give 5400.
    SaveTimer(DeviceUptime(), static_cast<int64_t>(s.Settings().DurationMins) * 60);
    CryptoPlayerPrefs::SetInt("E_Count", static_cast<int32_t>(s.events.size()));
    for (const std::shared_ptr<AEvent>& event : s.events) {
        // Stored under the event's own index, which GenerateEvents sets to its position from 0 up;
        // LoadEvents relies on that when it counts from 0 to E_Count.
        CryptoPlayerPrefs::SetInt(AEvent::Key("E_Type", event->index), static_cast<int32_t>(event->EventRaceType()));
        CryptoPlayerPrefs::SetString(AEvent::Key("E_Level", event->index), event->LevelKey());
    }
}

// This is the live list, not a copy: LoadEvents clears it and GenerateEvents replaces it, so
// iterators into it do not survive those calls.
const std::vector<std::shared_ptr<AEvent>>& EventsController::Events() { return EventsControllerState::Get().events; }

const std::shared_ptr<AEvent>& EventsController::PendingEvent() { return EventsControllerState::Get().pendingEvent; }

bool EventsController::EventsMenuOpen() { return EventsControllerState::Get().eventsMenuOpen; }

GameContext* EventsController::Context() { return EventsControllerState::Get().context; }

void EventsController::ResetForTests() {
    EventsControllerState& s = EventsControllerState::Get();
    // Drops events, levels, context and day source in one assignment; the values in
    // CryptoPlayerPrefs stay.
    s = EventsControllerState{};
}

}  // namespace zephrin
