/*
 * Supplies the shared ground for the director tests: a private preferences file, a built director,
 * cars with selectable camera points, and a record of the published camera types and names. SetUp
 * clears the static services, subscribes the recorders and only then builds the director and runs
 * a frame. Tests then attach a car and read the recorded lists, which keep growing until a test
 * clears them.
 */
#pragma once

#include "camera/CamDirectorBuilder.h"
#include "camera/CamManager.h"
#include "camera/rigs/CarCameraConfig.h"
#include "camera/rigs/CockpitCamera.h"
#include "camera/rigs/WheelCamera.h"
#include "car/CarController.h"
#include "car/CarCrashDamage.h"
#include "core/messages/DataRouter.h"
#include "data/settings/SettingsKeys.h"
#include "engine/camerarig/CameraBrain.h"
#include "engine/camerarig/VirtualCamera.h"
#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "race/scoring/TimeScaleControl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace zephrin::testing {

/// A fresh preferences file for the test, removed afterwards.
class CameraPrefs {
public:
    // The folder is named after suite and test, so tests do not share one, and whatever an aborted
    // run left there is deleted before the file is opened.
    CameraPrefs() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = std::filesystem::temp_directory_path() /
                  (std::string("zephrin-camera-") + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        engine::PlayerPrefs::Open(folder_ / "prefs.json");
    }
    // The store is closed before its folder is removed, so that it no longer uses the file.
    ~CameraPrefs() {
        engine::PlayerPrefs::Close();
        std::filesystem::remove_all(folder_);
    }
    // Not copyable, since each copy would close the store and delete the folder on its own.
    CameraPrefs(const CameraPrefs&) = delete;
    CameraPrefs& operator=(const CameraPrefs&) = delete;

private:
    std::filesystem::path folder_;
};

/// Which camera points a test car carries.
struct CarParts {
    bool cockpit = true;
    bool wheel = true;
};

/// The game's director as the scene builds it, a car with every camera point, and a record of the
/// camera messages it publishes.
class DirectorFixture : public ::testing::Test {
protected:
    // The resets come first because the router and the clock are static and may carry state from
    // another test. Listening starts before the build, so a message sent while building would be
    // recorded too.
    void SetUp() override {
        DataRouter::ResetForTests();
        TimeScaleControl::ResetForTests();
        Listen();
        director = &CamDirectorBuilder::Build();
        world.Frame();
    }
    // The subscriptions capture this fixture, so the router is reset before the fixture is
    // destroyed.
    void TearDown() override { DataRouter::ResetForTests(); }

    void Listen() {
        DataRouter::Subscribe(
            DataType::CameraManager_CameraChanged,
            ObserverCallback::FromFunction(
                this,
                [this] {
                    // The callback receives no value and reads the current one from the router, so
                    // it has to run at each publish for the list to be complete.
                    changed.push_back(DataRouter::GetData<CamTypes>(DataType::CameraManager_CameraChanged));
                },
                "changed"));
        DataRouter::Subscribe(DataType::CameraManager_CameraDisplayNameChanged,
                              ObserverCallback::FromFunction(
                                  &names,
                                  [this] {
                                      names.push_back(DataRouter::GetData<std::string>(
                                          DataType::CameraManager_CameraDisplayNameChanged));
                                  },
                                  "names"));
    }

    // Makes a car that stays where a test puts it: the body is kinematic without gravity and the
    // controller is switched off. Crash damage is therefore changed by the tests themselves. The
    // car is not attached to the director, and calling this again adds another car beside the
    // first.
    CarController& MakeCar(CarParts parts = {}, const std::string& name = "Car") {
        engine::GameObject& object = engine::GameObject::Create(name);
        auto& body = object.AddComponent<engine::Rigidbody>();
        body.SetUseGravity(false);
        body.SetIsKinematic(true);
        CarController& car = object.AddComponent<CarController>();
        car.SetEnabled(false);
        car.SetCrashDamage(&object.AddComponent<CarCrashDamage>());
        for (const char* anchor : {"camera1", "camera2", "camera4"}) {
            engine::GameObject::Create(anchor, object.transform())
                .transform()
                .SetLocalPosition({0.0f, 1.0f, 0.5f});
        }
        engine::GameObject& config = engine::GameObject::Create("CameraConfig", object.transform());
        config.AddComponent<CarCameraConfig>();
        if (parts.cockpit) {
            engine::GameObject& point = engine::GameObject::Create("CockpitPoint", object.transform());
            point.transform().SetLocalPosition({-0.35f, 1.1f, 0.1f});
            point.AddComponent<CockpitCamera>();
        }
        if (parts.wheel) {
            engine::GameObject& point = engine::GameObject::Create("WheelPoint", object.transform());
            point.transform().SetLocalPosition({1.0f, 0.4f, 1.2f});
            point.AddComponent<WheelCamera>();
        }
        return car;
    }

    // Also remembers the car for the helpers that need it. A later call replaces the pointer.
    CarController& AttachCar(CarParts parts = {}) {
        CarController& made = MakeCar(parts);
        director->AttachToCar(made);
        car = &made;
        return made;
    }

    // Returns -1 when nothing is stored, which cannot be mistaken for a type because race types
    // start at 0.
    static int32_t StoredChoice() { return engine::PlayerPrefs::GetInt(SettingsKeys::RaceCamera, -1); }

    engine::TestWorld world;
    engine::LogCapture log;
    // Built before SetUp runs, so the director starts with empty preferences.
    CameraPrefs prefs;
    CamManager* director = nullptr;
    CarController* car = nullptr;
    std::vector<CamTypes> changed;
    std::vector<std::string> names;
};

}  // namespace zephrin::testing
