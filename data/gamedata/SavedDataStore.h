#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace zephrin {

/// Where the game-data records keep their saved fields. The game uses the scrambled progress store;
/// tests put a store of their own in front of it to see or fail the writes.
class SavedDataStore {
public:
    virtual ~SavedDataStore() = default;
    virtual bool HasKey(std::string_view key) = 0;
    virtual int32_t GetInt(std::string_view key, int32_t defaultValue) = 0;
    virtual float GetFloat(std::string_view key, float defaultValue) = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue) = 0;
    /// Each write returns false when the value could not be stored.
    virtual bool SetInt(std::string_view key, int32_t value) = 0;
    virtual bool SetFloat(std::string_view key, float value) = 0;
    virtual bool SetString(std::string_view key, std::string_view value) = 0;

protected:
    SavedDataStore() = default;
};

/// The store over CryptoPlayerPrefs, so that every write is announced to cloud save.
class CryptoSavedDataStore final : public SavedDataStore {
public:
    bool HasKey(std::string_view key) override;
    int32_t GetInt(std::string_view key, int32_t defaultValue) override;
    float GetFloat(std::string_view key, float defaultValue) override;
    std::string GetString(std::string_view key, std::string_view defaultValue) override;
    bool SetInt(std::string_view key, int32_t value) override;
    bool SetFloat(std::string_view key, float value) override;
    bool SetString(std::string_view key, std::string_view value) override;
};

}  // namespace zephrin
