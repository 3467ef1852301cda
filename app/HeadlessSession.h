#pragma once

#include "app/CameraTrace.h"
#include "app/StateTrail.h"
#include "core/messages/RaceType.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <memory>
#include <string_view>
#include <vector>

namespace zephrin {
class AEvent;
}  // namespace zephrin

namespace zephrin::app {

/// How a headless session is played.
struct SessionOptions {
    /// The races played from the garage, one after another.
    std::vector<RaceType> races{RaceType::FreeRide};
    /// Game seconds of play in a free ride (which has no finish) before the player ends it from the
    /// pause screen. Every other race is driven until it ends by its own rule.
    double driveSeconds = 60.0;
    /// Game seconds of play after which a race that has not ended by its rule is ended from the pause.
    double raceLimitSeconds = 600.0;
    /// Seed of the engine's global randomness (and so of every road whose level leaves it to chance).
    int32_t seed = 1801;
    /// Seconds between headless frames.
    double frameIntervalSec = 1.0 / 60.0;
    /// The free-ride level played; empty: the kind's first level.
    std::string freeRideLevel;
    /// The level of each race in `races` (by position); a missing or empty one: the kind's first level.
    std::vector<std::string> raceLevels;
    /// After those races the player opens the events screen and races the list's first event,
    /// whatever its kind (`--race event`).
    bool firstEvent = false;
    /// Then the player opens the global map, picks the first road from the point it stands on and
    /// drives that travel race to the next point (`--race map`).
    bool mapTravel = false;
    /// The player saves the ghost of each single-player race from the end screen.
    bool saveGhosts = true;
    /// From the end screen of the first race that has one, the player watches the replay, seeks
    /// once and goes back to the end screen.
    bool watchReplay = true;
    /// When above 0, a free ride also ends once the player has driven this far along the road, m.
    double driveMetres = 0.0;
    /// Game seconds any one step of the session (boot, a menu screen, a race past its drive) may take
    /// before the session gives up as stuck.
    double stuckSeconds = 120.0;
    /// When set, a CSV file that gets the main camera's pose each frame (see CameraTrace).
    std::string cameraTrace;
    /// Prints each state entered and the summary.
    bool print = true;
    /// Told about each race in play; may be null.
    class SessionHooks* hooks = nullptr;
    /// After each race but the last the player shops in the garage: buys the car's next engine and
    /// another paint with the balance, and drives the next race with them (`--shop`).
    bool shopBetweenRaces = false;
};

/// What one race of the session did.
struct SessionRace {
    RaceType type = RaceType::FreeRide;
    std::string level;
    double playSeconds = 0.0;
    int32_t distanceM = 0;
    /// The race ended by its own rule (not from the pause screen).
    bool endedByRule = false;
    /// The outcome ("Ok", "NoTimeLeft", ...) of a race that has one; empty for a free ride.
    std::string result;
    /// The rank reached (a localisation key such as "rank_bronze"); empty when none.
    std::string rank;
    int32_t rewardSilver = 0;
    int32_t rewardGold = 0;
    /// The player's balances once back in the garage.
    int32_t silver = 0;
    int32_t gold = 0;
    /// Game time when the garage was idle again, s.
    double backInGarageAt = 0.0;
    /// The traffic vehicles when play ended: on the road, idle in their pools, and neither (lost to
    /// the controller: always 0 in a sound game).
    int32_t trafficLive = 0;
    int32_t trafficPooled = 0;
    int32_t trafficAstray = 0;
    /// With AI opponents: the player's place when driving ended (1 = first) and each opponent's
    /// distance along the road from the player, m (ahead above 0), in the race's opponent order.
    int32_t place = 0;
    std::vector<float> opponentGaps;
    /// The most AI opponents (police not counted) on the road at once while the race was driven.
    int32_t mostOpponents = 0;
    /// Frames of the ghost recording the race was driven against; 0 without a ghost.
    int32_t ghostFrames = 0;
    /// How far the ghost car was from the player's when driving ended, m; below 0 without a ghost.
    float ghostGapM = -1.0f;
    /// The ghost file saved from the end screen and its size; empty when none was saved.
    std::string ghostSavedPath;
    std::uintmax_t ghostSavedBytes = 0;
    /// The replay watched from this race's end screen; `replayWatched` false when none was.
    bool replayWatched = false;
    /// Length of the replay, s; where the seek put it, s of the replay and m along the rebuilt road.
    double replaySeconds = 0.0;
    double replaySeekAt = 0.0;
    double replaySeekRoadM = 0.0;
    /// How far the car stood from its recorded position at the seek's target, m.
    double replaySeekMissM = 0.0;
    /// Replay seconds played on after the seek.
    double replayPlayedOn = 0.0;
    /// A ghost car drove in the replay, as it did in the race.
    bool replayGhost = false;
    /// For a race of the events screen, its event once the race was left (see EventLine).
    std::string event;
    /// The player's car as play began: its peak power, the top speed of its highest gear (km/h) and
    /// the material of its body paint.
    int32_t carPower = 0;
    float carTopSpeedKmh = 0.0f;
    std::string carPaint;
    /// What the player bought in the garage after this race (item keys, in order) and the balances
    /// left; empty and 0 when the player did not shop.
    std::vector<std::string> bought;
    int32_t silverAfterShop = 0;
    int32_t goldAfterShop = 0;
    /// For a travel race of the global map: the point it left, the road, the point it headed for,
    /// and the point the player stood on once the map was back.
    std::string mapFrom;
    std::string mapRoad;
    std::string mapTo;
    std::string mapAt;
};

/// What a tool built on the session (the AI sandbox) is told while a race is played.
class SessionHooks {
public:
    virtual ~SessionHooks() = default;
    /// After each frame of the play state.
    virtual void OnPlayFrame(const SessionRace& race) = 0;
    /// The once-a-second line; empty keeps the session's own.
    virtual std::string PlayLine(const SessionRace& race) = 0;
    /// When the race's driving is over, before it is left.
    virtual void OnRaceDriven(const SessionRace& race) = 0;
};

/// What a whole session did.
struct SessionSummary {
    bool ok = false;
    /// Why the session stopped early; empty when it played through.
    std::string failure;
    /// Game time and real time at which start-up had finished, s.
    double bootGameSeconds = 0.0;
    double bootRealSeconds = 0.0;
    /// The launch count that start-up announced.
    int32_t launchCount = 0;
    bool playedTutorial = false;
    /// The player's balances when the garage first opened.
    int32_t silverAtStart = 0;
    int32_t goldAtStart = 0;
    /// The events screen's list when the garage first opened, one EventLine each.
    std::vector<std::string> eventsAtStart;
    /// The player's place on the global map when the garage first opened (see MapLine).
    std::string mapAtStart;
    std::vector<SessionRace> races;
    int64_t frames = 0;
    double gameSeconds = 0.0;
    std::size_t errorsLogged = 0;
    std::size_t warningsLogged = 0;
};

/// The game played headless by a scripted player: the start scene boots the game, the garage comes
/// up (after the tutorial race on a first launch), and for each race asked for the player opens the
/// race list, picks the kind's first level, continues from the loading screen, hands the car to the
/// game's AI driver with the developer hotkey as play starts, lets it drive for the drive time, ends
/// the race from the pause screen (or waits for its own finish), leaves the end screen and is back in
/// the garage, whose car the garage's own AI driver drives. Every screen action is a hub message or a
/// key, sent between frames as a touch on a panel or a key press would be.
class HeadlessSession {
public:
    explicit HeadlessSession(SessionOptions options);

