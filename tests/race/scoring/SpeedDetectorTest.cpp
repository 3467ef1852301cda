/*
 * Checks the bonus for holding a high speed, first in the plain timer and then in the car
 * component that uses it. The timer tests feed speeds and frame times directly and look at the
 * frames on which a bonus falls due. The detector tests add the component to a car, pass it the
 * settings and the race context, and check the published points and the free-ride counters. The
 * detector gets its input either from direct Advance calls or from world frames that read the
 * car's speed field.
 */
#include "race/scoring/SpeedBonusTimer.h"
#include "race/scoring/SpeedDetector.h"

#include "car/CarController.h"
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/log/Log.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zephrin {
namespace {

/// A stretch of driving at one speed, s.
struct Stretch {
    float speedKmh;
    float seconds;
};

/// Frames (counted from 1) at which the timer gives a bonus over the stretches, at `dtSec` a frame.
std::vector<int> BonusFrames(SpeedBonusTimer timer, const std::vector<Stretch>& drive, float dtSec) {
    std::vector<int> frames;
    int frame = 0;
    for (const Stretch& stretch : drive) {
        // Adding 0.5 rounds to the nearest frame; plain truncation could lose one when the
        // division lands just under a whole number, such as 1.9 / 0.02 giving 94.99 instead of 95.
        const int count = static_cast<int>(stretch.seconds / dtSec + 0.5f);
        for (int i = 0; i < count; ++i) {
            ++frame;
            if (timer.Advance(stretch.speedKmh, dtSec)) {
                frames.push_back(frame);
            }
        }
    }
    return frames;
}

// The speed itself counts as fast enough, and one frame below it clears the time. In the last case
// 95 fast frames and 1 slow one earn nothing, and the next 100 fast ones bring the bonus on frame
// 196. Float sums of 0.02 need not hit 2 exactly, yet the bonus is expected on exactly the 100th
// frame.
TEST(SpeedBonusTimer, ABonusForEveryDurationAtSpeedAndNothingCarriedPastASlowFrame) {
    struct Case {
        const char* name;
        std::vector<Stretch> drive;
        std::vector<int> frames;
    };
    // Speed 150 km/h for 2 s, frames of 0.02 s: a bonus is due on the 100th frame at speed.
    const Case cases[] = {
        {"two seconds at exactly the speed", {{150.0f, 2.0f}}, {100}},
        {"five seconds fast: a bonus every two", {{180.0f, 5.0f}}, {100, 200}},
        {"just below the speed never earns", {{149.9f, 10.0f}}, {}},
        {"one slow frame starts the time again", {{160.0f, 1.9f}, {120.0f, 0.02f}, {160.0f, 1.9f}}, {}},
        {"after a slow frame a full duration is needed", {{160.0f, 1.9f}, {120.0f, 0.02f}, {160.0f, 2.0f}}, {196}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BonusFrames(SpeedBonusTimer(150.0f, 2.0f), c.drive, 0.02f), c.frames) << c.name;
    }
}

// Two calls reach 1.5 s against a duration of 1 s, and the surplus 0.5 s is thrown away. If it
// were kept, the third call would already reach 1.25 s and pay; instead it stands at 0.75 s and
// the fourth call completes the second.
TEST(SpeedBonusTimer, TheTimeLeftOverAtABonusIsDropped) {
    SpeedBonusTimer timer(100.0f, 1.0f);
    EXPECT_FALSE(timer.Advance(120.0f, 0.75f));
    EXPECT_TRUE(timer.Advance(120.0f, 0.75f));
    EXPECT_EQ(timer.elapsedSec(), 0.0f) << "not the 0.5 s beyond the duration";
    EXPECT_FALSE(timer.Advance(120.0f, 0.75f));
    EXPECT_TRUE(timer.Advance(120.0f, 0.25f));
}

class SpeedDetectorTest : public ::testing::Test {
protected:
    // The tests share these numbers: 150 km/h held for 2 s pays 100 points, which is 100 frames of
    // 0.02 s.
    SpeedDetectorTest() {
        DataRouter::ResetForTests();
        context.RaceSettings = std::make_shared<RaceSettings>();
        context.RaceSettings->SpeedBonus.speed = 150.0f;
        context.RaceSettings->SpeedBonus.duration = 2.0f;
        context.RaceSettings->SpeedBonus.points = 100;
        DataRouter::Subscribe(DataType::Race_SpeedBonus,
                              ObserverCallback::FromFunction(this, [this] {
                                  bonuses.push_back(DataRouter::GetData<int32_t>(DataType::Race_SpeedBonus));
                              }, "bonus"));
        // A bare car whose speed reading is the test's: its controller is switched off.
        engine::GameObject& carTemplate = engine::GameObject::CreateTemplate("Car");
        carTemplate.AddComponent<CarController>();
        car = engine::Instantiate(carTemplate).GetComponent<CarController>();
        // With the controller off, a speed written by a test stays in place over the frames that
        // follow.
        car->SetEnabled(false);
    }
    ~SpeedDetectorTest() override { DataRouter::ResetForTests(); }

    // Settings and log captures must be in place before this call, because Setup is where an
    // unusable duration is reported.
    SpeedDetector& MakeDetector() {
        auto& detector = car->gameObject().AddComponent<SpeedDetector>();
        detector.Setup(*car, context);
        return detector;
    }

    engine::TestWorld world{0.02};
    GameContext context;
    CarController* car = nullptr;
    std::vector<int32_t> bonuses;
};

TEST_F(SpeedDetectorTest, EachBonusPaysItsPointsAndCountsInTheFreeRideRecordOfTheRaceType) {
    struct Case {
        // The record expected to count the bonuses, or null for a race type that pays the points
        // but keeps no free-ride record.
        RaceType type;
        int32_t* counter;
    };
    const Case cases[] = {
        {RaceType::FreeRide, &context.FreeRideResult.Speeds},
        {RaceType::FreeRideGM, &context.FreeRideGMResult.Speeds},
        {RaceType::FreeRideNew, &context.FreeRideNewResult.Speeds},
        {RaceType::Tutorial, nullptr},
    };
    for (const Case& c : cases) {
        const std::string label(RaceTypeName(c.type));
        context.RaceType = c.type;
        bonuses.clear();
        SpeedDetector& detector = MakeDetector();
        // 250 frames are 5 s, so bonuses fall on frames 100 and 200 and the last 50 frames earn
        // nothing.
        for (int frame = 0; frame < 250; ++frame) {
            detector.Advance(170.0f, 0.02f);
        }
        EXPECT_EQ(bonuses, (std::vector<int32_t>{100, 100})) << label;
        if (c.counter != nullptr) {
            EXPECT_EQ(*c.counter, 2) << label;
        }
        // The sum over all three records shows that no other record was touched, and that the
        // tutorial counted in none.
        EXPECT_EQ(context.FreeRideResult.Speeds + context.FreeRideGMResult.Speeds +
                      context.FreeRideNewResult.Speeds,
                  c.counter != nullptr ? 2 : 0)
            << label;
        context.FreeRideResult.Reset();
        context.FreeRideGMResult.Reset();
        context.FreeRideNewResult.Reset();
        // Removed at once, so the next pass does not leave a second detector on the same car.
        engine::DestroyImmediate(detector);
    }
}

TEST_F(SpeedDetectorTest, EveryFrameReadsTheCarSpeedOverTheFrameTime) {
    MakeDetector();
    car->speed = 155.0f;
    // 99 frames make 1.98 s, one short of the duration, so the next frame must be the one that
    // pays. The same 99 frames after the slow one must then pay nothing.
    world.Frame(99);
    EXPECT_TRUE(bonuses.empty());
    world.Frame(1);
    EXPECT_EQ(bonuses, std::vector<int32_t>{100});
    car->speed = 90.0f;
    world.Frame(1);
    car->speed = 155.0f;
    world.Frame(99);
    EXPECT_EQ(bonuses.size(), 1u) << "the slow frame started the two seconds again";
    // The race type is left at its default here, and the count is expected in the FreeRide record.
    EXPECT_EQ(context.FreeRideResult.Speeds, 1);
}

// With a duration of 0, a plain "elapsed has reached duration" check would pay on the very first
// frame. One fast Advance is therefore enough to show that the detector refuses it.
TEST_F(SpeedDetectorTest, ADurationNotAboveZeroIsRefusedAndGivesNoBonus) {
    engine::LogCapture log;
    context.RaceSettings->SpeedBonus.duration = 0.0f;
    SpeedDetector& detector = MakeDetector();
    EXPECT_TRUE(log.Has(engine::LogLevel::Error,
                        "SpeedDetector: the speed bonus duration must be above 0; no speed bonus is given"));
    EXPECT_FALSE(detector.Advance(300.0f, 0.02f));
    EXPECT_TRUE(bonuses.empty());
}

}  // namespace
}  // namespace zephrin
