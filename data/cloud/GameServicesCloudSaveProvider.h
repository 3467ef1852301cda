#pragma once

#include "data/cloud/ICloudSaveProvider.h"

#include <memory>
#include <string_view>

namespace zephrin {

/// The cloud saved game over the phone's game services: the saved game is opened from the network
/// with both copies fetched on a conflict, which is resolved in favour of the newer copy that opens
/// and holds progress. Requests answered after the provider is gone are dropped.
class GameServicesCloudSaveProvider final : public ICloudSaveProvider {
public:
    static constexpr std::string_view kDescription = "ZEPHRIN 2 progress";
    static constexpr std::string_view kAccountUnavailable = "Game services account is unavailable.";
    static constexpr std::string_view kAccountChanged = "Game services account changed.";

    GameServicesCloudSaveProvider(std::shared_ptr<engine::IGameServices> services, std::string savedGameName);
    GameServicesCloudSaveProvider(const GameServicesCloudSaveProvider&) = delete;
    GameServicesCloudSaveProvider& operator=(const GameServicesCloudSaveProvider&) = delete;

    std::string PlayerId() const override { return playerId_; }
    std::string DisplayName() const override { return displayName_; }
    bool IsAuthenticated() const override { return services_->IsAuthenticated(); }
    bool AccountChanged() const override { return accountChanged_; }
    void SignIn(SignInCallback done) override;
    void Read(ReadCallback done) override;
    void Write(const CloudSaveReadResult& readResult, std::vector<uint8_t> data, double playedTimeSec,
               WriteCallback done) override;
    void Tick() override {}

    /// Which of two copies to keep, opening both for the player: the newer of the copies that open
    /// and hold progress (the first on a tie); when neither does, the one the services saw written
    /// last (the first on a tie). An empty but well-sealed copy holds no progress.
    static engine::SavedGameConflictChoice ChooseCopy(const engine::SavedGameCopy& first,
                                                      const engine::SavedGameCopy& second,
                                                      std::string_view playerId);

private:
    void CheckAccount();
    void FinishSignIn(const SignInCallback& done);
    void ReadOpened(engine::GameServicesStatus status, std::optional<engine::SavedGameMetadata> game,
                    ReadCallback done);

    std::shared_ptr<engine::IGameServices> services_;
    std::string savedGameName_;
    std::string playerId_;
    std::string displayName_;
    bool accountChanged_ = false;
    /// Completions hold it weakly, so that none reaches a destroyed provider.
    std::shared_ptr<GameServicesCloudSaveProvider*> self_;
};

}  // namespace zephrin
