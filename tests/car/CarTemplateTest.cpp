#include "car/templates/CarTemplate.h"

#include "engine/log/Log.h"
#include "engine/storage/Resources.h"
#include "tests/engine/storage/JsonDamage.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace zephrin {
namespace {

using engine::LogLevel;

/// What the game-data catalogue says about one of its cars' stock parts.
struct CatalogueCar {
    std::string templateName;
    std::vector<float> gearRatios;
    float differentialRatio = 0.0f;
    float mass = 0.0f;
    float wheelDiameter = 0.0f;
};

std::vector<CatalogueCar> ReadCatalogueCars() {
    std::ifstream file(ZEPHRIN_SOURCE_DIR "/assets/DB/qvx_data_enc.json");
    const auto data = nlohmann::json::parse(file);
    std::vector<CatalogueCar> cars;
    for (const auto& [key, record] : data.items()) {
        if (record.value("_qvxSchema", "") != "Car") {
            continue;
        }
        const auto& gearbox = data[record["TransmissionSwaps"][record["TransmissionDefaultIndex"].get<int>()].get<std::string>()];
        const auto& body = data[record["BodySwaps"][record["BodyDefaultIndex"].get<int>()].get<std::string>()];
        const auto& wheels = data[record["WheelSwaps"][record["WheelDefaultIndex"].get<int>()].get<std::string>()];
        cars.push_back({record["TemplateName"], gearbox["GearRatios"].get<std::vector<float>>(),
                        gearbox["DifferentialRatio"]["Value"].get<float>(), body["Mass"]["Value"].get<float>(),
                        wheels["DiameterFront"]["Value"].get<float>()});
    }
    return cars;
}

class CarTemplateTest : public ::testing::Test {
protected:
    CarTemplateTest() { engine::Resources::SetRoot(ZEPHRIN_SOURCE_DIR "/assets"); }
    engine::LogCapture log;
};

// Every car the shop sells needs a template whose drivetrain and wheels are those of its stock parts,
// or tuning would start from a different car than the one the menu shows.
TEST_F(CarTemplateTest, EveryCatalogueCarHasATemplateFittingItsStockParts) {
    const std::vector<CatalogueCar> cars = ReadCatalogueCars();
    ASSERT_FALSE(cars.empty());
    for (const CatalogueCar& expected : cars) {
        SCOPED_TRACE(expected.templateName);
        const std::optional<CarTemplate> car = CarTemplate::Load(expected.templateName);
        ASSERT_TRUE(car.has_value());
        EXPECT_EQ(car->gearRatios, expected.gearRatios);
        EXPECT_FLOAT_EQ(car->differentialRatio, expected.differentialRatio);
        EXPECT_FLOAT_EQ(car->mass, expected.mass);
        // The catalogue's wheel diameter scales the template's wheels: the stock set keeps them.
        EXPECT_FLOAT_EQ(expected.wheelDiameter, 1.0f);
        EXPECT_GT(car->torqueCurve.length(), 2);
        EXPECT_GT(car->front.z, 0.0f);
        EXPECT_LT(car->rear.z, 0.0f);
        EXPECT_GT(car->rear.tire.sidewaysExtremumValue.length(), 0);
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(CarTemplateTest, MissingOrMalformedTemplateGivesNothing) {
    EXPECT_FALSE(CarTemplate::Load("NoSuchCar").has_value());
    EXPECT_TRUE(log.Has(LogLevel::Error, "CarTemplate.Load: no car template \"NoSuchCar\"."));
    EXPECT_FALSE(CarTemplate::Parse("Broken", "[1, 2").has_value());
    EXPECT_FALSE(CarTemplate::Parse("List", "[1, 2]").has_value());
    EXPECT_TRUE(log.Has(LogLevel::Error, "CarTemplate.Parse: List: the car template is not a JSON object."));
}

/// Every packaged car template, damaged every way a file can be: no crash, always a logged error,
/// and no template at all from one that cannot be read or is over the size limit.
TEST(CarTemplateDamageTest, EveryDamageOfAPackagedTemplateIsLogged) {
    for (const char* car : {"Kestrel", "Boreas", "Monarch"}) {
        engine::testing::ForEachDamagedResource(
            std::string("Cars/") + car,
            [car](const engine::testing::JsonDamage& damage, engine::testing::DamageScope scope) {
                SCOPED_TRACE(std::string(car) + ": " + damage.name);
                engine::LogCapture log;
                const std::optional<CarTemplate> loaded = CarTemplate::Load(car);
                EXPECT_GE(log.Count(LogLevel::Error), 1u);
                if (scope.unreadable) {
                    EXPECT_FALSE(loaded.has_value());
                }
                if (scope.huge) {
                    EXPECT_TRUE(
                        log.Contains(LogLevel::Error, "is 52428800 bytes, more than the limit of 33554432"));
                }
            });
    }
}

struct BadFieldCase {
    const char* json;
    const char* field;
};

class CarTemplateBadFieldTest : public ::testing::TestWithParam<BadFieldCase> {};

// A field that does not fit is reported by its path and leaves the default; the rest still loads.
TEST_P(CarTemplateBadFieldTest, KeepsTheDefaultAndNamesTheField) {
    engine::LogCapture log;
    const CarTemplate defaults;
    const std::optional<CarTemplate> car = CarTemplate::Parse("Odd", GetParam().json);
    ASSERT_TRUE(car.has_value());
    EXPECT_TRUE(log.Contains(LogLevel::Error, std::string("Odd: ") + GetParam().field + " is not valid"));
    EXPECT_EQ(car->wheelType, defaults.wheelType);
    EXPECT_EQ(car->gearRatios, defaults.gearRatios);
    EXPECT_FLOAT_EQ(car->mass, 900.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, CarTemplateBadFieldTest,
    ::testing::Values(BadFieldCase{R"({"body": {"mass": 900}, "driveline": {"wheelType": "Hover"}})", "driveline.wheelType"},
                      BadFieldCase{R"({"body": {"mass": 900}, "driveline": {"gearRatios": []}})", "driveline.gearRatios"},
                      BadFieldCase{R"({"body": {"mass": 900, "tensor": [1, 2]}})", "body.tensor"},
                      BadFieldCase{R"({"body": {"mass": 900}, "engine": {"torqueCurve": [[0, 1], [0.5]]}})",
                                   "engine.torqueCurve"},
                      BadFieldCase{R"({"body": {"mass": 900}, "front": 3})", "front"},
                      BadFieldCase{R"({"body": {"mass": 900, "drag": "low"}})", "body.drag"}));

TEST(CarTemplateParse, RearAxleStartsFromTheFrontOne) {
    const std::optional<CarTemplate> car =
        CarTemplate::Parse("Axles", R"({"front": {"radius": 0.3, "z": 1.2, "spring": 30000}, "rear": {"z": -1.1}})");
    ASSERT_TRUE(car.has_value());
    EXPECT_FLOAT_EQ(car->rear.radius, 0.3f);
    EXPECT_FLOAT_EQ(car->rear.spring, 30000.0f);
    EXPECT_FLOAT_EQ(car->rear.z, -1.1f);
}

}  // namespace
}  // namespace zephrin
