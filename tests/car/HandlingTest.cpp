// Straight-line handling of the packaged cars on the flat test road: how the figures are read, and
// that each car accelerates, tops out and brakes like what it is.
#include "car/CarController.h"
#include "car/testing/HandlingRun.h"

#include "core/messages/DataRouter.h"
#include "engine/runtime/TestWorld.h"
#include "engine/storage/Resources.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zephrin {
namespace {

class HandlingTest : public ::testing::Test {
protected:
    HandlingTest() {
        DataRouter::ResetForTests();
        engine::Resources::SetRoot(ZEPHRIN_SOURCE_DIR "/assets");
    }
    ~HandlingTest() override { DataRouter::ResetForTests(); }

    /// The car `key` at `startZ` on a road of `length` metres centred on the origin.
    HandlingRun& Start(const std::string& key, float length, float startZ) {
        FlatTestGroundSpec road;
        road.length = length;
        run = std::make_unique<HandlingRun>(key, [this] { world.Frame(); }, road, startZ);
        return *run;
    }

    engine::TestWorld world{0.02};
    std::unique_ptr<HandlingRun> run;
};

// A car that runs out of road falls, and gravity alone would make any speed read while it falls grow
// without end: the run stops at the road's end and says so.
TEST_F(HandlingTest, TopSpeedRunEndsWhereTheRoadEnds) {
    HandlingRun& monarch = Start("Monarch", 400.0f, 50.0f);
    const TopSpeedResult top = monarch.TopSpeed(60.0f);
    EXPECT_TRUE(top.leftRoad);
    EXPECT_GT(top.kmh, 60.0f);
    EXPECT_LT(top.kmh, 160.0f) << "150 m of road from rest";
    EXPECT_LT(monarch.SecondsTo(300.0f, 30.0f), 0.0f) << "no figure is read off the road";
}

struct CarCase {
    const char* key;
    /// Full throttle from rest to 100 km/h takes less than this, s.
    float zeroTo100MaxSec;
    /// The top speed lies between these, km/h.
    float topSpeedLowKmh;
    float topSpeedHighKmh;
};

class HandlingCarTest : public HandlingTest, public ::testing::WithParamInterface<CarCase> {};

TEST_P(HandlingCarTest, AcceleratesToItsClass) {
    const CarCase& car = GetParam();
    const float seconds = Start(car.key, 4000.0f, -1800.0f).SecondsTo(100.0f, car.zeroTo100MaxSec + 1.0f);
    EXPECT_GT(seconds, 0.0f) << "did not reach 100 km/h";
    EXPECT_LT(seconds, car.zeroTo100MaxSec);
}

// Air drag and gearing balance the engine inside the band: full throttle from rest gets the car to the
// band on the road, and above it full throttle in top gear no longer holds the speed.
TEST_P(HandlingCarTest, TopSpeedLiesInItsBand) {
    const CarCase& car = GetParam();
    HandlingRun& low = Start(car.key, 8000.0f, -3800.0f);
    const float seconds = low.SecondsTo(car.topSpeedLowKmh, 60.0f);
    EXPECT_GT(seconds, 0.0f) << "tops out below the band";
    HandlingRun& high = Start(car.key, 4000.0f, -1800.0f);
    EXPECT_LT(high.TopGearSpeedTrend(car.topSpeedHighKmh, 3.0f), 0.0f) << "still gains above the band";
}

INSTANTIATE_TEST_SUITE_P(PackagedCars, HandlingCarTest,
                         ::testing::Values(CarCase{"Kestrel", 9.0f, 200.0f, 235.0f},
                                           CarCase{"Boreas", 6.2f, 230.0f, 255.0f},
                                           CarCase{"Monarch", 5.3f, 265.0f, 300.0f}),
                         [](const ::testing::TestParamInfo<CarCase>& test) { return std::string(test.param.key); });

}  // namespace
}  // namespace zephrin
