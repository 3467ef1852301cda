/*
 * Plays small hand-built recordings through a ReplayCarPlayback and checks what reaches the car:
 * pose, velocities, inputs, gear, rpm and damage. Record fills the tracks from index formulas, and
 * the tests compute the same formulas again to know what the car should show at a given time. Each
 * test starts with a new world and car, while the cases inside one test put successive playbacks
 * on the same car. The clock moves through Advance and the seeks; a seek moves the car at once
 * only when asked for the pose, otherwise the next Advance does.
 */
#include "replay/ReplayCarPlayback.h"

#include "engine/level/FloatingOrigin.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "tests/replay/ReplayPlaybackTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace zephrin::testing {
namespace {

// Neighbouring samples lie 10 apart in x and 2 in z, far beyond the 1e-4 tolerance of ExpectNear,
// so a pose taken from the wrong sample cannot pass.
engine::Vector3 PositionOf(int32_t i) {
    return engine::Vector3(10.0f * static_cast<float>(i), 1.0f, -2.0f * static_cast<float>(i));
}
// The constant third angle keeps even sample 0 different from the identity, so a rotation that was
// never applied shows as well.
engine::Quaternion RotationOf(int32_t i) {
    return engine::Quaternion::Euler(0.0f, 25.0f * static_cast<float>(i), 5.0f);
}

/// `frames` player samples whose every track changes with the index, so a wrong index or blend
/// shows in any field.
std::shared_ptr<RaceReplayData> Record(int32_t frames, std::optional<std::vector<float>> timestamps) {
    auto record = std::make_shared<RaceReplayData>();
    record->frameCount = frames;
    std::vector<engine::Vector3> positions;
    std::vector<ReplayRotation> rotations;
    std::vector<engine::Vector3> velocities;
    std::vector<engine::Vector3> angular;
    std::vector<float> steer;
    std::vector<float> brake;
    std::vector<float> gas;
    std::vector<int32_t> gear;
    std::vector<float> rpm;
    std::vector<float> handbrake;
    for (int32_t i = 0; i < frames; ++i) {
        const auto f = static_cast<float>(i);
        positions.push_back(PositionOf(i));
        rotations.push_back(Packed(RotationOf(i)));
        // Only x follows the index: halfway between samples 1 and 2 the velocity is (6.5, 0, 1).
        velocities.emplace_back(5.0f + f, 0.0f, 1.0f);
        angular.emplace_back(0.0f, 0.5f * f, 0.0f);
        // Four samples give -0.4, -0.2, 0 and 0.2, so both signs of steering occur.
        steer.push_back(-0.4f + 0.2f * f);
        brake.push_back(0.05f * f);
        // Gas starts at 0.5 and handbrake stays at 0.1 times the index, so the gas 0 and handbrake
        // 1 expected at a held end cannot come from a sample.
        gas.push_back(0.5f + 0.1f * f);
        gear.push_back(1 + i);
        rpm.push_back(2000.0f + 500.0f * f);
        handbrake.push_back(0.1f * f);
    }
    record->positions = Track(positions);
    record->rotations = Track(rotations);
    record->velocities = Track(velocities);
    record->angularVelocities = Track(angular);
    record->steer = Track(steer);
    record->brake = Track(brake);
    record->gas = Track(gas);
    record->gear = Track(gear);
    record->rpm = Track(rpm);
    record->handbrake = Track(handbrake);
    // The stamps are stored as given, even when their count differs from `frames`; one case below
    // depends on such a mismatch.
    if (timestamps) {
        record->timestamps = Track(*timestamps);
    }
    return record;
}

class ReplayCarPlaybackTest : public ::testing::Test {
protected:
    ReplayCarPlaybackTest() : car(MakePlaybackCar()) {}

    engine::Vector3 CarPosition() const { return car.transform().position(); }
    // Dereferenced unchecked here and in Surface, because MakePlaybackCar puts both damage
    // components on the car.
    CarCrashDamage& Crash() const { return *car.gameObject().GetComponent<CarCrashDamage>(); }
    CarSurfaceDamage& Surface() const { return *car.gameObject().GetComponent<CarSurfaceDamage>(); }

