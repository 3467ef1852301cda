/*
 * Builds the persistent host, collects the scene objects that the game runs on, and then starts
 * the static controllers over them. PinSceneObjects stores what it finds in members,
 * MakeContextSetup gathers those members with the settings and catalogues, and the context is
 * initialised from that setup. InitializeServices then hands the context and its TaskHost to the
 * controllers. The context, the player record, the catalogues and both scenes must be there before
 * any of this runs.
 */
#include "flow/startup/StartManager.h"

#include "ai/FreeRideOpponentsController.h"
#include "ai/OpponentCarFactory.h"
#include "ai/OpponentProximityMatrix.h"
#include "ai/RandomOpponentsController.h"
#include "camera/CamManager.h"
#include "car/nitro/NitroController.h"
#include "car/tires/TiresManager.h"
#include "car/wheels/Skidmarks.h"
#include "core/components/TransformFollower.h"
#include "core/context/GameContext.h"
#include "core/environment/EnvironmentManager.h"
#include "engine/level/FloatingOrigin.h"
#include "engine/level/LevelGenerator.h"
#include "engine/log/Log.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "flow/startup/EmptyComponent.h"
#include "flow/startup/ProcessServices.h"
#include "race/scoring/MileageTracker.h"
#include "race/scoring/RewardCalculator.h"
#include "race/scoring/SlipstreamRegistry.h"
#include "race/scoring/SlowMotionController.h"
#include "services/AdvertisingConsentService.h"
#include "services/GamepadActivityWatcher.h"
#include "services/RewardedAdService.h"
#include "world/sky/DayNightCycle.h"
#include "flow/race/StateRace.h"
#include "world/traffic/CopsController.h"
#include "world/traffic/TrafficCollisionSparks.h"
#include "world/traffic/TrafficController.h"

#include <memory>
#include <string>
#include <utility>

