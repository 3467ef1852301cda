/*
 * Supplies the common ground for the game data tests: a fake saved-field store, a fixture that
 * installs it, and a small catalogue to load. The fixture and GameDataManager share one store
 * object, so a test can plant entries before a load and inspect writes afterwards. Manager state
 * is static and outlives each test, which is why it is reset on both sides of every test.
 */
#pragma once

#include "data/gamedata/GameDataManager.h"
#include "data/gamedata/SavedDataStore.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>

namespace zephrin::testing {

/// A saved-field store in memory that counts writes and can be told to fail some of them.
class MemoryStore final : public SavedDataStore {
public:
    using Value = std::variant<int32_t, float, std::string>;

    bool HasKey(std::string_view key) override { return values.contains(std::string(key)); }
    // The type of the default picks the type that is read, so it decides which stored entries
    // count as a match.
    int32_t GetInt(std::string_view key, int32_t defaultValue) override { return Get(key, defaultValue); }
    float GetFloat(std::string_view key, float defaultValue) override { return Get(key, defaultValue); }
    // The default is turned into a std::string first, because a string_view is not one of the
    // types a Value can hold and Get would not compile with it.
    std::string GetString(std::string_view key, std::string_view defaultValue) override {
        return Get(key, std::string(defaultValue));
    }
    bool SetInt(std::string_view key, int32_t value) override { return Set(key, value); }
    bool SetFloat(std::string_view key, float value) override { return Set(key, value); }
    // The text is copied, so the entry stays valid after the caller's view has gone.
    bool SetString(std::string_view key, std::string_view value) override { return Set(key, std::string(value)); }

    // Open to tests, which plant entries here directly, even of the wrong type, without adding to
    // the write log.
    std::map<std::string, Value> values;
    // Entry names in the order they were written, repeats and failed attempts included.
    std::vector<std::string> writes;
    /// Entry names whose writes fail (and store nothing).
    std::set<std::string> failing;

private:
    // Gives the default both for an absent entry and for one of another type. With "lots" stored
    // under a name, GetInt(name, 1000) returns 1000 instead of throwing from std::get.
    template <typename T>
    T Get(std::string_view key, T defaultValue) const {
        const auto it = values.find(std::string(key));
        if (it == values.end() || !std::holds_alternative<T>(it->second)) return defaultValue;
        return std::get<T>(it->second);
    }
    // The attempt is logged before the failure check, so a write told to fail still shows in the
    // log while the old value stays in place.
    bool Set(std::string_view key, Value value) {
        writes.emplace_back(key);
        if (failing.contains(std::string(key))) return false;
        values[std::string(key)] = std::move(value);
        return true;
    }
};

/// Gives each test an empty memory store and an empty catalogue, and puts things back afterwards.
class GameDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The catalogue of an earlier test is dropped first, so a test that loads nothing really
        // starts with nothing.
        GameDataManager::Reset();
        GameDataManager::SetStore(store);
    }
    void TearDown() override {
        GameDataManager::Reset();
        // The manager is detached from this test's store, so later code cannot write into it.
        GameDataManager::SetStore(nullptr);
    }
    // A failed load ends only this helper, not the calling test, though the test is still marked
    // as failed.
    void LoadCatalogue(std::string_view text) { ASSERT_TRUE(GameDataManager::LoadFromText(text)); }

    // GoogleTest builds a new fixture object for each test, so entries, write log and failing
    // names all start out empty.
    std::shared_ptr<MemoryStore> store = std::make_shared<MemoryStore>();
};

/// A small catalogue: one car with three engines (the last one with two turbines), two
/// transmissions, and one body, suspension and wheel set.
inline constexpr const char* kTestCatalogue = R"json({
  "_qvxSchema_Engine": {"note": "table description, not an item"},
  "PlayerDefault": {"_qvxSchema": "Player", "Silver": 1000, "Gold": 5, "CarDefault": "CarTest"},
  "SlotDefault": {"_qvxSchema": "SlotCar", "Car": "CarTest", "TireId": "TireStreet"},
  "TireStreet": {"_qvxSchema": "Tire", "Durability": 100, "Name": "tire_street"},
  "TurboSmall": {"_qvxSchema": "Turbine", "Power": 0.2,
                 "MaxPressure": {"Value": 0.8, "Min": 0.5, "Max": 1.2, "Step": 0.1},
                 "MaxVelocity": {"Value": 3.0}, "Antilag": {"Value": 0.0}, "AntilagThreshold": {"Value": 0.5}},
  "TurboBig": {"_qvxSchema": "Turbine", "Power": 0.4, "MaxPressure": {"Value": 1.4}, "MaxVelocity": {"Value": 2.0},
               "Antilag": {"Value": 1.0}, "AntilagThreshold": {"Value": 0.6}},
  "EngineStock": {"_qvxSchema": "Engine", "MaxRPM": 7000, "TurbineDefaultIndex": -1,
                  "Cut": {"Value": 7000}, "TorqueLow": {"Value": 180}, "TorqueMedium": {"Value": 220},
                  "TorqueHigh": {"Value": 160}},
  "EngineSport": {"_qvxSchema": "Engine", "MaxRPM": 7800, "TurbineDefaultIndex": -1,
                  "Cut": {"Value": 7800}, "TorqueLow": {"Value": 200}, "TorqueMedium": {"Value": 260},
                  "TorqueHigh": {"Value": 210}},
  "EngineTurbo": {"_qvxSchema": "Engine", "MaxRPM": 7500, "TurbineDefaultIndex": 1,
                  "Cut": {"Value": 7500}, "TorqueLow": {"Value": 250}, "TorqueMedium": {"Value": 330},
                  "TorqueHigh": {"Value": 280}, "TurbineSwaps": ["TurboSmall", "TurboBig"]},
  "GearboxStock": {"_qvxSchema": "Transmission", "GearRatios": [3.5, 2.1, 1.4, 1.0, 0.8],
                   "DifferentialRatio": {"Value": 4.1}, "GearShiftingDelay": {"Value": 0.3},
                   "MaximumBrakeTorque": {"Value": 1500}, "BrakeTorqueFrontPercent": {"Value": 60}},
  "GearboxRace": {"_qvxSchema": "Transmission", "GearRatios": [3.2, 2.2, 1.6, 1.2, 1.0, 0.85],
                  "DifferentialRatio": {"Value": 3.9}, "GearShiftingDelay": {"Value": 0.15},
                  "MaximumBrakeTorque": {"Value": 1800}, "BrakeTorqueFrontPercent": {"Value": 65}},
  "BodyStock": {"_qvxSchema": "Body", "Tensor": [1200, 1400, 500], "Mass": {"Value": 1150}},
  "SuspStock": {"_qvxSchema": "Suspension", "SpringsFront": {"Value": 35000}},
  "WheelStock": {"_qvxSchema": "Wheel", "DiameterFront": {"Value": 1.0}},
  "CustDefault": {"_qvxSchema": "CustomizationDefault", "Indexes": [0, 2]},
  "CarTest": {"_qvxSchema": "Car", "PriceSilver": 20000, "Name": "car_test", "TemplateName": "CarTestTemplate",
              "DefaultTire": "TireStreet", "CustomizationDefault": "CustDefault",
              "EngineSwaps": ["EngineStock", "EngineSport", "EngineTurbo"],
              "TransmissionSwaps": ["GearboxStock", "GearboxRace"], "BodySwaps": ["BodyStock"],
              "SuspensionSwaps": ["SuspStock"], "WheelSwaps": ["WheelStock"]}
})json";

}  // namespace zephrin::testing
