/*
 * Opens the preferences on a file in a temporary folder for each test and puts the static state of
 * CryptoPlayerPrefs back to its defaults before and after. The On... helpers register a listener
 * and keep its handle, and TearDown uses those handles to remove it. A derived fixture has to call
 * the SetUp here before touching the preferences and the TearDown here last.
 */
#pragma once

#include "data/prefs/CryptoPlayerPrefs.h"
#include "engine/storage/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace zephrin::testing {

/// A fresh preferences file in a temporary folder, default store settings and flags, and every
/// listener added through the fixture removed again afterwards.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Suite and test name go into the folder's name, so different tests running at the same
        // time do not share a file.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = std::filesystem::temp_directory_path() /
                  (std::string("zephrin-prefs-") + info->test_suite_name() + "-" + info->name());
        // Removes what an interrupted earlier run may have left, so the test starts without
        // entries.
        std::filesystem::remove_all(folder_);
        // Names of parameterized tests contain slashes, which makes this a nested path, so the
        // parent folders must be created too.
        std::filesystem::create_directories(folder_);
        engine::PlayerPrefs::Open(folder_ / "prefs.json");
        CryptoPlayerPrefs::SetSettings({});
        CryptoPlayerPrefs::SetUseRijndael(true);
        CryptoPlayerPrefs::SetUseXor(true);
    }

    void TearDown() override {
        // Listeners usually capture the fixture or locals of the test by reference, and must not
        // outlive them in the static store.
        for (auto handle : readHandles_) CryptoPlayerPrefs::RemoveReadListener(handle);
        for (auto handle : writeHandles_) CryptoPlayerPrefs::RemoveWriteListener(handle);
        for (auto handle : deleteHandles_) CryptoPlayerPrefs::RemoveDeleteListener(handle);
        for (auto handle : deleteAllHandles_) CryptoPlayerPrefs::RemoveDeleteAllListener(handle);
        for (auto handle : saveHandles_) CryptoPlayerPrefs::RemoveSaveListener(handle);
        CryptoPlayerPrefs::SetUseRijndael(true);
        CryptoPlayerPrefs::SetUseXor(true);
        CryptoPlayerPrefs::SetSettings({});
        // Closed before the folder is deleted, so the store no longer works on a file inside it.
        engine::PlayerPrefs::Close();
        std::filesystem::remove_all(folder_);
    }

    /// Writes the file and reads it back, as a restarted game would.
    void Restart() {
        // A failed ASSERT leaves this helper but not the calling test, which runs on although it
        // is marked as failed.
        ASSERT_TRUE(CryptoPlayerPrefs::Save());
        ASSERT_TRUE(engine::PlayerPrefs::Reload());
    }

    void OnRead(CryptoPlayerPrefs::KeyListener listener) {
        readHandles_.push_back(CryptoPlayerPrefs::AddReadListener(std::move(listener)));
    }
    void OnWrite(CryptoPlayerPrefs::KeyListener listener) {
        writeHandles_.push_back(CryptoPlayerPrefs::AddWriteListener(std::move(listener)));
    }
    void OnDelete(CryptoPlayerPrefs::DeleteListener listener) {
        deleteHandles_.push_back(CryptoPlayerPrefs::AddDeleteListener(std::move(listener)));
    }
    void OnDeleteAll(CryptoPlayerPrefs::Listener listener) {
        deleteAllHandles_.push_back(CryptoPlayerPrefs::AddDeleteAllListener(std::move(listener)));
    }
    void OnSave(CryptoPlayerPrefs::Listener listener) {
        saveHandles_.push_back(CryptoPlayerPrefs::AddSaveListener(std::move(listener)));
    }

    std::filesystem::path folder_;

private:
    std::vector<CryptoPlayerPrefs::ListenerHandle> readHandles_, writeHandles_, deleteHandles_, deleteAllHandles_,
        saveHandles_;
};

}  // namespace zephrin::testing