namespace zephrin {

namespace {

/// The first object of type T in the loaded scenes (inactive ones included), kept across scene
/// loads; null with an error logged when the scenes have none.
template <typename T>
T* FindAndPin(std::string_view what) {
    T* found = engine::FindObjectOfType<T>(true);
    if (found == nullptr) {
        engine::Log::Error("StartManager.PinSceneObjects: the scenes have no " + std::string(what) + ".");
        return nullptr;
    }
    engine::DontDestroyOnLoad(found->gameObject());
    return found;
}

}  // namespace

// Pins the objects and initialises them in order of need: the day cycle takes the camera, the
// environment takes the day cycle's scenery parent, and the context takes them all. Fail marks the
// boot as stopped, and the co_return after it keeps the lines below from using a missing object.
engine::Task StartManager::PinSceneObjects() {
    engine::GameObject& operational = engine::GameObject::Create("Operational");
    taskHost_ = engine::Ref<EmptyComponent>(operational.AddComponent<EmptyComponent>());
    // This is a second share of the context. Finish resets context_ and destroys the StartManager
    // object, and this share keeps the context alive after that.
    operational.AddComponent<ProcessServices>().context = context_;
    engine::DontDestroyOnLoad(operational);

    // All four searches run before the test below, so each missing object logs its own line and a
    // single Fail then stops the boot.
    auto* generator = FindAndPin<engine::LevelGenerator>("road generator");
    auto* skidmarks = FindAndPin<zephrin::Skidmarks>("Skidmarks");
    auto* dayCycle = FindAndPin<DayNightCycle>("DayNightCycle");
    auto* camManager = FindAndPin<CamManager>("CamManager");
    if (generator == nullptr || skidmarks == nullptr || dayCycle == nullptr || camManager == nullptr) {
        Fail("StartManager.PinSceneObjects: the menu and race scenes lack the objects the game needs.");
        co_return;
    }
    // The generator is switched off before the first co_await, so it is already inactive during
    // any frames the initialisations below take.
    generator->gameObject().SetActive(false);
    levelGenerator_ = engine::Ref<engine::LevelGenerator>(*generator);
    // The floating origin is optional: without one on the generator, floatingOrigin_ stays null,
    // the context setup receives it that way, and the boot goes on.
    if (auto* origin = generator->GetComponent<engine::FloatingOrigin>()) {
        floatingOrigin_ = engine::Ref<engine::FloatingOrigin>(*origin);
    }
    skidmarks_ = engine::Ref<zephrin::Skidmarks>(*skidmarks);
    dayCycle_ = engine::Ref<DayNightCycle>(*dayCycle);
    camManager_ = engine::Ref<CamManager>(*camManager);
    // The camera manager gets its day cycle before the wait below, so the link is already there if
    // frames pass during it.
    camManager->dayCycle = dayCycle_;
    co_await dayCycle->Initialize(camManager->Cam);

    auto* environment = FindAndPin<EnvironmentManager>("EnvironmentManager");
    // The wait above can span frames, so the day cycle is tested again through its Ref before
    // parentDynamic is read and later dereferenced.
    if (environment == nullptr || !dayCycle_ || !dayCycle_->parentDynamic) {
        Fail("StartManager.PinSceneObjects: no EnvironmentManager or no dynamic scenery parent.");
        co_return;
    }
    environment_ = engine::Ref<EnvironmentManager>(*environment);
    co_await environment->Initialize(*dayCycle_->parentDynamic);
    // This must stay last: MakeContextSetup reads the members filled above, and a Ref assigned
    // after this call would reach the context as null.
    co_await context_->Initialize(MakeContextSetup());
}

// Gathers the results of the earlier steps into one value for GameContext::Initialize. taskHost_
// must be set, since it is dereferenced without a test. globalMapContainer_ and floatingOrigin_
// may be null, because the boot goes on without them.
GameContextSetup StartManager::MakeContextSetup() const {
    GameContextSetup setup;
    setup.taskHost = engine::Ref<engine::Component>(*taskHost_);
    setup.camManager = camManager_;
    setup.levelGenerator = levelGenerator_;
    setup.environment = environment_.Get();
    setup.dayCycle = dayCycle_;
    setup.raceSettings = statesSettings.RaceSettings;
    setup.eventSettings = statesSettings.EventSettings;
    setup.playerData = playerData_;
    setup.carTemplates = catalogues_.carTemplates;
    setup.trafficTemplates = catalogues_.trafficTemplates;
    setup.tuningSettings = tuningSettings;
    setup.floatingOrigin = floatingOrigin_;
    // The recordings are copied into a vector of their own, so the setup does not depend on
    // ghostAssets_, which goes when this component is destroyed.
    setup.tandemGhostAssets = std::make_shared<std::vector<std::string>>(ghostAssets_);
    setup.tireData = catalogues_.tires;
    setup.globalMapContainer = globalMapContainer_;
    setup.menuSettings = statesSettings.MenuSettings;
    setup.carSettings = statesSettings.CarSettings;
    setup.tireCurves = carTemplateDatabase.TireCurves();
    setup.skidmarks = skidmarks_;
    setup.carData = catalogues_.cars;
    setup.freeRideGMDataByKey = catalogues_.freeRideGM;
    setup.tutorialSettings = statesSettings.TutorialSettings;
    return setup;
}

// Every static controller before the state machines; the reward calculator subscribes to the race
// results before the race machine does, so it handles each result first.
engine::Task StartManager::InitializeServices() {
    GameContext& context = *context_;
    // The host is read from the context, so the context must have been initialised with its setup
    // before this step.
    const engine::Ref<engine::Component> host = context.TaskHost;
    OpponentCarFactory::Initialize(context);
    RewardCalculator::Initialize(context);
    RewardedAdService::Initialize(host);
    AdvertisingConsentService::Initialize();
    FreeRideOpponentsController::Initialize(context);
    TiresManager::Initialize(context);
    MileageTracker::Initialize(context);
    RandomOpponentsController::Initialize(context);
    GamepadActivityWatcher::Start(context);
    CopsController::Initialize(context);
    // Police arrive on the lane the race flow says the player drives.
    CopsController::SetPlayerLaneOffsetSource([] { return StateRace::PlayerLaneOffset(); });
    NitroController::Initialize(statesSettings.CarSettings->nitro, host);
    SlowMotionController::Initialize(statesSettings.RaceSettings->slowmo, host);
    // The traffic and its sparks are awaited in turn: the sparks begin only when the traffic has
    // finished, and the lines below wait for both.
    co_await TrafficController::Initialize(context);
    co_await TrafficCollisionSparks::Initialize(statesSettings.RaceSettings->traffic);
    SlipstreamRegistry::Initialize(statesSettings.CarSettings->slipstreamSettings);
    CreateRiskAudioSource();
    auto proximity =
        std::make_unique<OpponentProximityMatrix>(host, statesSettings.RaceSettings->OpponentsRaycastCurve);
    // The context gets a plain pointer and ProcessServices becomes the owner. The pointer is taken
    // before the move, because get() on the moved-from unique_ptr would return null; the move
    // changes the owner but not the object's address.
    context.OpponentProximity = proximity.get();
    if (auto* services = taskHost_->GetComponent<ProcessServices>()) {
        services->opponentProximity = std::move(proximity);
    }
}

// Creates the pinned near-miss sound object. A scene without a template is accepted: nothing is
// created or logged, and the boot goes on.
void StartManager::CreateRiskAudioSource() {
    if (!riskAudioSource) {
        return;
    }
    engine::GameObject& risk = engine::Instantiate(*riskAudioSource);
    engine::DontDestroyOnLoad(risk);
    // The follower is given the camera's transform as its target. If the object has no follower,
    // or there is no camera, this is skipped and the object is still pinned.
    if (auto* follower = risk.GetComponent<TransformFollower>();
        follower != nullptr && camManager_ && camManager_->Cam) {
        follower->target = engine::Ref<engine::Transform>(camManager_->Cam->transform());
    }
    // Switched off last, once it is pinned and has its target, so whoever turns it on later finds
    // it set up.
    risk.SetActive(false);
}

}  // namespace zephrin
