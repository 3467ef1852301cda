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

}  // namespace
}  // namespace zephrin
