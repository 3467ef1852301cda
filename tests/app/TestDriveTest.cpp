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

using engine::Vector3;

// ---- The steering aid's formulas -------------------------------------------------------------------

struct SteerCase {
    Vector3 target;
    float lockDeg;
    float expected;
};

// Car at the origin facing +Z: the pursuit angle for a target 10 m ahead and 1 m aside is
// atan(2 x 2.5 x sin(5.71 deg) / 10.05) = 2.834 deg, asked for with the aid's gain over the lock.
TEST(RoadFollowingAid, SteersTheFrontWheelsOntoACircleThroughTheTarget) {
    constexpr float kGain = RoadFollowingAid::kSteeringGain;
    const SteerCase cases[] = {
        {{0.0f, 0.0f, 10.0f}, 30.0f, 0.0f},                   // straight ahead
        {{1.0f, 0.0f, 10.0f}, 30.0f, kGain * 2.834f / 30.0f},  // a little right
        {{-1.0f, 0.0f, 10.0f}, 10.0f, -kGain * 2.834f / 10.0f},
        {{10.0f, 0.0f, 1.0f}, 5.0f, 1.0f},     // beyond the lock: clamped
        {{-3.0f, 0.0f, -10.0f}, 30.0f, -1.0f},  // behind to the left: full lock left
        {{0.0f, 0.0f, 10.0f}, 0.0f, 0.0f},      // no lock known does not divide by zero
    };
    for (const SteerCase& c : cases) {
        const float steer = RoadFollowingAid::Steering(Vector3::zero, Vector3::forward, Vector3::up, c.target, c.lockDeg);
        EXPECT_NEAR(steer, c.expected, 2e-3f) << c.target.x << ", " << c.target.z;
    }
}

TEST(RoadFollowingAid, SlowsForBendsInTime) {
    // 90 degrees over 47.1 m is a 30 m radius: sqrt(3.5 x 30) = 10.25 m/s = 36.9 km/h.
    EXPECT_NEAR(RoadFollowingAid::BendSpeedKmh(90.0f, 47.12389f, 200.0f), 36.89f, 0.05f);
    EXPECT_NEAR(RoadFollowingAid::BendSpeedKmh(-90.0f, 47.12389f, 200.0f), 36.89f, 0.05f);
    EXPECT_FLOAT_EQ(RoadFollowingAid::BendSpeedKmh(0.0f, 30.0f, 100.0f), 100.0f);
    EXPECT_FLOAT_EQ(RoadFollowingAid::BendSpeedKmh(1.0f, 30.0f, 100.0f), 100.0f);  // cruise caps it
    // From 20 m/s, braking at 4 m/s^2 takes 50 m to 0.
    EXPECT_NEAR(RoadFollowingAid::ApproachSpeedKmh(0.0f, 50.0f), 72.0f, 1e-3f);
    EXPECT_FLOAT_EQ(RoadFollowingAid::ApproachSpeedKmh(60.0f, 0.0f), 60.0f);

    const auto below = RoadFollowingAid::HoldSpeed(80.0f, 100.0f);
    EXPECT_FLOAT_EQ(below.throttle, 1.0f);
    EXPECT_FLOAT_EQ(below.brake, 0.0f);
    const auto near = RoadFollowingAid::HoldSpeed(101.0f, 100.0f);
    EXPECT_FLOAT_EQ(near.throttle + near.brake, 0.0f);
    const auto above = RoadFollowingAid::HoldSpeed(130.0f, 100.0f);
    EXPECT_FLOAT_EQ(above.throttle, 0.0f);
    EXPECT_FLOAT_EQ(above.brake, 1.0f);
}

// ---- Options and catalogue -------------------------------------------------------------------------

TEST(TestDriveOptions, TakesItsOptionsAndLeavesTheRest) {
    std::vector<std::string_view> args{"--frames", "10", "--seed", "-42", "--drive-seconds", "12.5", "--headless"};
    TestDriveOptions options;
    std::string error;
    ASSERT_TRUE(TakeTestDriveOptions(args, options, error)) << error;
    EXPECT_EQ(options.seed, -42);
    EXPECT_DOUBLE_EQ(options.driveSeconds, 12.5);
    EXPECT_EQ(args, (std::vector<std::string_view>{"--frames", "10", "--headless"}));

    const std::vector<std::vector<std::string_view>> bad{
        {"--seed"}, {"--seed", "x1"}, {"--drive-seconds", "-1"}, {"--drive-seconds", "nan"}, {"--drive-seconds"}};
    for (auto badArgs : bad) {
        TestDriveOptions untouched;
        error.clear();
        EXPECT_FALSE(TakeTestDriveOptions(badArgs, untouched, error)) << badArgs.front();
        EXPECT_FALSE(error.empty());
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
    EXPECT_EQ(FirstCatalogueCar({{"b", car(2, "B")}, {"a", car(3, "A")}, {"c", car(1, "C")}}), "C");
    EXPECT_EQ(FirstCatalogueCar({{"b", car(1, "B")}, {"a", car(1, "A")}, {"n", nullptr}}), "A");
}

// ---- A short drive ---------------------------------------------------------------------------------

/// 20 s of a Kestrel on the seeded road with small budgets, an origin shift due within the drive.
class TestDriveRun : public ::testing::Test {
protected:
    TestDriveRun() {
        DataRouter::ResetForTests();
        engine::Resources::SetRoot(ZEPHRIN_SOURCE_DIR "/assets");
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
        drive.reset();
        DataRouter::ResetForTests();
    }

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
            EXPECT_NEAR(drive->projection()->distance() - before, frameTravel, 0.2);
        }
    }
    const TestDriveSummary summary = drive->Summary();
    EXPECT_GE(shiftFrames, 1) << "no origin shift happened; the test drive did not get far enough";
    EXPECT_GT(summary.distanceM, 250.0);
    EXPECT_NEAR(summary.distanceM, summary.speedIntegralM, 0.03 * summary.speedIntegralM);
    EXPECT_GT(summary.topSpeedKmh, 60.0f);
    ASSERT_GT(summary.physicsSteps, 900);
    EXPECT_GT(static_cast<double>(summary.stepsOnRoad), 0.95 * static_cast<double>(summary.physicsSteps));
    EXPECT_GT(summary.segmentsBuilt, segmentsAtStart) << "the road was not streamed ahead of the car";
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
    EXPECT_EQ(missing.Drive().distanceM, 0.0);
}

}  // namespace
}  // namespace zephrin::app
