/*
 * Gives each sky test its own PlayerPrefs file, an empty message hub and a seeded random sequence,
 * and steps the sky's start-up routine frame by frame.
 */
#pragma once

#include "core/messages/DataRouter.h"
#include "data/prefs/CryptoPlayerPrefs.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "world/sky/DayNightCycle.h"
#include "world/sky/SkyBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace zephrin::testing {

/// A fresh progress store in a temporary folder, a quiet hub and a fixed random sequence.
class SkyFixture : public ::testing::Test {
protected:
    SkyFixture() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Suite and test name make the folder unique, so tests running side by side don't share a
        // store.
        folder_ = std::filesystem::temp_directory_path() /
                  (std::string("zephrin-sky-") + info->test_suite_name() + "-" + info->name());
        // Clears what an aborted earlier run may have left behind.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        engine::PlayerPrefs::Open(folder_ / "prefs.json");
        DataRouter::ResetForTests();
        engine::Random::InitState(7);
    }

    ~SkyFixture() override {
        DataRouter::ResetForTests();
        // The store is closed before its folder is deleted.
        engine::PlayerPrefs::Close();
        std::filesystem::remove_all(folder_);
    }

    /// Runs the start-up routine of the sky to its end.
    void Initialize(DayNightCycle& sky) {
        engine::TaskHandle handle = sky.StartTask(sky.Initialize({}));
        // Five frames are the limit, so a routine that hangs fails the check below instead of
        // looping forever.
        for (int i = 0; i < 5 && handle.IsRunning(); ++i) {
            world.Frame();
        }
        ASSERT_FALSE(handle.IsRunning());
    }

    // Steps of 0.02 s: 50 frames make one second, which tests rely on when they count frames.
    engine::TestWorld world{0.02};
    engine::LogCapture log;

private:
    std::filesystem::path folder_;
};

}  // namespace zephrin::testing
