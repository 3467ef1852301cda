#pragma once

#include "engine/platform/GameServices.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zephrin {

/// What a read of the cloud saved game gave.
struct CloudSaveReadResult {
    bool ok = false;
    /// The saved game's bytes (a sealed blob, or nothing for a new slot).
    std::vector<uint8_t> data;
    /// The opened saved game, needed to write it.
    std::optional<engine::SavedGameMetadata> metadata;
    /// The services' status name, or a fixed text.
    std::string status;
};

/// The cloud as the cloud-save coordinator sees it: sign-in, the player, and one saved game that is
/// always read before it is written, the write going through the read's result. Completions must
/// reach the caller on the main thread.
class ICloudSaveProvider {
public:
    using SignInCallback = std::function<void(bool signedIn)>;
    using ReadCallback = std::function<void(CloudSaveReadResult result)>;
    using WriteCallback = std::function<void(bool ok, std::string status)>;

    virtual ~ICloudSaveProvider() = default;

    virtual std::string PlayerId() const = 0;
    virtual std::string DisplayName() const = 0;
    virtual bool IsAuthenticated() const = 0;
    /// Another account than the first one signed in appeared; stays true for the provider's life.
    virtual bool AccountChanged() const = 0;
    virtual void SignIn(SignInCallback done) = 0;
    virtual void Read(ReadCallback done) = 0;
    virtual void Write(const CloudSaveReadResult& readResult, std::vector<uint8_t> data, double playedTimeSec,
                       WriteCallback done) = 0;
    /// Once per frame.
    virtual void Tick() = 0;
};

}  // namespace zephrin
