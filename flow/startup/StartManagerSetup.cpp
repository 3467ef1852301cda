/*
 * Holds the boot steps that mainly pass earlier results on to the settings, cloud save, economy,
 * menu, map, event, state and panel code. The panel loader made at the start and the menu data
 * source made later meet in LoadPanels, and the map container pinned during scene loading is
 * filled in InitializeGlobalMap. A missing panel loader or map container is logged and its work
 * skipped, without stopping the boot.
 */
#include "flow/startup/StartManager.h"

#include "car/customization/CustomizationPlates.h"
#include "core/components/HotkeysManager.h"
#include "core/context/GameContext.h"
#include "core/localization/LanguageState.h"
#include "core/services/GameLayers.h"
#include "data/cloud/CloudSaveCoordinator.h"
#include "data/gamedata/GlobalMapRecords.h"
#include "data/gamedata/LevelRecords.h"
#include "data/settings/SettingsController.h"
#include "engine/log/Log.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "flow/menu/StateMenu.h"
#include "flow/race/StateRace.h"
#include "flow/startup/EmptyComponent.h"
#include "flow/startup/ProcessServices.h"
#include "flow/startup/Tutorial.h"
#include "race/economy/CurrencyPurchaseService.h"
#include "race/events/EventsController.h"
#include "race/globalmap/GlobalMapContainer.h"
#include "race/globalmap/GlobalMapController.h"
#include "race/globalmap/GlobalMapDeliveryController.h"
#include "ui/common/GuiLoader.h"
#include "ui/menu/MenuDataSource.h"

#include <utility>

namespace zephrin {

engine::Task StartManager::InstantiateGuiLoader() {
    if (guiLoaderTemplate) {
        engine::GameObject& loader = engine::Instantiate(*guiLoaderTemplate);
        engine::DontDestroyOnLoad(loader);
        if (auto* component = loader.GetComponent<GuiLoader>()) {
            guiLoader_ = engine::Ref<GuiLoader>(*component);
        }
    }
    // Reached both when there is no template and when its instance lacks a GuiLoader. Fail is not
    // called, so the boot continues and LoadPanels later does nothing.
    if (!guiLoader_) {
        engine::Log::Error(
            "StartManager.RunStartup: guiLoaderTemplate has no GuiLoader; no panels will load.");
    }
    co_await engine::NextFrame{};
}

engine::Task StartManager::SettingsControllerInitialize() {
    co_await SettingsController::Initialize();
}

engine::Task StartManager::CloudSaveRestore() {
    co_await CloudSaveCoordinator::RestoreAtStartup();
}

engine::Task StartManager::EnableSyncAndLoadScenes() {
    CloudSaveCoordinator::EnableAutoSync();
    // LoadScenes also returns normally when a scene cannot be loaded; the boot then stops because
    // failed_ is set, which RunStartup tests before the next step.
    co_await LoadScenes();
}

engine::Task StartManager::InitializeEconomy() {
    // playerData_ can be dereferenced here because a record that could not be set up has already
    // stopped the boot in step 4.
    co_await CurrencyPurchaseService::Initialize(*playerData_);
    LanguageState::Init();
    co_await engine::NextFrame{};
}

// LoadScenes calls this after the menu scene has loaded and before it asks for the race scene. The
// search includes inactive objects. If none is found, globalMapContainer_ stays null, which
// InitializeGlobalMap tests for.
void StartManager::PinGlobalMapContainer() {
    if (auto* container = engine::FindObjectOfType<GlobalMapContainer>(true)) {
        engine::DontDestroyOnLoad(container->gameObject());
        globalMapContainer_ = engine::Ref<GlobalMapContainer>(*container);
    } else {
        engine::Log::Error("StartManager.LoadScenes: the menu scene has no GlobalMapContainer.");
    }
}

namespace {

// Turns a key-value list into a map sorted by key; the records are shared, not copied. emplace
// keeps the first entry of a repeated key: from (a, r1), (a, r2) the map holds only r1 under a.
template <typename Record>
std::map<std::string, std::shared_ptr<Record>> ByKey(const KeyValueList<std::string, std::shared_ptr<Record>>& table) {
    std::map<std::string, std::shared_ptr<Record>> byKey;
    for (const auto& [key, record] : table) {
        byKey.emplace(key, record);
    }
    return byKey;
}

}  // namespace

engine::Task StartManager::InitializeMenuData() {
    auto source = std::make_shared<MenuDataSource>();
    if (auto* services = taskHost_ ? taskHost_->GetComponent<ProcessServices>() : nullptr) {
        // ProcessServices shares the source, so it outlives this component, whose own share in
        // menuDataSource_ serves LoadPanels.
        services->menuDataSource = source;
    }
    menuDataSource_ = source;
    // The values are matched by position, so their order must follow MenuCatalogues. They are
    // copies: catalogues_ keeps its tables for the map and event steps, and the move below gives
    // away only this local value.
    MenuCatalogues menu{catalogues_.cars,
                        catalogues_.freeRide,
                        ByKey(catalogues_.singlePlayer),
                        ByKey(catalogues_.opponentRace),
                        ByKey(catalogues_.tandem),
                        catalogues_.timeRace,
                        catalogues_.freeRideNew,
                        catalogues_.freeRideGM};
    co_await source->Initialize(*context_, std::move(menu));
}

engine::Task StartManager::InitializeGlobalMap() {
    // Returning here also leaves both map controllers uninitialised and the replay query unset.
    // Fail is not called, so the next step still runs.
    if (!globalMapContainer_) {
        engine::Log::Error("StartManager.InitializeGlobalMap: no GlobalMapContainer; the map stays empty.");
        co_return;
    }
    GlobalMapContainer& container = *globalMapContainer_;
    container.pointsData = catalogues_.globalMapPoints;
    container.roadsData = catalogues_.globalMapRoads;
    container.eventGroupsData = catalogues_.globalMapEventGroups;
    container.deliveryEventsData = catalogues_.globalMapDeliveryEvents;
    // A race end reached from the replay leaves the map as it is.
    GlobalMapController::SetRaceEndFromReplayQuery([] { return StateRace::CameFromReplay; });
    co_await GlobalMapController::Initialize(container, *context_);
    co_await GlobalMapDeliveryController::Initialize(container, *context_);
}

engine::Task StartManager::InitializeEvents() {
    // The events get the tables in their list form, not the keyed maps built for the menu.
    co_await EventsController::Initialize(*context_, catalogues_.singlePlayer, catalogues_.opponentRace,
                                          catalogues_.endurance, catalogues_.tandem);
}

engine::Task StartManager::InitializeStates() {
    co_await StateMenu::Initialize(*context_);
    co_await StateRace::Initialize(*context_);
}

engine::Task StartManager::LoadPanels() {
    // Both parts are needed, and a missing loader was already logged when it was to be
    // instantiated, so nothing is logged again.
    if (guiLoader_ && menuDataSource_) {
        co_await guiLoader_->LoadPanels(*menuDataSource_);
    }
}

engine::Task StartManager::InitializeHotkeys() {
    engine::GameObject::Create("HotkeysManager").AddComponent<HotkeysManager>();
    co_await engine::NextFrame{};
    GameLayers::Init();
    CustomizationPlates::SetInstance(customizationPlates);
    // Tutorial must be initialised before Finish publishes StartManager_Finished, the message on
    // which it picks the first state, and after the menu and race states have been set up.
    Tutorial::Initialize(*context_);
}

}  // namespace zephrin
