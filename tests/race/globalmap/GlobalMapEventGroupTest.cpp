/*
 * Checks the cycle of a timed event group: a cooldown, a draw that begins either a running event
 * or another cooldown, and the end of the event by time or by the start of its race. The tests
 * start the map through the fixture, move the clock with Pass where time matters, and compare the
 * live group with the fields it keeps in CryptoPlayerPrefs. Tests of a restart write those fields
 * before the controllers start, because the stored phase is picked up during start-up. Taps and
 * race starts go in as DataRouter messages, and their effects are read from the group and the
 * shared context.
 */
#include "GlobalMapFixture.h"

#include "data/gamedata/GameDataManager.h"
#include "engine/log/Log.h"
#include "engine/random/RandomGenerator.h"
#include "race/globalmap/GlobalMapEventGroup.h"
#include "race/globalmap/GlobalMapMarkers.h"
#include "race/globalmap/GlobalMapTimes.h"

#include <vector>

namespace zephrin {
namespace {

/// The ring map with the timed event groups started after the map: the player stands on Point0, so
/// group 1 (points 0..2) starts with Point0 and Point1 revealed. Ten minutes of cooldown, events of
/// exactly five minutes, every event a time race.
class GlobalMapEventGroupTest : public GlobalMapFixture {
protected:
    // The fixture's constructor has run its ResetStatics before this body, so the seed is set
    // after that reset and not before it.
    GlobalMapEventGroupTest() { GlobalMapEventController::Random().InitState(11); }

