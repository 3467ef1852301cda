/*
 * Creates the context and loads what it will be built from: first the game-data tables, then the
 * player record, then the catalogues and ghost recordings. If the tables or the record fail, Fail
 * is called and the routine returns, which keeps RunStartup from beginning the next step. Later
 * steps read the results from playerData_, catalogues_ and ghostAssets_.
 */
#include "flow/startup/StartManager.h"

#include "core/context/GameContext.h"
#include "data/cloud/CloudSaveCoordinator.h"
#include "data/gamedata/GameDataManager.h"
#include "data/gamedata/PlayerData.h"
#include "engine/log/Log.h"
#include "engine/storage/Resources.h"
#include "services/MusicPlayer.h"

#include <string>

namespace zephrin {

namespace {
constexpr std::string_view kLogName = "StartManager.InitializeGameData: ";
}  // namespace

engine::Task StartManager::CreateContextAndLoadGameData() {
    MusicPlayer::Initialize(musicAudioSource, musicClips, musicSettings, tutorialFirstMusicClip);
    context_ = std::make_shared<GameContext>();
    co_await InitializeGameData();
}

engine::Task StartManager::InitializeGameData() {
    if (!GameDataManager::Init(gameDataAsset, true)) {
        Fail(std::string(kLogName) + "the game data " + gameDataAsset + " could not be loaded.");
        co_return;
    }
    co_await engine::NextFrame{};
    if (!LoadPlayerData()) {
        // LoadPlayerData has already called Fail with its own message, so returning is enough
        // here.
        co_return;
    }
    StartupCatalogueLoader loader(GameDataManager::Data(), {}, catalogues_);
    co_await loader.LoadCars(carTemplates);
    co_await loader.LoadTraffic(trafficTemplates);
    co_await loader.LoadLevels();
    loader.LoadMapAndTires();
    LoadGhostAssets();
    co_await engine::NextFrame{};
}

bool StartManager::LoadPlayerData() {
    playerData_ = PlayerData::Load();
    // A restore is applied only once a first load has given a record. Initialize comes after the
    // second load, so it runs on the record that is kept.
    if (playerData_ && CloudSaveCoordinator::ApplyPendingRestore()) {
        // The restored snapshot is in the store now: read the record again over it.
        playerData_ = PlayerData::Load();
    }
    if (!playerData_ || !playerData_->Initialize()) {
        Fail(std::string(kLogName) + "the player record " + std::string(PlayerData::kPlayerKey) +
             " could not be set up.");
        return false;
    }
    return true;
}

// The tandem levels index the recordings by position, so a missing one keeps its place, empty.
void StartManager::LoadGhostAssets() {
    ghostAssets_.clear();
    for (const std::string& name : ghosts.items) {
        const auto bytes = engine::Resources::LoadBytes("Ghosts/" + name);
        if (!bytes) {
            engine::Log::Error("StartManager.InitializeGameData: ghost recording not found " + name);
        }
        // Building from the byte range keeps zero bytes inside a recording. With three names and
        // the second missing, the list holds data, an empty string, data, and the third recording
        // is still at index 2.
        ghostAssets_.emplace_back(bytes ? std::string(bytes->begin(), bytes->end()) : std::string());
    }
}

}  // namespace zephrin
