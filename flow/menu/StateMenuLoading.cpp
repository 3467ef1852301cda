/*
 * Brings up the menu's road, car, camera, scenery and sky, then opens the hub or the global map.
 * Activate picks one of two coroutines: Loading generates a new road and spawns the car on it,
 * while ReturnFromRaceRoutine keeps the race's road and moves the car onto a newly added segment.
 * Generator events only set static fields, which the coroutines poll once a frame. Both routines
 * end with Deactivate, which drops the event handlers, before the next state is activated.
 */
#include "flow/menu/StateMenuLoading.h"

#include "ai/AICarController.h"
#include "camera/CamManager.h"
#include "car/CarController.h"
#include "car/CarOriginShiftFollower.h"
#include "car/customization/CustomizationExtensions.h"
#include "car/tuning/TuningExtensions.h"
#include "core/context/GameContext.h"
#include "core/environment/IEnvironmentManager.h"
#include "core/messages/DataRouter.h"
#include "core/services/GeneratorSeeding.h"
#include "data/gamedata/CarData.h"
#include "data/gamedata/GameDataDictExtensions.h"
#include "data/gamedata/GameDataManager.h"
#include "data/gamedata/LevelRecords.h"
#include "data/gamedata/PlayerData.h"
#include "data/gamedata/SlotCarData.h"
#include "data/prefs/CryptoPlayerPrefs.h"
#include "data/settings/SettingsController.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/level/FloatingOrigin.h"
#include "engine/level/LevelGenerator.h"
#include "engine/level/LevelSegment.h"
#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "flow/menu/MenuHandlers.h"
#include "flow/menu/StateMenu.h"
#include "flow/menu/StateMenuGlobalMapTransitionIn.h"
#include "flow/menu/StateMenuIdle.h"
#include "flow/race/StateRace.h"
#include "world/sky/DayNightCycle.h"

#include <string>

