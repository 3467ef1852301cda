/*
 * Plays the game from start-up to the garage with nobody at the controls: it steps engine frames,
 * publishes the messages that menu buttons would send, and waits until the trail has heard the
 * state it expects. Boot must run before Play, because Play relies on the log counts and the start
 * scene that Boot sets up; Run does both in order. Waits that follow a message look only at trail
 * entries from a position taken before it was published, so an old activation of the same state
 * does not count. The first failure is kept in the summary, and false travels back up the call
 * chain to end the session. The last part turns command-line arguments into the options that steer
 * all this.
 */
#include "app/HeadlessSession.h"

#include "ai/AICarController.h"
#include "ai/IOpponentProximity.h"
#include "app/AppOptions.h"
#include "app/SessionGhosts.h"
#include "camera/CamManager.h"
#include "car/CarController.h"
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "data/gamedata/GameDataDictExtensions.h"
#include "data/gamedata/GameDataManager.h"
#include "data/gamedata/LevelRecords.h"
#include "data/gamedata/PlayerData.h"
#include "engine/level/LevelGenerator.h"
#include "engine/log/Format.h"
#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "engine/random/Random.h"
#include "engine/input/Input.h"
#include "engine/runtime/Engine.h"
#include "engine/time/Time.h"
#include "flow/menu/StateMenu.h"
#include "race/events/AEvent.h"
#include "race/events/EventsController.h"
#include "flow/race/StateRace.h"
#include "world/roads/RoadProjection.h"
#include "world/traffic/CopsController.h"
#include "world/traffic/TrafficController.h"
#include "world/traffic/TrafficLaneRunner.h"
#include "engine/scene/Find.h"
#include "engine/scene/Scene.h"
#include "flow/scenes/GameScenes.h"
#include "flow/startup/StartManager.h"
#include "flow/startup/Tutorial.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace zephrin::app {
namespace {

using engine::Log;

// The controls the player picks when the tutorial asks: the steering wheel (Tilt 0, Analog 1, SteeringWheel 2).
constexpr int32_t kSteeringWheelScheme = 2;

// One row carries a race kind through PlayRace: chooseKind is published on the race list,
// listState is the announcement awaited next, and levelClicked is then published with the level
// key. A listState that differs from the announced name in a single letter makes the wait run into
// its limit.
struct MenuKind {
    RaceType type;
    DataType chooseKind;
    const char* listState;
    DataType levelClicked;
    // Used by FirstLevelKey to fetch the kind's level keys from the game data. It is not always
    // the name of the race type, as the FreeRideGMTest row shows.
    const char* schema;
};

// The garage's race list: the kind's button, its level list and the level click of that list.
constexpr MenuKind kMenuKinds[] = {
    {RaceType::FreeRide, DataType::UI_Menu_FreeRide, "StateMenuSelectRaceFreeRide_Activated",
     DataType::UI_Menu_SelectRace_FreeRide_LevelClicked, "FreeRide"},
    {RaceType::SinglePlayer, DataType::UI_Menu_SinglePlayer, "StateMenuSelectRaceSinglePlayer_Activated",
     DataType::UI_Menu_SelectRace_SinglePlayer_LevelClicked, "SinglePlayer"},
    {RaceType::OpponentRace, DataType::UI_Menu_OpponentRace, "StateMenuSelectRaceOpponentRace_Activated",
     DataType::UI_Menu_SelectRace_OpponentRace_LevelClicked, "OpponentRace"},
    {RaceType::Tandem, DataType::UI_Menu_Tandem, "StateMenuSelectRaceTandem_Activated",
     DataType::UI_Menu_SelectRace_Tandem_LevelClicked, "Tandem"},
    {RaceType::TimeRace, DataType::UI_Menu_TimeRace, "StateMenuSelectRaceTimeRace_Activated",
     DataType::UI_Menu_SelectRace_TimeRace_LevelClicked, "TimeRace"},
    {RaceType::FreeRideNew, DataType::UI_Menu_FreeRideNew, "StateMenuSelectRaceFreeRideNew_Activated",
     DataType::UI_Menu_SelectRace_FreeRideNew_LevelClicked, "FreeRideNew"},
    {RaceType::FreeRideGMTest, DataType::UI_Menu_FreeRideGMTest, "StateMenuSelectRaceFreeRideGMTest_Activated",
     DataType::UI_Menu_SelectRace_FreeRideGMTest_LevelClicked, "FreeRideGM"},
};

// The kinds raced from the events screen, with their level schema.
struct EventKind {
    RaceType type;
    const char* schema;
};
// PlayRace looks here before it looks at the garage's table, so a kind listed in both would be
// raced from the events screen. TakeRaces accepts the kinds of either table.
constexpr EventKind kEventKinds[] = {
    {RaceType::Endurance, "Endurance"},
};

// Null means that the kind is not raced from the events screen, which PlayRace uses as its switch
// between the two routes. The pointer leads into a constant table and stays valid for the whole
// run.
const EventKind* FindEventKind(RaceType type) {
    for (const EventKind& kind : kEventKinds) {
        if (kind.type == type) {
            return &kind;
        }
    }
    return nullptr;
}

// Null for kinds the garage's list does not offer, such as Tutorial or Endurance; PlayRace reports
// that as a failure once the event table has been ruled out.
const MenuKind* FindMenuKind(RaceType type) {
    for (const MenuKind& kind : kMenuKinds) {
        if (kind.type == type) {
            return &kind;
        }
    }
    return nullptr;
}

// The car a race was driven with: "; car 190 power, 212 km/h top speed, PaintWhite".
std::string CarFigures(const SessionRace& race) {
    // Power and top speed both at zero mean that no figures were filled in for this race. The
    // empty text lets RaceLine and SummaryLine append the result without a check of their own.
    if (race.carPower == 0 && race.carTopSpeedKmh == 0.0f) {
        return {};
    }
    return engine::Format("; car {0} power, {1} km/h top speed{2}", race.carPower, std::round(race.carTopSpeedKmh),
                          race.carPaint.empty() ? std::string() : ", " + race.carPaint);
}

// Seconds since the first call, which itself returns about zero, so only the difference of two
// calls means anything. The steady clock keeps such a difference right even when the system's wall
// clock is changed in between.
double RealSeconds() {
    using Clock = std::chrono::steady_clock;
    static const Clock::time_point start = Clock::now();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

// The parameter has been moved from by the time the body runs, so the echo setting is read from
// the member options_.
HeadlessSession::HeadlessSession(SessionOptions options) : options_(std::move(options)) {
    trail_.SetEcho(options_.print);
}

// Built once, on the first call, in the order of the garage's table. The returned reference stays
// valid because the list is a function-local static.
const std::vector<RaceType>& HeadlessSession::MenuRaceKinds() {
    static const std::vector<RaceType> kinds = [] {
        std::vector<RaceType> all;
        for (const MenuKind& kind : kMenuKinds) {
            all.push_back(kind.type);
        }
        return all;
    }();
    return kinds;
}

// The garage's kinds come first and the event kinds after them: seven rows and one row give eight
// kinds, with Endurance last. '--race all' plays them in this order.
const std::vector<RaceType>& HeadlessSession::PlayableRaceKinds() {
    static const std::vector<RaceType> kinds = [] {
        std::vector<RaceType> all = MenuRaceKinds();
        for (const EventKind& kind : kEventKinds) {
            all.push_back(kind.type);
        }
        return all;
    }();
    return kinds;
}

// Decides how DriveRace limits a race and whether ReadOutcome keeps the reward of a race ended
// from the pause. All kinds but the two named here count as ending by themselves, so
// FreeRideGMTest and Tutorial get the race limit and not the free ride's drive time.
bool HeadlessSession::EndsByRule(RaceType type) {
    return type != RaceType::FreeRide && type != RaceType::FreeRideNew;
}

// Empty when the kind is in neither table, when the lookup fails or when the schema holds no keys.
// PlayRace turns an empty key into a failure before it opens a menu.
std::string HeadlessSession::FirstLevelKey(RaceType type) {
    const MenuKind* menuKind = FindMenuKind(type);
    const EventKind* eventKind = FindEventKind(type);
    const char* schema = menuKind != nullptr ? menuKind->schema : eventKind != nullptr ? eventKind->schema : nullptr;
    std::vector<std::string> keys;
    if (schema == nullptr || !GameDataManager::GetAllKeysBySchema(schema, keys) || keys.empty()) {
        return {};
    }
    return keys.front();
}

// ---- Running frames --------------------------------------------------------------------------------

void HeadlessSession::Frame() {
    // The key changes before the engine's frame so that this frame already sees it. AnswerScreens
    // comes last because it works through what the frame has just announced, and that is also
    // where driving_ changes.
    PressPlayerAiHotkey();
    engine::Engine::Frame();
    ++summary_.frames;
    if (cameraTrace_.IsOpen()) {
        // The lookup is repeated on later frames for as long as no camera manager is held, so a
        // trace opened before there is one picks it up when it appears. The row is written either
        // way, which keeps the trace's frame numbers without gaps.
        if (!tracedDirector_) {
            tracedDirector_ = engine::Ref<CamManager>(engine::FindObjectOfType<CamManager>(true));
        }
        cameraTrace_.Write(summary_.frames, engine::Time::time(), tracedDirector_.Get());
    }
    AnswerScreens();
}

// The condition is tested before the first frame, so one that already holds costs no frame, and it
// is tested again before the limit, so success on the last frame still counts. Unscaled time is
// measured because scaled time would stand still under a time scale of zero and the limit would
// then never be reached.
bool HeadlessSession::RunUntil(const std::function<bool()>& done, double limitSeconds, std::string_view what) {
    const double start = engine::Time::unscaledTime();
    while (!done()) {
        if (engine::Time::unscaledTime() - start > limitSeconds) {
            return Fail(engine::Format("stuck {0} s waiting for {1}", limitSeconds, std::string(what)));
        }
        Frame();
    }
    return true;
}

// The entry at position `from` itself counts. Callers pass the trail's size as it was before they
// acted: with 40 entries and from = 40, only what is announced afterwards can match, while 0
// searches the whole session. A position past the end is cut back to the end and finds nothing.
bool HeadlessSession::Heard(std::string_view name, std::size_t from) const {
    const auto& entries = trail_.Entries();
    return std::any_of(entries.begin() + static_cast<std::ptrdiff_t>(std::min(from, entries.size())), entries.end(),
                       [name](const TrailEntry& entry) { return entry.name == name; });
}

// Only the first reason is stored and logged; a later call leaves it alone, so the summary names
// the cause and not what followed from it. The result is always false, which lets callers write
// `return Fail(...)`.
bool HeadlessSession::Fail(std::string why) {
    if (summary_.failure.empty()) {
        summary_.failure = std::move(why);
        Log::Error("HeadlessSession: " + summary_.failure);
        // What the game announced last tells where it stopped.
        const auto& entries = trail_.Entries();
        // The size is compared before 12 is subtracted because the difference is unsigned: 5 - 12
        // would wrap to a huge index. With 5 entries the loop starts at 0, with 40 at 28.
        for (std::size_t i = entries.size() > 12 ? entries.size() - 12 : 0; i < entries.size(); ++i) {
            Log::Info(engine::Format("HeadlessSession: heard {0} at {1} s", entries[i].name, entries[i].gameTime));
        }
    }
    return false;
}

// The screens a player answers as soon as they ask: the tutorial's choice of controls.
void HeadlessSession::AnswerScreens() {
    const auto& entries = trail_.Entries();
    // answered_ keeps its place between frames, so each announcement is acted on once. driving_
    // therefore follows the play state's activations and deactivations in their order, and ends up
    // right even when both fall into one frame.
    for (; answered_ < entries.size(); ++answered_) {
        const std::string& name = entries[answered_].name;
        if (name == "Tutorial_ControlsRequested") {
            DataRouter::Publish(DataType::UI_Tutorial_ControlsSelected, kSteeringWheelScheme);
        } else if (name == "StateRacePlay_Activated") {
            driving_ = true;
        } else if (name == "StateRacePlay_Deactivated") {
            driving_ = false;
        }
    }
}

// The player's car goes to the AI driver as a developer would hand it over: F2 (the hotkey) while the
// race is in play, held for one frame. The play state answers only while it runs, so the key is
// pressed again until the car has its driver.
void HeadlessSession::PressPlayerAiHotkey() {
    // The release comes first and does not depend on the race, so a key pressed in the last frame
    // of play is still let go. The next press can come one frame later at the earliest: down, up,
    // down again on the third frame.
    if (hotkeyDown_) {
        engine::Input::SimulateKeyUp(engine::KeyCode::F2);
        hotkeyDown_ = false;
        return;
    }
    const GameContext* context = StateRace::Context();
    if (!driving_ || context == nullptr || !context->PlayerCar) {
        return;
    }
    const CarController& car = *context->PlayerCar;
    // Both the car's reference to a driver and the component must be there. With only one of them
    // the hand-over counts as unfinished and the key is pressed again.
    if (car.AIController && car.GetComponent<AICarController>() != nullptr) {
        return;
    }
    engine::Input::SimulateKeyDown(engine::KeyCode::F2);
    hotkeyDown_ = true;
}

// A player whose car has been stuck (nosed into a stalled car, on its roof) presses the race's reset
// button; the AI driver does not reverse out of such a spot.
void HeadlessSession::PressResetWhenStuck() {
    const GameContext* context = StateRace::Context();
    if (!driving_ || context == nullptr || !context->PlayerCar || !context->PlayerCar->Rigid) {
        // Outside play the time is dropped, so a car that stood still at the end of one race does
        // not start the next with part of the wait already used up.
        stuckSeconds_ = 0.0;
        return;
    }
    // Velocity is in metres per second, and 3.6 turns it into km/h: 2 m/s gives 7.2.
    const float speedKmh = context->PlayerCar->Rigid->velocity().magnitude() * 3.6f;
    // The slow time must be unbroken. A single frame at kStuckKmh or faster sets it back to zero,
    // so a car that creeps and stops again starts a new wait.
    stuckSeconds_ = speedKmh < kStuckKmh ? stuckSeconds_ + engine::Time::deltaTime() : 0.0;
    if (stuckSeconds_ >= kStuckResetSeconds) {
        // Cleared with the press, so the car gets another full kStuckResetSeconds to move off
        // before the button is pressed again.
        stuckSeconds_ = 0.0;
        DataRouter::Publish(DataType::UI_Race_ResetCar, int32_t{0});
    }
}

// ---- The session -----------------------------------------------------------------------------------

bool HeadlessSession::Boot() {
    // Play subtracts these counts from the later ones so that the summary holds only this
    // session's lines: 3 errors before and 5 at the end are reported as 2. They are taken before
    // the other steps of start-up, whose messages should count.
    errorsAtStart_ = Log::LinesWritten(engine::LogLevel::Error);
    warningsAtStart_ = Log::LinesWritten(engine::LogLevel::Warning);
    // The seed and the frame interval are set before the start scene is loaded, so that start-up
    // already draws its random numbers and steps its time by the options.
    engine::Random::InitState(options_.seed);
    engine::Engine::SetFrameInterval(options_.frameIntervalSec);
    if (!options_.cameraTrace.empty() && !cameraTrace_.Open(options_.cameraTrace)) {
        return Fail("the camera trace " + options_.cameraTrace + " could not be written");
    }
    const double realStart = RealSeconds();
    GameScenes::Register();
    if (!engine::SceneManager::LoadSceneAdditive(GameScenes::kStartScene)) {
        return Fail("the start scene could not be loaded");
    }
    std::string failure;
    const bool booted = RunUntil(
        [this, &failure] {
            // The start manager is asked on each check, so a failed start-up ends the wait at once
            // and not only after stuckSeconds.
            if (const StartManager* start = engine::FindObjectOfType<StartManager>(true); start && start->failed()) {
                failure = start->failureMessage();
            }
            return Heard("StartManager_Finished", 0) || !failure.empty();
        },
        options_.stuckSeconds, "start-up");
    // The wait also returns true when it was ended by a failure message, so the message has to be
    // tested before booted can be trusted as the result.
    if (!failure.empty()) {
        return Fail("start-up failed: " + failure);
    }
    summary_.bootGameSeconds = engine::Time::time();
    summary_.bootRealSeconds = RealSeconds() - realStart;
    summary_.launchCount = Tutorial::LaunchCount();
    // False here means that the wait timed out. The start-up times and launch count above are
    // filled in even then, and Run prints them in its summary line.
    return booted;
}

SessionSummary HeadlessSession::Play() {
    // A failure recorded by Boot makes ok false from the start: no step is played, yet the totals
    // below are still filled in and the trace is closed. The steps share ok, so the first one to
    // fail skips those after it.
    bool ok = summary_.failure.empty() && PlayTutorialIfStarted();
    for (std::size_t i = 0; ok && i < options_.races.size(); ++i) {
        // raceLevels is matched to races by position and may be shorter. With three races and one
        // level, the second and third get an empty key, which tells PlayRace to choose the level
        // itself.
        ok = PlayRace(options_.races[i], i < options_.raceLevels.size() ? options_.raceLevels[i] : std::string());
        // There is no shopping after the last race, since no race would be driven with the
        // purchases. races.back() is the race just played, because PlayRace succeeds only after
        // its record has been added.
        if (ok && options_.shopBetweenRaces && i + 1 < options_.races.size()) {
            ok = ShopInGarage(summary_.races.back());
        }
    }
    if (ok && options_.firstEvent) {
        ok = PlayFirstEvent();
    }
    if (ok && options_.mapTravel) {
        ok = PlayMapTravel();
    }
    summary_.ok = ok && summary_.failure.empty();
    summary_.gameSeconds = engine::Time::time();
    summary_.errorsLogged = Log::LinesWritten(engine::LogLevel::Error) - errorsAtStart_;
    summary_.warningsLogged = Log::LinesWritten(engine::LogLevel::Warning) - warningsAtStart_;
    if (options_.print && cameraTrace_.IsOpen()) {
        std::printf("camera trace: %lld frames, %lld cuts, largest jump in play beyond the car's %.3f m "
                    "(frame %lld) in %s\n",
                    static_cast<long long>(cameraTrace_.rows()), static_cast<long long>(cameraTrace_.cuts()),
                    cameraTrace_.largestJump(), static_cast<long long>(cameraTrace_.largestJumpFrame()),
                    options_.cameraTrace.c_str());
    }
    cameraTrace_.Close();
    if (options_.print) {
        std::printf("%s\n", SummaryLine(summary_).c_str());
    }
    return summary_;
}

SessionSummary HeadlessSession::Run() {
    if (!Boot()) {
        // Play, which otherwise prints the summary line, is not reached after a failed start-up,
        // so the line is printed here.
        summary_.ok = false;
        if (options_.print) {
            std::printf("%s\n", SummaryLine(summary_).c_str());
        }
        return summary_;
    }
    return Play();
}

// A first launch starts the tutorial race instead of the garage; it is driven and left like any race.
bool HeadlessSession::PlayTutorialIfStarted() {
    // Both names are searched from the start of the trail, since either state may have been
    // announced before this wait began. Which of them was heard tells a garage start from a
    // tutorial start.
    const bool garageOrTutorial = RunUntil(
        [this] { return Heard("StateMenuIdle_Activated", 0) || Heard("StateRace_Activated", 0); },
        options_.stuckSeconds, "the garage");
    // Read before a race can change the balance. SummaryLine falls back on these two figures when
    // no race was completed.
    if (const GameContext* context = StateRace::Context(); context != nullptr && context->PlayerData) {
        summary_.silverAtStart = context->PlayerData->Silver();
        summary_.goldAtStart = context->PlayerData->Gold();
    }
    ListEvents();
    ListMap();
    if (!garageOrTutorial || !Heard("StateRace_Activated", 0)) {
        return garageOrTutorial;
    }
    summary_.playedTutorial = true;
    // This record stays local: the tutorial is driven and left by the same methods as other races
    // but does not join summary_.races, so playedTutorial is its only mark in the summary.
    SessionRace race{RaceType::Tutorial, "tutorial"};
    // Taken for the garage's return only. The play state is searched from 0 instead, because it
    // may have been announced before this point.
    const std::size_t from = trail_.Entries().size();
    return RunUntil([this] { return Heard("StateRacePlay_Activated", 0); }, options_.stuckSeconds,
                    "the tutorial race") &&
           DriveRace(race) && LeaveRace(race) &&
           RunUntil([this, from] { return Heard("StateMenuIdle_Activated", from); }, options_.stuckSeconds,
                    "the garage after the tutorial");
}

bool HeadlessSession::PlayRace(RaceType type, const std::string& level) {
    // An event brings its own level, so a level passed in for such a kind is not used.
    if (FindEventKind(type) != nullptr) {
        return PlayEventRace(type);
    }
    const MenuKind* kind = FindMenuKind(type);
    if (kind == nullptr) {
        return Fail(engine::Format("{0} races are not offered by the garage's race list", RaceTypeName(type)));
    }
    const bool ownLevel = !options_.freeRideLevel.empty() && type == RaceType::FreeRide;
    // The level passed in wins, then freeRideLevel, which applies to FreeRide only, then the first
    // key of the catalogue. A Tandem race without a level of its own thus gets the first Tandem
    // key even when freeRideLevel is set.
    SessionRace race{type, !level.empty() ? level : ownLevel ? options_.freeRideLevel : FirstLevelKey(type)};
    if (race.level.empty()) {
        return Fail(engine::Format("the catalogue has no {0} level", RaceTypeName(type)));
    }
    // The position is taken before the message goes out, at this and the two later steps. Taken
    // afterwards, it could lie behind an activation announced during the call, and the wait would
    // run to its limit.
    std::size_t from = trail_.Entries().size();
    DataRouter::Publish(DataType::UI_Menu_Bottom_Panel_Start_Race, 0);
    if (!RunUntil([&] { return Heard("StateMenuSelectRace_Activated", from); }, options_.stuckSeconds,
                  "the race list")) {
        return false;
    }
    from = trail_.Entries().size();
    DataRouter::Publish(kind->chooseKind, 0);
    if (!RunUntil([&] { return Heard(kind->listState, from); }, options_.stuckSeconds, "the level list")) {
        return false;
    }
    from = trail_.Entries().size();
    DataRouter::Publish(kind->levelClicked, race.level);
    return PlayChosenRace(race, from);
}

// The kind's first event on the events screen's list, clicked as a player taps its card.
bool HeadlessSession::PlayEventRace(RaceType type) {
    // Picks the first event of this type in list order. Null is a normal answer of the search, and
    // PlayEventCard turns it into a failure that names the kind.
    return PlayEventCard(
        [type]() -> std::shared_ptr<AEvent> {
            for (const std::shared_ptr<AEvent>& event : EventsController::Events()) {
                if (event->EventRaceType() == type) {
                    return event;
                }
            }
            return nullptr;
        },
        engine::Format("{0} event", RaceTypeName(type)));
}

bool HeadlessSession::PlayFirstEvent() {
    return PlayEventCard(
        []() -> std::shared_ptr<AEvent> {
            const auto& events = EventsController::Events();
            return events.empty() ? nullptr : events.front();
        },
        "event");
}

bool HeadlessSession::PlayEventCard(const std::function<std::shared_ptr<AEvent>()>& choose, std::string_view what) {
    std::size_t from = trail_.Entries().size();
    DataRouter::Publish(DataType::UI_Menu_Bottom_Panel_Events, 0);
    if (!RunUntil([&] { return Heard("StateMenuEvents_Activated", from); }, options_.stuckSeconds,
                  "the events screen")) {
        return false;
    }
    // The choice is made only now that the events screen is active, so it comes from the list as
    // it stands at that moment. The shared pointer held here also keeps the event alive until its
    // line is written after the race.
    const std::shared_ptr<AEvent> event = choose();
    if (event == nullptr) {
        return Fail("the events screen offers no " + std::string(what));
    }
    SessionRace race{event->EventRaceType(), event->LevelKey()};
    from = trail_.Entries().size();
    DataRouter::Publish(DataType::UI_Menu_Event_LevelClicked, event);
    // A drift event in the player's own car may warn of sport tires, then of low power: the player goes on.
    if (EventsController::PendingEvent() != nullptr) {
        DataRouter::Publish(DataType::UI_Event_DriftTireWarningContinue, 0);
    }
    if (EventsController::PendingEvent() != nullptr) {
        DataRouter::Publish(DataType::UI_Event_DriftPowerWarningContinue, 0);
    }
    if (!PlayChosenRace(race, from)) {
        return false;
    }
    // races.back() is this race only because PlayChosenRace returned true, which it does right
    // after adding the record. The line is written after the race and so shows the event's
    // attempts and state as they are then.
    summary_.races.back().event = EventLine(*event);
    if (options_.print) {
        std::printf("  event raced: %s\n", summary_.races.back().event.c_str());
    }
    return true;
}

// The list as the garage first shows it (after the tutorial on a first launch the list is the same).
void HeadlessSession::ListEvents() {
    // Emptied first, so listing again replaces the lines and does not double them.
    summary_.eventsAtStart.clear();
    for (const std::shared_ptr<AEvent>& event : EventsController::Events()) {
        summary_.eventsAtStart.push_back(EventLine(*event));
        if (options_.print) {
            std::printf("  event listed: %s\n", summary_.eventsAtStart.back().c_str());
        }
    }
}

std::string HeadlessSession::EventLine(const AEvent& event) {
    static constexpr std::string_view kStates[] = {"Active", "Failed", "Completed"};
    const auto state = static_cast<std::size_t>(event.CurrentState());
    // The state's number is the index into kStates, so the names must stay in the enum's order. A
    // number outside the table prints as '?'; a negative one becomes a huge index in the unsigned
    // cast and ends up there too.
    return engine::Format("{0} {1} {2}: {3} of {4} attempts, {5}, reward {6} silver {7} gold", event.index, event.Name(),
                          event.LevelKey(), event.attempts, event.MaxAttempts(),
                          state < std::size(kStates) ? kStates[state] : std::string_view("?"), event.rewardSilver,
                          event.rewardGold);
}

// From the level's choice (trail position `from`) through its loading, intro and play back to the garage.
bool HeadlessSession::PlayChosenRace(SessionRace& race, std::size_t from, std::string_view backIn) {
    // The tire screen is awaited along with the loaded race. Without it, a garage that asks for a
    // tire would only show up as a timeout, and not with the reason given below.
    if (!RunUntil([&] { return Heard("StateRaceLoaded_Activated", from) || Heard("StateMenuTire_Activated", from); },
                  options_.stuckSeconds, "the race to load")) {
        return false;
    }
    if (Heard("StateMenuTire_Activated", from)) {
        return Fail("the garage asked for a tire before the race");
    }
    DataRouter::Publish(DataType::UI_Loading_Continue, 0);
    if (!RunUntil([&] { return Heard("StateRacePlay_Activated", from); }, options_.stuckSeconds, "the intro")) {
        return false;
    }
    // Despite its name, this marks the start of play: it lies just behind the play state's
    // activation. Searching for `backIn` from here leaves out the garage visit from which the race
    // was chosen.
    const std::size_t raceEnd = trail_.Entries().size();
    if (!DriveRace(race) || !LeaveRace(race) ||
        !RunUntil([&] { return Heard(backIn, raceEnd); }, options_.stuckSeconds, "the garage")) {
        return false;
    }
    race.backInGarageAt = engine::Time::time();
    // The outcome is read once the garage is back, so the balance is the one the player has there.
    // A race that fails on the way returns earlier and leaves no record in summary_.races.
    ReadOutcome(race);
    if (options_.print) {
        std::printf("%s\n", RaceLine(race).c_str());
    }
    summary_.races.push_back(race);
    return true;
}

// Play time counts only while the play state runs. A free ride is driven for the drive time; any
// other race until its own rule ends it (with a limit, after which it is ended from the pause).
bool HeadlessSession::DriveRace(SessionRace& race) {
    const std::size_t from = trail_.Entries().size();
    const double playFor = EndsByRule(race.type) ? options_.raceLimitSeconds : options_.driveSeconds;
    // The time allowed on the unscaled clock for playFor seconds of play. With 60 s to play and a
    // stuck limit of 30 s, the race fails once more than 90 s have passed without the 60 being
    // reached, for instance when the play state stops running.
    const double limit = playFor + options_.stuckSeconds;
    const double start = engine::Time::unscaledTime();
    const auto ended = [&] {
        return Heard("StateRacePostFinish_Activated", from) || Heard("StateRaceExiting_Activated", from);
    };
    // The distance can end free rides only, and a driveMetres of zero turns it off. Other races go
    // on to their own end however far the car has come.
    const auto farEnough = [&] {
        return !EndsByRule(race.type) && options_.driveMetres > 0.0 &&
               StateRace::PlayerDistance() >= options_.driveMetres;
    };
    bool ghostReported = false;
    ReadPlayerCar(race);
    while (race.playSeconds < playFor && !ended() && !farEnough()) {
        if (engine::Time::unscaledTime() - start > limit) {
            return Fail("the race's play state did not run");
        }
        // Read before the frame, since Frame can change driving_. A frame that began in play is
        // counted even if play ended in it, and the frame that starts play is not.
        const bool playing = driving_;
        Frame();
        if (playing) {
            const double before = race.playSeconds;
            race.playSeconds += engine::Time::deltaTime();
            race.mostOpponents = std::max(race.mostOpponents, OpponentsOnRoad());
            PressResetWhenStuck();
            ReportGhostInPlay(race, ghostReported);
            if (options_.hooks != nullptr) {
                options_.hooks->OnPlayFrame(race);
            }
            // True when the frame crossed a whole second: 4.98 to 5.01 prints a line, 5.01 to 5.03
            // does not. The hooks' text is used if there is one, and an empty text brings the
            // standard line.
            if (options_.print && std::floor(race.playSeconds) > std::floor(before)) {
                const std::string own = options_.hooks != nullptr ? options_.hooks->PlayLine(race) : std::string();
                std::printf("%s\n", own.empty() ? PlayLine(race).c_str() : own.c_str());
            }
        }
    }
    // Has to be settled before LeaveRace runs, because leaving also announces StateRaceExiting,
    // and a race ended from the pause would then look like one that finished by itself.
    race.endedByRule = ended();
    race.distanceM = StateRace::PlayerDistance();
    if (const GameContext* context = StateRace::Context(); context != nullptr && race.ghostFrames > 0) {
        // -1 stands for no gap to report; RaceLine prints the ghost's distance only from zero up.
        race.ghostGapM = SessionGhosts::GhostGap(*context).value_or(-1.0f);
    }
    ReadOpponentGaps(race);
    CountTraffic(race);
    // The hooks get the race after its distance, place and traffic are filled in and before
    // LeaveRace. Its result, rewards and balance are not set yet, since ReadOutcome runs only once
    // the garage is back.
    if (options_.hooks != nullptr) {
        options_.hooks->OnRaceDriven(race);
    }
    if (EndsByRule(race.type) && !race.endedByRule) {
        Log::Warning(engine::Format("HeadlessSession: the {0} race did not end by its rule in {1} s of play; it is "
                                    "ended from the pause screen",
                                    RaceTypeName(race.type), options_.raceLimitSeconds));
    }
    // Reaching the time limit is not a failure: driving_ is still true then, and LeaveRace ends
    // the race through the pause screen.
    return true;
}

int32_t HeadlessSession::OpponentsOnRoad() {
    const GameContext* context = StateRace::Context();
    int32_t count = 0;
    if (context != nullptr && context->OpponentProximity != nullptr) {
        for (const engine::Ref<AICarController>& car : context->OpponentProximity->Opponents()) {
            // Police cars share the list with the opponents and are left out, as are references
            // that no longer lead to a car.
            count += car && !car->cop ? 1 : 0;
        }
    }
    return count;
}

void HeadlessSession::ReadOpponentGaps(SessionRace& race) {
    race.opponentGaps.clear();
    race.place = 0;
    const GameContext* context = StateRace::Context();
    if (context == nullptr || context->OpponentAIs.empty()) {
        return;
    }
    // The place is one more than the number of opponents ahead, which are those with a positive
    // distance. Gaps of +12, -5 and +3 m make it 3; a gap of exactly 0 does not count as ahead.
    // Without opponents the place stays 0, and RaceLine leaves the part out.
    race.place = 1;
    for (const engine::Ref<AICarController>& opponent : context->OpponentAIs) {
        if (const AICarController* driver = opponent.Get()) {
            race.opponentGaps.push_back(driver->distanceFromPlayer);
            race.place += driver->distanceFromPlayer > 0.0f ? 1 : 0;
        }
    }
}

// Every traffic vehicle in the scene (templates are not) is on the road, live or lent to a replay,
// or idle in its pool; any other is one the controller lost track of.
void HeadlessSession::CountTraffic(SessionRace& race) {
    race.trafficLive = TrafficController::LiveRunnerCount() + TrafficController::ReplayRunnerCount();
    race.trafficPooled = TrafficController::PooledCount();
    const std::size_t inScene = engine::FindObjectsOfType<TrafficLaneRunner>(true).size();
    // With 40 vehicles in the scene, 28 on the road or in a replay and 10 pooled, 2 are astray.
    // The count is made signed before the subtraction, so a scene with fewer vehicles than the
    // controller reports gives a negative number and not a huge one.
    race.trafficAstray = static_cast<int32_t>(inScene) - race.trafficLive - race.trafficPooled;
}

void HeadlessSession::ReadOutcome(SessionRace& race) const {
    const GameContext* context = StateRace::Context();
    if (context == nullptr) {
        return;
    }
    const auto take = [&race](RaceResult result, std::string rank, int32_t silver, int32_t gold) {
        race.result = std::string(RaceResultName(result));
        race.rank = std::move(rank);
        race.rewardSilver = silver;
        race.rewardGold = gold;
    };
    switch (race.type) {
        // The two plain free rides have neither result nor rank, so only their rewards are copied.
        // The other kinds go through `take`.
        case RaceType::FreeRide:
            race.rewardSilver = context->FreeRideResult.RewardFinal.x;
            race.rewardGold = context->FreeRideResult.RewardFinal.y;
            break;
        case RaceType::FreeRideNew:
            race.rewardSilver = context->FreeRideNewResult.RewardFinal.x;
            race.rewardGold = context->FreeRideNewResult.RewardFinal.y;
            break;
        case RaceType::SinglePlayer: {
            const auto& r = context->SinglePlayerResult;
            // A negative rank index means that no rank was reached, and the name is then left out,
            // whatever it holds.
            take(r.Result, r.RankIdx >= 0 ? r.RankName : std::string(), r.RewardSilver, r.RewardGold);
            break;
        }
        case RaceType::OpponentRace: {
            const auto& r = context->OpponentRaceResult;
            take(r.Result, {}, r.RewardSilver, r.RewardGold);
            break;
        }
        case RaceType::Tandem: {
            const auto& r = context->TandemResult;
            take(r.Result, {}, r.RewardSilver, r.RewardGold);
            break;
        }
        case RaceType::TimeRace: {
            const auto& r = context->TimeRaceResult;
            take(r.Result, r.RankName, r.RewardSilver, r.RewardGold);
            break;
        }
        case RaceType::Endurance: {
            const auto& r = context->EnduranceResult;
            take(r.Result, r.RankIdx >= 0 ? r.RankName : std::string(), r.RewardSilver, r.RewardGold);
            break;
        }
        default: {
            const auto& r = context->FreeRideGMResult;
            take(r.Result, {}, r.RewardFinal.x, r.RewardFinal.y);
            break;
        }
    }
    // Ending from the pause is the normal end of a free ride, so its reward stays. For the other
    // kinds the rank and reward are cleared along with the result. The balance below is read in
    // either case.
    if (!race.endedByRule) {
        race.result.clear();  // ended from the pause: the record is not this run's
        if (EndsByRule(race.type)) {
            race.rank.clear();
            race.rewardSilver = race.rewardGold = 0;
        }
    }
    if (context->PlayerData) {
        race.silver = context->PlayerData->Silver();
        race.gold = context->PlayerData->Gold();
    }
}

// Once a second of play: where the player is and what shares the road with it.
std::string HeadlessSession::PlayLine(const SessionRace& race) {
    const GameContext* context = StateRace::Context();
    const float speedKmh = context != nullptr && context->PlayerCar && context->PlayerCar->Rigid
                               ? context->PlayerCar->Rigid->velocity().magnitude() * 3.6f
                               : 0.0f;
    std::vector<engine::Ref<TrafficLaneRunner>> runners;
    TrafficController::GetAllActiveRunners(runners);
    const int32_t opponents = OpponentsOnRoad();
    // snprintf cuts the text off at the buffer's end. The opponents' gaps are added to a string
    // afterwards because their number varies and they need not fit into the fixed line.
    char line[160];
    std::snprintf(line, sizeof line,
                  "%9.2f s    play %4.0f s  %6d m  %5.1f km/h  traffic %3zu  police %zu  opponents %zu",
                  engine::Time::time(), std::floor(race.playSeconds), StateRace::PlayerDistance(),
                  static_cast<double>(speedKmh), runners.size(), CopsController::ActiveCops().size(),
                  static_cast<std::size_t>(opponents));
    // An opponent race's cars by their distance from the player, so a gap can be followed as it opens.
    std::string text = line;
    if (context != nullptr && !context->OpponentAIs.empty()) {
        text += " (";
        const char* separator = "";
        for (const engine::Ref<AICarController>& opponent : context->OpponentAIs) {
            // The dash stays for an opponent whose car is gone, which keeps the others at their
            // positions in the list: '(+12 m, -, -5 m)'. A plus sign means ahead of the player.
            char gap[24] = "-";
            if (const AICarController* driver = opponent.Get()) {
                std::snprintf(gap, sizeof gap, "%+.0f m", static_cast<double>(driver->distanceFromPlayer));
            }
            text += separator;
            text += gap;
            separator = ", ";
        }
        text += ")";
    }
    return text;
}

std::string HeadlessSession::RaceLine(const SessionRace& race) {
    // Multiplying by 10, rounding and dividing again keeps one decimal: 61.27 becomes 612.7, then
    // 613, then 61.3.
    std::string line = engine::Format("  {0} on {1}: {2} s played, {3} m, ", RaceTypeName(race.type), race.level,
                                      std::round(race.playSeconds * 10.0) / 10.0, race.distanceM);
    line += race.endedByRule ? "ended by its rule (" + (race.result.empty() ? std::string("no outcome") : race.result) +
                                   (race.rank.empty() ? std::string() : ", " + race.rank) + ")"
                             : std::string("ended from the pause");
    line += engine::Format(", reward {0} silver {1} gold; balance {2} silver, {3} gold", race.rewardSilver,
                           race.rewardGold, race.silver, race.gold);
    if (race.place > 0) {
        // The added one is the player: three opponents give 'of 4'.
        line += engine::Format("; place {0} of {1}, opponents from the player", race.place,
                               race.opponentGaps.size() + 1);
        for (const float gap : race.opponentGaps) {
            char text[24];
            std::snprintf(text, sizeof text, " %+.0f m", static_cast<double>(gap));
            line += text;
        }
    }
    if (race.replayWatched) {
        line += engine::Format("; replay watched, sought to {0} of {1} s", std::round(race.replaySeekAt * 10.0) / 10.0,
                               std::round(race.replaySeconds * 10.0) / 10.0);
    }
    if (race.ghostGapM >= 0.0f) {
        line += engine::Format("; the ghost {0} m from the player", std::round(race.ghostGapM));
    }
    line += engine::Format("; traffic at the end {0} on the road, {1} pooled, {2} astray", race.trafficLive,
                           race.trafficPooled, race.trafficAstray);
    line += CarFigures(race);
    return line;
}

// The pause screen's end button, then the end screen's continue.
bool HeadlessSession::LeaveRace(SessionRace& race) {
    std::size_t from = trail_.Entries().size();
    // Only a race still in play needs the pause and its end button. One that finished by its own
    // rule goes on to its end screen unasked, so the pause is skipped.
    if (driving_) {
        DataRouter::Publish(DataType::UI_RacePause, 0);
        if (!RunUntil([&] { return Heard("StateRacePause_Activated", from); }, options_.stuckSeconds, "the pause")) {
            return false;
        }
        DataRouter::Publish(DataType::UI_RaceEnd, 0);
    }
    const bool left = RunUntil(
        [&] { return Heard("StateRaceEnd_Activated", from) || Heard("StateRaceExiting_Activated", from); },
        options_.stuckSeconds, "the end of the race");
    // A race may exit without showing an end screen. There is then no replay to watch, no ghost to
    // save and no continue button to press, and only the wait for the race to be left remains.
    if (left && Heard("StateRaceEnd_Activated", from) && !Heard("StateRaceExiting_Activated", from)) {
        // The replay first: it shows the ghost the race was driven against, which a save replaces.
        if (!WatchReplayAtEndScreen(race, from) || !SaveGhostAtEndScreen(race, from)) {
            return false;
        }
        // Moved on only when the continue button is used. On the way without an end screen the old
        // position stays, so a race state that has already been left is still heard.
        from = trail_.Entries().size();
        DataRouter::Publish(DataType::UI_RaceEnd_Continue, 0);
    }
    return left && RunUntil([&] { return Heard("StateRace_Deactivated", from); }, options_.stuckSeconds,
                            "the race to be left");
}

std::string HeadlessSession::SummaryLine(const SessionSummary& summary) {
    std::string line = engine::Format("session {0}: launch {1}, start-up {2} s of game time ({3} s real)",
                                      summary.ok ? "done" : "stopped", summary.launchCount,
                                      std::round(summary.bootGameSeconds * 100.0) / 100.0,
                                      std::round(summary.bootRealSeconds * 100.0) / 100.0);
    if (summary.playedTutorial) {
        line += ", the tutorial race";
    }
    for (const SessionRace& race : summary.races) {
        line += engine::Format(", {0} on {1}: {2} s played, {3} m, {4}+{5} silver +{6} gold, garage at {7} s",
                               RaceTypeName(race.type), race.level, std::round(race.playSeconds * 10.0) / 10.0,
                               race.distanceM, race.result.empty() ? std::string() : race.result + " ",
                               race.rewardSilver, race.rewardGold, std::round(race.backInGarageAt * 10.0) / 10.0);
        line += CarFigures(race);
        if (!race.bought.empty()) {
            line += ", then bought";
            for (const std::string& key : race.bought) {
                line += " " + key;
            }
        }
    }
    // The balance after the last completed race, or the one read at the start when there was none.
    const int32_t silver = summary.races.empty() ? summary.silverAtStart : summary.races.back().silver;
    const int32_t gold = summary.races.empty() ? summary.goldAtStart : summary.races.back().gold;
    line += engine::Format("; balance {0} silver, {1} gold", silver, gold);
    line += engine::Format("; {0} frames, {1} s of game time, {2} error(s) and {3} warning(s) logged", summary.frames,
                           std::round(summary.gameSeconds * 10.0) / 10.0, summary.errorsLogged,
                           summary.warningsLogged);
    if (!summary.failure.empty()) {
        line += "; " + summary.failure;
    }
    return line;
}

// ---- Command line ----------------------------------------------------------------------------------

namespace {

// Reads the value of one --race argument. False comes with a message in `error`, and `options` may
// already be partly changed by then.
bool TakeRaces(std::string_view value, SessionOptions& options, bool& listRaces, std::string& error) {
    if (value == "list") {
        listRaces = true;
        return true;
    }
    if (value == "none") {
        options.races.clear();
        return true;
    }
    if (value == "all") {
        options.races = HeadlessSession::PlayableRaceKinds();
        return true;
    }
    // A list of names replaces what was set before, the default included, so the last --race with
    // names decides alone.
    options.races.clear();
    options.firstEvent = false;
    options.mapTravel = false;
    // 'FreeRide,map' is read in two turns: the first takes 'FreeRide' and leaves 'map', the second
    // finds no comma and takes the rest. The case without a comma is handled apart because npos +
    // 1 wraps to 0, and substr(0) would hand back the same text for ever. A comma at the very end
    // leaves nothing and simply ends the loop.
    while (!value.empty()) {
        const std::size_t comma = value.find(',');
        const std::string_view name = value.substr(0, comma);
        if (name == "map") {
            options.mapTravel = true;
            value = comma == std::string_view::npos ? std::string_view{} : value.substr(comma + 1);
            continue;
        }
        if (name == "event") {
            options.firstEvent = true;
            value = comma == std::string_view::npos ? std::string_view{} : value.substr(comma + 1);
            continue;
        }
        const std::optional<RaceType> type = ParseRaceType(name);
        // A name that parses is still refused if neither table holds its kind, Tutorial for
        // example, since PlayRace would have no way to start it.
        if (!type || (FindMenuKind(*type) == nullptr && FindEventKind(*type) == nullptr)) {
            error = "--race: '" + std::string(name) + "' is not a race the session can play (see --race list)";
            return false;
        }
        options.races.push_back(*type);
        value = comma == std::string_view::npos ? std::string_view{} : value.substr(comma + 1);
    }
    // Reached with nothing chosen when the value was empty, because the loop above then does not
    // run.
    if (options.races.empty() && !options.firstEvent && !options.mapTravel) {
        error = "--race needs a race kind";
        return false;
    }
    return true;
}

}  // namespace

// Takes the session's own arguments out of `args` and leaves the others in their order for the
// caller. `args` is replaced only on success; after an error it still holds the full list, while
// `options` may have been set in part.
bool TakeSessionOptions(std::vector<std::string_view>& args, SessionOptions& options, bool& listRaces,
                        std::string& error) {
    std::vector<std::string_view> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--shop") {
            options.shopBetweenRaces = true;
            continue;
        }
        if (arg != "--race" && arg != "--drive-seconds" && arg != "--seed" && arg != "--camera-trace") {
            rest.push_back(arg);
            continue;
        }
        // --race as the last argument asks for the list of kinds. The other options cannot do
        // without a value.
        if (i + 1 >= args.size()) {
            if (arg == "--race") {
                listRaces = true;
                continue;
            }
            error = std::string(arg) + " needs a value";
            return false;
        }
        // The next argument is taken as the value whatever it looks like, and the index moves past
        // it: '--seed --shop' reports '--shop' as a bad number and does not switch shopping on.
        const std::string_view value = args[++i];
        if (arg == "--race") {
            if (!TakeRaces(value, options, listRaces, error)) {
                return false;
            }
        } else if (arg == "--camera-trace") {
            options.cameraTrace = std::string(value);
        } else if (arg == "--seed") {
            const auto seed = ParseWholeNumber<int32_t>(value);
            if (!seed) {
                error = "--seed needs a whole number, not '" + std::string(value) + "'";
                return false;
            }
            options.seed = *seed;
        } else {
            const auto seconds = ParseWholeNumber<double>(value);
            // The finite test is needed for NaN, which is not below zero and would pass the last
            // comparison. Zero itself is allowed.
            if (!seconds || !std::isfinite(*seconds) || *seconds < 0.0) {
                error = "--drive-seconds needs a number of seconds, not '" + std::string(value) + "'";
                return false;
            }
            options.driveSeconds = *seconds;
        }
    }
    args = std::move(rest);
    return true;
}

