/*
 * Creates the player's car for a race and equips it in steps spread over several frames.
 * InstantiatePlayer picks an event's special car, the tutorial car or the car of the current slot,
 * then fits the tire, sounds, controls, scorers and camera. The steps hand the car on through the
 * context's PlayerCar, which is checked again after each wait. A special or tutorial car gets a
 * temporary slot of its own, so its paint and tuning do not go into the player's slot.
 */
#include "flow/race/StateRace.h"

#include "camera/CamManager.h"
#include "car/CarController.h"
#include "car/CarOriginShiftFollower.h"
#include "car/customization/CustomizationExtensions.h"
#include "car/dashboard/CarDashboard.h"
#include "car/templates/CarTemplateBuilder.h"
#include "car/tires/TiresManager.h"
#include "car/tuning/TuningExtensions.h"
#include "car/wheels/Skidmarks.h"
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "core/services/GameLayers.h"
#include "data/gamedata/CarData.h"
#include "data/gamedata/DriftPointsRecords.h"
#include "data/gamedata/GameDataDictExtensions.h"
#include "data/gamedata/GameDataManager.h"
#include "data/gamedata/PlayerData.h"
#include "data/gamedata/SlotCarData.h"
#include "data/gamedata/TireData.h"
#include "data/settings/SettingsController.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/level/FloatingOrigin.h"
#include "engine/log/Format.h"
#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/scene/GameObject.h"
#include "flow/race/StateRaceInternal.h"
#include "flow/race/StateRaceSetupSupport.h"
#include "race/events/AEvent.h"
#include "race/scoring/DriftPointsCalculator.h"
#include "race/scoring/ForcePlayerTurnBack.h"
#include "race/scoring/RiskDetector.h"
#include "race/scoring/Slipstream.h"
#include "race/scoring/SpeedDetector.h"
#include "race/scoring/TwinDrift.h"
#include "world/roads/RoadProjection.h"

