/*
 * Gives component tests a known starting point and a way to record what they publish. The fixture
 * resets process-wide state (preferences, settings, message hub, input) before and after each
 * test, so that nothing leaks from one to the next. A listener holds a subscription to one key of
 * that hub for as long as it lives; as a local of the test body it is gone before the fixture
 * empties the hub.
 */
#pragma once

#include "core/components/UserSettingsView.h"
#include "core/messages/DataRouter.h"
#include "data/settings/SettingsController.h"
#include "engine/input/Input.h"
#include "engine/runtime/TestWorld.h"
#include "engine/storage/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <vector>

namespace zephrin::testing {

/// A fresh world with input latched each frame, an empty hub and default settings held in memory.
class ComponentsTest : public ::testing::Test {
protected:
    ComponentsTest() : world(1.0 / 60.0) {
        engine::PlayerPrefs::Close();
        SettingsController::ResetForTests();
        DataRouter::ResetForTests();
        engine::Input::Reset();
        engine::Input::AttachToEngine();
        // The view is given functions, not values, so a setting changed during a test is seen at
        // the next read.
        UserSettingsView::Install(&SettingsController::Sound,
                                  [] { return SettingsController::GetSteeringSensitivity(Controls::Analog); });
    }
    ~ComponentsTest() override {
        UserSettingsView::Install(nullptr, nullptr);
        engine::Input::Reset();
        DataRouter::ResetForTests();
        SettingsController::ResetForTests();
        engine::PlayerPrefs::Close();
    }

    /// Switches sound off the way the settings screen does.
    static void SwitchSoundOff() {
        SettingsController::RunStartupSecondStep();
        DataRouter::Publish(DataType::UI_Settings_Sound, false);
        ASSERT_FALSE(SettingsController::Sound());
    }

    engine::TestWorld world;
};

/// Every float published with one key, in order.
class FloatListener {
public:
    explicit FloatListener(DataType key) : key_(key) {
        DataRouter::Subscribe(key, DataRouter::ObserverCallback::Bind<&FloatListener::OnValue>(this));
    }
    // Binding the same method and object again is what identifies the subscription to remove.
    ~FloatListener() { DataRouter::Unsubscribe(key_, DataRouter::ObserverCallback::Bind<&FloatListener::OnValue>(this)); }
    FloatListener(const FloatListener&) = delete;
    FloatListener& operator=(const FloatListener&) = delete;

    const std::vector<float>& values() const { return values_; }
    void Clear() { values_.clear(); }

private:
    // Callbacks carry no argument, so the value is read back from the hub while the publish is in
    // progress.
    void OnValue() { values_.push_back(DataRouter::GetData<float>(key_)); }

    DataType key_;
    std::vector<float> values_;
};

}  // namespace zephrin::testing
