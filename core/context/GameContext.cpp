/*
 * Fills the shared race context from one setup bundle. Initialize takes over the services,
 * settings and data, replaces the three free-ride results with new ones, hands on the tire curves
 * and then awaits the next frame.
 */
#include "core/context/GameContext.h"

#include <utility>

namespace zephrin {

namespace {
/// Race types bring at most this many opponents; the lists never grow during a race.
constexpr std::size_t kOpponentCapacity = 4;
}  // namespace

GameContext::GameContext() {
    // Both lists stay empty; only storage is set aside, so references to elements survive
    // additions up to that capacity.
    OpponentCars.reserve(kOpponentCapacity);
    OpponentAIs.reserve(kOpponentCapacity);
}

// The setup is taken by value, so the coroutine owns it and CopySetup may move out of it.
engine::Task GameContext::Initialize(GameContextSetup setup) {
    CopySetup(setup);
    // New objects bring their own overtaken lists, whereas Reset would empty the ones that earlier
    // copies still share. The namespace prefix is needed because each member hides the type of the
    // same name.
    FreeRideResult = zephrin::FreeRideResult{};
    FreeRideGMResult = zephrin::FreeRideGMResult{};
    FreeRideNewResult = zephrin::FreeRideNewResult{};
    ShareTireCurves(setup.tireCurves);
    co_await engine::NextFrame{};
}

// Moves from many members, so they must not be read from setup afterwards; tireCurves is left
// untouched for ShareTireCurves.
void GameContext::CopySetup(GameContextSetup& setup) {
    TaskHost = setup.taskHost;
    CamManager = setup.camManager;
    LevelGenerator = setup.levelGenerator;
    Environment = setup.environment;
    DayCycle = setup.dayCycle;
    RaceSettings = std::move(setup.raceSettings);
    EventSettings = std::move(setup.eventSettings);
    PlayerData = std::move(setup.playerData);
    CarTemplates = std::move(setup.carTemplates);
    TrafficTemplates = std::move(setup.trafficTemplates);
    TuningSettings = std::move(setup.tuningSettings);
    FloatingOrigin = setup.floatingOrigin;
    TandemGhostAssets = std::move(setup.tandemGhostAssets);
    TireData = std::move(setup.tireData);
    GlobalMapContainer = setup.globalMapContainer;
    MenuSettings = std::move(setup.menuSettings);
    CarSettings = std::move(setup.carSettings);
    Skidmarks = setup.skidmarks;
    CarData = std::move(setup.carData);
    FreeRideGMDataByKey = std::move(setup.freeRideGMDataByKey);
    TutorialSettings = std::move(setup.tutorialSettings);
}

void GameContext::ShareTireCurves(const TireCurveLists& curves) {
    tiresAsymptoteSlipForward = curves.tiresAsymptoteSlipForward;
    tiresExtremumSlipSideways = curves.tiresExtremumSlipSideways;
    tiresAsymptoteValueForward = curves.tiresAsymptoteValueForward;
    tiresStifnessForward = curves.tiresStifnessForward;
    tiresAsymptoteValueSideways = curves.tiresAsymptoteValueSideways;
    tiresStifnessSideways = curves.tiresStifnessSideways;
    tiresMassForward = curves.tiresMassForward;
    tiresMassSideways = curves.tiresMassSideways;
    tiresExtremumSlipForward = curves.tiresExtremumSlipForward;
    tiresExtremumValueForward = curves.tiresExtremumValueForward;
    tiresExtremumValueSideways = curves.tiresExtremumValueSideways;
    tiresAsymptoteSlipSideways = curves.tiresAsymptoteSlipSideways;
}

}  // namespace zephrin
