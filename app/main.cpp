#include "app/AppOptions.h"
#include "app/TestDrive.h"
#include "core/localization/LanguageState.h"
#include "data/gamedata/GameDataDictionaries.h"
#include "data/gamedata/GameDataManager.h"
#include "data/gamedata/PlayerData.h"
#include "data/settings/SettingsKeys.h"
#include "engine/input/Input.h"
#include "engine/log/Format.h"
#include "engine/log/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/Resources.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

using engine::Log;

// The catalogue, then the player's progress over it, as the start-up sequence will do.
bool LoadProgress(zephrin::GameDataDictionaries& data) {
    if (!zephrin::GameDataManager::Init(zephrin::SettingsKeys::GameDataAsset)) {
        Log::Error("zephrin: the game data could not be loaded");
        return false;
    }
    auto player = zephrin::PlayerData::Load();
    if (player == nullptr || !player->Initialize()) {
        Log::Error("zephrin: the player's progress could not be set up");
        return false;
    }
    data = zephrin::GameDataDictionaries::Load();
    std::printf("zephrin: %zu cars, %zu tires in the catalogue; player has %d silver, %d gold, %zu car(s)\n",
                data.cars.size(), data.tires.size(), player->Silver(), player->Gold(), player->CarSlots.size());
    return true;
}

bool Boot(const zephrin::app::AppOptions& options, zephrin::GameDataDictionaries& data) {
    if (!options.dataDir.empty()) {
        engine::DataFolder::SetOverride(options.dataDir);
    }
    // Without --assets, the resources find the packaged assets ($ZEPHRIN_ASSETS, else beside the build).
    if (!options.assetsDir.empty()) {
        engine::Resources::SetRoot(options.assetsDir);
    }
    if (!engine::Resources::Exists("DB/localization_header")) {
        Log::Error(engine::Format("zephrin: no packaged resources under '{0}'", engine::Resources::Root().string()));
        return false;
    }
    engine::Input::AttachToEngine();
    engine::PlayerPrefs::OpenDefault();
    zephrin::LanguageState::Init();
    if (!LoadProgress(data)) {
        return false;
    }
    Log::Info(engine::Format("zephrin: data folder '{0}', resources '{1}'", engine::DataFolder::Path().string(),
                             engine::Resources::Root().string()));
    return true;
}

// The main job: the first car of the catalogue driven along a seeded road.
bool RunTestDrive(zephrin::app::TestDriveOptions drive, const zephrin::GameDataDictionaries& data) {
    drive.car = zephrin::app::FirstCatalogueCar(data.cars);
    if (drive.car.empty()) {
        Log::Error("zephrin: the catalogue has no car to drive");
        return false;
    }
    zephrin::app::TestDrive testDrive(std::move(drive));
    if (!testDrive.Start()) {
        return false;
    }
    testDrive.Drive();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    const bool bootOnly = std::find(args.begin(), args.end(), std::string_view("--frames")) != args.end();
    zephrin::app::TestDriveOptions drive;
    std::string driveError;
    const bool driveRead = zephrin::app::TakeTestDriveOptions(args, drive, driveError);
    zephrin::app::AppOptions options = zephrin::app::ParseAppOptions(args);
    if (!driveRead || !options.error.empty()) {
        const std::string& error = driveRead ? options.error : driveError;
        std::fprintf(stderr, "zephrin: %s\n%s%s", error.c_str(), zephrin::app::AppUsage().c_str(),
                     zephrin::app::TestDriveUsage().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs((zephrin::app::AppUsage() + zephrin::app::TestDriveUsage()).c_str(), stdout);
        return 0;
    }
    zephrin::GameDataDictionaries data;
    if (!Boot(options, data)) {
        return 1;
    }
    bool ok = true;
    if (bootOnly) {
        for (int64_t i = 0; i < options.frames; ++i) {
            engine::Engine::Frame();
        }
    } else {
        ok = RunTestDrive(drive, data);
    }
    engine::Engine::SendApplicationQuit();
    engine::PlayerPrefs::Save();
    if (bootOnly) {
        std::printf("zephrin: ran %lld frames, %.2f s of game time\n", static_cast<long long>(options.frames),
                    static_cast<double>(engine::Time::time()));
    }
    return ok ? 0 : 1;
}
