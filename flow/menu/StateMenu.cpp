/*
 * Holds the menu's root state: a pointer to the game context and an active flag, both static,
 * which every function here works from. Initialize must come first, since entering the menu,
 * spawning and slot switching refuse to work without the context. Activate then hands control to
 * the loading state, and ProceedToRace passes it on to the exiting state or the tire screen. The
 * cars on show follow one path: SwitchSlot finds the slot's template, SwapMenuCar removes the old
 * car, and SpawnMenuCar builds the new one and registers it with the context.
 */
#include "flow/menu/StateMenu.h"

#include "ai/AICarController.h"
#include "camera/CamManager.h"
#include "car/CarController.h"
#include "car/CarWheelsInstantiator.h"
#include "car/CarOriginShiftFollower.h"
#include "car/CarUtils.h"
#include "car/tires/TiresManager.h"
#include "car/wheels/Skidmarks.h"
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "core/services/GameLayers.h"
#include "data/gamedata/CarData.h"
#include "data/gamedata/PlayerData.h"
#include "data/gamedata/SlotCarData.h"
#include "data/settings/SettingsController.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/level/FloatingOrigin.h"
#include "engine/level/LevelGenerator.h"
#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "flow/menu/StateMenuCarShop.h"
#include "flow/menu/StateMenuCustomization.h"
#include "flow/menu/StateMenuExiting.h"
#include "flow/menu/StateMenuGlobalMap.h"
#include "flow/menu/StateMenuGlobalMapTransitionIn.h"
#include "flow/menu/StateMenuGlobalMapTransitionOut.h"
#include "flow/menu/StateMenuGlobalMapTransitionRace.h"
#include "flow/menu/StateMenuEvents.h"
#include "flow/menu/StateMenuIdle.h"
#include "flow/menu/StateMenuLoading.h"
#include "flow/menu/StateMenuSelectRace.h"
#include "flow/menu/StateMenuSelectRaceLists.h"
#include "flow/menu/StateMenuSettings.h"
#include "flow/menu/StateMenuShop.h"
#include "flow/menu/StateMenuTire.h"
#include "flow/menu/StateMenuTuning.h"
#include "flow/race/StateRace.h"
#include "world/roads/RoadProjection.h"
#include "world/sky/DayNightCycle.h"

#include <memory>
#include <string>