std::string SessionUsage() {
    std::string kinds;
    // The garage's kinds come from the table, so a new row appears here by itself. Endurance,
    // 'event', 'map' and the default values are plain text below and have to be changed by hand
    // together with the code they describe.
    for (const MenuKind& kind : kMenuKinds) {
        kinds += kinds.empty() ? "" : ", ";
        kinds += RaceTypeName(kind.type);
    }
    return "Without --frames, zephrin plays a headless session: start-up, the garage, each race asked for\n"
           "(the car handed to the game's AI driver with the F2 hotkey, driven to the race's end, a free ride\n"
           "ended from the pause screen), the replay of the first race watched from its end screen and a\n"
           "single-player race's ghost saved there (raced against on the next run), and back to the garage.\n"
           "  --race KIND[,KIND...]  the races to play (default FreeRide); 'all' for every kind, 'none' for\n"
           "                         none (boot to the garage only), 'list' lists them:\n"
           "                         " +
           kinds +
           "\n"
           "                         Endurance is raced from the events screen, as is 'event': the first\n"
           "                         event of the screen's list, after the other races; 'map' then opens\n"
           "                         the global map and drives the travel race along the first road from\n"
           "                         the player's point to the next point\n"
           "  --drive-seconds S      game seconds of play in a free ride (default 60); a race with a finish\n"
           "                         is driven until it ends by its rule\n"
           "  --seed N               seed of the game's randomness (default 1801)\n"
           "  --shop                 between races the player buys the car's next engine and another paint\n"
           "                         with the balance; the next race is driven with them\n"
           "  --camera-trace FILE    write the main camera's rig, position, rotation and field of view of\n"
           "                         every frame to FILE (CSV), with the cuts the camera sequences make\n";
}

}  // namespace zephrin::app
