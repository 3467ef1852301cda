/*
 * Pins the rules by which an event moves from active to completed or failed, and what it writes to
 * preferences on the way. Most tests build an event, feed it attempts and results by hand, and
 * compare its fields with the keys stored under its index. The fixture listens for state
 * announcements, so a test can also tell a change that was announced from one that was not. Later
 * tests cover special cars, loading stored values, and the opponent lists of opponent races, where
 * damaged storage is either repaired or drawn anew.
 */
#include "race/events/AEvent.h"

#include "EventsFixture.h"
#include "core/context/EnduranceResult.h"
#include "core/context/OpponentRaceResult.h"
#include "core/context/SinglePlayerResult.h"
#include "core/context/TandemResult.h"
#include "engine/log/Log.h"
#include "race/events/EventEndurance.h"
#include "race/events/EventOpponentRace.h"
#include "race/events/EventSinglePlayer.h"
#include "race/events/EventTandem.h"

#include <algorithm>
#include <stdexcept>

namespace zephrin {
namespace {

using State = AEvent::State;

class EventRules : public EventsFixture {
protected:
    // The limit of three attempts is set before a test builds its event from these settings. The
    // case tables rely on it: the third race uses the last attempt, and a fourth is a practice
    // run.
    EventRules() {
        settings->SinglePlayerAttempts = 3;
        settings->EnduranceAttempts = 3;
        settings->TandemAttempts = 3;
        settings->OpponentRaceAttempts = 3;
        // Counts state announcements and keeps the event last announced, so a test has to look at
        // the last one before the next state change replaces it.
        DataRouter::Subscribe(DataType::Events_Event_StateUpdate,
                              ObserverCallback::FromFunction(this, [this] {
                                  ++announced;
                                  last = DataRouter::GetData<std::shared_ptr<AEvent>>(DataType::Events_Event_StateUpdate);
                              }, "Announced"));
    }
    // Three ranks make index 2 the last one, the rank that completes the event at once. The event
    // has index 0, so a second call in the same test writes to the same preference keys as the
    // first.
    std::shared_ptr<EventSinglePlayer> Drift() {
        auto level = Level<SinglePlayerData>("Drift");
        level->RanksNames = {"bronze", "silver", "gold"};
        level->RanksRewards = {{100.0f, 0.0f}, {200.7f, 1.0f}, {300.0f, 2.0f}};
        level->RanksDriftPoints = {1000, 2000, 3000};
        return std::make_shared<EventSinglePlayer>(0, level, settings, false, false, true);
    }
    int announced = 0;
    std::shared_ptr<AEvent> last;
};

// One race: an attempt is counted when it starts, then its result (a rank, -1 for none) arrives.
struct Race {
    int32_t rank;
    int32_t score = 0;
};

// Reaching the last rank or using up the attempts closes the event, and the rank reached by then
// decides between completed and failed. Rewards stop changing once it is closed. In the practice
// cases three races without a rank fail it; a fourth with rank 1 raises the rank but leaves it
// failed, and only the fifth completes it, with the reward still 0 and a second announcement.
TEST_F(EventRules, RankedEventsFollowTheirBestRankThroughAttemptsAndPracticeRuns) {
    struct Case {
        const char* name;
        std::vector<Race> races;
        State state;
        int32_t rank;
        std::pair<int32_t, int32_t> reward;
        int announced;
    };
    const Case cases[] = {
        {"a first rank keeps the event open", {{0}}, State::Active, 0, {100, 0}, 0},
        {"the last rank completes it", {{0}, {2}}, State::Completed, 2, {300, 2}, 1},
        {"attempts used up with a rank complete it", {{0}, {-1}, {-1}}, State::Completed, 0, {100, 0}, 1},
        {"attempts used up without a rank fail it", {{-1}, {-1}, {-1}}, State::Failed, -1, {0, 0}, 1},
        {"a practice run's rank keeps it failed", {{-1}, {-1}, {-1}, {1}}, State::Failed, 1, {0, 0}, 1},
        {"the next practice run then completes it, the reward unchanged",
         {{-1}, {-1}, {-1}, {1}, {0}}, State::Completed, 1, {0, 0}, 2},
        {"a practice run without a rank fails it again", {{-1}, {-1}, {-1}, {-1}}, State::Failed, -1, {0, 0}, 2},
        {"a better rank after completion changes no reward", {{0}, {-1}, {-1}, {1}}, State::Completed, 1,
         {100, 0}, 1},
    };
    for (const Case& c : cases) {
        // The counter belongs to the fixture and would otherwise carry announcements over from the
        // previous case.
        announced = 0;
        auto event = Drift();
        for (const Race& race : c.races) {
            // The attempt has to be counted before the result arrives: the result of the third
            // race closes the event because all three attempts are already used.
            event->AddAttempt();
            SinglePlayerResult result;
            result.RankIdx = race.rank;
            event->ApplyResult(result);
        }
        EXPECT_EQ(event->CurrentState(), c.state) << c.name;
        EXPECT_EQ(event->rank, c.rank) << c.name;
        EXPECT_EQ(std::pair(event->rewardSilver, event->rewardGold), c.reward) << c.name;
        EXPECT_EQ(announced, c.announced) << c.name;
        // Practice runs do not raise the count, so five races still leave 3 attempts.
        EXPECT_EQ(event->attempts, std::min<int32_t>(3, static_cast<int32_t>(c.races.size()))) << c.name;
        EXPECT_EQ(CryptoPlayerPrefs::GetInt("E_State0", -1), static_cast<int32_t>(c.state)) << c.name;
        // The default is -2 because -1 is a real stored value, the one for no rank; a missing key
        // therefore cannot pass for it.
        EXPECT_EQ(CryptoPlayerPrefs::GetInt("E_Rank0", -2), c.rank) << c.name;
    }
}

// Drift points and distance follow the same rule under different keys. Of 400, 900 and 700 the
// middle score stays, so a later, lower result must not overwrite it. Rank -1 and no counted
// attempts keep both events open during the loop.
TEST_F(EventRules, TheBestScoreIsKeptAndStoredPerKind) {
    auto drift = Drift();
    auto enduranceLevel = Level<EnduranceData>("Ring");
    enduranceLevel->RanksNames = {"bronze"};
    enduranceLevel->RanksRewards = {{50.0f, 0.0f}};
    auto endurance = std::make_shared<EventEndurance>(1, enduranceLevel, settings, false, false, true);
    for (const int32_t score : {400, 900, 700}) {
        SinglePlayerResult sp;
        sp.DriftPoints = score;
        sp.RankIdx = -1;
        drift->ApplyResult(sp);
        EnduranceResult en;
        en.Distance = score;
        en.RankIdx = -1;
        endurance->ApplyResult(en);
    }
    EXPECT_EQ(drift->bestDriftPoints, 900);
    EXPECT_EQ(CryptoPlayerPrefs::GetInt("E_BestDP0", 0), 900);
    EXPECT_EQ(endurance->bestDistance, 900);
    EXPECT_EQ(CryptoPlayerPrefs::GetInt("E_BestDistance1", 0), 900);
    EnduranceResult last;
    last.RankIdx = 0;
    endurance->ApplyResult(last);
    EXPECT_EQ(endurance->CurrentState(), State::Completed) << "its only rank is its last";
}

// Without ranks, the outcome alone decides. A win within the attempts completes the event and pays
// the level's reward, while the third loss fails it. Unlike a ranked event, one that has failed
// stays failed after a practice win and pays nothing.
TEST_F(EventRules, GoalEventsCompleteOnlyByAWin) {
    struct Case {
        const char* name;
        std::vector<RaceResult> races;
        State state;
        std::pair<int32_t, int32_t> reward;
    };
    const Case cases[] = {
        {"a win", {RaceResult::Crashed, RaceResult::Ok}, State::Completed, {5000, 1}},
        {"three losses", {RaceResult::Crashed, RaceResult::NoTimeLeft, RaceResult::Crashed}, State::Failed, {0, 0}},
        {"a practice win after failing", {RaceResult::Crashed, RaceResult::Crashed, RaceResult::Crashed, RaceResult::Ok},
         State::Failed, {0, 0}},
    };
    for (const Case& c : cases) {
        auto tandemLevel = Level<TandemData>("Pier");
        // The silver amount loses its fraction: 5000.9 pays 5000, where rounding would give 5001.
        tandemLevel->Reward = {5000.9f, 1.0f};
        auto tandemEvent = std::make_shared<EventTandem>(0, tandemLevel, settings, false, false, true);
        auto raceLevel = Level<OpponentRaceData>("Highway");
        raceLevel->Reward = {5000.0f, 1.0f};
        auto raceEvent = std::make_shared<EventOpponentRace>(1, raceLevel, settings, false, false, true);
        for (const RaceResult outcome : c.races) {
            tandemEvent->AddAttempt();
            raceEvent->AddAttempt();
            TandemResult tandem;
            tandem.Result = outcome;
            tandemEvent->ApplyResult(tandem);
            OpponentRaceResult race;
            race.Result = outcome;
            raceEvent->ApplyResult(race);
        }
        // The casts give both list elements one pointer type, which a braced list in a range-for
        // needs.
        for (const AEvent* event : {static_cast<AEvent*>(tandemEvent.get()), static_cast<AEvent*>(raceEvent.get())}) {
            EXPECT_EQ(event->CurrentState(), c.state) << c.name << " " << event->Name();
            EXPECT_EQ(std::pair(event->rewardSilver, event->rewardGold), c.reward) << c.name << " " << event->Name();
        }
    }
}

// Closing does nothing while attempts are left, so the first call is not announced. The three
// later calls each close an event: the unranked drift event fails, the one with rank 0 completes,
// and the tandem event fails even with a count of 4, past its limit of 3.
TEST_F(EventRules, ClosingOnUsedUpAttemptsFailsOrCompletesByTheRankReached) {
    auto drift = Drift();
    drift->CloseIfOutOfAttempts();
    EXPECT_TRUE(drift->IsActive());
    drift->SetAttempts(3);
    drift->CloseIfOutOfAttempts();
    EXPECT_EQ(drift->CurrentState(), State::Failed);
    EXPECT_EQ(last, drift) << "the announcement carries the event";
    auto ranked = Drift();
    ranked->SetAttempts(3);
    ranked->rank = 0;
    ranked->CloseIfOutOfAttempts();
    EXPECT_EQ(ranked->CurrentState(), State::Completed);
    auto tandem = std::make_shared<EventTandem>(0, Level<TandemData>("Pier"), settings, false, false, true);
    tandem->SetAttempts(4);
    tandem->CloseIfOutOfAttempts();
    EXPECT_EQ(tandem->CurrentState(), State::Failed);
    EXPECT_EQ(announced, 3);
}

// AddAttempt stops at the limit both in memory and in storage. The field itself can be written
// freely, so the counts meant for display have to clamp: 4 is shown as 3 and -2 as 0.
TEST_F(EventRules, AttemptsNeverPassTheirLimitAndTheShownCountsAreClamped) {
    auto drift = Drift();
    EXPECT_EQ(drift->AttemptsUsedBeforeCurrent(), 0);
    for (int i = 0; i < 5; ++i) {
        drift->AddAttempt();
    }
    EXPECT_EQ(drift->attempts, 3);
    EXPECT_EQ(CryptoPlayerPrefs::GetInt("E_Attempts0", 0), 3);
    drift->attempts = 4;  // possible only in stored data
    EXPECT_EQ(drift->AttemptsUsed(), 3);
    EXPECT_EQ(drift->AttemptsUsedBeforeCurrent(), 3);
    drift->attempts = -2;
    EXPECT_EQ(drift->AttemptsUsed(), 0);
}

// The rank is found by comparing rewards, not by reading the stored rank. Silver is compared
// without its fraction, so 200.5 matches a stored 200 and index 2 wins over index 1. A reward that
// no rank offers, such as 5 gold or the initial zero reward, gives -1.
TEST_F(EventRules, TheEarnedRankIsTheLastRankWithTheStoredReward) {
    auto drift = Drift();
    drift->data->RanksRewards = {{100.0f, 0.0f}, {200.0f, 1.0f}, {200.5f, 1.0f}};
    EXPECT_EQ(drift->RewardRankIndex(), -1);
    drift->SetRewardSilver(200);
    drift->SetRewardGold(1);
    EXPECT_EQ(drift->RewardRankIndex(), 2) << "equal rewards: the later rank";
    drift->SetRewardGold(5);
    EXPECT_EQ(drift->RewardRankIndex(), -1);
}

TEST_F(EventRules, TheSpecialCarFollowsTheChanceAndTheEventsOwnSeed) {
    auto level = Level<SinglePlayerData>("Drift");
    level->SpecialCars = Pool(3);
    // Builds 40 events and counts those with a special car. The events draw their own seeds, so a
    // partial chance gives a mix, and the index, car or none, must also reach storage each time.
    const auto rolled = [&](engine::Vector2Int chance, bool force) {
        settings->specialCarChance = chance;
        int with = 0;
        for (int i = 0; i < 40; ++i) {
            EventSinglePlayer event(0, level, settings, false, force, false);
            with += event.HasSpecialCar() ? 1 : 0;
            EXPECT_EQ(CryptoPlayerPrefs::GetInt("E_Car0", -2), event.specialCarIndex);
        }
        return with;
    };
    EXPECT_EQ(rolled({0, 0}, false), 0);
    EXPECT_EQ(rolled({1, 1}, false), 40);
    EXPECT_EQ(rolled({0, 0}, true), 40);
    // The seeds are random, so the bounds are wide. If each roll were a fair coin, a count of 5 or
    // less or 35 or more out of 40 would turn up about once in 700,000 runs.
    const int half = rolled({1, 0}, false);
    EXPECT_GT(half, 5);
    EXPECT_LT(half, 35);

    // The same seed gives the same car.
    settings->specialCarChance = {1, 1};
    EventSinglePlayer first(0, level, settings, false, false, false);
    EventSinglePlayer again(0, level, settings, false, false, true);
    // Replacing the seed and rolling again must give the first event's car, which shows that the
    // pick depends on raceSeed and not on a generator shared between events.
    again.raceSeed = first.raceSeed;
    again.GenerateSpecialCar(false);
    EXPECT_EQ(again.specialCarIndex, first.specialCarIndex);

    engine::LogCapture log;
    // The pool is shared through the level, so emptying it comes last. Even a forced roll then
    // ends without a car and logs an error.
    level->SpecialCars->OpponentsCarId.clear();
    EventSinglePlayer none(0, level, settings, false, true, false);
    EXPECT_FALSE(none.HasSpecialCar());
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "AEvent.GenerateSpecialCar: Count == 0"));
}