    // at() throws for a group that was never started, so such a test stops here instead of reading
    // a null group. Call it again after a restart; the old reference belongs to the earlier run.
    static GlobalMapEventGroup& Group(int32_t id) { return *GlobalMapEventController::Groups().at(id); }
    // The fallback -99 is a value no check expects, so a key that was never written cannot pass
    // for a real 0 or -1.
    static int32_t Stored(int32_t id, const char* field, int32_t fallback = -99) {
        return CryptoPlayerPrefs::GetInt("GlobalMap_Group" + std::to_string(id) + "_" + field, fallback);
    }
    // The start time is kept as encoded text, unlike the int fields. Callers compare the whole
    // optional, so an absent value is never dereferenced.
    static std::optional<int64_t> StoredStart(int32_t id) {
        return GlobalMapTimes::Decode(
            CryptoPlayerPrefs::GetString("GlobalMap_Group" + std::to_string(id) + "_StartTime", ""));
    }
    // Writes what a group in the Running phase leaves behind, with the start in seconds of device
    // uptime. Call it before the controllers start: a group that is already live is not touched by
    // it.
    static void StoreRunning(int32_t id, int64_t start, int32_t duration, int32_t pointIndex) {
        const std::string prefix = "GlobalMap_Group" + std::to_string(id);
        CryptoPlayerPrefs::SetInt(prefix + "_State", 2);
        CryptoPlayerPrefs::SetString(prefix + "_StartTime", GlobalMapTimes::Encode(start));
        CryptoPlayerPrefs::SetInt(prefix + "_DurationSecs", duration);
        CryptoPlayerPrefs::SetInt(prefix + "_PointIndex", pointIndex);
        CryptoPlayerPrefs::SetInt(prefix + "_RaceType", static_cast<int32_t>(RaceType::TimeRace));
        CryptoPlayerPrefs::SetInt(prefix + "_ConfigIndex", 0);
        // The phase fields alone do not name the groups to start; this list does. It is replaced,
        // not extended, so only this group counts as visited.
        GameDataManager::SaveIntList(GlobalMapEventController::kVisitedGroupsKey, {id});
    }
    /// Counts the ends of running events.
    struct EndCounter {
        // Subscribe only after ResetStatics, which resets the router. The callback captures this,
        // so the counter has to stay where it was built while messages can still arrive.
        EndCounter() {
            DataRouter::Subscribe(DataType::GlobalMap_EventTimeEnded,
                                  ObserverCallback::FromFunction(this, [this] { ++ends; }, "EndCounter"));
        }
        int ends = 0;
    };
};

TEST_F(GlobalMapEventGroupTest, TheCurrentPointsGroupStartsWithACooldownAndRunsAnEventWhenItEnds) {
    StartAll(true);
    ASSERT_EQ(GlobalMapEventController::VisitedGroupIds(), std::vector<int32_t>{1});
    EXPECT_EQ(GameDataManager::LoadIntList(GlobalMapEventController::kVisitedGroupsKey, {}), std::vector<int32_t>{1});
    // Point0 belongs to group 1, and no point of group 2 has been visited, so its cycle has not
    // begun.
    EXPECT_EQ(GlobalMapEventController::Groups().count(2), 0u);

    GlobalMapEventGroup& group = Group(1);
    EXPECT_EQ(group.GetState(), GlobalMapEventGroup::State::Timeout);
    EXPECT_EQ(Stored(1, "State"), 1);
    // The interval of 10 is in minutes: 10 * 60 = 600 seconds.
    EXPECT_EQ(Stored(1, "DurationSecs"), 600);
    EXPECT_EQ(StoredStart(1), std::optional<int64_t>{5000});

    // The cooldown ends at 5000 + 600 = 5600. This step reaches 5599, one second short, and the
    // next one reaches 5601.
    Pass(599);
    EXPECT_EQ(group.GetState(), GlobalMapEventGroup::State::Timeout);
    Pass(2);
    ASSERT_EQ(group.GetState(), GlobalMapEventGroup::State::Running);
    EXPECT_EQ(Stored(1, "State"), 2);
    EXPECT_EQ(Stored(1, "DurationSecs"), 300);  // equal bounds give exactly that length
    EXPECT_EQ(Stored(1, "RaceType"), static_cast<int32_t>(RaceType::TimeRace));
    EXPECT_EQ(Stored(1, "ConfigIndex"), 0);
    // The point is drawn at random, so only its range is checked: it indexes the group's list of
    // revealed points, not the map's list of all points.
    const int32_t index = Stored(1, "PointIndex");
    ASSERT_GE(index, 0);
    ASSERT_LT(index, static_cast<int32_t>(container->eventGroupsPoints[1].size()));
    ASSERT_NE(group.EventPoint(), nullptr);
    // An event can be raced only from the point the player stands on; either outcome of the draw
    // satisfies this comparison.
    EXPECT_EQ(group.Data()->racable, group.EventPoint()->IsCurrent());

    EndCounter counter;
    Pass(301);
    EXPECT_EQ(counter.ends, 1);
    EXPECT_EQ(group.GetState(), GlobalMapEventGroup::State::Running);  // chance 100: the next one at once
}

TEST_F(GlobalMapEventGroupTest, TheChanceAndTheNumberOfRevealedPointsDecideWhetherAnEventRuns) {
    struct Case {
        int32_t chance;
        bool onePoint;
        GlobalMapEventGroup::State after;
        // Null means that no log line is checked for the case.
        const char* error;
    };
    const Case cases[] = {
        {0, false, GlobalMapEventGroup::State::Timeout, nullptr},
        {100, false, GlobalMapEventGroup::State::Running, nullptr},
        {100, true, GlobalMapEventGroup::State::Timeout, "GlobalMapEventGroup.TimerEnded: мало точек у группы 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.chance) + (c.onePoint ? " one point" : " two points"));
        // Each case needs a fresh start: the case before it left saved phases, a clock 601 seconds
        // further on and visited points on the player. The scene must be destroyed before
        // BuildScene replaces the container pointer.
        ResetStatics();
        CryptoPlayerPrefs::DeleteAll();
        clock->SetSecondsSinceBoot(5000.0);
        engine::DestroyImmediate(container->gameObject());
        // The record is shared with the scene built below, so the chance has to be set before the
        // cooldown ends, not before the scene exists.
        groups[1]->Chance = c.chance;
        // From Point0 only Point4 of group 2 is revealed; from Point4 both Point3 and Point4 are.
        player->SetGlobalMapPointIdCurrent(c.onePoint ? "Point0" : "Point4");
        player->GlobalMapPointIdsVisited.clear();
        BuildScene();
        GlobalMapEventController::Random().InitState(3);
        StartAll(true);
        // From Point0 the start-up begins group 1 only, so group 2 is added by hand. From Point4
        // group 2 has already begun, and adding it again still leaves one entry.
        GlobalMapEventController::AddGroup(groups[1]);
        ASSERT_EQ(GlobalMapEventController::Groups().count(2), 1u);
        EXPECT_EQ(container->eventGroupsPoints[2].size(), c.onePoint ? 1u : 2u);
        // The capture must exist before the time passes, since the error is logged when the
        // cooldown ends.
        engine::LogCapture log;
        Pass(601);
        EXPECT_EQ(Group(2).GetState(), c.after);
        if (c.error != nullptr) {
            EXPECT_TRUE(log.Has(engine::LogLevel::Error, c.error));
        }
        if (c.after == GlobalMapEventGroup::State::Timeout) {
            EXPECT_EQ(StoredStart(2), std::optional<int64_t>{5000 + 601});  // a new cooldown from now
        }
    }
}

TEST_F(GlobalMapEventGroupTest, ARunningEventSurvivesARestartAndEndsAtOnceWhenItsTimeRanOutWhileClosed) {
    // The event runs from 4900 to 5200 and the clock stands at 5000, so 200 seconds are left after
    // the restart.
    StoreRunning(1, 4900, 300, 1);
    Restart(true);
    GlobalMapEventGroup& group = Group(1);
    ASSERT_EQ(group.GetState(), GlobalMapEventGroup::State::Running);
    EXPECT_EQ(group.PointIndex(), 1);
    EXPECT_EQ(group.Data()->startTimeSecs, 4900);
    EXPECT_EQ(group.Data()->durationSecs, 300);
    EXPECT_TRUE(group.IsWaiting());

    // With chance 0 the end of the event leads to a cooldown. At 100 the next event would follow
    // at once and hide the change of state.
    groups[0]->Chance = 0;
    // This event ended at 4000 + 300 = 4300, long before the present 5000.
    StoreRunning(1, 4000, 300, 1);
    // These are the steps of Restart written out, so that the counter can subscribe after the
    // router is reset and before StartAll, during which the end is announced.
    ResetStatics();
    engine::DestroyImmediate(container->gameObject());
    BuildScene();
    EndCounter counter;
    StartAll(true);
    EXPECT_EQ(counter.ends, 1);
    EXPECT_EQ(Group(1).GetState(), GlobalMapEventGroup::State::Timeout);
    EXPECT_EQ(Stored(1, "DurationSecs"), 600);
}

TEST_F(GlobalMapEventGroupTest, AfterADeviceRestartTheStoredPhaseRunsInFullFromNow) {
    StoreRunning(1, 4900, 300, 1);
    clock->SimulateReboot(40.0);  // the uptime went backwards
    Restart(true);
    GlobalMapEventGroup& group = Group(1);
    ASSERT_EQ(group.GetState(), GlobalMapEventGroup::State::Running);
    // The stored start of 4900 lies ahead of the new uptime of 40 and says nothing about elapsed
    // time, so the phase is dated from now and keeps its 300 seconds.
    EXPECT_EQ(StoredStart(1), std::optional<int64_t>{40});
    // The phase now ends at 40 + 300 = 340: this step reaches 339 and the next one 341.
    Pass(299);
    EXPECT_EQ(group.GetState(), GlobalMapEventGroup::State::Running);
    Pass(2);
    EXPECT_NE(StoredStart(1), std::optional<int64_t>{40});  // the full 300 s ran out: a new phase
}

TEST_F(GlobalMapEventGroupTest, AStoredPointIndexOutsideTheGroupsListStartsTheCycleAgain) {
    // The valid indexes are 0 and 1, so 2 is the first one past the end.
    for (const int32_t index : {2, 9, -1}) {  // group 1 has two revealed points
        SCOPED_TRACE(index);
        CryptoPlayerPrefs::DeleteAll();
        StoreRunning(1, 4900, 300, index);
        Restart(true);
        EXPECT_EQ(Group(1).GetState(), GlobalMapEventGroup::State::Timeout);
        EXPECT_EQ(Stored(1, "State"), 1);
        EXPECT_EQ(Stored(1, "DurationSecs"), 600);
        // The new cooldown starts at the present 5000, not at the stored 4900.
        EXPECT_EQ(StoredStart(1), std::optional<int64_t>{5000});
    }
}

TEST_F(GlobalMapEventGroupTest, WeightsDecideTheRaceKindAndEmptyLevelListsAreLeftOut) {
    // This is the record the group itself uses. The weights are changed before StartAll because
    // they are added up when the group starts.
    auto& random = *groups[0]->EventRandom;
    random.TimeRaceChance = 0;
    random.OpponentRaceChance = 5;  // no levels: logged and never drawn
    random.TandemChance = 3;
    random.TandemConfigs.push_back(std::make_shared<TandemData>());
    random.TandemConfigs.push_back(std::make_shared<TandemData>());
    engine::LogCapture log;
    StartAll(true);
    EXPECT_TRUE(log.Has(engine::LogLevel::Error,
                        "GlobalMapEventGroup.CalculateRaceTypeChances: OpponentRaceConfigs is empty."));
    GlobalMapEventGroup& group = Group(1);
    // Only the tandem weight of 3 remains: the time race has 0, and the 5 of the opponent race is
    // left out along with its empty list.
    EXPECT_EQ(group.TotalWeight(), 3);
    for (int i = 0; i < 20; ++i) {
        group.GenerateAndSaveRace();
        EXPECT_EQ(group.RaceType(), RaceType::Tandem);
        EXPECT_GE(group.ConfigIndex(), 0);
        EXPECT_LT(group.ConfigIndex(), 2);
        EXPECT_EQ(Stored(1, "ConfigIndex"), group.ConfigIndex());
    }

    random.TandemChance = 0;
    random.OpponentRaceChance = 0;
    // The group has to add up its weights again after they change, before the next draw.
    group.CalculateRaceTypeChances();
    EXPECT_EQ(group.TotalWeight(), 0);
    group.GenerateAndSaveRace();
    EXPECT_EQ(group.RaceType(), RaceType::TimeRace);  // no weight at all: a time race
}

TEST_F(GlobalMapEventGroupTest, TappingAnEventSelectsItsRaceAndStartingThatRaceUsesTheEventUp) {
    StartAll(true);
    Pass(601);
    GlobalMapEventGroup& group = Group(1);
    ASSERT_EQ(group.GetState(), GlobalMapEventGroup::State::Running);
    ShowMap();
    ASSERT_NE(group.Marker(), nullptr);
    EXPECT_TRUE(group.Marker()->gameObject().activeSelf());

    int selections = 0;
    DataRouter::Subscribe(DataType::GlobalMap_EventSelected,
                          ObserverCallback::FromFunction(&selections, [&] { ++selections; }, "selections"));
    // The payload is the group's id as int32_t, whereas a tap on a point carries the point's id as
    // a string.
    DataRouter::Publish(DataType::GlobalMap_EventPointerDown, int32_t{1});
    DataRouter::Publish(DataType::GlobalMap_EventPointerDown, int32_t{1});  // already selected
    EXPECT_EQ(selections, 1);
    EXPECT_EQ(GlobalMapEventController::SelectedGroup(), &group);
    EXPECT_EQ(context.SelectedEventGroupData, groups[0]);
    EXPECT_EQ(context.RaceType, RaceType::TimeRace);
    EXPECT_TRUE(context.GlobalMapParams.globalRaceSelected);
    EXPECT_EQ(context.SelectedTimeRaceData, groups[0]->EventRandom->TimeRaceConfigs[0]);

    Tap(Id(1));  // a road target deselects the event
    EXPECT_EQ(GlobalMapEventController::SelectedGroup(), nullptr);
    // Selected again, so that the race start below finds this event chosen.
    DataRouter::Publish(DataType::GlobalMap_EventPointerDown, int32_t{1});
    ASSERT_EQ(GlobalMapEventController::SelectedGroup(), &group);
    HideMap();
    EXPECT_FALSE(group.Marker()->gameObject().activeSelf());

    EndCounter counter;
    DataRouter::Publish(DataType::StateRace_Activated, int32_t{0});
    EXPECT_EQ(group.GetState(), GlobalMapEventGroup::State::Timeout);
    // Using the event up by racing is not an end by time, so no end is announced.
    EXPECT_EQ(counter.ends, 0);
    // The cooldown begun at the race start is not cut short by the end of the event's own wait.
    Pass(400);
    // 400 seconds is past the event's 300 but short of the cooldown's 600, so an old wait still
    // running would show up here.
    EXPECT_EQ(group.GetState(), GlobalMapEventGroup::State::Timeout);
}

TEST_F(GlobalMapEventGroupTest, ARoadRaceDoesNotUseTheEventUp) {
    StartAll(true);
    Pass(601);
    GlobalMapEventGroup& group = Group(1);
    ASSERT_EQ(group.GetState(), GlobalMapEventGroup::State::Running);
    // The record and the flag are set as a tap on the event would set them, but the race type is
    // FreeRideGM, and that keeps the event running.
    context.SelectedEventGroupData = groups[0];
    context.GlobalMapParams.globalRaceSelected = true;
    context.RaceType = RaceType::FreeRideGM;
    DataRouter::Publish(DataType::StateRace_Activated, int32_t{0});
    EXPECT_EQ(group.GetState(), GlobalMapEventGroup::State::Running);
}

TEST_F(GlobalMapEventGroupTest, AStoredVisitedGroupWithoutARecordIsLoggedAndSkipped) {
    // The fixture has records for ids 1 and 2 only, so 7 stands for a group that is no longer in
    // the data.
    GameDataManager::SaveIntList(GlobalMapEventController::kVisitedGroupsKey, {7, 1});
    engine::LogCapture log;
    Restart(true);
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "GlobalMapEventController.StartVisitedGroups: visited group id 7 not found."));
    EXPECT_EQ(GlobalMapEventController::Groups().count(1), 1u);
    EXPECT_EQ(GlobalMapEventController::Groups().count(7), 0u);
}

}  // namespace
}  // namespace zephrin
