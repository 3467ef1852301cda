#include "app/AiSandbox.h"
#include "app/AppOptions.h"
#include "app/GhostRecording.h"
#include "app/HeadlessSession.h"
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
#include "engine/scene/Find.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/Resources.h"
#include "engine/time/Time.h"
#include "flow/scenes/GameScenes.h"
#include "flow/startup/StartManager.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

using engine::Log;

// What the engine does before the game's first scene: the data folder, the packaged resources,
// input and the stored preferences. The game's own boot is the start scene's.
bool PrepareProcess(const zephrin::app::AppOptions& options) {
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
    Log::Info(engine::Format("zephrin: data folder '{0}', resources '{1}'", engine::DataFolder::Path().string(),
                             engine::Resources::Root().string()));
    return true;
}

// The development test drive of the bare car on a road, without the game around it.
bool RunTestDrive(zephrin::app::TestDriveOptions drive) {
    zephrin::LanguageState::Init();
    auto player = zephrin::GameDataManager::Init(zephrin::SettingsKeys::GameDataAsset) ? zephrin::PlayerData::Load()
                                                                                        : nullptr;
    if (player == nullptr || !player->Initialize()) {
        Log::Error("zephrin: the game data or the player's progress could not be loaded");
        return false;
    }
    drive.car = zephrin::app::FirstCatalogueCar(zephrin::GameDataDictionaries::Load().cars);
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

// Boots the game from its start scene and runs a number of frames; false when start-up failed.
bool RunFrames(int64_t frames) {
    zephrin::GameScenes::Register();
    if (!engine::SceneManager::LoadSceneAdditive(zephrin::GameScenes::kStartScene)) {
        return false;
    }
    for (int64_t i = 0; i < frames; ++i) {
        engine::Engine::Frame();
        if (const auto* start = engine::FindObjectOfType<zephrin::StartManager>(true); start && start->failed()) {
            std::fprintf(stderr, "zephrin: start-up failed: %s\n", start->failureMessage().c_str());
            return false;
        }
    }
    std::printf("zephrin: ran %lld frames, %.2f s of game time\n", static_cast<long long>(frames),
                static_cast<double>(engine::Time::time()));
    return true;
}

bool Has(std::vector<std::string_view>& args, std::string_view flag, bool take) {
    const auto found = std::find(args.begin(), args.end(), flag);
    if (found == args.end()) {
        return false;
    }
    if (take) {
        args.erase(found);
    }
    return true;
}

std::string Usage() {
    return zephrin::app::AppUsage() + zephrin::app::SessionUsage() +
           "  --test-drive           only drive the catalogue's first car on a bare road (a development aid);\n"
           "                         --drive-seconds and --seed then set the drive and the road\n";
}

}  // namespace

int main(int argc, char** argv) {
    // The log writes to stderr unbuffered; a fully buffered stdout sent to the same file would be
    // flushed in blocks that cut the game's own lines in two wherever a log line lands.
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    std::vector<std::string_view> args(argv + 1, argv + argc);
    const bool testDrive = Has(args, "--test-drive", true);
    const bool bootOnly = Has(args, "--frames", false);
    zephrin::app::TestDriveOptions drive;
    zephrin::app::SessionOptions session;
    bool listRaces = false;
    std::string readError;
    const bool read = testDrive ? zephrin::app::TakeTestDriveOptions(args, drive, readError)
                                : zephrin::app::TakeSessionOptions(args, session, listRaces, readError);
    zephrin::app::AppOptions options = zephrin::app::ParseAppOptions(args);
    if (!read || !options.error.empty()) {
        const std::string& error = read ? options.error : readError;
        std::fprintf(stderr, "zephrin: %s\n%s", error.c_str(), Usage().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(Usage().c_str(), stdout);
        return 0;
    }
    if (listRaces) {
        for (zephrin::RaceType type : zephrin::app::HeadlessSession::PlayableRaceKinds()) {
            std::printf("%.*s\n", static_cast<int>(zephrin::RaceTypeName(type).size()),
                        zephrin::RaceTypeName(type).data());
        }
        std::printf("event\n");
        return 0;
    }
    if (!PrepareProcess(options)) {
        return 1;
    }
    bool ok = true;
    if (testDrive) {
        ok = RunTestDrive(drive);
    } else if (options.aiSandbox) {
        zephrin::app::AiSandbox::Options sandbox;
        sandbox.km = options.sandboxKm;
        sandbox.seed = session.seed;
        sandbox.traffic = options.sandboxTraffic;
        ok = zephrin::app::AiSandbox(sandbox).Run().ok;
    } else if (!options.recordGhostsDir.empty()) {
        zephrin::app::GhostRecording::Options recording;
        recording.dir = options.recordGhostsDir;
        recording.seed = session.seed;
        ok = zephrin::app::GhostRecording(recording).Run();
    } else if (bootOnly) {
        ok = RunFrames(options.frames);
    } else {
        ok = zephrin::app::HeadlessSession(session).Run().ok;
    }
    engine::Engine::SendApplicationQuit();
    engine::PlayerPrefs::Save();
    // Everything the session left running (tasks, scene objects, the context they keep) goes before exit.
    engine::World::Current().Reset();
    return ok ? 0 : 1;
}
