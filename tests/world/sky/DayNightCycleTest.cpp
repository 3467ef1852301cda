/*
 * Checks the clock of DayNightCycle, which runs on a 28-hour wheel. A newly built sky reads its
 * time from its animators; once Initialize or EnsurePersistentTime has run, a stored time takes
 * over and the animators follow it. The tests set, advance, format and save that time, then read
 * it back through the sky and through CryptoPlayerPrefs. Preferences and the random generator are
 * shared state, so tests that depend on them set them first.
 */
#include "world/sky/DayNightCycle.h"

#include "engine/render/Camera.h"
#include "data/settings/SettingsKeys.h"
#include "engine/animation/Animator.h"
#include "engine/scene/Transform.h"
#include "tests/world/sky/SkyFixture.h"

#include <cmath>
#include <limits>
#include <optional>

namespace zephrin {
namespace {

using engine::LogLevel;

class DayNightCycleTest : public testing::SkyFixture {
protected:
    // Member initialisers run after the base class is constructed, so the fixture is in place
    // before the sky is built, and each test gets a sky of its own.
    DayNightCycle& sky = SkyBuilder::Build();
};

TEST_F(DayNightCycleTest, TimeOfDayWrapsOnTheTwentyEightHourWheelBeforeAndAfterTheStoreTakesOver) {
    struct Case {
        float hours;
        float expected;
    };
    // The wheel includes 0 but not 28. Negative hours count back from its end: -29 plus two turns
    // of 28 is 27, and 56.5 minus two turns is 0.5.
    const Case cases[] = {{7.5f, 7.5f},  {30.0f, 2.0f}, {-1.0f, 27.0f},
                          {28.0f, 0.0f}, {56.5f, 0.5f}, {-29.0f, 27.0f}};
    for (const Case& c : cases) {
        sky.SetTimeOfDay(c.hours);
        // The animators' clock is derived from an animation position and needs a tolerance; the
        // stored time below has to match as a float.
        EXPECT_NEAR(sky.GetTimeOfDay(), c.expected, 1e-4f) << c.hours << " on the animators' clock";
    }
    Initialize(sky);
    ASSERT_TRUE(sky.persistent());
    for (const Case& c : cases) {
        sky.SetTimeOfDay(c.hours);
        EXPECT_FLOAT_EQ(sky.GetTimeOfDay(), c.expected) << c.hours << " stored";
    }
}

TEST_F(DayNightCycleTest, HoursThatAreNotANumberAreRefused) {
    sky.SetTimeOfDay(9.0f);
    // NaN has no place on the wheel, so the 9 hours set before must survive the call.
    sky.SetTimeOfDay(std::numeric_limits<float>::quiet_NaN());
    EXPECT_NEAR(sky.GetTimeOfDay(), 9.0f, 1e-4f);
    EXPECT_TRUE(log.Has(LogLevel::Error, "DayNightCycle.SetTimeOfDay: hours is not a number"));
}

TEST_F(DayNightCycleTest, AMinuteOfPlayMovesAThreeHundredSecondDayOnBy5Point6HoursAndTheSkyKeepsStep) {
    Initialize(sky);
    sky.SetTimeOfDay(3.0f);
    // 3000 frames of 0.02 s are a fifth of the 300 s day, and a fifth of 28 hours is 5.6: 3.0
    // becomes 8.6.
    world.Frame(3000);  // 60 s
    EXPECT_NEAR(sky.GetTimeOfDay(), 8.6f, 1e-3f);
    EXPECT_NEAR(sky.TimeOfDayEditorProperty, sky.GetTimeOfDay(), 1e-6f);
    const auto* animator = sky.Ambient->GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    // The normalised time may hold whole turns besides the fraction; the remainder by 28 drops
    // them and leaves the hour shown.
    EXPECT_NEAR(std::fmod(animator->normalizedTime() * 28.0, 28.0), 8.6, 1e-3)
        << "the sky shows the same hour";
}

TEST_F(DayNightCycleTest, TheStoredTimeFallsBackToTheLastMapRoadTimeThenToTwoHours) {
    struct Case {
        const char* label;
        std::optional<float> persistent;
        std::optional<float> lastMapRoad;
        float expected;
    };
    // An infinite stored value counts as missing, so the map road time is used; a finite one past
    // the wheel is wrapped instead, 30.5 to 2.5.
    const Case cases[] = {
        {"both stored", 5.5f, 9.0f, 5.5f},
        {"map road only", std::nullopt, 9.0f, 9.0f},
        {"nothing stored", std::nullopt, std::nullopt, 2.0f},
        {"stored past the wheel", 30.5f, std::nullopt, 2.5f},
        {"not a number", std::numeric_limits<float>::infinity(), 9.0f, 9.0f},
    };
    for (const Case& c : cases) {
        // Clears what the previous case's sky wrote, which would otherwise win over the map road
        // time.
        CryptoPlayerPrefs::DeleteAll();
        if (c.persistent)
            CryptoPlayerPrefs::SetFloat(SettingsKeys::PersistentDayTime, *c.persistent);
        if (c.lastMapRoad)
            CryptoPlayerPrefs::SetFloat(SettingsKeys::FreeRideGMLastDayTime, *c.lastMapRoad);
        DayNightCycle& fresh = SkyBuilder::Build("Fresh");
        // Set so that the check below shows Initialize switching it off; a random start would
        // override the stored time.
        fresh.Random = true;
        Initialize(fresh);
        EXPECT_TRUE(fresh.persistent()) << c.label;
        EXPECT_FALSE(fresh.Random) << c.label;
        // A frame of 0.02 s moves the clock by about 0.0019 hours, so the tolerance leaves room
        // for five frames.
        EXPECT_NEAR(fresh.GetTimeOfDay(), c.expected, 0.01f) << c.label << " (a frame has passed since)";
        EXPECT_FLOAT_EQ(CryptoPlayerPrefs::GetFloat(SettingsKeys::PersistentDayTime), c.expected)
            << c.label << ": written back at once";
        // The default of -1 is outside the wheel, so it tells a key that was never written from
        // one that holds a time.
        EXPECT_FLOAT_EQ(CryptoPlayerPrefs::GetFloat(SettingsKeys::FreeRideGMLastDayTime, -1.0f),
                        c.lastMapRoad.value_or(-1.0f))
            << c.label << ": only read";
        // The frame after Destroy lets the removal finish before the next case builds its sky.
        engine::Destroy(fresh.gameObject());
        world.Frame();
    }
}

TEST_F(DayNightCycleTest, AdvancingOnAFreshInstallStartsFromTwoHoursAndStoresTheResult) {
    sky.Reinitialize(false);  // set up without the stored time, as a sky initialised on awake is
    EXPECT_EQ(sky.animatorCount(), 1u);
    EXPECT_NEAR(sky.GetTimeOfDay(), sky.TimeOfDayEditorProperty, 1e-4f);
    // This reaches only the animators' clock, as the stored time isn't in use yet. The advance
    // therefore ignores 15 and starts from the default: 2 plus 1.5 hours is 3.5.
    sky.SetTimeOfDay(15.0f);
    sky.AdvanceMinutes(90.0f);
    EXPECT_FLOAT_EQ(sky.GetTimeOfDay(), 3.5f);
    EXPECT_FLOAT_EQ(CryptoPlayerPrefs::GetFloat(SettingsKeys::PersistentDayTime), 3.5f);
    // Reload reads the preferences back from the file, so a value held only in memory would be
    // lost here.
    ASSERT_TRUE(engine::PlayerPrefs::Reload()) << "flushed to the file";
    EXPECT_FLOAT_EQ(CryptoPlayerPrefs::GetFloat(SettingsKeys::PersistentDayTime), 3.5f);

    sky.SetTimeOfDay(27.5f);
    // The stored time is in charge by now, so the advance starts from the 27.5 just set: 28.5
    // wraps to 0.5.
    sky.AdvanceMinutes(60.0f);
    EXPECT_FLOAT_EQ(sky.GetTimeOfDay(), 0.5f) << "over midnight of the wheel";
}

TEST_F(DayNightCycleTest, LaterCallsPutTheSkyBackOnTheStoredTimeAndSaveIt) {
    Initialize(sky);
    sky.SetTimeOfDay(11.0f);
    // Both flags are put wrong on purpose; EnsurePersistentTime has to restore them without
    // touching the hour.
    sky.IsTimePassEnableEditorProperty = false;
    sky.Random = true;
    sky.EnsurePersistentTime();
    EXPECT_FLOAT_EQ(sky.GetTimeOfDay(), 11.0f);
    EXPECT_TRUE(sky.IsTimePassEnableEditorProperty);
    EXPECT_FALSE(sky.Random);
    EXPECT_FLOAT_EQ(CryptoPlayerPrefs::GetFloat(SettingsKeys::PersistentDayTime), 11.0f);

    sky.SetTimeOfDay(16.0f);
    // Setting the time doesn't write it to the preferences: they still hold 11 after 16 was set,
    // until a real pause saves it.
    sky.OnApplicationPause(false);
    EXPECT_FLOAT_EQ(CryptoPlayerPrefs::GetFloat(SettingsKeys::PersistentDayTime), 11.0f) << "not on resume";
    sky.OnApplicationPause(true);
    EXPECT_FLOAT_EQ(CryptoPlayerPrefs::GetFloat(SettingsKeys::PersistentDayTime), 16.0f);
    sky.SetTimeOfDay(17.0f);
    sky.OnApplicationQuit();
    ASSERT_TRUE(engine::PlayerPrefs::Reload());
    EXPECT_FLOAT_EQ(CryptoPlayerPrefs::GetFloat(SettingsKeys::PersistentDayTime), 17.0f);
}

// The generator's next draw is t * max + (1 - t) * min with t from the low 23 bits of its next
// number; these states make that number 0 and 0x7FFFFF.
TEST_F(DayNightCycleTest, RandomAdvancesReachBothEndsOfTheirRange) {
    struct Case {
        engine::Random::State state;
        float minutes;
    };
    // The range includes both ends: t = 0 gives 90 minutes and t = 1 gives 180, so 6 hours become
    // 7.5 and 9.
    const Case cases[] = {{{0u, 1u, 1u, 0u}, 90.0f}, {{0u, 1u, 1u, 0x7FFFF0u}, 180.0f}};
    for (const Case& c : cases) {
        // Needed before the time is set: without the stored time in use, the advance would start
        // from two hours instead of six.
        sky.EnsurePersistentTime();
        sky.SetTimeOfDay(6.0f);
        // Set right before the advance, so that its draw is the first one taken from this state.
        engine::Random::SetState(c.state);
        EXPECT_FLOAT_EQ(sky.AdvanceRandomMinutes(90.0f, 180.0f), c.minutes);
        EXPECT_FLOAT_EQ(sky.GetTimeOfDay(), 6.0f + c.minutes / 60.0f);
    }
    sky.SetTimeOfDay(6.0f);
    const float minutes = sky.AdvanceRandomMinutes(90.0f, 180.0f);
    EXPECT_GE(minutes, 90.0f);
    EXPECT_LE(minutes, 180.0f);
    EXPECT_FLOAT_EQ(sky.GetTimeOfDay(), 6.0f + minutes / 60.0f);
}

TEST_F(DayNightCycleTest, TimesReadAndWriteAsHoursAndMinutes) {
    struct Case {
        float hours;
        const char* text;
    };
    // Minutes are the fraction of the hour times 60: 0.99 is 59.4 minutes and reads 59, and 0.25
    // reads 15.
    for (const Case c :
         {Case{7.5f, "07:30"}, Case{27.99f, "27:59"}, Case{0.0f, "00:00"}, Case{13.25f, "13:15"}}) {
        EXPECT_EQ(DayNightCycle::FormatTime(c.hours), c.text) << c.hours;
    }
    sky.EnsurePersistentTime();
    sky.SetTimeOfDayText("06:45");
    EXPECT_FLOAT_EQ(sky.GetTimeOfDay(), 6.75f);
    EXPECT_EQ(sky.GetTimeOfDayText(), "06:45");
    // Missing minutes, a missing colon and a stray letter at the end are all refused; nothing is
    // read in part, and the time stays at 6.75.
    for (const char* bad : {"6.5", "ab:cd", "", "07:", "7:3x"}) {
        sky.SetTimeOfDayText(bad);
        EXPECT_FLOAT_EQ(sky.GetTimeOfDay(), 6.75f) << bad;
        EXPECT_TRUE(log.Has(LogLevel::Error, "DayNightCycle.SetTimeOfDayText: \"" + std::string(bad) +
                                                 "\" is not a time HH:MM"))
            << bad;
    }
}

TEST_F(DayNightCycleTest, ABareSkyIsReportedIncompleteYetKeepsItsTimeAndTransforms) {
    // The capture must be open before the component is added, because Awake logs during
    // AddComponent.
    engine::LogCapture bare;
    DayNightCycle& lone = engine::GameObject::Create("LoneSky").AddComponent<DayNightCycle>();
    EXPECT_TRUE(bare.Has(LogLevel::Error,
                         "DayNightCycle.Awake: the sky object is incomplete, it has no Ambient "
                         "object; sky colours, fog and animations stay off."));
    EXPECT_TRUE(
        bare.Has(LogLevel::Warning,
                 "Couldn't find a Render Camera automatically, please assign one manually on the editor"));
    // Awake still makes the transforms that other code hangs things on, although the sky objects
    // are missing.
    ASSERT_TRUE(lone.parentDynamic);
    ASSERT_TRUE(lone.transSphere);
    EXPECT_EQ(lone.transSphere->parent(), &lone.transform());
    lone.SetTimeOfDay(10.0f);
    // With no animators to read from, the time set must still come back.
    EXPECT_FLOAT_EQ(lone.GetTimeOfDay(), 10.0f);
    EXPECT_FALSE(lone.IsDark());
    EXPECT_FALSE(lone.TurnSkyTowardFront(engine::Vector3::forward));
    EXPECT_EQ(lone.animatorCount(), 0u);
}

TEST_F(DayNightCycleTest, StartUpTakesTheDirectorsCameraAndTheSkyFollowsItBelow) {
    auto& camera = engine::GameObject::Create("DirectorCam").AddComponent<engine::Camera>();
    camera.transform().SetPosition({30.0f, 12.0f, -7.0f});
    engine::TaskHandle handle = sky.StartTask(sky.Initialize(engine::Ref<engine::Camera>(camera)));
    // Initialize runs as a task spread over frames; four of them are enough for it to finish.
    world.Frame(4);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(sky.GetRenderCamera().Get(), &camera);
    // The sky takes the camera's x and z and sits 100 below it: 12 - 100 = -88.
    EXPECT_EQ(sky.transform().position(), engine::Vector3(30.0f, -88.0f, -7.0f));
    EXPECT_EQ(sky.animatorCount(), 1u);
    EXPECT_TRUE(sky.persistent());
}

}  // namespace
}  // namespace zephrin
