#pragma once

#include "core/components/AudioSourceSetings.h"
#include "core/context/GameContext.h"
#include "data/settings/SettingsKeys.h"
#include "data/settings_records/CarTemplateDatabase.h"
#include "data/settings_records/Ghosts.h"
#include "data/settings_records/StatesSettings.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/tasks/Task.h"
#include "flow/startup/StartupCatalogues.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class AudioSource;
class GameObject;
class LevelGenerator;
class FloatingOrigin;
class Scene;
class ShaderVariantCollection;
}  // namespace engine

namespace zephrin {

class CamManager;
class CarController;
class CustomizationPlates;
class DayNightCycle;
class EmptyComponent;
class EnvironmentManager;
class GlobalMapContainer;
class GuiLoader;
class MenuDataSource;
class PlayerData;
class Skidmarks;
class TrafficLaneRunner;
class TuningSettings;

/// The one component of the start scene. Created by the engine, it boots the whole game as one
/// frame-stepped routine of sixteen steps (see the order beside RunStartup), then counts the launch,
/// removes the start scene and publishes StartManager_Finished. Everything it creates lives on
/// for the life of the process on the persistent "Operational" object and the pinned scene objects.
///
/// A step that cannot go on (no shader variants, no game data, no player record) stops the boot:
/// the component then reports failed() with the logged message, for the executable to exit with.
class StartManager final : public engine::Component {
public:
    static constexpr int32_t kStepCount = 16;
    /// Real time a frame may spend on a second shader variant, s.
    static constexpr double kWarmUpBudgetSec = 0.004;

    StartManager();
    ~StartManager() override;

    // ---- set in the start scene ----
    /// Panel loader instantiated in step 0.
    engine::Ref<engine::GameObject> guiLoaderTemplate;
    /// Shader variants warmed up in step 2; required.
    std::shared_ptr<engine::ShaderVariantCollection> startupShaderVariants;
    StatesSettings statesSettings;
    std::shared_ptr<zephrin::TuningSettings> tuningSettings;
    engine::Ref<engine::AudioSource> musicAudioSource;
    std::vector<engine::AudioClipPtr> musicClips;
    engine::AudioClipPtr tutorialFirstMusicClip;
    AudioSourceSetings musicSettings;
    /// Template names and tire friction curves.
    CarTemplateDatabase carTemplateDatabase;
    /// The drivable car templates of the database (inactive template objects).
    std::vector<engine::Ref<CarController>> carTemplates;
    /// The traffic vehicle templates of the database.
    std::vector<engine::Ref<TrafficLaneRunner>> trafficTemplates;
    Ghosts ghosts;
    std::string startSceneName = "Start";
    std::string menuSceneName = "Menu";
    std::string raceSceneName = "Race";
    /// Becomes the shared plate set in step 14.
    std::shared_ptr<zephrin::CustomizationPlates> customizationPlates;
    /// Near-miss sound source template instantiated in step 9.
    engine::Ref<engine::GameObject> riskAudioSource;
    /// The packaged game-data asset.
    std::string gameDataAsset = std::string(SettingsKeys::GameDataAsset);
    /// Real seconds for the warm-up budget; a monotonic clock unless replaced.
    std::function<double()> realtimeClock;
    /// Called as each step begins (0..15), for a loading screen.
    std::function<void(int32_t step)> stepStarted;

    // ---- state ----
    bool failed() const { return failed_; }
    /// The logged text of the failure that stopped the boot; empty otherwise.
    const std::string& failureMessage() const { return failureMessage_; }
    const StartupCatalogues& catalogues() const { return catalogues_; }
    /// The context being built; null before step 4 and after the boot.
    GameContext* context() const { return context_.get(); }

    void Awake() override;

    /// The whole boot.
    engine::Task RunStartup();
    /// Step 2: at most two variants a frame, the second only inside the budget.
    engine::Task WarmUpShaders();
    /// Step 4: the player record and the catalogues.
    engine::Task InitializeGameData();
    engine::Task LoadScenes();
    engine::Task PinSceneObjects();
    engine::Task InitializeServices();
    /// Step 15.
    void Finish();

private:
    engine::Task RunStep(int32_t step);
    engine::Task InstantiateGuiLoader();
    engine::Task SettingsControllerInitialize();
    engine::Task CloudSaveRestore();
    engine::Task CreateContextAndLoadGameData();
    engine::Task EnableSyncAndLoadScenes();
    engine::Task InitializeEconomy();
    engine::Task InitializeMenuData();
    engine::Task InitializeGlobalMap();
    engine::Task InitializeEvents();
    engine::Task InitializeStates();
    engine::Task LoadPanels();
    engine::Task InitializeHotkeys();
    engine::Task FinishStep();

    bool LoadPlayerData();
    bool LoadSceneAndWait(const std::string& name);
    void OnSceneLoaded(engine::Scene& scene);
    void PinGlobalMapContainer();
    engine::Task PinRoadAndSky();
    void CreateRiskAudioSource();
    GameContextSetup MakeContextSetup() const;
    void LoadGhostAssets();
    void Fail(std::string message);
    double RealtimeNow() const;

    bool failed_ = false;
    std::string failureMessage_;
    std::shared_ptr<GameContext> context_;
    std::shared_ptr<zephrin::PlayerData> playerData_;
    /// The recordings named by `ghosts`, as file bytes.
    std::vector<std::string> ghostAssets_;
    StartupCatalogues catalogues_;
    engine::Ref<GuiLoader> guiLoader_;
    std::shared_ptr<MenuDataSource> menuDataSource_;
    engine::Ref<GlobalMapContainer> globalMapContainer_;
    engine::Ref<EmptyComponent> taskHost_;
    engine::Ref<engine::LevelGenerator> levelGenerator_;
    engine::Ref<engine::FloatingOrigin> floatingOrigin_;
    engine::Ref<zephrin::Skidmarks> skidmarks_;
    engine::Ref<DayNightCycle> dayCycle_;
    engine::Ref<CamManager> camManager_;
    engine::Ref<EnvironmentManager> environment_;
    bool sceneLoaded_ = false;
    int32_t sceneLoadedListener_ = 0;
};

}  // namespace zephrin
