/*
 * Gives a running test its own preferences folder under the system temp directory, named after
 * suite and test, with the store open for as long as the object lives.
 */
#pragma once

#include "engine/storage/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace zephrin::testing {

/// A fresh preferences file for the test, removed afterwards.
class StartupPrefs {
public:
    StartupPrefs() {
        // Null when no test is running, so build this inside a test or as a fixture member.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = std::filesystem::temp_directory_path() /
                  (std::string("zephrin-startup-") + info->test_suite_name() + "-" + info->name());
        // A run that died before its destructor leaves values behind that would change the next
        // result.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        engine::PlayerPrefs::Open(folder_ / "prefs.json");
    }
    ~StartupPrefs() {
        engine::PlayerPrefs::Close();
        std::filesystem::remove_all(folder_);
    }
    StartupPrefs(const StartupPrefs&) = delete;
    StartupPrefs& operator=(const StartupPrefs&) = delete;

    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
};

}  // namespace zephrin::testing
