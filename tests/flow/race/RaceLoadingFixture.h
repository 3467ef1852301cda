/*
 * Builds a small race context in memory and lets a test run race loading on it frame by frame. The
 * constructor clears the global state, creates the task host, road, car, slot and level records in
 * turn, and then runs the race machine's initialisation. A test starts a load on that machine and
 * waits for it with LoadUntilLoaded. The recorder of message names stands apart from the fixture
 * and catches what goes out after it is constructed. States, router and stored preferences are
 * shared by the whole process, so they are cleared both before and after a test.
 */
#pragma once

#include "car/CarController.h"
#include "car/templates/CarTemplate.h"
#include "car/templates/CarTemplateBuilder.h"
#include "car/tuning/TuningSettings.h"
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "core/messages/DataType.h"
#include "data/gamedata/CarData.h"
#include "data/gamedata/LevelRecords.h"
#include "data/gamedata/PlayerData.h"
#include "data/gamedata/SlotCarData.h"
#include "data/prefs/CryptoPlayerPrefs.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/level/ArcPathGenerator.h"
#include "engine/level/LevelGenerator.h"
#include "engine/log/Log.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "flow/race/StateRace.h"
#include "flow/race/StateRaceLoaded.h"
#include "flow/race/StateRaceLoading.h"
#include "race/events/AEvent.h"
#include "race/events/EventTandem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zephrin::testing {

/// Keeps the names of the messages it listens to, in order.
class LoadingMessages {
public:
    // The callbacks keep a pointer to this object, so it must stay in place while the listed
    // messages can still go out. Construct it after the fixture, whose constructor resets the
    // router.
    explicit LoadingMessages(const std::vector<DataType>& keys) {
        for (DataType key : keys) {
            DataRouter::Subscribe(
                key, DataRouter::ObserverCallback::FromFunction(
                         this, [this, key] { names.emplace_back(DataTypeName(key)); }, "LoadingMessages"));
        }
    }
    // Gives one text to compare whole: messages A, B, A yield "A B A", so order and repeats count.
    // With no messages it is empty.
    std::string Joined() const {
        std::string text;
        for (const std::string& name : names) {
            text += (text.empty() ? "" : " ") + name;
        }
        return text;
    }
    // Matches whole names, so part of a name is not found. Order and repeats play no role here.
    bool Has(const std::string& name) const {
        for (const std::string& seen : names) {
            if (seen == name) {
                return true;
            }
        }
        return false;
    }
    std::vector<std::string> names;
};

/// A race context as start-up leaves it: a task host, a road generator of short arc segments, the
/// designer settings, one car ("TestCar") with its template in the player's only slot, and the
/// level records of every race type (all on one global-map road level). The race machine points
/// at it; every race state starts reset.
class RaceLoadingFixture : public ::testing::Test {
protected:
    // Members are initialised before this body runs, so the world exists when the first object is
    // created and the path when BuildRoad uses it.
    RaceLoadingFixture() {
        ResetAll();
        CryptoPlayerPrefs::DeleteAll();
        engine::GameObject& host = engine::GameObject::Create("Operational");
        // Serves as a component to run tasks on; it must be set before RaceContextForTests starts
        // one.
        context.TaskHost =
            engine::Ref<engine::Component>(&host.AddComponent<engine::CallRecorder>("Host", false));
        context.RaceSettings = std::make_shared<RaceSettings>();
        context.TuningSettings = std::make_shared<TuningSettings>(TuningSettings::Packaged());
        GenerationDistanceSettings distances;
        distances.maxSegments = 6;
        distances.generateAhead = 3;
        distances.activeAhead = 2;
        // Three equal entries, as many as the road has sequences; the level records use generation
        // indices 0, 1 and 2.
        context.RaceSettings->GenerationSettings = {distances, distances, distances};
        context.TutorialSettings = std::make_shared<TutorialSettings>();
        BuildRoad();
        AddCar("TestCar");
        AddSlot("TestCar");
        FillLevels();
        StateRace::ResetForTests();
        // Only the context, no rule objects or services: the loading uses the empty rules then.
        RaceContextForTests(context);
    }
    // Members are destroyed after this body, so the states are reset while the context they point
    // at still exists.
    ~RaceLoadingFixture() override {
        ResetAll();
        CryptoPlayerPrefs::DeleteAll();
    }