    // Must stay declared before `car`: members are initialised in this order, so the TestWorld
    // exists when MakePlaybackCar creates its objects.
    engine::TestWorld world;
    CarController& car;
};

// One sample spans no time, so the length is 0 and the playback is finished before the first
// Advance. That Advance then applies the held end: the sample's pose with zero velocity, no gas
// and full handbrake.
TEST_F(ReplayCarPlaybackTest, ARecordOfOneSampleIsFinishedAtOnceAndHoldsItStoppedOnTheHandbrake) {
    for (const bool stamped : {true, false}) {
        SCOPED_TRACE(stamped ? "with timestamps" : "without timestamps");
        std::optional<std::vector<float>> timestamps;
        if (stamped) {
            timestamps = std::vector<float>{0.0f};
        }
        auto record = Record(1, timestamps);
        // Both velocities start non-zero, so the zeros expected below must have been written by
        // the playback.
        car.Rigid->SetVelocity(engine::Vector3(30.0f, 0.0f, 0.0f));
        car.Rigid->SetAngularVelocity(engine::Vector3(0.0f, 2.0f, 0.0f));
        ReplayCarPlayback playback(car, record);
        EXPECT_EQ(playback.Duration(), 0.0f);
        EXPECT_EQ(playback.Progress(), 0.0f);
        EXPECT_TRUE(playback.IsFinished());

        // The step of 0.5 s is cut to the length of the recording, which leaves the clock at 0.
        playback.Advance(0.5f);
        EXPECT_EQ(playback.ElapsedTime(), 0.0f);
        ExpectNear(CarPosition(), PositionOf(0));
        ExpectSameRotation(car.transform().rotation(), RotationOf(0));
        ExpectNear(car.Rigid->velocity(), engine::Vector3::zero);
        ExpectNear(car.Rigid->angularVelocity(), engine::Vector3::zero);
        // The sample carries gas 0.5 and handbrake 0, so these two values belong to the held end.
        EXPECT_EQ(car.gasInput, 0.0f);
        EXPECT_EQ(car.handbrakeInput, 1.0f);
        EXPECT_FLOAT_EQ(car.steerInput, -0.4f) << "steer, brake, gear and rpm are the sample's";
        EXPECT_EQ(car.currentGear, 1);
        EXPECT_FLOAT_EQ(car.engineRPM, 2000.0f);
    }
}

TEST_F(ReplayCarPlaybackTest, ARecordWithoutSamplesHasNoLengthAndLeavesTheCarWhereItIs) {
    // Moved off the origin first, so a car reset to zero would differ from one left alone.
    car.transform().SetPosition(engine::Vector3(3.0f, 4.0f, 5.0f));
    ReplayCarPlayback playback(car, std::make_shared<RaceReplayData>());
    EXPECT_EQ(playback.Duration(), 0.0f);
    EXPECT_TRUE(playback.IsFinished());
    // Asks for the pose although there is no sample to take it from; both this and the Advance
    // must leave the car untouched.
    playback.SeekTo(2.0f, true);
    playback.Advance(0.1f);
    ExpectNear(CarPosition(), engine::Vector3(3.0f, 4.0f, 5.0f));
}

TEST_F(ReplayCarPlaybackTest, PlacesTheCarBetweenTheTwoSamplesAroundTheElapsedTime) {
    // `lower` is the index of the sample at or before `time`, and `u` the fraction of the way to
    // the next one. Both are worked out by hand, so the expectations do not repeat the lookup
    // under test.
    struct Case {
        const char* name;
        std::optional<std::vector<float>> timestamps;
        float time;
        float duration;
        int32_t lower;
        float u;
    };
    // Without usable timestamps the samples lie one fixed physics step (0.02 s) apart.
    const std::vector<Case> cases = {
        {"stamped, uneven gaps", std::vector<float>{0.0f, 0.1f, 0.3f, 0.4f}, 0.2f, 0.4f, 1, 0.5f},
        {"stamped, first gap", std::vector<float>{0.0f, 0.1f, 0.3f, 0.4f}, 0.025f, 0.4f, 0, 0.25f},
        {"fixed interval", std::nullopt, 0.03f, 0.06f, 1, 0.5f},
        {"stamps of another count", std::vector<float>{0.0f, 0.1f, 0.3f}, 0.05f, 0.06f, 2, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new playback starts at time 0, so one Advance by `time` lands exactly on the case's
        // moment.
        ReplayCarPlayback playback(car, Record(4, c.timestamps));
        EXPECT_NEAR(playback.Duration(), c.duration, 1e-6f);
        playback.Advance(c.time);
        EXPECT_FALSE(playback.IsFinished());
        EXPECT_NEAR(playback.Progress(), c.time / c.duration, 1e-5f);
        const int32_t i = c.lower;
        const float u = c.u;
        const auto lerp = [u](float a, float b) { return a + (b - a) * u; };
        ExpectNear(CarPosition(), engine::Vector3::Lerp(PositionOf(i), PositionOf(i + 1), u));
        // The expected blend starts from packed ends, since the recording holds rotations rounded
        // to 16 bits; the loss from packing is then on both sides of the comparison.
        ExpectSameRotation(car.transform().rotation(),
                           engine::Quaternion::Lerp(Packed(RotationOf(i)).ToQuaternion(),
                                                    Packed(RotationOf(i + 1)).ToQuaternion(), u));
        // x grows by 1 per sample, so the blend is simply 5 + i + u; for lower 1 and u 0.5 that is
        // 6.5.
        ExpectNear(car.Rigid->velocity(), engine::Vector3(5.0f + static_cast<float>(i) + u, 0.0f, 1.0f));
        ExpectNear(car.Rigid->angularVelocity(),
                   engine::Vector3(0.0f, 0.5f * (static_cast<float>(i) + u), 0.0f));
        const auto fi = static_cast<float>(i);
        // The second argument of each lerp is the formula of Record at i + 1, for example -0.4 +
        // 0.2 = -0.2 for steer.
        EXPECT_NEAR(car.steerInput, lerp(-0.4f + 0.2f * fi, -0.2f + 0.2f * fi), 1e-5f);
        EXPECT_NEAR(car.brakeInput, lerp(0.05f * fi, 0.05f * (fi + 1.0f)), 1e-5f);
        EXPECT_NEAR(car.gasInput, lerp(0.5f + 0.1f * fi, 0.6f + 0.1f * fi), 1e-5f);
        // Values in the thousands have coarser float steps, hence the wider tolerance.
        EXPECT_NEAR(car.engineRPM, lerp(2000.0f + 500.0f * fi, 2500.0f + 500.0f * fi), 1e-2f);
        EXPECT_NEAR(car.handbrakeInput, lerp(0.1f * fi, 0.1f * (fi + 1.0f)), 1e-5f);
        EXPECT_EQ(car.currentGear, 1 + i) << "the gear of the lower sample";
    }
}

TEST_F(ReplayCarPlaybackTest, ReachingTheEndHoldsTheLastSampleAndSeekingClampsToTheRecording) {
    ReplayCarPlayback playback(car, Record(3, std::vector<float>{0.0f, 0.5f, 1.0f}));
    // Stops inside the recording first, so the next step crosses the end from a moving state: 0.7
    // + 5.0 is cut to 1.0.
    playback.Advance(0.7f);
    playback.Advance(5.0f);
    EXPECT_TRUE(playback.IsFinished());
    EXPECT_EQ(playback.ElapsedTime(), 1.0f);
    EXPECT_EQ(playback.Progress(), 1.0f);
    ExpectNear(CarPosition(), PositionOf(2));
    ExpectNear(car.Rigid->velocity(), engine::Vector3::zero);
    EXPECT_EQ(car.gasInput, 0.0f);
    EXPECT_EQ(car.handbrakeInput, 1.0f);
    EXPECT_EQ(car.currentGear, 3);

    playback.Advance(-3.0f);
    EXPECT_EQ(playback.ElapsedTime(), 1.0f) << "time never runs back";
    // A quarter of the 1 s recording is 0.25 s, the middle of the first 0.5 s gap, so the pose is
    // blended with 0.5.
    playback.SeekNormalized(0.25f, true);
    EXPECT_FLOAT_EQ(playback.ElapsedTime(), 0.25f);
    ExpectNear(CarPosition(), engine::Vector3::Lerp(PositionOf(0), PositionOf(1), 0.5f));
    // Fractions outside 0 to 1 are clamped, so 7 means the end; SeekTo clamps its seconds
    // likewise, and -2 means the start.
    playback.SeekNormalized(7.0f, false);
    EXPECT_EQ(playback.ElapsedTime(), 1.0f);
    playback.SeekTo(-2.0f, true);
    EXPECT_EQ(playback.ElapsedTime(), 0.0f);
    ExpectNear(CarPosition(), PositionOf(0));
}

TEST_F(ReplayCarPlaybackTest, ASeekWithoutPoseMovesTheCarOnlyAtTheNextAdvance) {
    struct Case {
        const char* name;
        float seekTo;
        float expectedElapsed;
    };
    // Comparisons with NaN are false, so an ordinary clamp does not necessarily catch it. The
    // expected result is the start, as for minus infinity.
    const Case cases[] = {
        {"inside", 0.75f, 0.75f},
        {"past the end", 9.0f, 1.0f},
        {"not a number", std::nanf(""), 0.0f},
        {"minus infinity", -std::numeric_limits<float>::infinity(), 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReplayCarPlayback playback(car, Record(3, std::vector<float>{0.0f, 0.5f, 1.0f}));
        // Places the car halfway through the first gap, at x 5, a place none of the seek targets
        // shares.
        playback.Advance(0.25f);
        const engine::Vector3 before = CarPosition();
        playback.Seek(c.seekTo, false);
        EXPECT_EQ(playback.ElapsedTime(), c.expectedElapsed);
        ExpectNear(CarPosition(), before);
        // A step of 0 leaves the clock alone but still applies the pose, which makes the pending
        // seek visible.
        playback.Advance(0.0f);
        // Samples lie 0.5 s apart, so 0.75 s is frame 1.5, that is i 1 and blend 0.5. At the end
        // the frame is 2; capping i at 1 keeps i + 1 inside the three samples, and the blend
        // becomes 2 - 1 = 1, the last sample itself.
        const float frame = c.expectedElapsed / 0.5f;
        const auto i = static_cast<int32_t>(std::min(frame, 1.0f));
        ExpectNear(CarPosition(),
                   engine::Vector3::Lerp(PositionOf(i), PositionOf(i + 1), frame - static_cast<float>(i)));
    }
}

// Just below the end of a record the frame position can round up onto the last sample; its
// neighbour above must not be read past the recording.
TEST_F(ReplayCarPlaybackTest, AFrameThatRoundsOntoTheLastSampleReadsNothingPastIt) {
    // The step belongs to engine::Time, not to the playback, so it has to be set before a playback
    // without stamps is built. Four samples then last about 3 / 30 = 0.1 s.
    engine::Time::SetFixedDeltaTime(1.0f / 30.0f);
    struct Case {
        const char* name;
        std::optional<std::vector<float>> timestamps;
    };
    // With stamps the fraction into the long last gap comes so close to 1 that adding it to 2
    // gives 3.
    const Case cases[] = {
        {"fixed interval", std::nullopt},
        {"stamped", std::vector<float>{0.0f, 0.1f, 0.2f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto record = Record(4, c.timestamps);
        ReplayCarPlayback playback(car, record);
        // The largest float below the length: by the clock the recording is not over, though its
        // frame position may already be the last index. The -1e9 only gives the direction.
        const float justBeforeEnd = std::nextafter(playback.Duration(), -1e9f);
        // If the frame did not round to 3, the checks below would pass without touching the edge
        // they are for, so the test stops here.
        ASSERT_EQ(record->FrameAtTime(justBeforeEnd, 1.0f / 30.0f), 3.0f) << "the fixture must round up";
        EXPECT_NO_THROW(playback.SeekTo(justBeforeEnd, true));
        EXPECT_FALSE(playback.IsFinished());
        ExpectNear(CarPosition(), PositionOf(3));
        ExpectSameRotation(car.transform().rotation(), Packed(RotationOf(3)).ToQuaternion());
        // Still moving: not the held end.
        ExpectNear(car.Rigid->velocity(), engine::Vector3(8.0f, 0.0f, 1.0f));
        // These are the values of sample 3: gear 1 + 3 = 4 and gas 0.5 + 3 * 0.1 = 0.8. The held
        // end would have set gas to 0.
        EXPECT_EQ(car.currentGear, 4);
        EXPECT_FLOAT_EQ(car.gasInput, 0.8f);
    }
}

TEST_F(ReplayCarPlaybackTest, DamageFollowsTheTimeAndASeekAppliesItAfreshIncludingTheUndamagedStart) {
    auto record = Record(3, std::vector<float>{0.0f, 0.5f, 1.0f});
    // Crash and paint events form separate lists with different times. Between 0.4 s and 0.6 s the
    // car is therefore wrecked but unmarked, which shows that neither list drives the other.
    record->crashEvents = std::vector<CarCrashDamage::ReplayEvent>{{0.4f, Wrecked()}};
    record->surfaceEvents = std::vector<CarSurfaceDamage::ReplayEvent>{{0.6f, OneMark()}};
    // A mark left from before the playback, which no event removes; the first Advance has to clear
    // it.
    Surface().ApplyState(OneMark());
    ReplayCarPlayback playback(car, record);
    playback.Advance(0.0f);
    EXPECT_FALSE(Crash().state.wrecked);
    EXPECT_TRUE(Surface().MarkCount() == 0) << "before the first event the car shows no marks";
    EXPECT_TRUE(Surface().IsReplaying());

    playback.Advance(0.45f);
    EXPECT_EQ(Crash().CurrentState(), Wrecked());
    EXPECT_TRUE(Surface().MarkCount() == 0);
    // 0.45 + 0.2 = 0.65 s, just past the paint event at 0.6 s.
    playback.Advance(0.2f);
    EXPECT_EQ(Surface().MarkCount(), 1);

    // Playing on within the same event leaves the state alone; a seek applies it again.
    Crash().Repair();
    // At 0.75 s no further event has come, so the repair made outside the playback has to survive.
    playback.Advance(0.1f);
    EXPECT_FALSE(Crash().state.wrecked);
    // Seeking to the present time leaves the clock unchanged, so only the forced application can
    // bring the wreck back.
    playback.SeekTo(playback.ElapsedTime(), true);
    EXPECT_TRUE(Crash().state.wrecked);

    // Going back before both events has to undo them, although no event describes the undamaged
    // car.
    playback.SeekTo(0.2f, true);
    EXPECT_EQ(Crash().CurrentState(), CarCrashDamage::State{});
    EXPECT_TRUE(Surface().MarkCount() == 0);
    // Half of 1 s is 0.5 s, after the crash at 0.4 s, yet the car stays undamaged until the
    // Advance that follows.
    playback.SeekNormalized(0.5f, false);
    EXPECT_FALSE(Crash().state.wrecked) << "a seek without pose applies at the next advance";
    playback.Advance(0.0f);
    EXPECT_TRUE(Crash().state.wrecked);
}

TEST_F(ReplayCarPlaybackTest, AGhostFileRecordWithoutEventsOrLaterTracksPlaysUndamaged) {
    auto record = std::make_shared<RaceReplayData>();
    record->version = 1;
    // Only positions and rotations are filled. Without stamps the two samples lie one fixed step
    // of 0.02 s apart, so 0.01 s is the middle.
    record->frameCount = 2;
    record->positions = Track(std::vector<engine::Vector3>{PositionOf(0), PositionOf(1)});
    record->rotations = Track(std::vector<ReplayRotation>{Packed(RotationOf(0)), Packed(RotationOf(1))});
    // Wrecked beforehand, so the check below shows that a record without crash events still resets
    // the damage.
    Crash().ApplyState(Wrecked(), false);
    ReplayCarPlayback playback(car, record);
    EXPECT_NEAR(playback.Duration(), 0.02f, 1e-6f);
    EXPECT_NO_THROW(playback.Advance(0.01f));
    ExpectNear(CarPosition(), engine::Vector3::Lerp(PositionOf(0), PositionOf(1), 0.5f));
    EXPECT_FALSE(Crash().state.wrecked);
    EXPECT_EQ(car.steerInput, 0.0f) << "absent tracks read as empty";
}

TEST_F(ReplayCarPlaybackTest, DisposeRepairsTheCarEndsPaintReplayAndStopsDriving) {
    auto record = Record(3, std::vector<float>{0.0f, 0.5f, 1.0f});
    record->crashEvents = std::vector<CarCrashDamage::ReplayEvent>{{0.1f, Wrecked()}};
    ReplayCarPlayback playback(car, record);
    // 0.3 s is past the crash at 0.1 s, so Dispose has damage to repair.
    playback.Advance(0.3f);
    ASSERT_TRUE(Crash().state.wrecked);
    ASSERT_TRUE(Surface().IsReplaying());
    playback.Dispose();
    EXPECT_FALSE(Crash().state.wrecked);
    EXPECT_FALSE(Surface().IsReplaying());
    // Taken after Dispose, so only movement by the later Advance counts. At 0.8 s a playback still
    // driving would put the car elsewhere.
    const engine::Vector3 left = CarPosition();
    playback.Advance(0.5f);
    ExpectNear(CarPosition(), left);
}

TEST_F(ReplayCarPlaybackTest, OriginShiftsAreTakenOffOnlyForContinuousPositions) {
    auto& origin = engine::GameObject::Create("Origin").AddComponent<engine::FloatingOrigin>();
    // Much larger than the distances between samples, so a missing or doubled shift cannot hide in
    // the tolerance.
    const engine::Vector3 shift(400.0f, 0.0f, -1000.0f);
    for (const bool compensated : {true, false}) {
        SCOPED_TRACE(compensated ? "continuous positions" : "positions as recorded");
        auto record = Record(3, std::vector<float>{0.0f, 0.5f, 1.0f});
        record->originCompensated = compensated;
        ReplayCarPlayback playback(car, record);
        // Shifted twice after the playback was built, so the sum (800, 0, -2000) is needed and not
        // just the latest shift.
        origin.Shift(shift);
        origin.Shift(shift);
        const engine::Vector3 expected = compensated ? shift * 2.0f : engine::Vector3::zero;
        ExpectNear(playback.AccumulatedShift(), expected);
        // The sum is subtracted from the recorded position: x 5 becomes 5 - 800 = -795.
        // Coordinates near 2000 have float steps of about 1.2e-4, so the default tolerance would
        // be too tight.
        playback.Advance(0.25f);
        ExpectNear(CarPosition(), engine::Vector3::Lerp(PositionOf(0), PositionOf(1), 0.5f) - expected,
                   1e-3f);
        // The held end has to carry the same offset as a pose in the middle.
        playback.Advance(2.0f);
        ExpectNear(CarPosition(), PositionOf(2) - expected, 1e-3f);

        playback.Dispose();
        // A shift after Dispose must no longer be added to the sum.
        origin.Shift(shift);
        ExpectNear(playback.AccumulatedShift(), expected);
    }
}

}  // namespace
}  // namespace zephrin::testing
