#pragma once

#include "car/CarController.h"
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "core/messages/DataType.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/level/ArcPathGenerator.h"
#include "engine/level/LevelGenerator.h"
#include "engine/level/LevelSegment.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "flow/race/StateRace.h"
#include "flow/race/StateRaceInternal.h"
#include "flow/race/StateRaceIntro.h"
#include "flow/race/StateRaceLoaded.h"
#include "flow/race/StateRacePause.h"
#include "flow/race/StateRacePlay.h"
#include "flow/race/StateRacePostFinish.h"
#include "flow/race/StateRaceResetCar.h"
#include "flow/race/StateRaceTire.h"
#include "race/scoring/TimeScaleControl.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace zephrin::testing {

/// Every state message of the race machine, for the logs of the transition tests.
inline const std::vector<DataType>& RaceStateMessages() {
    static const std::vector<DataType> keys = {
        DataType::StateRaceLoaded_Activated,
        DataType::StateRaceLoaded_Deactivated,
        DataType::StateRaceIntro_Activated,
        DataType::StateRaceIntro_CameraBlend,
        DataType::StateRaceIntro_Deactivated,
        DataType::StateRacePlay_Activated,
        DataType::StateRacePlay_Deactivated,
        DataType::StateRacePause_Activated,
        DataType::StateRacePause_Deactivated,
        DataType::StateRacePostFinish_Activated,
        DataType::StateRacePostFinish_Deactivated,
        DataType::StateRaceResetCar_Activated,
        DataType::StateRaceResetCar_Deactivated,
        DataType::StateRaceTire_Activated,
        DataType::StateRaceTire_Deactivated,
        DataType::Tutorial_ControlsRequested,
        DataType::UI_Settings_Controls,
    };
    return keys;
}

/// Keeps the names of the messages it listens to, in order, with the game time of each.
class MessageLog {
public:
    explicit MessageLog(const std::vector<DataType>& keys = RaceStateMessages()) {
        for (DataType key : keys) {
            DataRouter::Subscribe(key, DataRouter::ObserverCallback::FromFunction(
                                           this, [this, key] { Note(key); }, "MessageLog"));
        }
    }

    /// The names joined by spaces.
    std::string Joined() const {
        std::string text;
        for (const std::string& name : names) {
            text += (text.empty() ? "" : " ") + name;
        }
        return text;
    }
    void Clear() {
        names.clear();
        times.clear();
    }
    /// Game time of the first message of that name; -1 when it never came.
    float TimeOf(const std::string& name) const {
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i] == name) {
                return times[i];
            }
        }
        return -1.0f;
    }
    bool Has(const std::string& name) const { return TimeOf(name) >= 0.0f; }

    std::vector<std::string> names;
    std::vector<float> times;

private:
    void Note(DataType key) {
        names.emplace_back(DataTypeName(key));
        times.push_back(engine::Time::time());
    }
};

/// A race context with a task host, the designer settings, a bare player car (body without
/// gravity, no wheels) and the race machine pointing at it; every race state starts reset.
class RacePlayFixture : public ::testing::Test {
protected:
    RacePlayFixture() {
        StateRace::ResetForTests();  // forgets a context left by an earlier test
        ResetAll();
        hostObject = &engine::GameObject::Create("Operational");
        context.TaskHost =
            engine::Ref<engine::Component>(&hostObject->AddComponent<engine::CallRecorder>("Host", false));
        context.RaceSettings = std::make_shared<RaceSettings>();
        context.MenuSettings = std::make_shared<MenuSettings>();
        context.MenuSettings->TransitionInOut.resize(9);
        context.MenuSettings->TransitionInOut[8].time = 1.0f;
        context.RaceType = RaceType::FreeRide;
        race_detail::RaceMachine().context = &context;
    }
    ~RacePlayFixture() override { ResetAll(); }

    /// The states stop their routines while the context still names the task host.
    static void ResetAll() {
        StateRaceLoaded::ResetForTests();
        StateRaceIntro::ResetForTests();
        StateRacePlay::ResetForTests();
        StateRacePause::ResetForTests();
        StateRaceTire::ResetForTests();
        StateRacePostFinish::ResetForTests();
        StateRaceResetCar::ResetForTests();
        StateRace::ResetForTests();
        TimeScaleControl::ResetForTests();
        DataRouter::ResetForTests();
        engine::Time::SetTimeScale(1.0f);
        engine::Time::SetFixedDeltaTime(0.02f);
    }

    /// Creates the player car at the position, facing +Z, and puts it into the context.
    CarController& AddPlayerCar(engine::Vector3 position = {0.0f, 0.0f, 0.0f}) {
        engine::GameObject& object = engine::GameObject::Create("PlayerCar");
        object.transform().SetPosition(position);
        object.AddComponent<engine::Rigidbody>().SetUseGravity(false);
        CarController& car = object.AddComponent<CarController>();
        context.PlayerCar = engine::Ref<CarController>(&car);
        return car;
    }

    /// A ready road of 50 m straight segments, two lanes, built one segment per frame.
    engine::LevelGenerator& AddStraightRoad(int generateAhead = 3, int maxSegments = 6) {
        auto& generator = engine::GameObject::Create("Level").AddComponent<engine::LevelGenerator>();
        generator.generateAhead = generateAhead;
        generator.activeAhead = 2;
        generator.maxSegments = maxSegments;
        generator.emergencyTriggerAhead = 0;
        generator.SetSharedPathGenerator(std::make_shared<engine::ArcPathGenerator>());
        engine::LevelSequence sequence;
        engine::SegmentTemplate segment;
        segment.length = 50.0f;
        segment.width = 8.0f;
        segment.lanes = {{-2.0f, 1}, {2.0f, 1}};
        sequence.templates.push_back(segment);
        generator.sequences.push_back(sequence);
        generator.StartGeneration();
        for (int i = 0; i < 100 && !generator.ready(); ++i) {
            world.Frame();
        }
        context.LevelGenerator = engine::Ref<engine::LevelGenerator>(&generator);
        return generator;
    }

    /// Publishes a message without value outside any dispatch.
    static void Send(DataType key) { DataRouter::Publish(key, int32_t{0}); }

    /// Runs frames until the message came or `maxFrames` passed; true when it came.
    bool RunUntil(const MessageLog& log, const std::string& name, int maxFrames = 1000) {
        for (int i = 0; i < maxFrames && !log.Has(name); ++i) {
            world.Frame();
        }
        return log.Has(name);
    }

    engine::TestWorld world{0.02};
    GameContext context;
    engine::GameObject* hostObject = nullptr;
};

}  // namespace zephrin::testing
