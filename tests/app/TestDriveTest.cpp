/*
 * Checks the test drive at three levels: parsing its command-line options, picking a car from a
 * catalogue, and running a whole simulated drive. The drive tests share a fixture that sets
 * process-wide state (message router, asset root, fixed time step) before it builds the drive, and
 * resets the router once the drive is gone. A drive goes through Start and then one Frame call per
 * step, and the tests read the outcome from Summary.
 */
#include "app/TestDrive.h"

#include "car/CarController.h"
#include "core/messages/DataRouter.h"
#include "engine/level/FloatingOrigin.h"
#include "engine/level/LevelGenerator.h"
#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/Transform.h"
#include "engine/storage/Resources.h"
#include "engine/time/Time.h"
#include "world/roads/RoadProjection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace zephrin::app {
namespace {


// ---- Options and catalogue -------------------------------------------------------------------------

TEST(TestDriveOptions, TakesItsOptionsAndLeavesTheRest) {
    // The value "-42" begins with a dash like an option name, so this also checks that the word
    // after --seed is read as its value.
    std::vector<std::string_view> args{"--frames", "10", "--seed", "-42", "--drive-seconds", "12.5", "--headless"};
    TestDriveOptions options;
    std::string error;
    ASSERT_TRUE(TakeTestDriveOptions(args, options, error)) << error;
    EXPECT_EQ(options.seed, -42);
    EXPECT_DOUBLE_EQ(options.driveSeconds, 12.5);
    EXPECT_EQ(args, (std::vector<std::string_view>{"--frames", "10", "--headless"}));

    // Covers a missing value, text that is not a number, a negative duration, and NaN, which a
    // plain "less than zero" check would let through.
    const std::vector<std::vector<std::string_view>> bad{
        {"--seed"}, {"--seed", "x1"}, {"--drive-seconds", "-1"}, {"--drive-seconds", "nan"}, {"--drive-seconds"}};
    // Copied by value, because the call takes the list by reference and removes the options it
    // uses.
    for (auto badArgs : bad) {
        TestDriveOptions untouched;
        error.clear();
        EXPECT_FALSE(TakeTestDriveOptions(badArgs, untouched, error)) << badArgs.front();
        EXPECT_FALSE(error.empty());
        // 60 s is the default, so a rejected value has not leaked into the options.
        EXPECT_DOUBLE_EQ(untouched.driveSeconds, 60.0);
    }
}

TEST(TestDriveOptions, FirstCatalogueCarIsTheLowestSortThenKey) {
    const auto car = [](int32_t sort, const char* templateName) {
        auto data = std::make_shared<CarData>();
        data->Sort = sort;
        data->TemplateName = templateName;
        return data;
    };
    EXPECT_EQ(FirstCatalogueCar({}), "");
    // Sort decides first: C has 1 against 2 and 3, although its key comes last. The result is the
    // template name, not the key.
    EXPECT_EQ(FirstCatalogueCar({{"b", car(2, "B")}, {"a", car(3, "A")}, {"c", car(1, "C")}}), "C");
    // With Sort tied at 1 the key "a" beats "b", and the null entry is skipped.
    EXPECT_EQ(FirstCatalogueCar({{"b", car(1, "B")}, {"a", car(1, "A")}, {"n", nullptr}}), "A");
}

// ---- A short drive ---------------------------------------------------------------------------------

/// 20 s of a Kestrel driven by the AI driver on the seeded road with small budgets, an origin shift due
/// within the drive.
class TestDriveRun : public ::testing::Test {
protected:
    TestDriveRun() {
        DataRouter::ResetForTests();
        engine::Resources::SetRoot(ZEPHRIN_SOURCE_DIR "/assets");
        // Physics step, frame interval and TestWorld step are all 0.02 s, so 20 s make 1000 frames
        // with about one physics step in each; the check for more than 900 steps relies on this.
        engine::Time::SetFixedDeltaTime(0.02f);
        TestDriveOptions options;
        options.car = "Kestrel";
        options.driveSeconds = 20.0;
        options.frameIntervalSec = 0.02;
        options.generateAhead = 3;
        options.maxSegments = 6;
        options.originThresholdM = 150.0f;
        options.printProgress = false;
        drive = std::make_unique<TestDrive>(options);
    }
    ~TestDriveRun() override {
        // Destroyed by hand so that the drive is gone before the router it may still use is reset.
        drive.reset();
        DataRouter::ResetForTests();
    }

    // Declared before the drive, so it is built first and outlives it.
    engine::TestWorld world{0.02};
    std::unique_ptr<TestDrive> drive;
};

TEST_F(TestDriveRun, CarCoversTheDistanceItsSpeedSaysOnTheRoadAcrossAnOriginShift) {
    engine::LogCapture log;
    ASSERT_TRUE(drive->Start());
    ASSERT_NE(drive->car(), nullptr);
    const int32_t segmentsAtStart = drive->Summary().segmentsBuilt;
    const int frames = static_cast<int>(drive->options().driveSeconds / drive->options().frameIntervalSec);
    int shiftFrames = 0;
    for (int frame = 0; frame < frames; ++frame) {
        const double before = drive->projection()->distance();
        const int shiftsBefore = drive->Summary().originShifts;
        drive->Frame();
        if (drive->Summary().originShifts != shiftsBefore) {
            ++shiftFrames;
            // The shift moves the car and the road together: the distance grows by one frame's travel.
            const double frameTravel = drive->car()->Rigid->velocity().magnitude() * 0.02;
            // At 20 m/s a frame covers 0.4 m. Had the shift moved only the car or only the road,
            // the distance would jump by far more than the 0.2 m allowed.
            EXPECT_NEAR(drive->projection()->distance() - before, frameTravel, 0.2);
        }
    }
    const TestDriveSummary summary = drive->Summary();
    EXPECT_GE(shiftFrames, 1) << "no origin shift happened; the test drive did not get far enough";
    EXPECT_GT(summary.distanceM, 180.0);  // from a standstill, past the 150 m origin shift
    // Two independent measures must agree within 3 %: for 200 m of integrated speed, the distance
    // along the road may differ by 6 m.
    EXPECT_NEAR(summary.distanceM, summary.speedIntegralM, 0.03 * summary.speedIntegralM);
    EXPECT_GT(summary.topSpeedKmh, 60.0f);
    ASSERT_GT(summary.physicsSteps, 900);
    EXPECT_GT(static_cast<double>(summary.stepsOnRoad), 0.95 * static_cast<double>(summary.physicsSteps));
    EXPECT_GT(summary.segmentsBuilt, segmentsAtStart) << "the road was not streamed ahead of the car";
    // Leaves 50 m of room above the 150 m shift threshold.
    EXPECT_LT(drive->floatingOrigin()->target()->position().magnitude(), 200.0f) << "the car was not kept near the origin";
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

TEST_F(TestDriveRun, MissingCarTemplateFailsToStart) {
    TestDriveOptions options = drive->options();
    options.car = "NoSuchCar";
    TestDrive missing(options);
    engine::LogCapture log;
    EXPECT_FALSE(missing.Start());
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "TestDrive.Start: no car template \"NoSuchCar\"."));
    EXPECT_EQ(missing.car(), nullptr);
    // Driving after a failed Start must return an empty summary rather than touch a car that does
    // not exist.
    EXPECT_EQ(missing.Drive().distanceM, 0.0);
}

}  // namespace
}  // namespace zephrin::app
