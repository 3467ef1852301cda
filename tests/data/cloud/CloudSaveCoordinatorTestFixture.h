#pragma once

#include "CloudSaveStoreFixture.h"
#include "core/messages/DataRouter.h"
#include "data/cloud/CloudSaveCoordinator.h"
#include "data/cloud/GameServicesCloudSaveProvider.h"
#include "engine/platform/GameServicesFake.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"

#include <memory>
#include <string>

namespace zephrin::testing {

/// A hub listener that counts one message.
class MessageCounter {
public:
    explicit MessageCounter(DataType key) : key_(key) {
        DataRouter::Subscribe(key_, DataRouter::ObserverCallback::Bind<&MessageCounter::Count>(this));
    }
    ~MessageCounter() {
        DataRouter::Unsubscribe(key_, DataRouter::ObserverCallback::Bind<&MessageCounter::Count>(this));
    }
    MessageCounter(const MessageCounter&) = delete;
    MessageCounter& operator=(const MessageCounter&) = delete;
    int count() const { return count_; }

private:
    void Count() { ++count_; }
    DataType key_;
    int count_ = 0;
};

/// The coordinator over the real provider and fake game services, a scripted clock (one second a
/// frame unless told otherwise), a fresh store and preferences, and the start-up calls in their order.
class CloudSaveCoordinatorTest : public CloudSaveStoreTest {
protected:
    static constexpr const char* kPlayer = "player-1";

    void SetUp() override {
        CloudSaveStoreTest::SetUp();
        world_ = std::make_unique<engine::TestWorld>();
        DataRouter::ResetForTests();
        CloudSaveCoordinator::ResetForTests();
        CloudSaveCoordinator::SetClock([this] { return clockSec_; });
        CloudSaveCoordinator::SetQuitHandler([this] { ++quits_; });
        fake_ = std::make_shared<engine::GameServicesFake>();
        CloudSaveCoordinator::SetProviderFactory([this](std::string name) {
            return std::make_unique<GameServicesCloudSaveProvider>(fake_, std::move(name));
        });
    }

    void TearDown() override {
        world_.reset();
        CloudSaveCoordinator::ResetForTests();
        DataRouter::ResetForTests();
        CloudSaveStoreTest::TearDown();
    }

    /// Frames of `stepSec` seconds each.
    void Run(double seconds, double stepSec = 1.0) {
        for (double t = 0.0; t < seconds; t += stepSec) {
            clockSec_ += stepSec;
            world_->Frame();
        }
    }

    /// Start-up steps 3 to 5 and the finish message; true when the restore applied a cloud copy.
    bool StartUp(double maxSeconds = 30.0) {
        auto& host = engine::GameObject::Create("Start").AddComponent<engine::CallRecorder>("Start", false);
        const engine::TaskHandle restore = host.StartTask(CloudSaveCoordinator::RestoreAtStartup());
        for (double t = 0.0; t < maxSeconds && restore.IsRunning(); t += 1.0) Run(1.0);
        EXPECT_FALSE(restore.IsRunning()) << "start-up restore did not end";
        const bool applied = CloudSaveCoordinator::ApplyPendingRestore();
        CloudSaveCoordinator::EnableAutoSync();
        DataRouter::Publish(DataType::StartManager_Finished, int32_t{1});
        return applied;
    }

    /// A later launch of the game: the running one ends and the disk is read again.
    void Relaunch() {
        world_.reset();
        CloudSaveCoordinator::ResetForTests();
        DataRouter::ResetForTests();
        engine::MainThreadQueue::Clear();
        CloudSaveStore::Shutdown();
        ASSERT_TRUE(engine::PlayerPrefs::Reload());
        world_ = std::make_unique<engine::TestWorld>();
        CloudSaveCoordinator::SetClock([this] { return clockSec_; });
        CloudSaveCoordinator::SetQuitHandler([this] { ++quits_; });
        CloudSaveCoordinator::SetProviderFactory([this](std::string name) {
            return std::make_unique<GameServicesCloudSaveProvider>(fake_, std::move(name));
        });
    }

    /// Puts a sealed copy of the snapshot in the cloud slot, as another device would.
    void PutCloud(const CloudSaveSnapshot& snapshot, int64_t modifiedMs = 1'000) {
        engine::SavedGameCopy copy;
        copy.metadata.name = "main_save_v2";
        copy.metadata.lastModifiedUnixMs = modifiedMs;
        copy.data = CloudSaveStore::Seal(snapshot, kPlayer).value();
        fake_->PutSavedGame(std::move(copy));
    }

    /// The snapshot in the cloud slot, opened for the player.
    std::optional<CloudSaveSnapshot> CloudSnapshot() const {
        const auto copy = fake_->SavedGame("main_save_v2");
        if (!copy)
            return std::nullopt;
        return CloudSaveStore::TryOpenSnapshot(copy->data, kPlayer).snapshot;
    }

    /// Progress written and the registry kept, as an earlier launch would leave them; then relaunched.
    void EarlierLaunchWith(int32_t silver) {
        CryptoPlayerPrefs::SetInt("Silver", silver);
        CloudSaveStore::SaveRegistry();
        Relaunch();
    }

    std::unique_ptr<engine::TestWorld> world_;
    std::shared_ptr<engine::GameServicesFake> fake_;
    double clockSec_ = 0.0;
    int quits_ = 0;
};

}  // namespace zephrin::testing
