#pragma once

#include "core/context/ContextGlobalMapParams.h"
#include "core/context/EnduranceResult.h"
#include "core/context/FreeRideGMResult.h"
#include "core/context/FreeRideNewResult.h"
#include "core/context/FreeRideResult.h"
#include "core/context/OpponentRaceResult.h"
#include "core/context/RaceStatistics.h"
#include "core/context/SinglePlayerResult.h"
#include "core/context/TandemResult.h"
#include "core/context/TimeRaceResult.h"
#include "core/context/TireCurveLists.h"
#include "core/messages/RaceType.h"
#include "engine/math/Vector2Int.h"
#include "engine/scene/Ref.h"
#include "engine/tasks/Task.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Component;
class LevelGenerator;
class FloatingOrigin;
}  // namespace engine

namespace zephrin {

class AEvent;
class AICarController;
class CamManager;
class CarController;
class DayNightCycle;
class GlobalMapContainer;
class GlobalMapPoint;
class IEnvironmentManager;
class IOpponentProximity;
class RaceReplayRecorder;
class ReplayCarPlayback;
class RoadProjection;
class Skidmarks;
class TrafficLaneRunner;

class CarData;
class CarSettings;
class EnduranceData;
class EventSettings;
class FreeRideData;
class FreeRideGMData;
class FreeRideNewData;
class GlobalMapEventGroupData;
class GlobalMapPointData;
class GlobalMapRoadData;
class MenuSettings;
class OpponentRaceData;
class PlayerData;
class RaceSettings;
class SinglePlayerData;
class SlotCarData;
class TandemData;
class TimeRaceData;
class TireData;
class TrafficData;
class TuningSettings;
class TutorialSettings;

/// What start-up hands to GameContext::Initialize, in the order start-up gathers it.
struct GameContextSetup {
    engine::Ref<engine::Component> taskHost;
    engine::Ref<CamManager> camManager;
    engine::Ref<engine::LevelGenerator> levelGenerator;
    IEnvironmentManager* environment = nullptr;
    engine::Ref<DayNightCycle> dayCycle;
    std::shared_ptr<RaceSettings> raceSettings;
    std::shared_ptr<EventSettings> eventSettings;
    std::shared_ptr<PlayerData> playerData;
    std::map<std::string, engine::Ref<CarController>> carTemplates;
    std::map<std::string, engine::Ref<TrafficLaneRunner>> trafficTemplates;
    std::shared_ptr<TuningSettings> tuningSettings;
    engine::Ref<engine::FloatingOrigin> floatingOrigin;
    std::shared_ptr<std::vector<std::string>> tandemGhostAssets;
    std::map<std::string, std::shared_ptr<TireData>> tireData;
    engine::Ref<GlobalMapContainer> globalMapContainer;
    std::shared_ptr<MenuSettings> menuSettings;
    std::shared_ptr<CarSettings> carSettings;
    /// The tire friction-curve lists of the car template database.
    TireCurveLists tireCurves;
    engine::Ref<Skidmarks> skidmarks;
    std::map<std::string, std::shared_ptr<CarData>> carData;
    std::map<std::string, std::shared_ptr<FreeRideGMData>> freeRideGMDataByKey;
    std::shared_ptr<TutorialSettings> tutorialSettings;
};

/// The one shared run-time context: scene services, settings, game data, the current selection,
/// the cars and results of the running race, and map, event, road and tire state. Created once by
/// start-up and kept for the life of the process; components read and write its fields directly.
/// Scene components are weak handles, records are shared, interfaces are borrowed.
class GameContext {
public:
    GameContext();

    /// Set-up task: copies the setup into the fields of the same meaning, puts fresh free-ride
    /// records in place and shares the tire-curve lists; ends one frame later.
    engine::Task Initialize(GameContextSetup setup);

    // services, scene, settings
    /// Runs the frame-stepped tasks of static code.
    engine::Ref<engine::Component> TaskHost;
    engine::Ref<zephrin::CamManager> CamManager;
    engine::Ref<engine::LevelGenerator> LevelGenerator;
    /// Scenery control; borrowed, owned by the scene.
    IEnvironmentManager* Environment = nullptr;
    engine::Ref<DayNightCycle> DayCycle;
    std::shared_ptr<zephrin::MenuSettings> MenuSettings;
    std::shared_ptr<zephrin::RaceSettings> RaceSettings;
    std::shared_ptr<zephrin::EventSettings> EventSettings;
    /// Level chosen for a free ride.
    std::shared_ptr<FreeRideData> SelectedFreeRideData;
    /// The menu car in the menu, the player car in a race.
    engine::Ref<CarController> PlayerCar;
    /// Car shown as a car-shop preview.
    engine::Ref<CarController> PreviewCar;
    /// The player car's projection on the road (distance driven).
    engine::Ref<RoadProjection> ProjectedPlayer;
    std::shared_ptr<zephrin::PlayerData> PlayerData;
    /// Car key -> pre-built car.
    std::map<std::string, engine::Ref<CarController>> CarTemplates;
    /// Name -> pre-built traffic vehicle.
    std::map<std::string, engine::Ref<TrafficLaneRunner>> TrafficTemplates;
    std::shared_ptr<zephrin::TuningSettings> TuningSettings;
    ContextGlobalMapParams GlobalMapParams;
    /// Race type of the coming or running race.
    zephrin::RaceType RaceType = zephrin::RaceType::FreeRide;
    engine::Ref<engine::FloatingOrigin> FloatingOrigin;
    std::shared_ptr<zephrin::SinglePlayerData> SelectedSinglePlayerData;
    engine::Ref<RaceReplayRecorder> ReplayRecorder;
    engine::Ref<zephrin::ReplayCarPlayback> ReplayPlayback;
    /// Tandem ghost car.
    engine::Ref<CarController> GhostCar;