    static void ResetAll() {
        StateRaceLoaded::ResetForTests();
        StateRace::ResetForTests();
        DataRouter::ResetForTests();
    }

    /// Hands the context to the race machine as its Initialize would, running it to its end.
    void RaceContextForTests(GameContext& raceContext) {
        // Initialize is a task and may need frames to finish. The loop stops once it ends and
        // grants three frames at most, without reporting a task that is still running. The machine
        // goes on pointing at raceContext, which must therefore outlive its use.
        engine::TaskHandle handle =
            context.TaskHost->StartTask(StateRace::Initialize(raceContext), "Initialize");
        for (int i = 0; i < 3 && handle.IsRunning(); ++i) {
            world.Frame();
        }
    }

    void BuildRoad() {
        generator = &engine::GameObject::Create("Level").AddComponent<engine::LevelGenerator>();
        path->turnDegrees = 10.0f;
        // The generator gets the fixture's own path object, so a test can still change the curve
        // through `path` later.
        generator->SetSharedPathGenerator(path);
        engine::LevelSequence sequence;
        engine::SegmentTemplate segment;
        segment.name = "Road";
        segment.length = 60.0f;
        segment.width = 9.0f;
        // Lanes lie 1.75 to either side of the middle, inside the half width of 4.5. With a single
        // template in a sequence, six segments of 60 make 360 of road.
        segment.lanes = {{-1.75f, 1}, {1.75f, 1}};
        sequence.templates.push_back(segment);
        generator->sequences = {sequence, sequence, sequence};
        context.LevelGenerator = engine::Ref<engine::LevelGenerator>(generator);
    }

    /// A catalogue car with a built template (key = template name); `withTemplate` false leaves the
    /// record without one.
    void AddCar(const std::string& key, bool withTemplate = true) {
        auto record = std::make_shared<CarData>();
        record->Key = key;
        record->TemplateName = key;
        context.CarData[key] = record;
        if (withTemplate) {
            CarTemplate data;
            data.key = key;
            engine::GameObject& object = CarTemplateBuilder::BuildTemplate(data);
            context.CarTemplates[key] = engine::Ref<CarController>(object.GetComponent<CarController>());
        }
    }

    void AddSlot(const std::string& carKey) {
        // Starts a new player, so a second call replaces the earlier slot instead of adding one.
        // AddCar must have run for this key first, since the record is looked up here.
        context.PlayerData = std::make_shared<PlayerData>();
        auto slot = std::make_shared<SlotCarData>();  // no parts: the test car has none to buy
        slot->Car = context.CarData[carKey];
        context.PlayerData->CarSlots.push_back(slot);
    }