// Writes the keys of index 2 by hand and loads them. Car index 1 is valid in a pool of two and
// resolves to Car1. No seed is written, so the load has to draw one and store it.
TEST_F(EventRules, LoadingReadsTheStoredStateAndRepairsWhatItCan) {
    auto level = Level<SinglePlayerData>("Drift");
    level->SpecialCars = Pool(2);
    CryptoPlayerPrefs::SetInt("E_Attempts2", 2);
    CryptoPlayerPrefs::SetInt("E_Silver2", 300);
    CryptoPlayerPrefs::SetInt("E_Gold2", 1);
    CryptoPlayerPrefs::SetInt("E_State2", 2);
    CryptoPlayerPrefs::SetInt("E_Car2", 1);
    CryptoPlayerPrefs::SetInt("E_Rank2", 1);
    CryptoPlayerPrefs::SetInt("E_BestDP2", 4321);
    EventSinglePlayer loaded(2, level, settings, true, false, false);
    EXPECT_EQ(loaded.attempts, 2);
    EXPECT_EQ(std::pair(loaded.rewardSilver, loaded.rewardGold), std::pair(300, 1));
    EXPECT_EQ(loaded.CurrentState(), State::Completed);
    EXPECT_EQ(loaded.specialCarId, "Car1");
    EXPECT_EQ(loaded.rank, 1);
    EXPECT_EQ(loaded.bestDriftPoints, 4321);
    EXPECT_GT(loaded.raceSeed, 0) << "a stored seed of 0 draws a new one";
    EXPECT_EQ(CryptoPlayerPrefs::GetInt("E_RaceSeed2", 0), loaded.raceSeed);

    engine::LogCapture log;
    // With the pool gone the load goes on without a car. The stored index 1 must survive this
    // step, because the next load, with a pool of one, depends on it to fall outside.
    level->SpecialCars = nullptr;
    EventSinglePlayer poolless(2, level, settings, true, false, false);
    EXPECT_FALSE(poolless.HasSpecialCar());
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "AEvent.Load: cars == null"));

    level->SpecialCars = Pool(1);
    EXPECT_THROW(EventSinglePlayer(2, level, settings, true, false, false), std::out_of_range)
        << "a car outside its pool ends the whole list's load";
}

