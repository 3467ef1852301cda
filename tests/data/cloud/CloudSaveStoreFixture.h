#pragma once

#include "data/cloud/CloudSaveBlob.h"
#include "data/cloud/CloudSaveStore.h"
#include "data/prefs/CryptoPlayerPrefs.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/PlayerPrefsFormat.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace zephrin::testing {

/// The Base64 text the local journal and backup entries hold.
inline std::string ToBase64(const std::vector<uint8_t>& bytes) {
    return engine::PlayerPrefsFormat::Base64Encode(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

/// A fresh preferences file in a temporary folder, a fixed clock and a cloud-save store that
/// starts as in a new process.
class CloudSaveStoreTest : public ::testing::Test {
protected:
    static constexpr int64_t kStartSeconds = 1'700'000'000;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = std::filesystem::temp_directory_path() /
                  (std::string("zephrin-cloudstore-") + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        engine::PlayerPrefs::Open(folder_ / "prefs.json");
        CryptoPlayerPrefs::SetUseRijndael(true);
        CryptoPlayerPrefs::SetUseXor(true);
        CloudSaveStore::Shutdown();
        CloudSaveStore::SetApplyStepHook({});
        CloudSaveStore::SetClock([this] { return now_; });
    }

    void TearDown() override {
        CloudSaveStore::Shutdown();
        CloudSaveStore::SetApplyStepHook({});
        CloudSaveStore::SetClock({});
        engine::PlayerPrefs::Close();
        std::filesystem::remove_all(folder_);
    }

    /// Drops everything in memory and starts again from what is on disk, as a killed and restarted
    /// process would; the store is then initialised again.
    CloudSaveStatus RestartFromDisk() {
        CloudSaveStore::Shutdown();
        EXPECT_TRUE(engine::PlayerPrefs::Reload());
        return CloudSaveStore::Initialize();
    }

    static CloudSaveValue IntValue(std::string key, int32_t value) {
        CloudSaveValue result;
        result.Key = std::move(key);
        result.Type = CryptoPlayerPrefsValueType::Int;
        result.IntValue = value;
        return result;
    }

    static CloudSaveValue StringValue(std::string key, std::string value) {
        CloudSaveValue result;
        result.Key = std::move(key);
        result.Type = CryptoPlayerPrefsValueType::String;
        result.StringValue = std::move(value);
        return result;
    }

    static CloudSaveSnapshot MakeSnapshot(int64_t revision, std::vector<CloudSaveValue> values) {
        CloudSaveSnapshot snapshot;
        snapshot.Revision = revision;
        snapshot.ModifiedUnixSeconds = kStartSeconds;
        snapshot.TotalPlayTimeSeconds = 12.5f;
        snapshot.Values = std::move(values);
        return snapshot;
    }

    std::filesystem::path folder_;
    int64_t now_ = kStartSeconds;
};

}  // namespace zephrin::testing
