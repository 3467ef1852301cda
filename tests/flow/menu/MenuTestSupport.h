/*
 * Builds a complete menu environment for a test without a running game: a test world, in-memory
 * save data, a preferences file in a temporary folder and an initialised menu machine. Tests
 * publish messages through DataRouter; the states answer with announcements, which the recorder
 * collects as text until TakeMessages hands them out. The router, the state classes and the tire
 * manager keep static state, so the set-up, the tear-down and FreshMenu all reset them. A reset
 * also drops the recorder's subscriptions, which is why recording is started again after it.
 */
#pragma once

#include "camera/CamManager.h"
#include "car/CarController.h"
#include "car/tires/TiresManager.h"
#include "core/context/GameContext.h"
#include "core/environment/IEnvironmentManager.h"
#include "data/gamedata/CarData.h"
#include "data/gamedata/PlayerData.h"
#include "data/gamedata/SlotCarData.h"
#include "engine/physics/Rigidbody.h"
#include "core/messages/DataRouter.h"
#include "core/messages/DataType.h"
#include "data/gamedata/GameDataManager.h"
#include "data/gamedata/SavedDataStore.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/level/ArcPathGenerator.h"
#include "engine/level/LevelGenerator.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "flow/menu/StateMenu.h"
#include "flow/menu/StateMenuCarShop.h"
#include "flow/menu/StateMenuCustomization.h"
#include "flow/menu/StateMenuEvents.h"
#include "flow/menu/StateMenuExiting.h"
#include "flow/menu/StateMenuGlobalMap.h"
#include "flow/menu/StateMenuGlobalMapTransitionIn.h"
#include "flow/menu/StateMenuGlobalMapTransitionOut.h"
#include "flow/menu/StateMenuGlobalMapTransitionRace.h"
#include "flow/menu/StateMenuIdle.h"
#include "flow/menu/StateMenuLoading.h"
#include "flow/menu/StateMenuSelectRace.h"
#include "flow/menu/StateMenuSelectRaceLists.h"
#include "flow/menu/StateMenuSettings.h"
#include "flow/menu/StateMenuShop.h"
#include "flow/menu/StateMenuTire.h"
#include "flow/menu/StateMenuTuning.h"
#include "flow/race/StateRace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zephrin::testing {

/// Saved game-data fields kept in memory.
class MenuMemoryStore final : public SavedDataStore {
public:
    // Covers integers and texts. Floats are not kept, so a key written with SetFloat is still
    // reported as absent.
    bool HasKey(std::string_view key) override { return ints.contains(std::string(key)) || texts.contains(std::string(key)); }
    int32_t GetInt(std::string_view key, int32_t defaultValue) override {
        // Uses find instead of operator[], which would insert the missing key and make HasKey true
        // after a mere read.
        auto it = ints.find(std::string(key));
        return it == ints.end() ? defaultValue : it->second;
    }
    float GetFloat(std::string_view, float defaultValue) override { return defaultValue; }
    std::string GetString(std::string_view key, std::string_view defaultValue) override {
        auto it = texts.find(std::string(key));
        return it == texts.end() ? std::string(defaultValue) : it->second;
    }
    bool SetInt(std::string_view key, int32_t value) override {
        ints[std::string(key)] = value;
        return true;
    }
    // Reports success but keeps nothing; GetFloat goes on returning the caller's default.
    bool SetFloat(std::string_view, float) override { return true; }
    bool SetString(std::string_view key, std::string_view value) override {
        texts[std::string(key)] = std::string(value);
        return true;
    }
    // Integers and texts live in separate maps, so a key written as one type reads as the default
    // through the other.
    std::map<std::string, int32_t> ints;
    std::map<std::string, std::string> texts;
};

/// Scenery that only notes what it was asked to do.
class NotingEnvironment final : public IEnvironmentManager {
public:
    void SetupMenu() override { calls.push_back("SetupMenu"); }
    // Notes the argument too: index 2 is recorded as "SetupRace(2)".
    void SetupRace(int configIndex) override { calls.push_back("SetupRace(" + std::to_string(configIndex) + ")"); }
    void Clear() override { calls.push_back("Clear"); }
    void ShowDynamic() override {}
    void HideDynamic() override {}
    // Calls in the order they came. FreshMenu does not empty the list, so it grows through the
    // whole test.
    std::vector<std::string> calls;
};