// ---- Opponents of an opponent race ----------------------------------------------------------------

TEST_F(EventRules, StoredOpponentListsKeepTheirValidPartsAndRegenerateWhenNothingIsLeft) {
    auto level = Level<OpponentRaceData>("Highway");
    level->OpponentsPool = Pool(4);
    struct Case {
        const char* stored;
        std::vector<int32_t> opponents;  // empty: drawn anew
    };
    // The pool has indexes 0 to 3. From "3,3,x,-1,1" the repeat, the text and the negative number
    // drop out, leaving 3 and 1 in stored order. Blanks around a number are accepted, empty parts
    // are skipped and a number too large for 32 bits is dropped. "4,9,-1" has nothing valid, so a
    // new list is drawn.
    for (const Case& c : {Case{"3,3,x,-1,1", {3, 1}}, Case{" 2 ,0", {2, 0}}, Case{"4,9,-1", {}}, Case{"", {}},
                          Case{"1,,2", {1, 2}}, Case{"99999999999,1", {1}}}) {
        CryptoPlayerPrefs::SetString("E_Opponents0", c.stored);
        CryptoPlayerPrefs::SetString("E_OpponentPaints0", "");
        EventOpponentRace event(0, level, settings, true, false, false);
        if (c.opponents.empty()) {
            EXPECT_FALSE(event.opponentIndexes.empty()) << c.stored;
            // A fresh draw is random, so only its size and its stored copy can be checked.
            EXPECT_LE(event.opponentIndexes.size(), 2u) << c.stored;
            EXPECT_EQ(CryptoPlayerPrefs::GetString("E_Opponents0"),
                      EventOpponentRace::JoinCommaList(event.opponentIndexes))
                << c.stored << ": the new draw is stored";
        } else {
            EXPECT_EQ(event.opponentIndexes, c.opponents) << c.stored;
        }
        EXPECT_EQ(event.opponentPaints, event.opponentIndexes) << "paints follow the opponents without randomPaint";
    }
}

