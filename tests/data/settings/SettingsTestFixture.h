/*
 * Gives each settings test its own temporary folder, with the preferences store opened on a file
 * inside it. SetUp opens the store before it resets the controller and the router; TearDown resets
 * both while the store is still open, then closes it and deletes the folder.
 */
#pragma once

#include "core/messages/DataRouter.h"
#include "data/settings/SettingsController.h"
#include "engine/storage/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace zephrin::testing {

/// A fresh preferences file, a fresh controller and an empty hub for every test.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = std::filesystem::temp_directory_path() /
                  (std::string("zephrin-settings-") + info->test_suite_name() + "-" + info->name());
        // An aborted run leaves its folder behind, so old preferences are removed before the store
        // opens.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        engine::PlayerPrefs::Open(folder_ / "prefs.json");
        SettingsController::ResetForTests();
        DataRouter::ResetForTests();
    }

    void TearDown() override {
        SettingsController::ResetForTests();
        DataRouter::ResetForTests();
        engine::PlayerPrefs::Close();
        std::filesystem::remove_all(folder_);
    }

    static DeviceSpecs Phone(int32_t memoryMb) { return {memoryMb, 2048, 50, false}; }

    std::filesystem::path folder_;
};

}  // namespace zephrin::testing