/// A test world with an initialised menu machine: a task host, menu settings with short road
/// distances, and a record of every state announcement ("StateMenuIdle_Activated", ...), the
/// loading activation carrying its flag ("StateMenuLoading_Activated(false)").
class MenuFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Tests in one process share the static state, so whatever an earlier test left is removed
        // before anything new is built.
        ResetStatics();
        world_ = std::make_unique<engine::TestWorld>(0.02);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The folder name contains the suite and the test name, so different tests do not write to
        // the same preferences file.
        prefsFolder_ = std::filesystem::temp_directory_path() /
                       (std::string("zephrin-menu-") + info->test_suite_name() + "-" + info->name());
        // Clears what an interrupted run may have left, since TearDown did not get to remove it
        // then.
        std::filesystem::remove_all(prefsFolder_);
        std::filesystem::create_directories(prefsFolder_);
        engine::PlayerPrefs::Open(prefsFolder_ / "prefs.json");
        GameDataManager::Reset();
        GameDataManager::SetStore(store_);

        // The menu's tasks run on this component. The game object belongs to the world, so host_
        // is a plain pointer that must not be used once the world is gone.
        host_ = &engine::GameObject::Create("MenuHost").AddComponent<engine::CallRecorder>("Host", false);
        context.TaskHost = engine::Ref<engine::Component>(host_);
        auto settings = std::make_shared<MenuSettings>();
        GenerationDistanceSettings shortRoad;
        shortRoad.maxSegments = 8;
        shortRoad.generateAhead = 3;
        shortRoad.activeAhead = 2;
        // All three quality levels get the same short road, so a test does not depend on which one
        // is picked.
        settings->GenerationSettings.low = shortRoad;
        settings->GenerationSettings.medium = shortRoad;
        settings->GenerationSettings.high = shortRoad;
        settings->PlayerSpawnPercent = 0.5f;
        settings->PlayerSpawnPositionOffsetY = 0.5f;
        context.MenuSettings = settings;
        // The context gets a bare pointer to the fixture's member, which lives as long as the
        // fixture does.
        context.Environment = &environment;
        // Initialisation is a task, so frames are run to let it proceed. The recorder is attached
        // afterwards and therefore misses the announcements of the start-up.
        host_->StartTask(StateMenu::Initialize(context));
        world_->Frame(10);
        RecordStateMessages();
    }

    // Undoes the set-up while the world still exists: the static users let go first, then the
    // world is destroyed. The preferences are closed before their folder is deleted.
    void TearDown() override {
        ResetStatics();
        world_.reset();
        GameDataManager::Reset();
        GameDataManager::SetStore(nullptr);
        engine::PlayerPrefs::Close();
        std::filesystem::remove_all(prefsFolder_);
    }

    /// Back to a freshly initialised machine with nothing subscribed but the recorder.
    void FreshMenu() {
        // Nothing of the last case's flights over the map runs on into the next.
        host_->StopAllTasks();
        // The context, the game data and the notes of the environment are left alone. A test that
        // needs a clean field, such as a selected record, has to set it itself.
        ResetStatics();
        // No frames are run here, unlike in SetUp, so the caller continues directly after the task
        // has been started.
        host_->StartTask(StateMenu::Initialize(context));
        messages_.clear();
        RecordStateMessages();
    }

    // The game data is not included, so levels loaded by a derived fixture survive FreshMenu.
    static void ResetStatics() {
        DataRouter::ResetForTests();
        StateMenu::ResetForTests();
        StateRace::ResetForTests();
        TiresManager::ResetForTests();
    }

    /// Every announcement from now on is recorded (nothing before).
    void RecordStateMessages() {
        // Walks the numbers up to and including the last one; numbers without a defined message
        // are skipped.
        for (int32_t number = 0; number <= kDataTypeLastNumber; ++number) {
            if (!IsDefined(number)) continue;
            const auto key = static_cast<DataType>(number);
            const std::string name(DataTypeName(key));
            // rfind with position 0 tests for a prefix. The underscore in "StateRace_" keeps out
            // longer state names that merely begin with StateRace.
            if (name.rfind("StateMenu", 0) != 0 && name.rfind("StateRace_", 0) != 0) continue;
            // The name is captured by value because the local string is gone when the callback
            // runs. The fixture is captured by pointer, so the subscriptions have to be dropped
            // before it is destroyed, which TearDown does.
            DataRouter::Subscribe(key, ObserverCallback::FromFunction(
                                           this,
                                           [this, key, name] {
                                               // The flag is read during the announcement, while it
                                               // is the message's current data.
                                               if (key == DataType::StateMenuLoading_Activated) {
                                                   messages_.push_back(name + (DataRouter::GetData<bool>(key) ? "(true)" : "(false)"));
                                               } else {
                                                   messages_.push_back(name);
                                               }
                                           },
                                           "MenuFixture.Record"));
        }
    }

    /// The announcements since the last call, joined by spaces.
    std::string TakeMessages() {
        std::string joined;
        for (const std::string& message : messages_) {
            if (!joined.empty()) joined += ' ';
            joined += message;
        }
        // Emptying the list starts the next stretch of recording. Tests also call this just to
        // discard what came before, and a second call in a row returns an empty string.
        messages_.clear();
        return joined;
    }

    /// Names of the menu states now active.
    static std::string ActiveStates() {
        // The order is that of the calls below, not of activation, and two open states give "Idle
        // Tire". A state without a line here stays invisible to the tests, and with none open the
        // result is empty.
        std::string names;
        auto add = [&names](bool active, const char* name) {
            if (!active) return;
            if (!names.empty()) names += ' ';
            names += name;
        };
        add(StateMenuLoading::IsActive(), "Loading");
        add(StateMenuIdle::IsActive(), "Idle");
        add(StateMenuExiting::IsActive(), "Exiting");
        add(StateMenuSelectRace::IsActive(), "SelectRace");
        add(StateMenuSelectRaceFreeRide::IsActive(), "FreeRide");
        add(StateMenuSelectRaceSinglePlayer::IsActive(), "SinglePlayer");
        add(StateMenuSelectRaceOpponentRace::IsActive(), "OpponentRace");
        add(StateMenuSelectRaceTandem::IsActive(), "Tandem");
        add(StateMenuSelectRaceTimeRace::IsActive(), "TimeRace");
        add(StateMenuSelectRaceFreeRideNew::IsActive(), "FreeRideNew");
        add(StateMenuSelectRaceFreeRideGMTest::IsActive(), "FreeRideGMTest");
        add(StateMenuGlobalMapTransitionIn::IsActive(), "MapIn");
        add(StateMenuGlobalMap::IsActive(), "GlobalMap");
        add(StateMenuGlobalMapTransitionOut::IsActive(), "MapOut");
        add(StateMenuGlobalMapTransitionRace::IsActive(), "MapRace");
        add(StateMenuEvents::IsActive(), "Events");
        add(StateMenuSettings::IsActive(), "Settings");
        add(StateMenuCarShop::IsActive(), "CarShop");
        add(StateMenuCustomization::IsActive(), "Customization");
        add(StateMenuTuningEngine::IsActive(), "TuningEngine");
        add(StateMenuTuningTransmission::IsActive(), "TuningTransmission");
        add(StateMenuTuningBody::IsActive(), "TuningBody");
        add(StateMenuTuningSuspension::IsActive(), "TuningSuspension");
        add(StateMenuTuningWheels::IsActive(), "TuningWheels");
        add(StateMenuTire::IsActive(), "Tire");
        add(StateMenuShop::IsActive(), "Shop");
        return names;
    }

    // A button press without a value: handlers that read an integer get 0, which the events screen
    // takes as no automatic return.
    static void Send(DataType key) { DataRouter::Publish(key, int32_t{0}); }
    static void Send(DataType key, const std::string& text) { DataRouter::Publish(key, text); }

    // Valid between SetUp and TearDown; outside of that there is no world to refer to.
    engine::TestWorld& world() { return *world_; }

    /// A level generator of 50 m arcs with two lanes, not started.
    engine::LevelGenerator& AddRoad() {
        auto& generator = engine::GameObject::Create("Level").AddComponent<engine::LevelGenerator>();
        generator.emergencyTriggerAhead = 0;
        auto path = std::make_shared<engine::ArcPathGenerator>();
        path->turnDegrees = 20.0f;
        generator.SetSharedPathGenerator(path);
        engine::LevelSequence sequence;
        engine::SegmentTemplate segment;
        segment.length = 50.0f;
        segment.width = 8.0f;
        segment.lanes = {{-2.0f, 1}, {2.0f, 1}};
        sequence.templates.push_back(segment);
        generator.sequences.push_back(sequence);
        // Storing the reference lets StartRoadAndWait find this generator again instead of adding
        // a second one.
        context.LevelGenerator = engine::Ref<engine::LevelGenerator>(generator);
        return generator;
    }

    /// A bare car template (body, no wheels) under `templateName`, and a player whose slots drive
    /// the given car keys, each with that template unless the template name is empty.
    void AddPlayer(const std::vector<std::pair<std::string, std::string>>& carsAndTemplates) {
        auto player = std::make_shared<PlayerData>();
        for (const auto& [carKey, templateName] : carsAndTemplates) {
            auto car = std::make_shared<CarData>();
            car->Key = carKey;
            // An empty template name turns into one that is not registered here: car "A" gets
            // "A-missing", which gives tests a car without a template.
            car->TemplateName = templateName.empty() ? carKey + "-missing" : templateName;
            auto slot = std::make_shared<SlotCarData>();
            slot->Car = car;
            // Every slot gets a tire id made from its car, for example "TireA" for car "A".
            slot->SetTireId("Tire" + carKey);
            player->CarSlots.push_back(slot);
            // Cars may share a template; it is created for the first of them and reused for the
            // others.
            if (!templateName.empty() && !context.CarTemplates.contains(templateName)) {
                engine::GameObject& object = engine::GameObject::CreateTemplate(templateName);
                object.AddComponent<engine::Rigidbody>().SetUseGravity(false);  // the cars stand where they were put
                object.AddComponent<CarController>();
                context.CarTemplates[templateName] = engine::Ref<CarController>(object.GetComponent<CarController>());
            }
        }
        // Replaces the player of an earlier call, while the templates of that call stay
        // registered.
        context.PlayerData = player;
    }

    // Starts the context's road, adding one if there is none, and runs frames until it is ready.
    // It gives up after 50 frames and returns the generator anyway, so a caller that depends on
    // the road should check ready().
    engine::LevelGenerator& StartRoadAndWait() {
        engine::LevelGenerator& generator = context.LevelGenerator ? *context.LevelGenerator : AddRoad();
        generator.generateAhead = 3;
        generator.activeAhead = 2;
        generator.maxSegments = 8;
        generator.StartGeneration();
        for (int i = 0; i < 50 && !generator.ready(); ++i) world().Frame();
        return generator;
    }

    /// Runs frames until the predicate holds (at most `limit`); false when it never did.
    bool FramesUntil(const std::function<bool()>& done, int limit = 200) {
        // The predicate is tested before each frame, so a condition that already holds costs no
        // frame.
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            world().Frame();
        }
        // The last frame may have fulfilled the condition, so it is tested once more. With a limit
        // of 1 that makes two tests around a single frame.
        return done();
    }

    // Shared by the machine and the test: tests prepare fields here before a message and read the
    // results afterwards.
    GameContext context;
    NotingEnvironment environment;

private:
    std::unique_ptr<engine::TestWorld> world_;
    engine::CallRecorder* host_ = nullptr;
    std::vector<std::string> messages_;
    // Also handed to GameDataManager, which gets a null store in TearDown so that it does not
    // carry this one into the next test.
    std::shared_ptr<MenuMemoryStore> store_ = std::make_shared<MenuMemoryStore>();
    std::filesystem::path prefsFolder_;
};

}  // namespace zephrin::testing
