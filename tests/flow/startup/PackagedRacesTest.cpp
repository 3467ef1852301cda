/*
 * Runs the packaged game past its boot and into real play. The parameterised test boots once per
 * race kind, swaps the boot's first exit for one that selects a level and activates the race, then
 * answers the loading screen and checks the car, the road and the log. The other test keeps the
 * real exits and launches twice to follow the tutorial race and then the menu. Both depend on
 * afterReset, since message subscriptions made before Boot would be lost when it resets the
 * router.
 */
#include "BootFixture.h"
#include "car/CarController.h"
#include "core/context/GameContext.h"
#include "data/gamedata/GameDataDictExtensions.h"
#include "data/gamedata/LevelRecords.h"
#include "engine/level/LevelGenerator.h"
#include "engine/log/Log.h"
#include "engine/scene/Transform.h"
#include "flow/startup/ProcessServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace zephrin {
namespace {

// The key must name a record of the kind that Select looks up for this race type.
struct RaceCase {
    RaceType type;
    const char* levelKey;
};

// The record starts as null and is returned as null when the lookup does not fill it.
template <typename Record>
std::shared_ptr<Record> Level(const char* key) {
    std::shared_ptr<Record> record;
    GameDataDictExtensions::TryGetCustom(GameDataManager::Data(), key, record);
    return record;
}

// As the menu leaves it: the chosen level, and the map road the player travels (the race record's
// own road level for the race events).
void Select(GameContext& context, const RaceCase& race) {
    // Hands the record through unchanged and, on the way, makes its own road the travelled one. A
    // null record leaves the road as it was.
    const auto withRoad = [&context](const auto& record) {
        if (record) {
            context.GlobalMapParams.freeRideLevel = record->FreeRideGM;
        }
        return record;
    };
    // The default road has to be set before the switch, because the withRoad cases overwrite it.
    // FreeRide, TimeRace and FreeRideNew keep it.
    context.GlobalMapParams.freeRideLevel = Level<FreeRideGMData>("GM 1.11");
    switch (race.type) {
        case RaceType::FreeRide:
            context.SelectedFreeRideData = Level<FreeRideData>(race.levelKey);
            break;
        case RaceType::SinglePlayer:
            context.SelectedSinglePlayerData = withRoad(Level<SinglePlayerData>(race.levelKey));
            break;
        case RaceType::OpponentRace:
            context.SelectedOpponentRaceData = withRoad(Level<OpponentRaceData>(race.levelKey));
            break;
        case RaceType::Tandem:
            context.SelectedTandemData = withRoad(Level<TandemData>(race.levelKey));
            break;
        case RaceType::TimeRace:
            context.SelectedTimeRaceData = Level<TimeRaceData>(race.levelKey);
            break;
        case RaceType::Endurance:
            context.SelectedEnduranceData = withRoad(Level<EnduranceData>(race.levelKey));
            break;
        case RaceType::FreeRideNew:
            context.SelectedFreeRideNewData = Level<FreeRideNewData>(race.levelKey);
            break;
        // For a map ride the selected level is itself the road, so it replaces the default and no
        // separate record is stored. Every type without a case of its own ends up here.
        default:
            context.GlobalMapParams.freeRideLevel = Level<FreeRideGMData>(race.levelKey);
            context.GlobalMapParams.globalRaceSelected = true;
            break;
    }
    context.RaceType = race.type;
}

class PackagedRaces : public testing::BootFixture, public ::testing::WithParamInterface<RaceCase> {};

// Each race kind of the packaged catalogue loads on the packaged road and is handed to the player:
// the boot's first state is replaced by a race of that kind, the loading screen is continued, and
// the race reaches play with the player's car on the road.
TEST_P(PackagedRaces, LoadsAndReachesPlayOnTheRoad) {
    const RaceCase race = GetParam();
    // Capturing starts before the boot, so errors logged during startup also fail the test.
    engine::LogCapture log;
    bool loaded = false;
    bool playing = false;
    afterReset = [&] {
        DataRouter::Subscribe(DataType::StateRaceLoaded_Activated,
                              ObserverCallback::FromFunction(
                                  &loaded, [&loaded] { loaded = true; }, "loaded"));
        DataRouter::Subscribe(DataType::StateRacePlay_Activated,
                              ObserverCallback::FromFunction(
                                  &playing, [&playing] { playing = true; }, "playing"));
        // Replaces the recording exits that Boot has just set. The test's preferences are fresh,
        // so this is a first launch and takes the first exit; the second can stay empty.
        Tutorial::SetExits(
            {[race] {
                 GameContext& context =
                     *engine::GameObject::Find("Operational")->GetComponent<ProcessServices>()->context;
                 // The selection has to be in the context before the race is activated.
                 Select(context, race);
                 StateRace::Activate();
             },
             [] {}});
    };
    ASSERT_TRUE(Boot());
    // At most 900 frames after the boot; a race that never reaches play then fails the assertion
    // below instead of looping for ever.
    for (int frame = 0; frame < 900 && !playing; ++frame) {
        world->Frame();
        // The callback only raises a flag, and the answer is published once the frame is over, not
        // from inside the notification. Clearing the flag gives one answer per loading screen.
        if (loaded) {
            loaded = false;
            DataRouter::Publish(DataType::UI_Loading_Continue, 0);
        }
    }
    ASSERT_TRUE(playing) << race.levelKey;
    const GameContext& context =
        *engine::GameObject::Find("Operational")->GetComponent<ProcessServices>()->context;
    ASSERT_TRUE(context.PlayerCar);
    engine::SplineSample onRoad;
    // Projects the car's position onto the road's spline. The distance to that point must stay
    // below 8 units, which fails for a car left at some place away from the road.
    ASSERT_TRUE(context.LevelGenerator->Project(context.PlayerCar->transform().position(), onRoad));
    EXPECT_LT((context.PlayerCar->transform().position() - onRoad.position).magnitude(), 8.0f)
        << race.levelKey;
    // The error texts are joined and compared with an empty string, so a failure prints the
    // messages themselves and not just their number.
    std::string errors;
    for (const engine::LogLine& line : log.Lines()) {
        if (line.level == engine::LogLevel::Error) {
            errors += line.text + "\n";
        }
    }
    EXPECT_EQ(errors, "") << race.levelKey;
}

// The race type's name becomes the test's name. GoogleTest needs these to be unique, so a second
// case of the same type would need another naming rule.
INSTANTIATE_TEST_SUITE_P(Catalogue, PackagedRaces,
                         ::testing::Values(RaceCase{RaceType::FreeRide, "FreeRideCoast"},
                                           RaceCase{RaceType::SinglePlayer, "SinglePlayerHarbour1"},
                                           RaceCase{RaceType::OpponentRace, "OpponentRaceHighway1"},
                                           RaceCase{RaceType::Tandem, "TandemPier1"},
                                           RaceCase{RaceType::TimeRace, "TimeRaceCanyon1"},
                                           RaceCase{RaceType::Endurance, "EnduranceRing1"},
                                           RaceCase{RaceType::FreeRideNew, "FreeRideNight"},
                                           RaceCase{RaceType::FreeRideGM, "GM 2.04"}),
                         [](const ::testing::TestParamInfo<RaceCase>& param) {
                             return std::string(RaceTypeName(param.param.type));
                         });

using PackagedLaunches = testing::BootFixture;

// With the real machines: the first launch drives the tutorial race on the tutorial's road, the
// next one opens the menu, which becomes idle on the menu's road level.
TEST_F(PackagedLaunches, FirstLaunchRacesTheTutorialRoadAndTheNextOpensTheMenu) {
    // Boot then installs no recording exits, and the exits list stays empty in this test.
    realExits = true;
    std::vector<std::string> seen;
    afterReset = [&seen] {
        for (const auto& [type, name] : {std::pair{DataType::StateRaceLoading_Activated, "loading"},
                                         std::pair{DataType::StateRaceIntro_Activated, "intro"},
                                         std::pair{DataType::StateMenuIdle_Activated, "idle"}}) {
            // The callback outlives the loop and keeps its own copy of the pointer; the string
            // literal behind it lasts as long as the program.
            const char* label = name;
            DataRouter::Subscribe(type, ObserverCallback::FromFunction(
                                            label, [&seen, label] { seen.emplace_back(label); }, label));
        }
    };
    engine::LogCapture log;
    ASSERT_TRUE(Boot());
    // Boot returns as soon as the boot has finished, so the machines need further frames to move
    // through their states.
    world->Frame(200);
    // Comparing the whole list also proves that the menu did not become idle during the first
    // launch.
    EXPECT_EQ(seen, (std::vector<std::string>{"loading", "intro"}));
    // This reference belongs to the first launch's world and must not be used after the second
    // Boot, which destroys that world.
    const GameContext& first =
        *engine::GameObject::Find("Operational")->GetComponent<ProcessServices>()->context;
    EXPECT_EQ(first.RaceType, RaceType::Tutorial);
    ASSERT_TRUE(first.FreeRideGMData);
    EXPECT_EQ(first.FreeRideGMData->Key, "GM 1.11");

    // Only the states of the second launch should remain for the next comparison.
    seen.clear();
    ASSERT_TRUE(Boot());
    world->Frame(200);
    EXPECT_EQ(seen, std::vector<std::string>{"idle"});
    // The capture spans both launches, so an error in either one fails here.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

}  // namespace
}  // namespace zephrin