namespace zephrin {

namespace race_detail {

// Gathers the context's tire curve lists under the same field names, in the form that
// CarController::ApplyTire takes.
TireCurveLists ContextTireCurves(const GameContext& context) {
    TireCurveLists curves;
    curves.tiresAsymptoteSlipForward = context.tiresAsymptoteSlipForward;
    curves.tiresExtremumSlipSideways = context.tiresExtremumSlipSideways;
    curves.tiresAsymptoteValueForward = context.tiresAsymptoteValueForward;
    curves.tiresStifnessForward = context.tiresStifnessForward;
    curves.tiresAsymptoteValueSideways = context.tiresAsymptoteValueSideways;
    curves.tiresStifnessSideways = context.tiresStifnessSideways;
    curves.tiresMassForward = context.tiresMassForward;
    curves.tiresMassSideways = context.tiresMassSideways;
    curves.tiresExtremumSlipForward = context.tiresExtremumSlipForward;
    curves.tiresExtremumValueForward = context.tiresExtremumValueForward;
    curves.tiresExtremumValueSideways = context.tiresExtremumValueSideways;
    curves.tiresAsymptoteSlipSideways = context.tiresAsymptoteSlipSideways;
    return curves;
}

// The aliasing constructor with an empty owner gives a pointer whose get() returns the scene's
// object while its use count is 0. It does not keep the object alive, so it must not be used after
// the scene has destroyed it.
std::shared_ptr<Skidmarks> SharedSkidmarks(const GameContext& context) {
    // The car keeps a shared pointer; the scene owns the renderer, so the pointer owns nothing.
    return std::shared_ptr<Skidmarks>(std::shared_ptr<Skidmarks>{}, context.Skidmarks.Get());
}

// Each call makes a new object from the settings, so cars do not share one. Without car settings
// the result is null.
std::shared_ptr<WheelHitForceSound> WheelHitSounds(const GameContext& context) {
    return context.CarSettings ? std::make_shared<WheelHitForceSound>(context.CarSettings->wheelHitForceSound) : nullptr;
}

// An unknown template name gives an empty reference, which SpawnCar turns into a null car for its
// callers to report.
engine::Ref<CarController> TemplateOf(const GameContext& context, const CarData& record) {
    const auto found = context.CarTemplates.find(record.TemplateName);
    return found != context.CarTemplates.end() ? found->second : engine::Ref<CarController>{};
}

CarController* SpawnCar(const engine::Ref<CarController>& carTemplate, engine::Vector3 position,
                        engine::Quaternion rotation) {
    if (!carTemplate) {
        return nullptr;
    }
    return &CarTemplateBuilder::Spawn(carTemplate->gameObject(), position, rotation);
}

// Adds the mask only to lights that have none of its bits, and removes it only from lights that
// have all of them. With mask 0110, adding turns 0001 into 0111 and removing turns 0111 into 0001,
// but a light with 0010 is left alone in both cases. For a mask of one bit the two tests are the
// same.
void SetHeadlightCullingBits(CarController& car, engine::LightType type, int32_t mask, bool add) {
    for (const auto& handle : car.headLights) {
        engine::Light* light = handle.Get();
        if (light == nullptr || light->type != type) {
            continue;
        }
        const bool anyPresent = (light->cullingMask & mask) != 0;
        const bool allPresent = (light->cullingMask & mask) == mask;
        if (add && !anyPresent) {
            light->cullingMask |= mask;
        } else if (!add && allPresent) {
            light->cullingMask &= ~mask;
        }
    }
}

// Each part is skipped when its object is missing, so a scene without a camera manager or floating
// origin still gets its headlight masks set.
void AttachCamera(GameContext& context, CarController& car, bool announceTurbine) {
    if (car.carDashboard && context.CamManager) {
        car.carDashboard->Initialize(*context.CamManager);
    }
    if (engine::FloatingOrigin* origin = context.FloatingOrigin.Get()) {
        CarOriginShiftFollower::Follow(*origin, car);
    }
    if (announceTurbine) {
        DataRouter::Publish(DataType::RacePlayerHasTurbine, car.HasTurbine());
    }
    if (context.CamManager) {
        // The rig is first attached and then moved to the car's position.
        context.CamManager->AttachToCar(car);
        context.CamManager->WarpRigTo(car.transform().position());
    }
    // The car's own spot headlights stop lighting the player vehicle layers and light the AI
    // vehicle layers instead. Lights of other types keep their masks.
    SetHeadlightCullingBits(car, engine::LightType::Spot, GameLayers::PlayerVehicleMask(), false);
    SetHeadlightCullingBits(car, engine::LightType::Spot, GameLayers::AiVehicleMask(), true);
}

// The three strings are outputs and are meaningful only when the result is true; the event is not
// asked at all outside an event race.
bool IsSpecialCarRace(const GameContext& context, std::string& carKey, std::string& tuning,
                      std::string& paint) {
    return context.RaceFromEvent && context.SelectedEvent &&
           context.SelectedEvent->TryGetSpecialCar(carKey, tuning, paint);
}

CarController* InstantiateSlotCar(GameContext& context, engine::Vector3 position, engine::Quaternion rotation,
                                  bool recalculatePower) {
    // The player's own slot is used from here on, so a temporary slot left by an earlier special
    // car is dropped first, even if the creation below fails.
    context.EventSpecialCarSlot.reset();
    const std::shared_ptr<SlotCarData> slot =
        context.PlayerData ? context.PlayerData->CurrentSlot() : nullptr;
    if (!slot || !slot->Car) {
        engine::Log::Error("Race.InstantiatePlayer: the current car slot has no car.");
        return nullptr;
    }
    CarController* car = SpawnCar(TemplateOf(context, *slot->Car), position, rotation);
    if (car == nullptr) {
        engine::Log::Error(engine::Format("Race.InstantiatePlayer: car template '{0}' was not found.",
                                          slot->Car->TemplateName));
        return nullptr;
    }
    // Stored before tuning and customization, so the context already refers to this car while they
    // run.
    context.PlayerCar = engine::Ref<CarController>(*car);
    // Kinematic at once, so that physics does not move the car while it is being set up.
    if (car->Rigid) {
        car->Rigid->SetIsKinematic(true);
    }
    TuningExtensions::ApplyAllTuning(*car, *slot, context, recalculatePower);
    CustomizationExtensions::ApplyCustomization(*car, *slot, *slot->Car);
    return car;
}

}  // namespace race_detail

using namespace race_detail;

namespace {

// A slot car is already kinematic and returns early, so this mainly serves special and tutorial
// cars, whose creation here does not set it. The velocities are cleared before the switch, so no
// old motion is left in the body.
void MakeKinematic(CarController& car) {
    engine::Rigidbody* body = car.Rigid.Get();
    if (body == nullptr || body->isKinematic()) {
        return;
    }
    body->SetVelocity(engine::Vector3::zero);
    body->SetAngularVelocity(engine::Vector3::zero);
    body->SetIsKinematic(true);
}

// Step 1: the car. A special car that cannot be built falls back to the current slot's car, so
// loading never waits for a car that does not exist.
CarController* ChooseAndCreateCar(GameContext& context, bool& special, bool& tutorialCar) {
    std::string carKey;
    std::string tuning;
    std::string paint;
    special = false;
    tutorialCar = false;
    // An event's special car goes before the tutorial car. The two branches exclude each other:
    // when the special car fails, the tutorial car is not tried and the current slot's car is
    // used.
    if (IsSpecialCarRace(context, carKey, tuning, paint)) {
        special = StateRace::InstantiateEventSpecialCar(carKey, tuning, paint, StateRace::SpawnPosition(),
                                                        engine::Quaternion::identity);
        if (!special) {
            engine::Log::Warning(
                engine::Format("Race.InstantiatePlayer: special car '{0}' could not be created; the current "
                               "car races instead.",
                               carKey));
        }
    } else if (context.RaceType == RaceType::Tutorial && context.TutorialSettings) {
        const TutorialSettings& settings = *context.TutorialSettings;
        tutorialCar =
            StateRace::InstantiateEventSpecialCar(settings.carId, settings.tuning, settings.paint,
                                                  StateRace::SpawnPosition(), engine::Quaternion::identity);
        if (!tutorialCar) {
            engine::Log::Warning(
                engine::Format("Race.InstantiatePlayer: tutorial car '{0}' could not be created; the current "
                               "car races instead.",
                               settings.carId));
        }
    }
    // InstantiateEventSpecialCar stores the car in the context before it returns true, so it can
    // be read back from there.
    if (special || tutorialCar) {
        return context.PlayerCar.Get();
    }
    return InstantiateSlotCar(context, StateRace::SpawnPosition(), engine::Quaternion::identity, true);
}

// Settles on a tire, gives it to the temporary slot if there is one, and applies it to the car in
// the context. It therefore has to run after the car has been created.
void InstallRaceTire(GameContext& context, bool special, bool tutorialCar) {
    std::string tireId = StateRace::RaceTireId(special);
    // An empty or unknown id is replaced by the installed tire; the warning is written first
    // because it names the id that failed.
    if (tireId.empty() || context.TireData.find(tireId) == context.TireData.end()) {
        const std::string& installed = TiresManager::InstalledTireId();
        engine::Log::Warning(engine::Format(
            "Race.InstantiatePlayer: tire '{0}' was not found. Falling back to installed tire '{1}'.", tireId,
            installed));
        tireId = installed;
    }
    // A special or tutorial car does not race from the player's slot, so the tires manager is
    // given the temporary slot and its tire before the tire is applied.
    if ((special || tutorialCar) && context.EventSpecialCarSlot) {
        TiresManager::UseTemporarySlot(context.EventSpecialCarSlot, tireId);
    }
    StateRace::ApplyRaceTire(tireId);
}

// Step 2: sounds, controls and the idle state before the intro.
void DressPlayerCar(const GameContext& context, CarController& car) {
    car.SetupWheelHitSounds(WheelHitSounds(context));
    // Comes after the wheel hit sounds are set up, so a muted game pauses the audio of a car that
    // already has them.
    if (!SettingsController::Sound()) {
        car.PauseAudio();
    }
    car.SetControls(SettingsController::CurrentControls());
    car.automaticGear = SettingsController::IsAutomaticGear();
    // The car can neither be driven nor update itself yet. Nothing in this setup enables it again;
    // that is left to the states that follow.
    car.canControl = false;
    car.SetEnabled(false);
}

// Decides who gets the risk and speed detectors. The tutorial counts as a free ride here.
bool IsFreeRideKind(RaceType type) {
    return type == RaceType::FreeRide || type == RaceType::FreeRideGM || type == RaceType::FreeRideGMTest ||
           type == RaceType::Tutorial || type == RaceType::FreeRideNew;
}

// Reads the race settings without a check, so the caller must have made sure that they exist.
void AddDriftScorer(GameContext& context, CarController& car) {
    std::shared_ptr<DPCalculatorConfigData> config;
    // Without the configuration the car gets no drift scorer, but the rest of the setup goes on.
    if (!GameDataDictExtensions::TryGetCustom(GameDataManager::Data(), "DPCalculatorConfigPlayer", config)) {
        engine::Log::Error(
            "Race.InstantiatePlayer: drift configuration 'DPCalculatorConfigPlayer' was not found.");
    }
    const RaceSettings& settings = *context.RaceSettings;
    // Passed for both of the last two arguments of Configure, so both are true in a single player
    // race and false in the others.
    const bool singlePlayer = context.RaceType == RaceType::SinglePlayer;
    auto& scorer = car.gameObject().AddComponent<DriftPointsCalculator>();
    scorer.Configure(config, settings.DPCalculatorSpeed, settings.DriftCollisionMinNormalSpeed,
                     settings.DriftCollisionTimeout, singlePlayer, singlePlayer);
}

// Step 3: the race's scorers and helpers, in a fixed order.
void AddRaceComponents(GameContext& context, CarController& car) {
    const RaceType type = context.RaceType;
    // A time race gets no drift scorer, and neither does a race without settings.
    if (type != RaceType::TimeRace && context.RaceSettings) {
        AddDriftScorer(context, car);
    }
    if (type == RaceType::Tandem && context.RaceSettings) {
        car.gameObject().AddComponent<TwinDrift>().Configure(context.RaceSettings->TwinDriftConfig);
    }
    if (IsFreeRideKind(type)) {
        engine::Ref<RiskDetector> risk;
        // Both the result and the reference are tested before use. The speed detector below is
        // added even if the risk detector could not be.
        if (car.TryAddRiskDetector(risk) && risk) {
            risk->Setup(StateRace::RoadLevel().RewardRiskSilverCoeff, context);
        }
        StateRace::AddSpeedDetector();
    }
    auto& turnBack = car.gameObject().AddComponent<ForcePlayerTurnBack>();
    // An existing projection is reused as it is; only a newly added one is given the level
    // generator. The turn-back helper needs it in Setup, so it is settled first.
    RoadProjection* projection = car.gameObject().GetComponent<RoadProjection>();
    if (projection == nullptr) {
        projection = &car.gameObject().AddComponent<RoadProjection>();
        projection->levelGenerator = context.LevelGenerator;
    }
    context.ProjectedPlayer = engine::Ref<RoadProjection>(*projection);
    turnBack.Setup(car, *projection);
    // The slipstream works on the car's rigid body, so a car without one goes without it.
    if (context.CarSettings && car.Rigid) {
        car.gameObject().AddComponent<Slipstream>().Setup(context, context.CarSettings->slipstreamSettings,
                                                          *car.Rigid, true);
    }
}

}  // namespace

// Leaves early when there is no context or no car can be created, so a caller must check the
// context's PlayerCar afterwards rather than take it for granted.
engine::Task StateRace::InstantiatePlayer() {
    GameContext* context = Context();
    if (context == nullptr) {
        co_return;
    }
    bool special = false;
    bool tutorialCar = false;
    CarController* car = ChooseAndCreateCar(*context, special, tutorialCar);
    if (car == nullptr) {
        co_return;
    }
    // Everything up to the first wait runs in the same frame as the creation, so the local `car`
    // pointer is still good here.
    MakeKinematic(*car);
    car->SetSkidmarks(SharedSkidmarks(*context));
    InstallRaceTire(*context, special, tutorialCar);
    co_await engine::NextFrame{};

    // The car may have been destroyed during the wait. It is therefore taken from the context
    // again after each one, and the local pointer is not used any more.
    if (!context->PlayerCar) {
        co_return;
    }
    DressPlayerCar(*context, *context->PlayerCar);
    co_await engine::NextFrame{};

    if (!context->PlayerCar) {
        co_return;
    }
    AddRaceComponents(*context, *context->PlayerCar);
    co_await engine::NextFrame{};

    // The camera comes last, when the tire, controls and scorers are in place.
    if (context->PlayerCar) {
        AttachCamera(*context, *context->PlayerCar, true);
    }
}

// Returns false only before PlayerCar is set, leaving the context unchanged. Once the car exists,
// unreadable paint or tuning only causes a warning and the result is still true.
bool StateRace::InstantiateEventSpecialCar(const std::string& carKey, const std::string& tuning,
                                           const std::string& paint, engine::Vector3 position,
                                           engine::Quaternion rotation) {
    GameContext* context = Context();
    if (context == nullptr) {
        return false;
    }
    const auto found = context->CarData.find(carKey);
    if (found == context->CarData.end() || !found->second) {
        engine::Log::Error(
            engine::Format("Race.InstantiateEventSpecialCar: car '{0}' was not found.", carKey));
        return false;
    }
    const std::shared_ptr<CarData>& record = found->second;
    CarController* car = SpawnCar(TemplateOf(*context, *record), position, rotation);
    if (car == nullptr) {
        engine::Log::Error(engine::Format(
            "Race.InstantiateEventSpecialCar: car template '{0}' was not found.", record->TemplateName));
        return false;
    }
    context->PlayerCar = engine::Ref<CarController>(*car);
    // A new slot built from the car's record, kept in the context for the tire step. The context
    // and this method share one object, so the paint and tuning read below also show up there.
    auto slot = std::make_shared<SlotCarData>(record);
    context->EventSpecialCarSlot = slot;
    if (CustomizationExtensions::DeserializeCustomization(*slot, paint)) {
        CustomizationExtensions::ApplyCustomization(*car, *slot, *record);
    } else {
        engine::Log::Warning("Race.InstantiateEventSpecialCar: Paint not applied.");
    }
    // Tuning is read and applied apart from the paint, so a failure in one does not hold back the
    // other.
    if (TuningExtensions::DeserializeTuning(*slot, tuning)) {
        TuningExtensions::ApplyAllTuning(*car, *slot, *context, true);
    } else {
        engine::Log::Warning("Race.InstantiateEventSpecialCar: Tuning not applied.");
    }
    return true;
}

// Tries the sources in order: a fixed tire for special cars, the tutorial's tire, the current
// slot's tire, then the installed one. The id is not checked against the tire data here;
// InstallRaceTire does that.
std::string StateRace::RaceTireId(bool special) {
    const GameContext* context = Context();
    if (context == nullptr) {
        return TiresManager::InstalledTireId();
    }
    // For example, a special car gets TireSuperRacing in an endurance race and TireStreet in a
    // tandem race.
    if (special) {
        const bool racing =
            context->RaceType == RaceType::OpponentRace || context->RaceType == RaceType::Endurance;
        return racing ? "TireSuperRacing" : "TireStreet";
    }
    // Depends on the race type and not on the car, so the tutorial's tire is also chosen when the
    // tutorial car could not be created and the slot's car drives.
    if (context->RaceType == RaceType::Tutorial && context->TutorialSettings) {
        return context->TutorialSettings->tireId;
    }
    const std::shared_ptr<SlotCarData> slot =
        context->PlayerData ? context->PlayerData->CurrentSlot() : nullptr;
    // A slot without a tire id falls through to the installed tire.
    if (slot && !slot->TireId().empty()) {
        return slot->TireId();
    }
    return TiresManager::InstalledTireId();
}

// Does nothing without a player car, and passes the id on unchecked, so the caller has to settle
// on a known tire first.
void StateRace::ApplyRaceTire(const std::string& tireId) {
    GameContext* context = Context();
    if (context == nullptr || !context->PlayerCar) {
        return;
    }
    context->PlayerCar->ApplyTire(tireId, context->TireData, ContextTireCurves(*context));
}

// Acts on the context's player car, so it does nothing until one has been created. Each call adds
// another component; AddRaceComponents calls it once per car.
void StateRace::AddSpeedDetector() {
    GameContext* context = Context();
    if (context == nullptr || !context->PlayerCar) {
        return;
    }
    CarController& car = *context->PlayerCar;
    car.gameObject().AddComponent<SpeedDetector>().Setup(car, *context);
}

}  // namespace zephrin
