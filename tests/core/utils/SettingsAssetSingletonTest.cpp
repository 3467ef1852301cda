/*
 * Checks a settings singleton that reads a text asset once and falls back to default values with a
 * warning. Each test gets its own temporary resource root, writes or omits the asset there and
 * reads it through Instance(). The loaded instance is static, so it is unloaded whenever a fresh
 * load is wanted.
 */
#include "core/utils/SettingsAssetSingleton.h"

#include "engine/log/Log.h"
#include "engine/storage/Resources.h"

#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <string>

#include <stdlib.h>

namespace zephrin {
namespace {

class LapSettings : public SettingsAssetSingleton<LapSettings> {
public:
    static constexpr std::string_view kAssetName = "LapSettings";
    // Reads a leading number: "5" gives 5 laps, while "many" has no digits to read and gives
    // nullopt. Text after the digits is ignored.
    static std::optional<LapSettings> FromAssetText(std::string_view text) {
        LapSettings settings;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), settings.laps);
        if (error != std::errc{}) {
            return std::nullopt;
        }
        return settings;
    }
    int laps = 3;
    int defaultsCreated = 0;

protected:
    void OnDefaultsCreated() override { ++defaultsCreated; }
    // Gives the base access to the protected hook through a LapSettings object.
    friend class SettingsAssetSingleton<LapSettings>;
};

class SettingsAssetSingletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousRoot_ = engine::Resources::Root();
        std::string pattern = (std::filesystem::temp_directory_path() / "zephrin-assets-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable string.
        root_ = ::mkdtemp(pattern.data());
        engine::Resources::SetRoot(root_);
        LapSettings::Unload();
    }
    void TearDown() override {
        // The instance is dropped and the old root restored before the directory is deleted, so
        // the root never points at a removed directory.
        LapSettings::Unload();
        engine::Resources::SetRoot(previousRoot_);
        std::filesystem::remove_all(root_);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next load.
    void WriteAsset(const std::string& text) { std::ofstream(root_ / "LapSettings.txt") << text; }
    std::filesystem::path root_;
    std::filesystem::path previousRoot_;
};

TEST_F(SettingsAssetSingletonTest, PackagedAssetIsLoadedOnce) {
    WriteAsset("5");
    engine::LogCapture log;
    EXPECT_EQ(LapSettings::Instance().laps, 5);
    // The file changes but the value stays 5, which shows that later calls do not read it again.
    WriteAsset("9");
    EXPECT_EQ(LapSettings::Instance().laps, 5);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
    EXPECT_EQ(LapSettings::ResourcePath(), "LapSettings");
}

TEST_F(SettingsAssetSingletonTest, MissingOrUnreadableAssetGivesOneDefaultInstanceWithOneWarning) {
    for (bool unreadable : {false, true}) {
        SCOPED_TRACE(unreadable ? "unreadable" : "missing");
        // Without this the second round would get the first round's instance and log no warning.
        LapSettings::Unload();
        if (unreadable) {
            WriteAsset("many");
        }
        engine::LogCapture log;
        LapSettings& first = LapSettings::Instance();
        LapSettings& second = LapSettings::Instance();
        EXPECT_EQ(&first, &second);
        EXPECT_EQ(first.laps, 3);
        EXPECT_EQ(first.defaultsCreated, 1);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
        EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "No instance of LapSettings found, using default values"));
    }
}

}  // namespace
}  // namespace zephrin
