#pragma once

#include "RacePlayFixture.h"

#include "ai/AICarController.h"
#include "car/tires/TiresManager.h"
#include "engine/level/ArcPathGenerator.h"
#include "engine/level/LevelGenerator.h"
#include "engine/level/LevelSegment.h"
#include "engine/log/Log.h"
#include "engine/scene/Transform.h"
#include "flow/menu/StateMenu.h"
#include "flow/race/StateRaceEnd.h"
#include "flow/race/StateRaceExiting.h"
#include "flow/race/StateRacePhoto.h"
#include "flow/race/StateRaceReplay.h"
#include "flow/race/StateRaceRestart.h"
#include "race/scoring/RewardCalculator.h"

#include <memory>
#include <string>
#include <vector>

namespace zephrin::testing {

/// The messages of the states that end and leave a race, and of the machine and the menu around them.
inline const std::vector<DataType>& RaceEndMessages() {
    static const std::vector<DataType> keys = {
        DataType::StateRacePlay_Activated,         DataType::StateRacePlay_Deactivated,
        DataType::StateRacePause_Activated,        DataType::StateRacePause_Deactivated,
        DataType::StateRacePhoto_Activated,        DataType::StateRacePhoto_Deactivated,
        DataType::StateRacePostFinish_Activated,   DataType::StateRacePostFinish_Deactivated,
        DataType::StateRaceEnd_Activated,          DataType::StateRaceEnd_DecayDone,
        DataType::StateRaceEnd_Deactivated,        DataType::StateRaceExiting_Activated,
        DataType::StateRaceExiting_Deactivated,    DataType::StateRaceRestart_Activated,
        DataType::StateRaceRestart_Deactivated,    DataType::StateRaceTire_Activated,
        DataType::StateRaceTire_Deactivated,       DataType::StateRaceLoaded_Activated,
        DataType::StateRace_Deactivated,           DataType::StateMenu_Activated,
        DataType::RaceFreeRideResult,              DataType::RaceFreeRideNewResult,
        DataType::RaceEnduranceResult,             DataType::RaceSinglePlayerResult,
        DataType::RaceOpponentRaceResult,          DataType::RaceFreeRideGMResult,
        DataType::RaceOpponentDeactivated,         DataType::Race_EventGhostStoredChanged,
    };
    return keys;
}

/// The race fixture with the end, exit, photo, restart and tire states reset as well, and the
/// tire stock and the menu machine back to their start.
class RaceEndFixture : public RacePlayFixture {
protected:
    RaceEndFixture() { ResetEndStates(); }
    ~RaceEndFixture() override { ResetEndStates(); }

    static void ResetEndStates() {
        StateRacePhoto::ResetForTests();
        StateRaceEnd::ResetForTests();
        StateRaceExiting::ResetForTests();
        StateRaceRestart::ResetForTests();
        StateRaceReplay::ResetForTests();
        StateMenu::ResetForTests();
        TiresManager::ResetForTests();
        RewardCalculator::ResetForTests();
    }

    /// A car object without body, named, for the opponent lists.
    CarController& AddOpponent(const std::string& name) {
        engine::GameObject& object = engine::GameObject::Create(name);
        CarController& car = object.AddComponent<CarController>();
        context.OpponentCars.emplace_back(&car);
        context.OpponentAIs.emplace_back(&object.AddComponent<AICarController>());
        return car;
    }

    /// Engine time scale and physics step the race ran at before a state changed them.
    static void RunAt(float scale, float stepSec) {
        TimeScaleControl::SetBaseScale(scale);
        engine::Time::SetFixedDeltaTime(stepSec);
    }

    engine::LogCapture logs;
};

/// The engine time scale and physics step at the moment a message went out.
struct TimeAtMessage {
    explicit TimeAtMessage(DataType key) {
        DataRouter::Subscribe(key, DataRouter::ObserverCallback::FromFunction(
                                       this,
                                       [this] {
                                           scales.push_back(engine::Time::timeScale());
                                           steps.push_back(engine::Time::fixedDeltaTime());
                                       },
                                       "TimeAtMessage"));
    }
    std::vector<float> scales;
    std::vector<float> steps;
};

}  // namespace zephrin::testing