    // results and selection
    zephrin::SinglePlayerResult SinglePlayerResult;
    zephrin::EnduranceResult EnduranceResult;
    zephrin::OpponentRaceResult OpponentRaceResult;
    zephrin::FreeRideResult FreeRideResult;
    zephrin::TandemResult TandemResult;
    zephrin::FreeRideGMResult FreeRideGMResult;
    std::shared_ptr<OpponentRaceData> SelectedOpponentRaceData;
    std::shared_ptr<EnduranceData> SelectedEnduranceData;
    /// Opponent cars of the race, parallel to OpponentAIs.
    std::vector<engine::Ref<CarController>> OpponentCars;
    std::vector<engine::Ref<AICarController>> OpponentAIs;
    std::shared_ptr<TandemData> SelectedTandemData;
    /// Built-in tandem ghost recordings (file bytes), indexed by the level's ghost index.
    std::shared_ptr<std::vector<std::string>> TandemGhostAssets;
    /// Tire key -> tire record.
    std::map<std::string, std::shared_ptr<zephrin::TireData>> TireData;
    std::shared_ptr<TimeRaceData> SelectedTimeRaceData;
    zephrin::TimeRaceResult TimeRaceResult;
    zephrin::RaceStatistics RaceStatistics;

    // global map
    engine::Ref<zephrin::GlobalMapContainer> GlobalMapContainer;
    /// Target point of a map travel.
    std::shared_ptr<GlobalMapPointData> TargetPointData;
    engine::Ref<GlobalMapPoint> TargetPoint;
    /// Road to the target.
    std::shared_ptr<GlobalMapRoadData> TargetRoadData;
    std::shared_ptr<GlobalMapEventGroupData> SelectedEventGroupData;
    /// Point where the player stands.
    engine::Ref<GlobalMapPoint> CurrentPoint;
    bool DeliveryActive = false;
    std::string ActiveDeliveryName;
    bool DeliveryTimedOut = false;
    /// Map pickup of the last road race, (silver, gold).
    engine::Vector2Int LastMapReward{};
    std::shared_ptr<FreeRideNewData> SelectedFreeRideNewData;
    std::shared_ptr<zephrin::FreeRideGMData> SelectedFreeRideGMTestData;
    /// Level driven on the global map and in the tutorial.
    std::shared_ptr<zephrin::FreeRideGMData> FreeRideGMData;
    zephrin::FreeRideNewResult FreeRideNewResult;
    bool GamepadConnected = false;
    std::shared_ptr<zephrin::CarSettings> CarSettings;

    // road
    /// Lateral offsets of the lanes in the driving direction, metres.
    std::vector<float> PassingLanesOffsets;
    /// Lateral offsets of the oncoming lanes, metres.
    std::vector<float> OncomingLanesOffsets;
    std::shared_ptr<zephrin::TrafficData> TrafficData;
    /// Nothing writes it; readers get 0.
    int32_t TrafficCount = 0;
    /// Bounds of the menu road level's traffic count.
    int32_t TrafficRandomMin = 0;
    int32_t TrafficRandomMax = 0;

    // tires: friction-curve lists shared with the car template database
    TireCurveList tiresAsymptoteSlipForward;
    TireCurveList tiresExtremumSlipSideways;
    TireCurveList tiresAsymptoteValueForward;
    TireCurveList tiresStifnessForward;
    TireCurveList tiresAsymptoteValueSideways;
    TireCurveList tiresStifnessSideways;
    TireCurveList tiresMassForward;
    TireCurveList tiresMassSideways;
    TireCurveList tiresExtremumSlipForward;
    TireCurveList tiresExtremumValueForward;
    TireCurveList tiresExtremumValueSideways;
    TireCurveList tiresAsymptoteSlipSideways;

    engine::Ref<zephrin::Skidmarks> Skidmarks;
    /// Car key -> car record.
    std::map<std::string, std::shared_ptr<zephrin::CarData>> CarData;
    /// The race's view of its AI opponents; borrowed.
    IOpponentProximity* OpponentProximity = nullptr;

    // events
    /// Current menu race events.
    std::vector<std::shared_ptr<AEvent>> Events;
    /// Index of the event being raced; -1 none.
    int32_t SelectedEventIndex = -1;
    bool RaceFromEvent = false;
    /// The event had no attempt left when this run started (a practice run).
    bool EventAttemptsExhausted = false;
    /// Rank index already held in the selected event; -1 none.
    int32_t EventPreviousRankIndex = -1;
    std::shared_ptr<AEvent> SelectedEvent;
    /// Slot record built for an event's special car.
    std::shared_ptr<SlotCarData> EventSpecialCarSlot;
    /// Level key -> global-map road level record.
    std::map<std::string, std::shared_ptr<zephrin::FreeRideGMData>> FreeRideGMDataByKey;
    std::shared_ptr<zephrin::TutorialSettings> TutorialSettings;

private:
    void CopySetup(GameContextSetup& setup);
    void ShareTireCurves(const TireCurveLists& curves);
};

}  // namespace zephrin