namespace zephrin {

namespace {

constexpr float kAdvanceMinMinutes = 90.0f;
constexpr float kAdvanceMaxMinutes = 180.0f;
// Both spawn percents are fractions of one segment's length: 0.7 is 70 percent along it.
constexpr double kRaceRoadSpawnPercent = 0.7;
constexpr double kNewSegmentPercent = 0.2;
constexpr int32_t kSegmentsBeforeFinish = 2;
// Startspeed holds km/h / 3.6 x 13.
constexpr float kStartspeedScale = 13.0f;

// Lane 1 when the road has two or more passing lanes, else lane 0.
float MenuLaneOffset(const std::vector<float>& lanes) {
    if (lanes.size() > 1) {
        return lanes[1];
    }
    // A road without passing lanes puts the car on the centre line instead of reading an empty
    // list.
    return lanes.empty() ? 0.0f : lanes[0];
}

const char* WheelTypeName(CarController::WheelType type) {
    switch (type) {
        case CarController::WheelType::FWD: return "FWD";
        case CarController::WheelType::RWD: return "RWD";
        case CarController::WheelType::AWD: return "AWD";
        case CarController::WheelType::DRIFT: return "DRIFT";
    }
    // Reached only by a value outside the enumerators; it is then reported as rear-wheel drive.
    return "RWD";
}

void SetEntrySpeed(CarController& car) {
    if (car.Rigid) {
        // A stored Startspeed of 260 gives 20 m/s, which is 72 km/h. The direction is the car's
        // own forward, so the car must already be turned the right way.
        car.Rigid->SetVelocity(car.transform().forward() * (car.Startspeed / kStartspeedScale));
    }
}

// Traffic data alone is not enough: a maximum of 0 also counts as no traffic.
bool TrafficActive(const GameContext& context) {
    return context.TrafficData != nullptr && context.TrafficRandomMax > 0;
}

// A set carTemplate implies that slot and slot->Car are set too. The reverse does not hold: the
// slot may be filled while the template is empty, so callers test the template.
struct CurrentCar {
    std::shared_ptr<SlotCarData> slot;
    engine::Ref<CarController> carTemplate;
};

// Each failure is logged with the caller's name and gives back a partly filled result, so the
// caller can carry on without a car.
CurrentCar FindCurrentCar(const GameContext& context, const char* where) {
    CurrentCar current;
    if (context.PlayerData == nullptr) {
        engine::Log::Error(std::string(where) + ": no player data; the menu has no car.");
        return current;
    }
    current.slot = context.PlayerData->CurrentSlot();
    if (current.slot == nullptr || current.slot->Car == nullptr) {
        engine::Log::Error(std::string(where) + ": the current car slot " +
                           std::to_string(context.PlayerData->CurrentCarSlotIndex()) +
                           " has no car; the menu has no car.");
        return current;
    }
    current.carTemplate = StateMenu::FindCarTemplate(*current.slot->Car);
    if (!current.carTemplate) {
        engine::Log::Error(std::string(where) + ": key not found " + current.slot->Car->Key);
    }
    return current;
}

}  // namespace

engine::Task StateMenuLoading::Initialize() { co_await engine::NextFrame{}; }

// Leaving early here changes no state and starts no routine. Past this check the routines
// dereference the context without testing it again.
void StateMenuLoading::Activate(bool fromRace) {
    GameContext* context = StateMenu::Context();
    if (context == nullptr || !context->TaskHost) {
        engine::Log::Error("MenuLoading.Activate: the menu has no context or task host.");
        return;
    }
    active_ = true;
    stallReported_ = false;
    // An id of 0 means not subscribed, so activating again does not add a second handler to the
    // static event.
    if (readyHandler_ == 0) {
        readyHandler_ = engine::LevelGenerator::onReady().Add([] { OnRoadReady(); });
    }
    // Only a return from a race moves the clock, by 90 to 180 minutes, and it does so before the
    // state is announced.
    if (fromRace && context->DayCycle) {
        context->DayCycle->AdvanceRandomMinutes(kAdvanceMinMinutes, kAdvanceMaxMinutes);
    }
    DataRouter::Publish(DataType::StateMenuLoading_Activated, fromRace);
    StateMenu::ApplyDrawDistance();
    if (context->LevelGenerator) {
        context->LevelGenerator->ignoreSequencePathGenerators = true;
    }
    if (context->CamManager) {
        context->CamManager->SetBlendIgnoreTimeScale(true);
    }
    if (fromRace) {
        routine_ = context->TaskHost->StartTask(ReturnFromRaceRoutine(), "StateMenuLoading.ReturnFromRaceRoutine");
    } else {
        routine_ = context->TaskHost->StartTask(Loading(), "StateMenuLoading.Loading");
    }
}

// Only raises a flag; the work goes on in Loading, at its next poll.
void StateMenuLoading::OnRoadReady() { roadReady_ = true; }

void StateMenuLoading::ReportStalledGenerator(const char* waitingFor) {
    GameContext* context = StateMenu::Context();
    engine::LevelGenerator* generator = context != nullptr ? context->LevelGenerator.Get() : nullptr;
    // One report per activation: Activate clears this flag, so waiting for many frames does not
    // fill the log.
    if (stallReported_) {
        return;
    }
    std::string problem;
    if (generator == nullptr) {
        problem = "there is no road generator";
    } else if (!generator->isActiveAndEnabled()) {
        problem = "the road generator is inactive";
    } else if (!generator->busy() && !generator->ready()) {
        // Neither busy nor ready means that no work is under way and there is no result. A busy or
        // ready generator falls through to the silent return, since its road or segment may still
        // come.
        problem = "the road generator stopped without a road";
    } else {
        return;
    }
    stallReported_ = true;
    engine::Log::Error(std::string("MenuLoading: ") + problem + "; still waiting for " + waitingFor + ".");
}

engine::Task StateMenuLoading::Loading() {
    GameContext& context = *StateMenu::Context();
    const std::string levelName = context.MenuSettings != nullptr ? context.MenuSettings->LevelName : "";
    // The last stored level is used, or the menu's own level name if none was stored. With no menu
    // settings either, the key may be empty and the lookup below is skipped.
    const std::string key = CryptoPlayerPrefs::GetString("FreeRideGMLastConfig", levelName);
    // These defaults hold when no level is found: the generator then starts at level 0 with seed
    // 0, and the index of -1 selects the menu scenery.
    int32_t sceneryIndex = -1;
    int32_t seed = 0;
    int32_t startLevel = 0;
    engine::Vector3 skyPosition{};
    bool haveSky = false;
    if (context.DayCycle && context.DayCycle->transSphere) {
        skyPosition = context.DayCycle->transSphere->localPosition();
        haveSky = true;
    }

    std::shared_ptr<FreeRideGMData> level;
    // The order matters: the game data is read only once it is known to be loaded. On failure
    // traffic is cleared, but loading goes on and the lane lists keep their earlier content.
    if (key.empty() || !GameDataManager::IsLoaded() ||
        !GameDataDictExtensions::TryGetCustom(GameDataManager::Data(), key, level) || level == nullptr) {
        context.TrafficData = nullptr;
        engine::Log::Error("MenuLoading.Loading: не найден уровень " + key);
    } else {
        seed = CryptoPlayerPrefs::GetInt("FreeRideGMLastConfigSeed", 0);
        startLevel = level->GenerationLevelIndex;
        sceneryIndex = level->EnvironmentConfigIndex;
        // Only the height comes from the level; x and z stay as they were read from the sphere.
        skyPosition.y = level->SkylightSpereY;
        context.PassingLanesOffsets = level->PassingLanesOffsets;
        context.OncomingLanesOffsets = level->OncomingLanesOffsets;
        context.TrafficData = level->Traffic;
        context.TrafficRandomMin = level->TrafficRandomMin;
        context.TrafficRandomMax = level->TrafficRandomMax;
    }
    // The traffic controller reads the lane and traffic fields on this.
    MenuHandlers::Announce(DataType::StateMenuLoading_TrafficSettingsSet);

    // Cleared before the generation starts. Clearing it afterwards could wipe out a report that
    // arrived during the start call, and the loop below would wait for ever.
    roadReady_ = false;
    if (engine::LevelGenerator* generator = context.LevelGenerator.Get()) {
        // Start level and seed are set before StartGeneration, so that the new road is built from
        // them.
        generator->startLevelIndex = startLevel;
        GeneratorSeeding::ApplySeed(*generator, seed);
        generator->gameObject().SetActive(true);
        generator->StartGeneration();
    }
    // No time limit; a generator that cannot produce the road is reported once.
    while (!roadReady_) {
        ReportStalledGenerator("the menu road");
        co_await engine::NextFrame{};
    }

    const CurrentCar current = FindCurrentCar(context, "MenuLoading.Loading");
    CarController* car = nullptr;
    if (current.carTemplate) {
        // The spawn point is evaluated on the road, so this must come after the wait above. The
        // car is spawned unrotated, unlike on the return from a race, where it takes the road's
        // rotation.
        context.PlayerCar = StateMenu::SpawnMenuCar(current.carTemplate, MenuSpawnPosition(),
                                                    engine::Quaternion::identity, menuAi_);
        car = context.PlayerCar.Get();
        if (car != nullptr) {
            TuningExtensions::ApplyAllTuning(*car, *current.slot, context, true);
        }
    }
    co_await engine::NextFrame{};

    // Fetched again after each wait, because a raw pointer held over a frame could outlive the
    // car.
    car = context.PlayerCar.Get();
    if (car != nullptr) {
        CustomizationExtensions::ApplyCustomization(*car, *current.slot, *current.slot->Car);
    }
    // The rig is attached and warped to the car before the intro starts, so the intro begins at
    // the car rather than at the camera's former place.
    if (CamManager* cam = context.CamManager.Get(); cam != nullptr && car != nullptr) {
        cam->AttachToCar(*car);
        cam->WarpRigTo(car->transform().position());
        cam->SetRoadLanes(context.PassingLanesOffsets, context.OncomingLanesOffsets, TrafficActive(context));
        cam->StartMenuIntro();
    }
    if (context.Environment != nullptr) {
        // The index is -1 when no level was found, or when the level itself holds -1; both give
        // the menu scenery.
        if (sceneryIndex == -1) {
            context.Environment->SetupMenu();
        } else {
            context.Environment->SetupRace(sceneryIndex);
        }
    }
    if (DayNightCycle* sky = context.DayCycle.Get()) {
        sky->Random = false;
        sky->EnsurePersistentTime();
        // Applied after EnsurePersistentTime so that the tutorial's fixed hour has the last word
        // over the kept time.
        if (context.RaceType == RaceType::Tutorial && context.TutorialSettings != nullptr) {
            sky->SetTimeOfDay(context.TutorialSettings->menuDayTimeAfterIntro);
        }
        // The position is written only if the sphere existed at the start; otherwise it would be
        // moved to a position never read from it.
        if (haveSky && sky->transSphere) {
            sky->transSphere->SetLocalPosition(skyPosition);
        }
    }
    if (car != nullptr) {
        if (context.FloatingOrigin) {
            CarOriginShiftFollower::Follow(*context.FloatingOrigin, *car);
        }
        DataRouter::Publish(DataType::StateMenu_Loading_WheelType, std::string(WheelTypeName(car->_wheelTypeChoise)));
    }
    co_await engine::NextFrame{};

    car = context.PlayerCar.Get();
    if (car != nullptr) {
        // Read after the time of day has been settled above, so the headlights match the hour the
        // player sees.
        car->headLightsOn = context.DayCycle ? context.DayCycle->IsDark() : false;
        SetEntrySpeed(*car);
    }
    if (context.DayCycle) {
        context.DayCycle->UpdateSunFlares();
    }
    // The handlers are dropped and the end is announced before the hub starts its own
    // subscriptions.
    Deactivate();
    StateMenuIdle::Activate();
}

engine::Vector3 StateMenuLoading::MenuSpawnPosition() {
    GameContext* context = StateMenu::Context();
    if (context == nullptr || !context->LevelGenerator || context->MenuSettings == nullptr) {
        return engine::Vector3{};
    }
    // With the road sample at (0, 0, 50), its right along x, lanes at 1.5 and 4.5 and a height
    // offset of 0.5, the car is placed at (4.5, 0.5, 50). If the context, generator or menu
    // settings are missing, the check above returns the origin.
    sample_ = context->LevelGenerator->Evaluate(context->MenuSettings->PlayerSpawnPercent);
    return sample_.position + sample_.right() * MenuLaneOffset(context->PassingLanesOffsets) +
           engine::Vector3(0.0f, context->MenuSettings->PlayerSpawnPositionOffsetY, 0.0f);
}

// Gives the player a car at once on the road left from the race, before any new segment is
// awaited. Without a template nothing is spawned, and the routine goes on without a car.
void StateMenuLoading::SpawnOnRaceRoad() {
    GameContext& context = *StateMenu::Context();
    engine::LevelGenerator* generator = context.LevelGenerator.Get();
    const CurrentCar current = FindCurrentCar(context, "MenuLoading.SpawnOnRaceRoad");
    if (!current.carTemplate) {
        return;
    }
    engine::Vector3 position{};
    engine::Quaternion rotation = engine::Quaternion::identity;
    // A missing generator counts as a road with no segments, so the car is spawned at the origin
    // and an error is logged.
    const int32_t count = generator != nullptr ? generator->segmentCount() : 0;
    if (count > 0) {
        // The second-to-last segment of the race road (the only one when there is just one).
        const engine::LevelSegment* segment = generator->GetSegment(count >= 2 ? count - 2 : 0);
        // With five segments this is the one at index 3, sampled at 70 percent of its length; with
        // a single segment it is index 0.
        sample_ = segment->Evaluate(kRaceRoadSpawnPercent);
        const float offsetY = context.MenuSettings != nullptr ? context.MenuSettings->PlayerSpawnPositionOffsetY : 0.0f;
        position = sample_.position + sample_.right() * MenuLaneOffset(context.PassingLanesOffsets) +
                   engine::Vector3(0.0f, offsetY, 0.0f);
        rotation = sample_.rotation();
    } else {
        engine::Log::Error("MenuLoading.SpawnOnRaceRoad: the race road has no segment; the car starts at the origin.");
    }
    context.PlayerCar = StateMenu::SpawnMenuCar(current.carTemplate, position, rotation, menuAi_);
    CarController* car = context.PlayerCar.Get();
    if (car == nullptr) {
        return;
    }
    // Tuning and customization are applied here without a frame between them, whereas Loading lets
    // one pass. The template check above ensures that the slot and its car are set.
    TuningExtensions::ApplyAllTuning(*car, *current.slot, context, true);
    CustomizationExtensions::ApplyCustomization(*car, *current.slot, *current.slot->Car);
    if (context.CamManager) {
        context.CamManager->AttachToCar(*car);
        context.CamManager->WarpRigTo(car->transform().position());
    }
    if (context.FloatingOrigin) {
        CarOriginShiftFollower::Follow(*context.FloatingOrigin, *car);
    }
    DataRouter::Publish(DataType::StateMenu_Loading_WheelType, std::string(WheelTypeName(car->_wheelTypeChoise)));
    car->headLightsOn = context.DayCycle ? context.DayCycle->IsDark() : false;
    // A first push only: PlaceOnSegment later zeroes the velocity, and the routine sets it anew.
    SetEntrySpeed(*car);
}

// Moves the existing car to a fraction of the segment, at the player's race lane rather than the
// menu lane used for spawning. Without a car it does nothing, and the camera rig stays too.
void StateMenuLoading::PlaceOnSegment(engine::LevelSegment& segment, double percent) {
    GameContext& context = *StateMenu::Context();
    CarController* car = context.PlayerCar.Get();
    if (car == nullptr) {
        return;
    }
    // Linear and angular speed are cleared before the move, so the car does not arrive still
    // carrying motion from its old place.
    if (car->Rigid) {
        car->Rigid->SetVelocity(engine::Vector3{});
        car->Rigid->SetAngularVelocity(engine::Vector3{});
    }
    sample_ = segment.Evaluate(percent);
    const float offsetY = context.MenuSettings != nullptr ? context.MenuSettings->PlayerSpawnPositionOffsetY : 0.0f;
    const engine::Vector3 position =
        sample_.position + sample_.right() * StateRace::PlayerLaneOffset() + engine::Vector3(0.0f, offsetY, 0.0f);
    const engine::Quaternion rotation = sample_.rotation();
    // When a menu driver exists, the move goes through it instead of the bare transform, so the
    // driver takes part in the jump.
    if (AICarController* ai = menuAi_.Get()) {
        ai->TeleportTo(position, rotation);
    } else {
        car->transform().SetPositionAndRotation(position, rotation);
    }
    if (context.CamManager) {
        // The rig jumps with the car; otherwise it would be left behind at the old spot.
        context.CamManager->WarpRigTo(position);
    }
}

void StateMenuLoading::StartSegmentWatch() {
    GameContext* context = StateMenu::Context();
    // The id doubles as the guard: a watch already running is kept, and one cannot start without a
    // generator.
    if (segmentHandler_ != 0 || context == nullptr || !context->LevelGenerator) {
        return;
    }
    // Holds only the latest segment. Two that arrive between two polls are seen as one, so the
    // waits below count polls with news, not segments exactly.
    segmentHandler_ = context->LevelGenerator->onSegmentAdded.Add(
        [](engine::LevelSegment& segment) { arrivedSegment_ = engine::Ref<engine::LevelSegment>(segment); });
}

void StateMenuLoading::StopSegmentWatch() {
    GameContext* context = StateMenu::Context();
    if (segmentHandler_ != 0 && context != nullptr && context->LevelGenerator) {
        context->LevelGenerator->onSegmentAdded.Remove(segmentHandler_);
    }
    // Cleared even if the generator is gone, so that a later watch can start.
    segmentHandler_ = 0;
}

engine::Task StateMenuLoading::ReturnFromRaceRoutine() {
    GameContext& context = *StateMenu::Context();
    if (context.LevelGenerator) {
        // Done before the car is spawned and before any new segment is awaited.
        context.LevelGenerator->RestoreSharedPathGenerator();
    }
    SpawnOnRaceRoad();
    co_await engine::NextFrame{};

    // Work already under way is allowed to finish first, so the watch below starts with an idle
    // generator. With no generator this loop is skipped, and the next wait reports the problem and
    // goes on waiting.
    while (context.LevelGenerator && context.LevelGenerator->busy()) {
        co_await engine::NextFrame{};
    }

    // Two arrivals are awaited in turn: the first is discarded by the reset, and the second is the
    // one the car is placed on.
    arrivedSegment_.Reset();
    StartSegmentWatch();
    while (!arrivedSegment_) {
        ReportStalledGenerator("a new road segment");
        co_await engine::NextFrame{};
    }
    arrivedSegment_.Reset();
    while (!arrivedSegment_) {
        ReportStalledGenerator("a new road segment");
        co_await engine::NextFrame{};
    }

    // The car is moved right after a physics step, not at an arbitrary point in the frame.
    co_await nextPhysicsStep_;
    // The reference is checked again because the segment may have gone during the wait; the car
    // then stays where it is.
    if (engine::LevelSegment* segment = arrivedSegment_.Get()) {
        PlaceOnSegment(*segment, kNewSegmentPercent);
    }
    // Lanes and traffic are set before the intro starts, in the same order as in Loading.
    if (context.CamManager) {
        context.CamManager->SetRoadLanes(context.PassingLanesOffsets, context.OncomingLanesOffsets,
                                         TrafficActive(context));
        context.CamManager->StartMenuIntro();
    }
    co_await engine::NextFrame{};

    co_await nextPhysicsStep_;
    // PlaceOnSegment left the car standing; it gets its speed only after one more frame and a
    // physics step on the new segment.
    if (CarController* car = context.PlayerCar.Get()) {
        SetEntrySpeed(*car);
    }
    // Drops the segment the car was placed on, so that it is not counted below.
    arrivedSegment_.Reset();
    int32_t count = 0;
    while (true) {
        if (arrivedSegment_) {
            arrivedSegment_.Reset();
            ++count;
            // The count goes 1, 2 and the loop ends at 2, so the car has two further arrivals of
            // road ahead before the menu opens.
            if (count >= kSegmentsBeforeFinish) {
                // Stopped as soon as enough segments have come, so none is recorded during the
                // last frame of waiting.
                StopSegmentWatch();
                co_await engine::NextFrame{};
                break;
            }
        } else {
            ReportStalledGenerator("a new road segment");
        }
        co_await engine::NextFrame{};
    }
    Finish();
}

void StateMenuLoading::Finish() {
    GameContext& context = *StateMenu::Context();
    // Read before the deactivation: the global map clears it on that message.
    const bool globalRace = context.GlobalMapParams.globalRaceSelected;
    // Audio is resumed only if the player has sound on; with sound off the car stays as it is.
    if (SettingsController::Sound()) {
        if (CarController* car = context.PlayerCar.Get()) {
            car->ResumeAudio();
        }
    }
    Deactivate();
    // A player who drove a race chosen on the map is taken back to the map, all others to the hub.
    if (globalRace) {
        StateMenuGlobalMapTransitionIn::Activate();
    } else {
        StateMenuIdle::Activate();
    }
}

// Does not stop the running routine, since that routine is what calls it on its way to the next
// state. The guard makes a second call do nothing.
void StateMenuLoading::Deactivate() {
    if (!active_) {
        return;
    }
    active_ = false;
    if (readyHandler_ != 0) {
        engine::LevelGenerator::onReady().Remove(readyHandler_);
        readyHandler_ = 0;
    }
    // Has no effect after a normal return from a race, where the watch has already ended, or after
    // Loading, which starts none.
    StopSegmentWatch();
    MenuHandlers::Announce(DataType::StateMenuLoading_Deactivated);
}

bool StateMenuLoading::IsActive() { return active_; }
bool StateMenuLoading::RoadReady() { return roadReady_; }

void StateMenuLoading::ResetForTests() {
    // A routine still running is stopped along with its segment watch, so that it cannot write to
    // the fields reset below.
    if (GameContext* context = StateMenu::Context(); context != nullptr && context->TaskHost && routine_.IsRunning()) {
        StopSegmentWatch();
        context->TaskHost->StopTask(routine_);
    }
    routine_ = {};
    // Unlike Deactivate, this removes the handler without announcing anything, so listeners are
    // not told of a departure.
    if (readyHandler_ != 0) {
        engine::LevelGenerator::onReady().Remove(readyHandler_);
    }
    readyHandler_ = 0;
    segmentHandler_ = 0;
    active_ = false;
    roadReady_ = false;
    arrivedSegment_.Reset();
    menuAi_.Reset();
    stallReported_ = false;
    sample_ = engine::SplineSample{};
}

}  // namespace zephrin