    /// Registers the scenes, loads the start scene and runs frames until start-up has finished.
    bool Boot();
    /// Plays the races; the session must have booted.
    SessionSummary Play();
    /// Boot and Play.
    SessionSummary Run();

    const StateTrail& trail() const { return trail_; }
    const CameraTrace& cameraTrace() const { return cameraTrace_; }
    /// The options; a tool may change them between Boot and Play.
    SessionOptions& options() { return options_; }
    const SessionSummary& summary() const { return summary_; }
    static std::string SummaryLine(const SessionSummary& summary);

    /// The first level of a race kind in the catalogue (lowest `Sort`, then key); empty when none.
    static std::string FirstLevelKey(RaceType type);
    /// The race kinds the garage's race list offers.
    static const std::vector<RaceType>& MenuRaceKinds();
    /// Those and the kinds raced from the events screen (Endurance).
    static const std::vector<RaceType>& PlayableRaceKinds();
    /// True for the kinds that end by their own rule; a free ride ends only from the pause screen.
    static bool EndsByRule(RaceType type);
    /// One line on a race: its outcome, rank, reward and the balances after it.
    static std::string RaceLine(const SessionRace& race);
    /// The once-a-second line of a race in play: game time, play time, distance, speed, traffic and police.
    static std::string PlayLine(const SessionRace& race);
    /// One event of the events screen: "2 RACE OpponentRaceHighway1: 1 of 3 attempts, Active, reward 0
    /// silver 0 gold".
    static std::string EventLine(const AEvent& event);
    /// The player's place on the global map: "PointHarbour, visited PointHarbour PointPier, roads
    /// RoadHarbourPier".
    static std::string MapLine();
    /// A travel race of the map: "PointHarbour -> PointPier by RoadHarbourPier (GM 1.01), now at PointPier".
    static std::string MapTravelLine(const SessionRace& race);

private:
    enum class Phase { Garage, Race, Done };

