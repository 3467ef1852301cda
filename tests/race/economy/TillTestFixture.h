/*
 * Gives each test its own purchase environment: base game data, a private preferences file, reset
 * routing and purchase state, a test world and a loaded player. SetUpTill builds this but leaves
 * the purchase service stopped; StartTill then runs its initialization as a task on the host
 * object and steps the world. TearDown closes the preferences before their folder is removed.
 */
#pragma once

#include "core/messages/DataRouter.h"
#include "data/gamedata/PlayerData.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "race/economy/CurrencyPurchaseService.h"
#include "tests/data/gamedata/GameDataTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace zephrin::testing {

/// The player of a test catalogue with the till ready to start, in a preferences folder of the
/// test's own that goes when the test ends.
class TillTestFixture : public GameDataTest {
protected:
    /// Call from SetUp, then ASSERT_FALSE(HasFatalFailure()).
    void SetUpTill(const char* catalogue, const std::string& folderTag) {
        GameDataTest::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and test name keep parallel test processes in separate folders; the
        // removal below clears what an earlier run under the same name may have left.
        folder_ = std::filesystem::temp_directory_path() /
                  ("zephrin-" + folderTag + "-" + std::to_string(::getpid()) + "-" + info->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        engine::PlayerPrefs::Open(folder_ / "prefs.json");
        DataRouter::ResetForTests();
        CurrencyPurchaseService::ResetForTests();
        world_ = std::make_unique<engine::TestWorld>(0.02);
        host_ = &engine::GameObject::Create("Till").AddComponent<engine::CallRecorder>("Host", false);
        LoadCatalogue(catalogue);
        player = PlayerData::Load();
        // A failed ASSERT returns from this function only, not from the calling SetUp, which is
        // why the caller has to check for a fatal failure.
        ASSERT_TRUE(player->Initialize());
    }

    void StartTill() {
        host_->StartTask(CurrencyPurchaseService::Initialize(*player));
        world_->Frame(2);
    }

    void TearDown() override {
        CurrencyPurchaseService::ResetForTests();
        DataRouter::ResetForTests();
        world_.reset();
        engine::PlayerPrefs::Close();
        std::filesystem::remove_all(folder_);
        GameDataTest::TearDown();
    }

    std::shared_ptr<PlayerData> player;

private:
    std::unique_ptr<engine::TestWorld> world_;
    engine::CallRecorder* host_ = nullptr;
    std::filesystem::path folder_;
};

}  // namespace zephrin::testing