// Paints are valid only as a whole: one for each opponent, each index inside the pool of four. "2"
// is too short, "1,0,3" too long, and 7 lies outside. A repeat is fine, so "2,2" stays. Bad paints
// do not cost the event its opponents.
TEST_F(EventRules, StoredPaintsThatDoNotMatchTheOpponentsAreDrawnAgainAndTheOpponentsStay) {
    auto level = Level<OpponentRaceData>("Highway");
    level->OpponentsPool = Pool(4);
    level->OpponentsPool->randomPaint = true;
    struct Case {
        const char* paints;
        bool kept;
    };
    for (const Case& c : {Case{"2,2", true}, Case{"2", false}, Case{"2,7", false}, Case{"1,0,3", false}}) {
        CryptoPlayerPrefs::SetString("E_Opponents0", "3,1");
        CryptoPlayerPrefs::SetString("E_OpponentPaints0", c.paints);
        EventOpponentRace event(0, level, settings, true, false, false);
        EXPECT_EQ(event.opponentIndexes, (std::vector<int32_t>{3, 1})) << c.paints;
        ASSERT_EQ(event.opponentPaints.size(), 2u) << c.paints;
        if (c.kept) {
            EXPECT_EQ(event.opponentPaints, (std::vector<int32_t>{2, 2}));
        } else {
            // The new paints are random and could equal the old ones, so the test compares them
            // with storage instead of expecting a difference.
            EXPECT_EQ(CryptoPlayerPrefs::GetString("E_OpponentPaints0"),
                      EventOpponentRace::JoinCommaList(event.opponentPaints))
                << c.paints;
        }
    }
}

TEST_F(EventRules, APoolWithoutAFullySetUpOpponentLeavesTheRaceWithoutOpponents) {
    auto level = Level<OpponentRaceData>("Highway");
    level->OpponentsPool = Pool(3);
    // The cars remain in the pool but have no tuning, and that alone rules them out as opponents.
    level->OpponentsPool->OpponentTuning.clear();
    engine::LogCapture log;
    EventOpponentRace event(0, level, settings, false, false, true);
    // The old entry shows that the call empties the caller's list even when it returns false.
    std::vector<int32_t> indexes{9};
    EXPECT_FALSE(event.TryGetOpponentIndexes(indexes));
    EXPECT_TRUE(indexes.empty());
    EXPECT_TRUE(log.Has(engine::LogLevel::Error,
                        "EventOpponentRace.GenerateOpponentIndexes: в пуле нет полностью настроенных соперников."));
    EXPECT_EQ(CryptoPlayerPrefs::GetString("E_Opponents0", "x"), "");
}

}  // namespace
}  // namespace zephrin