    void Frame();
    bool RunUntil(const std::function<bool()>& done, double limitSeconds, std::string_view what);
    bool PlayTutorialIfStarted();
    bool PlayRace(RaceType type, const std::string& level);
    bool PlayEventRace(RaceType type);
    bool PlayFirstEvent();
    /// Notes (and prints) the events screen's list.
    void ListEvents();
    /// Opens the events screen, then races the event chosen there from the list (none: a failure).
    bool PlayEventCard(const std::function<std::shared_ptr<AEvent>()>& choose, std::string_view what);
    /// Opens the map, chooses the first road from the player's point and drives it to its end.
    bool PlayMapTravel();
    /// Notes (and prints) the player's place on the map.
    void ListMap();
    /// `backIn` is the state that shows the garage again after the race.
    bool PlayChosenRace(SessionRace& race, std::size_t from, std::string_view backIn = "StateMenuIdle_Activated");
    bool DriveRace(SessionRace& race);
    /// Notes the player's car of the race in play (power, top speed, paint).
    static void ReadPlayerCar(SessionRace& race);
    /// From the idle garage: the tuning screen buys the car's next engine the balance pays for, the
    /// customization screen another paint, and the garage is idle again.
    bool ShopInGarage(SessionRace& race);
    void ReadOutcome(SessionRace& race) const;
    static void CountTraffic(SessionRace& race);
    /// The player's place among the race's AI opponents and their distances from it.
    static void ReadOpponentGaps(SessionRace& race);
    /// AI opponents on the road now (police not counted).
    static int32_t OpponentsOnRoad();
    bool LeaveRace(SessionRace& race);
    /// Tells once a race whether it races against a ghost (and which).
    void ReportGhostInPlay(SessionRace& race, bool& reported) const;
    /// The end screen's save-ghost button after a single-player race; `from` is a trail position
    /// before the end screen.
    bool SaveGhostAtEndScreen(SessionRace& race, std::size_t from);
    /// From the end screen: the replay, watched a while, one seek, a while more, and back.
    bool WatchReplayAtEndScreen(SessionRace& race, std::size_t from);
    /// Frames until `done`, with the game's clock held still and the frames not counted: for waits
    /// on real time (a disk, a real-time build budget) that must not shift the session's game time.
    bool RunStill(const std::function<bool()>& done, std::string_view what);
    void AnswerScreens();
    void PressPlayerAiHotkey();
    void PressResetWhenStuck();
    bool Heard(std::string_view name, std::size_t from) const;
    bool Fail(std::string why);

    SessionOptions options_;
    StateTrail trail_;
    CameraTrace cameraTrace_;
    /// The traced director, found once: it is kept across scene loads.
    engine::Ref<CamManager> tracedDirector_;
    SessionSummary summary_;
    std::size_t answered_ = 0;
    std::size_t errorsAtStart_ = 0;
    std::size_t warningsAtStart_ = 0;
    bool driving_ = false;
    bool hotkeyDown_ = false;
    /// Game seconds of play the player's car has been slower than kStuckKmh.
    double stuckSeconds_ = 0.0;
    static constexpr float kStuckKmh = 3.0f;
    static constexpr double kStuckResetSeconds = 6.0;
    bool replayWatched_ = false;
    std::string levelKey_;
    RaceType raceType_ = RaceType::FreeRide;
};

/// Takes --race, --drive-seconds, --seed and --camera-trace (with their values) and --shop out of `args`, leaving the rest;
/// false with `error` set for a missing or bad value. `--race list` sets `listRaces`.
bool TakeSessionOptions(std::vector<std::string_view>& args, SessionOptions& options, bool& listRaces,
                        std::string& error);
/// The --help lines of those options.
std::string SessionUsage();

}  // namespace zephrin::app
