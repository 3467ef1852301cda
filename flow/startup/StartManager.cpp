#include "flow/startup/StartManager.h"

#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "data/prefs/CryptoPlayerPrefs.h"
#include "engine/log/Log.h"
#include "engine/render/ShaderVariantCollection.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "flow/startup/CoreWiring.h"

#include <chrono>
#include <utility>

namespace zephrin {

namespace {
constexpr std::string_view kLaunchCountKey = "launchCountKey";
}  // namespace

StartManager::StartManager() = default;

StartManager::~StartManager() {
    if (sceneLoadedListener_ != 0) {
        engine::SceneManager::RemoveSceneLoadedListener(sceneLoadedListener_);
    }
}

void StartManager::Awake() {
    WireCoreToData();
    WireCarToRace();
    StartTask(RunStartup(), "RunStartup");
}

// The boot, one step after another; each step is a frame-stepped routine and the next one begins
// only when it has ended (a step that fails stops the boot). Frame waits and why this order:
//   0  panel loader instantiated; one frame         - the loading screen shows from the first frame
//   1  SettingsController.Initialize                - device tier and quality before any content
//   2  WarmUpShaders: two frames, then at most two  - compiling shaders would stall the first race;
//      variants a frame, the second within 4 ms       spread so that the loading screen stays alive
//   3  CloudSaveCoordinator.RestoreAtStartup        - a restored save must land before data is read
//   4  MusicPlayer, new GameContext, game data:     - catalogues and the player record
//      a frame after the tables, one at car/traffic
//      index 10 and at level index 20, one at the end
//   5  EnableAutoSync; menu, then race scene, each  - sync only once the restored data is in use;
//      waited for frame by frame                      the map container is pinned between the two
//   6  CurrencyPurchaseService, LanguageState; one frame
//   7  PinSceneObjects: "Operational" (TaskHost), road generator, skid marks, sky, cameras, scenery,
//      then GameContext.Initialize                  - everything later runs on the task host
//   8  MenuDataSource.Initialize                    - needs the context and the catalogues
//   9  InitializeServices (order beside it)         - every static controller before the machines
//  10  GlobalMapController, then deliveries         - the map container is filled first
//  11  EventsController.Initialize
//  12  StateMenu.Initialize, then StateRace.Initialize
//  13  GuiLoader.LoadPanels                         - panels bind to the initialised states
//  14  HotkeysManager; one frame; GameLayers, plates, Tutorial.Initialize
//  15  Finish, in the same frame: launch count + 1, start scene removed, StartManager_Finished, on
//      which Tutorial picks the first state
engine::Task StartManager::RunStartup() {
    for (int32_t step = 0; step < kStepCount && !failed_; ++step) {
        if (stepStarted) {
            stepStarted(step);
        }
        co_await RunStep(step);
    }
}

engine::Task StartManager::RunStep(int32_t step) {
    switch (step) {
        case 0:
            return InstantiateGuiLoader();
        case 1:
            return SettingsControllerInitialize();
        case 2:
            return WarmUpShaders();
        case 3:
            return CloudSaveRestore();
        case 4:
            return CreateContextAndLoadGameData();
        case 5:
            return EnableSyncAndLoadScenes();
        case 6:
            return InitializeEconomy();
        case 7:
            return PinSceneObjects();
        case 8:
            return InitializeMenuData();
        case 9:
            return InitializeServices();
        case 10:
            return InitializeGlobalMap();
        case 11:
            return InitializeEvents();
        case 12:
            return InitializeStates();
        case 13:
            return LoadPanels();
        case 14:
            return InitializeHotkeys();
        default:
            return FinishStep();
    }
}

engine::Task StartManager::WarmUpShaders() {
    if (!startupShaderVariants) {
        Fail("StartManager requires startupShaderVariants for mobile startup.");
        co_return;
    }
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    engine::ShaderVariantCollection& variants = *startupShaderVariants;
    while (!variants.isWarmedUp()) {
        const double startSec = RealtimeNow();
        const bool done = variants.WarmUpProgressive(1);
        if (!done && RealtimeNow() - startSec < kWarmUpBudgetSec) {
            variants.WarmUpProgressive(1);
        }
        co_await engine::NextFrame{};
    }
}

engine::Task StartManager::FinishStep() {
    Finish();
    co_return;
}

void StartManager::Finish() {
    const int32_t launchCount = CryptoPlayerPrefs::GetInt(kLaunchCountKey, 0) + 1;
    CryptoPlayerPrefs::SetInt(kLaunchCountKey, launchCount);
    context_.reset();
    engine::Destroy(gameObject());
    engine::SceneManager::UnloadScene(startSceneName);
    DataRouter::Publish(DataType::StartManager_Finished, launchCount);
}

engine::Task StartManager::LoadScenes() {
    sceneLoadedListener_ =
        engine::SceneManager::AddSceneLoadedListener([this](engine::Scene& scene) { OnSceneLoaded(scene); });
    if (LoadSceneAndWait(menuSceneName)) {
        while (!sceneLoaded_) {
            co_await engine::NextFrame{};
        }
        PinGlobalMapContainer();
        if (LoadSceneAndWait(raceSceneName)) {
            while (!sceneLoaded_) {
                co_await engine::NextFrame{};
            }
        }
    }
    engine::SceneManager::RemoveSceneLoadedListener(sceneLoadedListener_);
    sceneLoadedListener_ = 0;
}

// A scene that cannot load would leave the boot waiting for ever: it stops the boot instead.
bool StartManager::LoadSceneAndWait(const std::string& name) {
    sceneLoaded_ = false;
    if (!engine::SceneManager::LoadSceneAdditive(name)) {
        Fail("StartManager.LoadScenes: scene " + name + " could not be loaded.");
        return false;
    }
    return true;
}

void StartManager::OnSceneLoaded(engine::Scene&) {
    sceneLoaded_ = true;
}

void StartManager::Fail(std::string message) {
    engine::Log::Error(message);
    failed_ = true;
    failureMessage_ = std::move(message);
}

double StartManager::RealtimeNow() const {
    if (realtimeClock) {
        return realtimeClock();
    }
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

}  // namespace zephrin