    void FillLevels() {
        roadLevel = std::make_shared<FreeRideGMData>();
        roadLevel->Key = "GM road";
        roadLevel->EnvironmentConfigIndex = 2;
        roadLevel->GenerationLevelIndex = 1;
        roadLevel->Seed = 700;
        roadLevel->GoalDistance = 3000;
        roadLevel->SkylightSpereY = 40.0f;
        roadLevel->PassingLanesOffsets = {1.5f, 4.5f};
        roadLevel->OncomingLanesOffsets = {-1.5f};
        // One record goes to three places in the context, so a change made through roadLevel
        // reaches all of them.
        context.GlobalMapParams.freeRideLevel = roadLevel;
        context.FreeRideGMData = roadLevel;
        context.SelectedFreeRideGMTestData = roadLevel;

        // Seeds 11, 12 and 13 differ from each other and from the road's 700, and the lane lists
        // differ in content, so a result shows which record the loading used.
        context.SelectedFreeRideData = std::make_shared<FreeRideData>();
        context.SelectedFreeRideData->Seed = 11;
        context.SelectedFreeRideData->GenerationLevelIndex = 2;
        context.SelectedFreeRideData->PassingLanesOffsets = {2.0f};
        context.SelectedFreeRideNewData = std::make_shared<FreeRideNewData>();
        context.SelectedFreeRideNewData->Seed = 12;
        context.SelectedFreeRideNewData->PassingLanesOffsets = {2.0f, 5.0f, 8.0f};
        context.SelectedTimeRaceData = std::make_shared<TimeRaceData>();
        context.SelectedTimeRaceData->Seed = 13;
        context.SelectedTimeRaceData->GoalDistance = 1200;
        context.SelectedTimeRaceData->RanksTime = {55.5f, 70.0f};
        context.SelectedTimeRaceData->PassingLanesOffsets = {2.5f};

        context.SelectedSinglePlayerData = std::make_shared<SinglePlayerData>();
        context.SelectedSinglePlayerData->Key = "SP 1";
        // From here on the records mix -1 with numbers of their own. Those numbers differ from the
        // road level's, for example generation index 0 against 1, environment 4 against 2, and
        // goals of 2000 and 800 against 3000, which keeps the source of a loaded value
        // recognisable.
        context.SelectedSinglePlayerData->EnvironmentConfigIndex = -1;
        context.SelectedSinglePlayerData->GenerationLevelIndex = 0;
        context.SelectedSinglePlayerData->Seed = -1;
        context.SelectedSinglePlayerData->GoalDistance = -1;
        context.SelectedSinglePlayerData->RanksDriftPoints = {1000, 5000, 9000};
        context.SelectedOpponentRaceData = std::make_shared<OpponentRaceData>();
        context.SelectedOpponentRaceData->EnvironmentConfigIndex = 4;
        context.SelectedOpponentRaceData->GenerationLevelIndex = -1;
        context.SelectedOpponentRaceData->Seed = 31;
        context.SelectedOpponentRaceData->GoalDistance = 2000;
        context.SelectedTandemData = std::make_shared<TandemData>();
        context.SelectedTandemData->EnvironmentConfigIndex = -1;
        context.SelectedTandemData->GenerationLevelIndex = -1;
        context.SelectedTandemData->Seed = -1;
        context.SelectedTandemData->GoalDistance = 800;
        context.SelectedTandemData->GoalDriftPoints = 4321;
        context.SelectedEnduranceData = std::make_shared<EnduranceData>();
        // The one record with -1 in all four of these fields, against the partly filled ones
        // above.
        context.SelectedEnduranceData->EnvironmentConfigIndex = -1;
        context.SelectedEnduranceData->GenerationLevelIndex = -1;
        context.SelectedEnduranceData->Seed = -1;
        context.SelectedEnduranceData->GoalDistance = -1;
    }

    /// Runs frames until loading hands over to the loaded state or `maxFrames` passed.
    bool LoadUntilLoaded(int maxFrames = 200) {
        // The state is checked before a frame runs, so a race that is already loaded costs none.
        // The default of 200 frames at 0.02 s covers 4 s of game time; after that the result is
        // false rather than an endless wait. The caller must have started the loading.
        for (int i = 0; i < maxFrames && !StateRaceLoaded::IsActive(); ++i) {
            world.Frame();
        }
        return StateRaceLoaded::IsActive();
    }

    // Declared first, so it is built before the context and destroyed after it, and the context's
    // references to scene objects go before the world does.
    engine::TestWorld world{0.02};
    GameContext context;
    engine::LevelGenerator* generator = nullptr;
    std::shared_ptr<engine::ArcPathGenerator> path = std::make_shared<engine::ArcPathGenerator>();
    std::shared_ptr<FreeRideGMData> roadLevel;
};

}  // namespace zephrin::testing