namespace zephrin {

namespace {

// Borrowed, not owned: the context passed to Initialize has to outlive the menu's use of it. It is
// null before Initialize and again after ResetForTests.
GameContext* context_ = nullptr;
bool active_ = false;

// Metres per second along the car's own forward axis; 25 m/s is 90 km/h.
constexpr float kSwapLaunchSpeedMs = 25.0f;

// The braces fill TireCurveLists by position, so this order has to match its field order. The
// sequence mixes forward and sideways, slip and value, and lists of the same type could be
// exchanged without a compile error.
TireCurveLists TireCurvesOf(const GameContext& context) {
    return TireCurveLists{context.tiresAsymptoteSlipForward,   context.tiresExtremumSlipSideways,
                          context.tiresAsymptoteValueForward,  context.tiresStifnessForward,
                          context.tiresAsymptoteValueSideways, context.tiresStifnessSideways,
                          context.tiresMassForward,            context.tiresMassSideways,
                          context.tiresExtremumSlipForward,    context.tiresExtremumValueForward,
                          context.tiresExtremumValueSideways,  context.tiresAsymptoteSlipSideways};
}
constexpr float kSwapFullThrottleSeconds = 5.0f;

}  // namespace

engine::Task StateMenu::Initialize(GameContext& context) {
    // Stored before the first co_await so that the nested routines can already reach it through
    // Context(). Each routine then finishes before the next one starts.
    context_ = &context;
    co_await StateMenuIdle::Initialize();
    co_await StateMenuLoading::Initialize();
    co_await StateMenuSettings::Initialize();
    co_await StateMenuCarShop::Initialize();
    co_await StateMenuTuningEngine::Initialize();
    co_await StateMenuCustomization::Initialize();
    co_await StateMenuSelectRace::Initialize();
    co_await StateMenuExiting::Initialize();
}

void StateMenu::Activate(bool fromRace) {
    if (context_ == nullptr) {
        engine::Log::Error("StateMenu.Activate: the menu was not initialised; it cannot be entered.");
        return;
    }
    // Set before the message goes out, so an observer that asks IsActive() while handling it gets
    // true.
    active_ = true;
    DataRouter::Subscribe(DataType::Settings_DrawDistance, ObserverCallback::Bind<&StateMenu::ApplyDrawDistance>());
    DataRouter::Publish(DataType::StateMenu_Activated, int32_t{0});
    StateMenuLoading::Activate(fromRace);
}

void StateMenu::Deactivate() {
    active_ = false;
    // Names the same callback as the subscription in Activate; the two have to stay a pair, or
    // draw-distance changes would still reach the generator after the menu is left.
    DataRouter::Unsubscribe(DataType::Settings_DrawDistance,
                            ObserverCallback::Bind<&StateMenu::ApplyDrawDistance>());
    DataRouter::Publish(DataType::StateMenu_Deactivated, int32_t{0});
}

void StateMenu::StartRace() {
    // Leaving comes first: the flag is cleared, the draw-distance subscription dropped and the
    // deactivation announced before the race machine starts its own work.
    Deactivate();
    StateRace::Activate();
}

// Also runs as the observer of the draw-distance setting, so it returns silently when the
// generator or the menu settings are absent. The value is read afresh from SettingsController on
// each call, not taken from the message.
void StateMenu::ApplyDrawDistance() {
    if (context_ == nullptr || !context_->LevelGenerator || context_->MenuSettings == nullptr) {
        return;
    }
    const GenerationDistanceSettings distances =
        context_->MenuSettings->GenerationSettings.GetForQuality(SettingsController::DrawDistance());
    engine::LevelGenerator& generator = *context_->LevelGenerator;
    generator.generateAhead = distances.generateAhead;
    generator.maxSegments = distances.maxSegments;
    generator.activeAhead = distances.activeAhead;
    // Taken as given, as the race machine does (the settings count segments, the generator metres).
    generator.emergencyTriggerAhead = distances.emergencyTriggerAhead;
    generator.emergencyRecoveryAhead = distances.emergencyRecoveryAhead;
}

engine::Ref<CarController> StateMenu::SpawnMenuCar(const engine::Ref<CarController>& carTemplate,
                                                   engine::Vector3 position, engine::Quaternion rotation,
                                                   engine::Ref<AICarController>& ai) {
    // Cleared before any check, so each failing return leaves the caller with an empty driver and
    // not one from an earlier car.
    ai.Reset();
    if (context_ == nullptr || !carTemplate) {
        engine::Log::Error("StateMenu.SpawnMenuCar: no car template (or the menu was not initialised).");
        return {};
    }
    engine::GameObject& copy = engine::Instantiate(carTemplate->gameObject(), position, rotation);
    // Makes the copy active whatever the state of the template it was made from.
    copy.SetActive(true);
    CarController* car = copy.GetComponent<CarController>();
    if (car == nullptr) {
        engine::Log::Error("StateMenu.SpawnMenuCar: the template has no CarController.");
        // The copy is already in the scene at this point, so it has to be removed here or it would
        // stay behind without an owner.
        engine::Destroy(copy);
        return {};
    }
    if (car->WheelsInstantiator) car->WheelsInstantiator->EnableRenderers();
    const std::string tireId = context_->MenuSettings != nullptr ? context_->MenuSettings->PlayerTireID : "";
    car->ApplyTire(tireId, context_->TireData, TireCurvesOf(*context_));
    ai = AICarController::MakeAiOpponent(*car, *context_, true, true, context_->PassingLanesOffsets, false);
    car->headLightsOn = context_->DayCycle ? context_->DayCycle->IsDark() : false;
    // The spot headlights must not light the car itself.
    CarUtils::SetHeadlightCullingBits(*car, engine::LightType::Spot, GameLayers::PlayerVehicleMask(), false);
    if (Skidmarks* marks = context_->Skidmarks.Get()) {
        // The mesh belongs to the scene; the car only borrows it.
        car->SetSkidmarks(std::shared_ptr<Skidmarks>(std::shared_ptr<void>{}, marks));
    }
    if (!SettingsController::Sound()) {
        car->PauseAudio();
    }
    // The car on show drives the endless road: its projection enters the segments, so that the
    // generator keeps building ahead of it and traffic follows it. Templates carry none.
    RoadProjection* projection = car->GetComponent<RoadProjection>();
    if (projection == nullptr) {
        projection = &copy.AddComponent<RoadProjection>();
        projection->levelGenerator = context_->LevelGenerator;
    }
    // Runs for a projection that was found as well as for one just added, so after a swap the
    // context refers to the new car's projection and not to that of the destroyed one.
    context_->ProjectedPlayer = engine::Ref<RoadProjection>(projection);
    return engine::Ref<CarController>(car);
}

// With no car on show the new one appears at the origin with identity rotation. Otherwise the pose
// is copied out first, because the old car is gone by the time the new one is placed. The result
// is empty when spawning fails, and by then the old car has already been removed.
engine::Ref<CarController> StateMenu::SwapMenuCar(const engine::Ref<CarController>& shown,
                                                  const engine::Ref<CarController>& carTemplate) {
    engine::Vector3 position{};
    engine::Quaternion rotation = engine::Quaternion::identity;
    if (CarController* old = shown.Get()) {
        position = old->transform().position();
        rotation = old->transform().rotation();
        if (context_ != nullptr && context_->CamManager) {
            // The camera lets go before its target is destroyed; it is attached again once the new
            // car exists.
            context_->CamManager->DetachFromCar();
        }
        // Deactivated first so that the old car is out of the way before its replacement appears
        // in the same pose, even if destruction completes later.
        old->gameObject().SetActive(false);
        engine::Destroy(old->gameObject());
    }
    // SpawnMenuCar requires somewhere to put the driver; this function does not pass it on to its
    // caller.
    engine::Ref<AICarController> ai;
    engine::Ref<CarController> car = SpawnMenuCar(carTemplate, position, rotation, ai);
    // Past this check context_ is known to be non-null, since SpawnMenuCar returns an empty
    // reference without it. That is why the lines below use it unchecked.
    if (!car) {
        return car;
    }
    if (car->Rigid) {
        // The new body gets its speed directly, so the show does not restart from a standstill. A
        // car facing (0, 0, 1) gets the velocity (0, 0, 25).
        car->Rigid->SetVelocity(car->transform().forward() * kSwapLaunchSpeedMs);
    }
    car->SetLaunchWindow(kSwapFullThrottleSeconds, 0.0f);
    if (context_->CamManager) {
        context_->CamManager->AttachToCar(*car);
    }
    // The world's shifts follow the car on show, not the destroyed one.
    if (engine::FloatingOrigin* origin = context_->FloatingOrigin.Get()) {
        CarOriginShiftFollower::Follow(*origin, *car);
    }
    return car;
}

bool StateMenu::SwitchSlot(int32_t slotIndex, bool fromPreview) {
    if (context_ == nullptr || context_->PlayerData == nullptr) {
        engine::Log::Error("Menu.SwitchSlot: the menu has no player data.");
        return false;
    }
    PlayerData& player = *context_->PlayerData;
    // The order matters: the range test guards the indexing, and the slot test guards the access
    // to Car. With three slots, 0 to 2 pass while -1 and 3 are refused. The size is cast to a
    // signed type so that a negative index compares correctly.
    if (slotIndex < 0 || slotIndex >= static_cast<int32_t>(player.CarSlots.size()) ||
        player.CarSlots[static_cast<size_t>(slotIndex)] == nullptr ||
        player.CarSlots[static_cast<size_t>(slotIndex)]->Car == nullptr) {
        engine::Log::Error("Menu.SwitchSlot: no car slot " + std::to_string(slotIndex));
        return false;
    }
    SlotCarData& slot = *player.CarSlots[static_cast<size_t>(slotIndex)];
    const engine::Ref<CarController> carTemplate = FindCarTemplate(*slot.Car);
    // Checked before anything is changed, so a missing template leaves the shown car and the
    // current slot as they were.
    if (!carTemplate) {
        engine::Log::Error("Menu.SwitchSlot: key not found " + slot.Car->Key);
        return false;
    }
    // When the preview car is the one on show, it is the car replaced, and its reference is
    // cleared because SwapMenuCar destroyed the object. If a preview is claimed but none exists,
    // the player's car is swapped instead.
    if (fromPreview && context_->PreviewCar) {
        context_->PlayerCar = SwapMenuCar(context_->PreviewCar, carTemplate);
        context_->PreviewCar.Reset();
    } else {
        context_->PlayerCar = SwapMenuCar(context_->PlayerCar, carTemplate);
    }
    player.SetCurrentCarSlotIndex(slotIndex);
    TiresManager::SyncInstalledTire(slot);
    return true;
}

void StateMenu::ProceedToRace(MenuStateId fromState, const std::function<void()>& action) {
    if (!TiresManager::EnsureTireAvailable()) {
        StateMenuTire::Activate(fromState, true);
        return;
    }
    // Calling an empty std::function throws, and the default argument is empty. The action runs
    // before exiting begins, and not at all when the tire screen opens instead.
    if (action) {
        action();
    }
    StateMenuExiting::Activate();
}

engine::Ref<CarController> StateMenu::FindCarTemplate(const CarData& car) {
    if (context_ == nullptr) {
        return {};
    }
    // Uses find and not the index operator, which would insert an empty entry for each unknown
    // name.
    auto found = context_->CarTemplates.find(car.TemplateName);
    return found != context_->CarTemplates.end() ? found->second : engine::Ref<CarController>{};
}

GameContext* StateMenu::Context() { return context_; }

bool StateMenu::IsActive() { return active_; }

void StateMenu::ResetForTests() {
    StateMenuLoading::ResetForTests();
    StateMenuIdle::ResetForTests();
    StateMenuExiting::ResetForTests();
    StateMenuSelectRace::ResetForTests();
    StateMenuSelectRaceFreeRide::ResetForTests();
    StateMenuSelectRaceSinglePlayer::ResetForTests();
    StateMenuSelectRaceOpponentRace::ResetForTests();
    StateMenuSelectRaceTandem::ResetForTests();
    StateMenuSelectRaceTimeRace::ResetForTests();
    StateMenuSelectRaceFreeRideNew::ResetForTests();
    StateMenuSelectRaceFreeRideGMTest::ResetForTests();
    StateMenuTire::ResetForTests();
    StateMenuShop::ResetForTests();
    StateMenuCarShop::ResetForTests();
    StateMenuSettings::ResetForTests();
    StateMenuCustomization::ResetForTests();
    StateMenuTuningEngine::ResetForTests();
    StateMenuTuningTransmission::ResetForTests();
    StateMenuTuningBody::ResetForTests();
    StateMenuTuningSuspension::ResetForTests();
    StateMenuTuningWheels::ResetForTests();
    StateMenuEvents::ResetForTests();
    StateMenuGlobalMapTransitionIn::ResetForTests();
    StateMenuGlobalMap::ResetForTests();
    StateMenuGlobalMapTransitionOut::ResetForTests();
    StateMenuGlobalMapTransitionRace::ResetForTests();
    // Cleared last, so the nested resets above still run with the context in place. Afterwards
    // Initialize is needed again before Activate will enter the menu.
    context_ = nullptr;
    active_ = false;
}

}  // namespace zephrin
