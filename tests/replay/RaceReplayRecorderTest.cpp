/*
 * Drives a race recorder by hand and checks the replay record it builds against exact expected
 * samples and events. The tests call RecordStep directly and never rely on real time: each call
 * stands for one fixed physics step, so sample times follow from the number of steps. Two fixtures
 * supply the surroundings, one with a lone player car plus optional opponents, the other with a
 * traffic road whose vehicles come from templates. A test usually changes the car, the opponents
 * or the traffic, runs some steps, then builds the record and reads its tracks. Events take the
 * time of the latest step, so the order of changes and steps matters.
 */
#include "replay/RaceReplayRecorder.h"

#include "car/CarController.h"
#include "car/CarCrashDamage.h"
#include "car/CarRaceView.h"
#include "car/CarSurfaceDamage.h"
#include "data/gamedata/CarData.h"
#include "engine/level/FloatingOrigin.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "replay/ReplayOpponentSource.h"
#include "replay/ReplaySoundEvents.h"
#include "tests/world/traffic/TrafficTestRoad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace zephrin {
namespace {

using testing::Lane;
using testing::Traffic1;

// Builds a car with the parts the recorder reads: a body, crash damage and surface damage with one
// paint renderer. The body is kinematic and free of gravity, so it stays where a test puts it even
// when the world takes a step. The engine object holds the car; the caller gets only a reference.
CarController& MakeCar(const std::string& name, engine::Vector3 position) {
    engine::GameObject& object = engine::GameObject::Create(name);
    auto& body = object.AddComponent<engine::Rigidbody>();
    body.SetUseGravity(false);
    body.SetIsKinematic(true);
    object.AddComponent<CarCrashDamage>();
    auto& surface = object.AddComponent<CarSurfaceDamage>();
    engine::GameObject& paint = engine::GameObject::Create("Paint", object.transform());
    surface.paintRenderers = {engine::Ref<engine::Renderer>(&paint.AddComponent<engine::MeshRenderer>())};
    auto& car = object.AddComponent<CarController>();
    car.useSurfaceDamage = true;
    surface.SetEnabled(true);
    car.Rigid = engine::Ref<engine::Rigidbody>(body);
    object.transform().SetPosition(position);
    // Transform and body both get the position, so the two agree at once without a world step in
    // between.
    body.SetPosition(position);
    return car;
}

// Teleports the car by writing the transform and the body together. Setting just one would leave
// the pair disagreeing, because the tests call RecordStep without stepping the world.
void Place(CarController& car, engine::Vector3 position) {
    car.transform().SetPosition(position);
    car.Rigid->SetPosition(position);
}

// An absent track reads as an empty one, so a missing track shows up as a failed comparison
// instead of a dereferenced empty optional.
std::vector<float> Values(const std::optional<ChunkedSampleArray<float>>& track) {
    return track ? track->ToVector() : std::vector<float>{};
}

/// Rounded to 1 ms, so that expected sample times read as the decimals they are.
std::vector<double> Millis(const std::optional<ChunkedSampleArray<float>>& track) {
    // Without the rounding, 0.04f times 1000 gives about 39.999999 in double and would not equal
    // 40.
    std::vector<double> out;
    for (float value : Values(track)) {
        out.push_back(std::round(static_cast<double>(value) * 1000.0));
    }
    return out;
}

// For tests whose fixture has no Build of its own, which here are the traffic tests. Inside
// RaceReplayRecorderTest the member of the same name hides this one.
std::shared_ptr<const RaceReplayData> Build(const RaceReplayRecorder& recorder) { return recorder.BuildReplay(); }

/// A real mark of that strength (0.3..1) on the car's paint.
void Marks(CarSurfaceDamage& surface, float strength) {
    // Inverts a linear scale from speed to strength: 0.3 gives the minimum impact speed, 1 gives
    // the full impact speed, and 0.65 lies halfway, since 0.35 / 0.7 = 0.5.
    const float speed = surface.minimumImpactSpeed +
                        (strength - 0.3f) / 0.7f * (surface.fullImpactSpeed - surface.minimumImpactSpeed);
    surface.AddMark(surface.transform().position(), engine::Vector3::up, engine::Vector3::zero, speed);
    // A fatal assertion needs a function returning void, and it leaves only this helper; the
    // calling test goes on.
    ASSERT_GT(surface.MarkCount(), 0);
}

/// A change of the marks as the recorder sees it: a new revision, announced.
void Changed(CarSurfaceDamage& surface) {
    // The revision has to move before the event is raised, so that a listener reading it already
    // sees the new number. No mark is added, which keeps thousands of changes cheap.
    surface.SetRevision(surface.Revision() + 1);
    surface.MarksChanged.Raise();
}

// The strength sits in the w of the first vector. An event without a snapshot gives -1, which lies
// outside the 0.3..1 range and so cannot match an expected strength.
float StrengthOfFirstMark(const CarSurfaceDamage::ReplayEvent& event) {
    return event.snapshot ? event.snapshot->vectors.at(0).w : -1.0f;
}

/// The player car standing 990 m out along x (near a floating-origin shift), a floating origin that
/// never shifts by itself, and the recorder. The fixed step is the engine's default 0.02 s.
class RaceReplayRecorderTest : public ::testing::Test {
protected:
    RaceReplayRecorderTest() {
        // Crashes count only while a race runs.
        CarRaceView::Install([] { return true; }, nullptr, nullptr);
        engine::GameObject& originObject = engine::GameObject::Create("Origin");
        origin = &originObject.AddComponent<engine::FloatingOrigin>();
        // With this off, the car standing at 990 m moves to another frame only when a test calls
        // Shift itself.
        origin->shiftingEnabled = false;
        // Cars join the floating origin themselves.
        car = &MakeCar("Player", engine::Vector3(990.0f, 0.0f, 0.0f));
        // Set before the recorder is built, because the constructor receives the tuning; a later
        // test expects to find this 2 in the record.
        tuning.engineSwapIndex = 2;
        recorder = std::make_unique<RaceReplayRecorder>(*car, "Kestrel", std::vector<int32_t>{7, 11}, tuning);
    }
    // The recorder goes first, while the car it was built on and the installed race view still
    // exist.
    ~RaceReplayRecorderTest() override {
        recorder.reset();
        CarRaceView::Install(nullptr, nullptr, nullptr);
    }

    // Runs only the recorder, not the world. Recording time advances by the fixed step per call,
    // while poses and inputs stay as the test last set them.
    void Steps(int count) {
        for (int i = 0; i < count; ++i) {
            recorder->RecordStep();
        }
    }

    /// A configured opponent car `ahead` m in front of the player along z.
    ReplayOpponentSource& AddOpponent(const std::string& name, float ahead) {
        // The offset counts from where the player is now, so moving the player afterwards changes
        // the distance between the two.
        CarController& opponent = MakeCar(name, car->transform().position() + engine::Vector3(0.0f, 0.0f, ahead));
        auto& source = opponent.gameObject().AddComponent<ReplayOpponentSource>();
        // The tuning text is derived from the name, which lets tests tell the tracks of several
        // opponents apart.
        source.Configure(opponent, carData, name + "-tuning", false, std::vector<int32_t>{3});
        return source;
    }

    // Hides the free function of the same name within this fixture, so its tests call Build() with
    // no argument.
    std::shared_ptr<const RaceReplayData> Build() const { return recorder->BuildReplay(); }

    // Declared first, so it is constructed before the other members and destroyed after them. The
    // recorder comes last for the same reason and is the first to go.
    engine::TestWorld world;
    engine::FloatingOrigin* origin = nullptr;
    CarController* car = nullptr;
    GhostTuning tuning;
    std::shared_ptr<CarData> carData = std::make_shared<CarData>();
    std::unique_ptr<RaceReplayRecorder> recorder;
};

TEST_F(RaceReplayRecorderTest, ThePlayerIsSampledEveryThirtiethAndOpponentsOnEverySecondSampleAtA50HzStep) {
    // The expected times below hold for this step only, so a different engine default stops the
    // test here.
    ASSERT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
    AddOpponent("Rival", 10.0f);
    recorder->SetCapturing(true);
    Steps(20);
    const auto replay = Build();
    // Steps run at 0, 0.02, 0.04 and so on. At 0.02 less than 1/30 s has passed, at 0.04 enough
    // has, so every second step samples and 20 steps give 10 samples. Opponents join samples 1, 3,
    // 5, 7 and 9.
    EXPECT_EQ(Millis(replay->timestamps), (std::vector<double>{0, 40, 80, 120, 160, 200, 240, 280, 320, 360}));
    ASSERT_EQ(replay->opponents->size(), 1u);
    EXPECT_EQ(Millis(replay->opponents->front().times), (std::vector<double>{0, 80, 160, 240, 320}));
    EXPECT_NEAR(recorder->RecordingTime(), 0.4, 1e-6) << "time runs on every step, sampled or not";
}

// One physics step length, the number of steps to run and the sample counts expected from them.
// With 0.02 and 50 steps the player gets 25 samples and the opponent 13: an odd count rounds up,
// because the very first sample already includes opponents.
struct StepCase {
    float step;
    int steps;
    int playerSamples;
    int opponentSamples;
};

// WithParamInterface adds the parameter without a second Test base, which TestWithParam would
// bring in. The leading :: picks GoogleTest's namespace, since zephrin has a testing namespace of
// its own.
class RecorderRateTest : public RaceReplayRecorderTest, public ::testing::WithParamInterface<StepCase> {};

// However the physics step divides the intervals, samples are never closer than an interval (less
// the tolerance) and never miss one by more than a step.
TEST_P(RecorderRateTest, SampleCountsFollowTheIntervalsForAnyPhysicsStep) {
    engine::Time::SetFixedDeltaTime(GetParam().step);
    // The new step length is put through one world step, and the assertion confirms it is in force
    // before the recorder runs.
    world.FixedStep();
    ASSERT_FLOAT_EQ(engine::Time::fixedDeltaTime(), GetParam().step);
    AddOpponent("Rival", 10.0f);
    Steps(GetParam().steps);
    const auto replay = Build();
    EXPECT_EQ(replay->frameCount, GetParam().playerSamples);
    EXPECT_EQ(replay->opponents->front().times->Count(), GetParam().opponentSamples);
    const std::vector<float> stamps = Values(replay->timestamps);
    for (std::size_t i = 1; i < stamps.size(); ++i) {
        const float gap = stamps[i] - stamps[i - 1];
        // The lower bound allows for float rounding, and the upper one adds a whole step, because
        // a sample can only fall on a step. With a step of 0.01 the gap is 0.04, between 0.0333
        // and 0.0433.
        EXPECT_GE(gap, 1.0f / 30.0f - 1e-5f) << i;
        EXPECT_LE(gap, 1.0f / 30.0f + GetParam().step + 1e-5f) << i;
    }
}

// 1/60: every second step; 1/90: every third; 0.05: every step (the step is longer than 1/30 s),
// 0.01: every fourth, since 0.03 falls short of 1/30.
INSTANTIATE_TEST_SUITE_P(Steps, RecorderRateTest,
                         ::testing::Values(StepCase{0.02f, 50, 25, 13}, StepCase{1.0f / 60.0f, 60, 30, 15},
                                           StepCase{1.0f / 90.0f, 90, 30, 15}, StepCase{0.05f, 20, 20, 10},
                                           StepCase{0.01f, 100, 25, 13}));

TEST_F(RaceReplayRecorderTest, EachSampleHoldsTheCarsPoseMotionAndInputs) {
    const engine::Quaternion turned = engine::Quaternion::Euler(0.0f, 90.0f, 0.0f);
    // Motion is set on the body alone, so the comparisons below also show that the recorder reads
    // the body.
    car->Rigid->SetRotation(turned);
    car->Rigid->SetVelocity(engine::Vector3(1.0f, 2.0f, 3.0f));
    car->Rigid->SetAngularVelocity(engine::Vector3(0.5f, -0.5f, 0.25f));
    car->steerInput = -0.4f;
    car->brakeInput = 0.3f;
    car->gasInput = 0.9f;
    car->currentGear = 3;
    car->engineRPM = 4500.0f;
    car->handbrakeInput = 1.0f;
    // One step is enough, since the first step samples at time 0.
    Steps(1);
    const auto replay = Build();
    ASSERT_EQ(replay->frameCount, 1);
    EXPECT_EQ((*replay->positions)[0], engine::Vector3(990.0f, 0.0f, 0.0f));
    EXPECT_EQ((*replay->rotations)[0], ReplayRotation::FromQuaternion(car->Rigid->rotation()));
    EXPECT_EQ((*replay->velocities)[0], car->Rigid->velocity());
    EXPECT_EQ((*replay->angularVelocities)[0], car->Rigid->angularVelocity());
    EXPECT_FLOAT_EQ((*replay->steer)[0], -0.4f);
    EXPECT_FLOAT_EQ((*replay->brake)[0], 0.3f);
    EXPECT_FLOAT_EQ((*replay->gas)[0], 0.9f);
    EXPECT_EQ((*replay->gear)[0], 3);
    EXPECT_FLOAT_EQ((*replay->rpm)[0], 4500.0f);
    EXPECT_FLOAT_EQ((*replay->handbrake)[0], 1.0f);
    // This fixture has no road for the car to be projected onto.
    EXPECT_FLOAT_EQ((*replay->roadDistances)[0], 0.0f) << "no road projection reads as 0";
}

TEST_F(RaceReplayRecorderTest, ABuiltRecordHasOneEntryPerSampleInEveryPlayerTrackAndWhatRebuildsTheCar) {
    Steps(100);
    const auto replay = Build();
    EXPECT_EQ(replay->version, 4);
    EXPECT_TRUE(replay->originCompensated);
    EXPECT_EQ(replay->carKey, "Kestrel");
    EXPECT_EQ(replay->customizationItems, (std::vector<int32_t>{7, 11}));
    EXPECT_EQ(replay->tuning.engineSwapIndex, 2);
    // 100 steps of 0.02 s with a sample on every second one.
    ASSERT_EQ(replay->frameCount, 50);
    EXPECT_TRUE(replay->HasUsableTimestamps());
    // The tracks are parallel arrays: entry i of each belongs to timestamp i. One track with a
    // different count would pair values with the wrong moment.
    for (int32_t count : {replay->positions->Count(), replay->rotations->Count(), replay->roadDistances->Count(),
                          replay->velocities->Count(), replay->angularVelocities->Count(), replay->steer->Count(),
                          replay->brake->Count(), replay->gas->Count(), replay->gear->Count(), replay->rpm->Count(),
                          replay->handbrake->Count()}) {
        EXPECT_EQ(count, 50);
    }
    const std::vector<float> stamps = Values(replay->timestamps);
    for (std::size_t i = 1; i < stamps.size(); ++i) {
        EXPECT_LT(stamps[i - 1], stamps[i]) << i;
    }
    // The lists must be present and empty, not absent, so both the optional and its content are
    // checked.
    EXPECT_TRUE(replay->traffic && replay->traffic->empty());
    EXPECT_TRUE(replay->opponents && replay->opponents->empty());
    EXPECT_TRUE(replay->effectEvents && replay->effectEvents->empty());
}

TEST_F(RaceReplayRecorderTest, PositionsStayContinuousAcrossFloatingOriginShifts) {
    ReplayOpponentSource& rival = AddOpponent("Rival", 10.0f);
    // The position is given in the frame in force when the effect is reported, here after the
    // shift, so it should come out as 5 + 1000 = 1005.
    const ReplayEffectEvent spark{.position = engine::Vector3(5.0f, 0.0f, 0.0f)};
    recorder->SetCapturing(true);
    Steps(2);  // a sample at 990
    // Both cars are driven to 1010 before the shift of 1000. Each then stands at 10, and the
    // recorder has to add the offset back to keep the path continuous.
    Place(*car, engine::Vector3(1010.0f, 0.0f, 0.0f));
    Place(*rival.Car(), engine::Vector3(1010.0f, 0.0f, 10.0f));
    origin->Shift(engine::Vector3(1000.0f, 0.0f, 0.0f));
    EXPECT_EQ(recorder->OriginOffset(), engine::Vector3(1000.0f, 0.0f, 0.0f));
    ASSERT_NEAR(car->Rigid->position().x, 10.0f, 1e-3f) << "the shift moved the car";
    ASSERT_NEAR(rival.Car()->Rigid->position().x, 10.0f, 1e-3f) << "and the opponent";
    recorder->OnEffectRecorded(spark);
    Steps(2);  // a sample at 10, which is 1010 in the race's frame
    Place(*car, engine::Vector3(30.0f, 0.0f, 0.0f));
    Place(*rival.Car(), engine::Vector3(30.0f, 0.0f, 10.0f));
    // The third player sample, at 0.08, is also the second one for opponents. That is why the
    // opponent has two samples and the player three.
    Steps(2);
    const auto replay = Build();
    ASSERT_EQ(replay->frameCount, 3);
    EXPECT_NEAR((*replay->positions)[0].x, 990.0f, 1e-3f);
    EXPECT_NEAR((*replay->positions)[1].x, 1010.0f, 1e-3f);
    EXPECT_NEAR((*replay->positions)[2].x, 1030.0f, 1e-3f);
    ASSERT_EQ(replay->effectEvents->size(), 1u);
    EXPECT_NEAR(replay->effectEvents->front().position.x, 1005.0f, 1e-3f) << "effects get the offset too";
    const auto& samples = *replay->opponents->front().samples;
    ASSERT_EQ(samples.Count(), 2);
    // Both cars moved by the same shift, so it cancels out in the difference.
    EXPECT_NEAR(samples[1].relativePosition.z, 10.0f, 1e-3f) << "relative positions need no offset";
    EXPECT_NEAR(samples[1].relativePosition.x, 0.0f, 1e-3f);

    recorder->Reset();
    EXPECT_EQ(recorder->OriginOffset(), engine::Vector3()) << "a reset starts a new frame";
    // The offset starts from zero after the reset, yet the recorder still listens: a fresh shift
    // is counted by itself, without the earlier 1000.
    origin->Shift(engine::Vector3(0.0f, 0.0f, 50.0f));
    EXPECT_EQ(recorder->OriginOffset(), engine::Vector3(0.0f, 0.0f, 50.0f));
}

TEST_F(RaceReplayRecorderTest, RecordingStopsAfter600SecondsAndTimeStandsStill) {
    // At half a second the step is far longer than 1/30 s, so every step samples and 600 s take
    // just 1200 steps.
    engine::Time::SetFixedDeltaTime(0.5f);
    world.FixedStep();
    recorder->SetCapturing(true);
    Steps(1200);  // t = 600 after the last: not yet beyond
    // The limit is passed only when the time exceeds 600, so standing exactly at 600 still leaves
    // room for one more step.
    EXPECT_FALSE(recorder->IsFull());
    const int32_t frames = Build()->frameCount;
    EXPECT_EQ(frames, 1200);
    Steps(1);  // samples at 600, then t = 600.5
    EXPECT_TRUE(recorder->IsFull());
    EXPECT_EQ(Build()->frameCount, 1201);
    Steps(10);
    // The ten further steps move neither the time nor the frame count, so the clock stays at the
    // value that closed the recording.
    EXPECT_DOUBLE_EQ(recorder->RecordingTime(), 600.5);
    EXPECT_EQ(Build()->frameCount, 1201);
    recorder->OnEffectRecorded(ReplayEffectEvent{});
    car->CrashDamage()->Wreck({}, {}, 1.0f);
    const auto replay = Build();
    EXPECT_TRUE(replay->effectEvents->empty()) << "nothing is taken once full";
    EXPECT_EQ(replay->crashEvents->size(), 1u) << "only the state recorded when capturing began";
    // Resetting is what makes a full recorder usable again.
    recorder->Reset();
    EXPECT_FALSE(recorder->IsFull());
    EXPECT_FALSE(recorder->HasFrames());
}

TEST_F(RaceReplayRecorderTest, OpponentTracksFillTheSampleBudgetAndThenTheRecordingIsFull) {
    std::vector<ReplayOpponentSource*> rivals;
    for (int i = 0; i < 16; ++i) {
        rivals.push_back(&AddOpponent("Rival" + std::to_string(i), 5.0f + static_cast<float>(i)));
    }
    // Every opponent sample opens 16 new tracks of 256 + 1.
    int opponentSamples = 0;
    // The bound of 400 ends the loop if the recorder never fills up, so the test fails instead of
    // hanging.
    while (!recorder->IsFull() && opponentSamples < 400) {
        for (ReplayOpponentSource* rival : rivals) {
            // The item list differs in each round, and a changed customization closes the
            // opponent's track and opens another.
            rival->SetCustomization({opponentSamples});
        }
        // Four steps of 0.02 s hold two player samples, exactly one of which also samples
        // opponents.
        Steps(4);
        ++opponentSamples;
    }
    ASSERT_TRUE(recorder->IsFull());
    EXPECT_GE(recorder->SampleCount(), RaceReplayRecorder::MaxSamples);
    // Counting goes track by track, not round by round. After 255 rounds the total is 255 x 4112 =
    // 1048560, still 16 below the limit. The first opponent of round 256 takes it to 1048817, and
    // the other 15 get no track.
    EXPECT_LT(recorder->SampleCount(), RaceReplayRecorder::MaxSamples + 257) << "no track is started past the limit";
    EXPECT_EQ(opponentSamples, 256) << "1048576 / (16 x 257), rounded up";
    const auto replay = Build();
    const int32_t frames = replay->frameCount;
    // Each track holds a single sample, so each accounts for exactly 256 + 1.
    EXPECT_EQ(static_cast<int64_t>(replay->opponents->size()) * 257, recorder->SampleCount());
    Steps(10);
    EXPECT_EQ(Build()->frameCount, frames) << "a full recording takes no player sample either";
}

TEST_F(RaceReplayRecorderTest, CapturingRecordsTheCurrentCrashStateAndMarksAtOnceThenEachChange) {
    CarSurfaceDamage& surface = *car->gameObject().GetComponent<CarSurfaceDamage>();
    CarCrashDamage& crash = *car->CrashDamage();
    // Marked before capturing starts, so the first surface event must come from the state found at
    // that moment and not from a change.
    Marks(surface, 0.3f);
    recorder->SetCapturing(true);
    // A doubled subscription would record the wreck and the repair twice, and the count of three
    // crash events below would fail.
    recorder->SetCapturing(true);  // no second subscription
    Steps(3);                      // samples at 0 and 0.04; the event time is now 0.04
    crash.Wreck({}, {}, 1.0f);
    Marks(surface, 0.6f);
    Steps(3);  // a sample at 0.08; the event time is now 0.08, past the last sample
    crash.Repair();
    // The wreck and the mark that follow must leave no trace, while the events taken so far
    // remain.
    recorder->SetCapturing(false);
    crash.Wreck({}, {}, 1.0f);
    Marks(surface, 0.9f);

    const auto replay = Build();
    ASSERT_EQ(replay->crashEvents->size(), 3u);
    EXPECT_FALSE((*replay->crashEvents)[0].state.wrecked);
    EXPECT_FLOAT_EQ((*replay->crashEvents)[0].time, 0.0f);
    EXPECT_TRUE((*replay->crashEvents)[1].state.wrecked);
    EXPECT_NEAR((*replay->crashEvents)[1].time, 0.04f, 1e-6f);
    EXPECT_FALSE((*replay->crashEvents)[2].state.wrecked);
    // The repair came after the sixth step, which ran at 0.10, but the last sample is at 0.08.
    // Building the record pulls the event back to that sample, so it falls within the playable
    // time.
    EXPECT_NEAR((*replay->crashEvents)[2].time, 0.08f, 1e-6f);
    ASSERT_EQ(replay->surfaceEvents->size(), 2u) << "the change after capturing stopped is not taken";
    EXPECT_FLOAT_EQ(StrengthOfFirstMark((*replay->surfaceEvents)[0]), 0.3f);
    // The second mark hits the same spot as the first, and the first entry of the new snapshot is
    // expected to carry the stronger value.
    EXPECT_NEAR(StrengthOfFirstMark((*replay->surfaceEvents)[1]), 0.6f, 1e-5f);
    EXPECT_NEAR((*replay->surfaceEvents)[1].time, 0.04f, 1e-6f);
}

TEST_F(RaceReplayRecorderTest, EventTimesAreClampedToTheLastSampleWhenBuilt) {
    recorder->SetCapturing(true);
    Steps(2);  // one sample at 0, event time 0.02
    car->CrashDamage()->Wreck({}, {}, 1.0f);
    // The caller's 99 must not survive: the recorder stamps effects with its own step time.
    recorder->OnEffectRecorded(ReplayEffectEvent{.time = 99.0f});
    const auto early = Build();
    EXPECT_FLOAT_EQ(early->crashEvents->back().time, 0.0f);
    EXPECT_FLOAT_EQ(early->effectEvents->back().time, 0.0f) << "the reported time is replaced by the step's";
    Steps(2);  // a sample at 0.04
    const auto later = Build();
    // The event kept its real time of 0.02 inside the recorder. Now that a sample exists at 0.04,
    // nothing needs clamping any more.
    EXPECT_NEAR(later->crashEvents->back().time, 0.02f, 1e-6f) << "the clamp happens at build, not at record";
    EXPECT_FLOAT_EQ(early->crashEvents->back().time, 0.0f) << "an earlier record is not changed";
}

TEST_F(RaceReplayRecorderTest, EffectEventsWaitForTheFirstSampleAndStopAt8192) {
    recorder->SetCapturing(true);
    // Reported before any step, so there is no sample yet for it to belong to.
    recorder->OnEffectRecorded(ReplayEffectEvent{});
    Steps(1);
    for (int i = 0; i < RaceReplayRecorder::MaxEffectEvents + 10; ++i) {
        recorder->OnEffectRecorded(ReplayEffectEvent{.seed = static_cast<uint32_t>(i)});
    }
    const auto replay = Build();
    ASSERT_EQ(replay->effectEvents->size(), 8192u);
    EXPECT_EQ(replay->effectEvents->front().seed, 0u) << "the one before any sample was dropped";
    // Seeds number the effects, so 8191 in the last place shows that the 8192 slots went to the
    // loop's effects. Had the early one been kept, the last seed would be 8190.
    EXPECT_EQ(replay->effectEvents->back().seed, 8191u);
    EXPECT_FALSE(recorder->IsFull()) << "the effect limit only drops effects";
}

TEST_F(RaceReplayRecorderTest, EffectsReportedThroughTheSoundEventsReachOnlyACapturingRecorder) {
    Steps(1);
    // The same sound is reported before, during and after capturing, so a count of one shows that
    // just the capturing phase took it.
    ReplaySoundEvents::RecordSound(engine::Vector3(1.0f, 2.0f, 3.0f), nullptr, 0.5f, 1.2f);
    recorder->SetCapturing(true);
    ReplaySoundEvents::RecordSound(engine::Vector3(1.0f, 2.0f, 3.0f), nullptr, 0.5f, 1.2f);
    recorder->SetCapturing(false);
    ReplaySoundEvents::RecordSound(engine::Vector3(1.0f, 2.0f, 3.0f), nullptr, 0.5f, 1.2f);
    const auto replay = Build();
    ASSERT_EQ(replay->effectEvents->size(), 1u);
    EXPECT_FLOAT_EQ(replay->effectEvents->front().volume, 0.5f);
    EXPECT_FLOAT_EQ(replay->effectEvents->front().pitch, 1.2f);
}

TEST_F(RaceReplayRecorderTest, CrashEventsStopAt8192) {
    recorder->SetCapturing(true);  // the first event
    Steps(1);
    CarCrashDamage& crash = *car->CrashDamage();
    for (int i = 0; i < 8200; ++i) {
        // Wreck and repair alternate so that each call really changes the state. With the event
        // taken on capturing, 8201 are offered and 8192 kept.
        if (i % 2 == 0) {
            crash.Wreck({}, {}, 1.0f);
        } else {
            crash.Repair();
        }
    }
    EXPECT_EQ(Build()->crashEvents->size(), 8192u);
    EXPECT_FALSE(recorder->IsFull());
}

TEST_F(RaceReplayRecorderTest, The4097thPaintSnapshotOfPlayerAndOpponentsTogetherFillsTheRecording) {
    CarSurfaceDamage& surface = *car->gameObject().GetComponent<CarSurfaceDamage>();
    ReplayOpponentSource& rival = AddOpponent("Rival", 10.0f);
    CarSurfaceDamage& rivalSurface = *rival.Car()->gameObject().GetComponent<CarSurfaceDamage>();
    recorder->SetCapturing(true);  // player snapshot 1
    Steps(1);                      // the opponent's first snapshot: 2
    for (int i = 0; i < 10; ++i) {
        Changed(rivalSurface);
        Steps(4);  // one opponent sample each: 12
    }
    // The player's changes are taken as they are announced, with no step needed, unlike the
    // opponent's, which wait for its next sample. 12 + 4084 makes 4096.
    for (int i = 0; i < 4084; ++i) {
        Changed(surface);
    }
    EXPECT_FALSE(recorder->IsFull()) << "4096 snapshots fit";
    const auto replay = Build();
    // The shared budget splits into 1 + 4084 for the player and 1 + 10 for the opponent.
    EXPECT_EQ(replay->surfaceEvents->size(), 4085u);
    EXPECT_EQ(replay->opponents->front().surfaceEvents.size(), 11u);
    // The one change too many is not stored; it marks the recording full.
    Changed(surface);
    EXPECT_TRUE(recorder->IsFull());
    EXPECT_EQ(Build()->surfaceEvents->size(), 4085u);
}

TEST_F(RaceReplayRecorderTest, AnOpponentsPaintChangeAtTheLimitFillsTheRecording) {
    CarSurfaceDamage& surface = *car->gameObject().GetComponent<CarSurfaceDamage>();
    ReplayOpponentSource& rival = AddOpponent("Rival", 10.0f);
    CarSurfaceDamage& rivalSurface = *rival.Car()->gameObject().GetComponent<CarSurfaceDamage>();
    recorder->SetCapturing(true);
    Steps(1);  // 2 snapshots
    for (int i = 0; i < 4094; ++i) {
        // 2 + 4094 uses up the 4096 snapshots, and the recording is not yet full because nothing
        // has been refused.
        Changed(surface);
    }
    ASSERT_FALSE(recorder->IsFull());
    Changed(rivalSurface);
    // Four steps reach the opponent's next sample, where its new revision is noticed and finds no
    // room.
    Steps(4);
    EXPECT_TRUE(recorder->IsFull());
    const auto replay = Build();
    EXPECT_EQ(replay->opponents->front().surfaceEvents.size(), 1u);
    EXPECT_EQ(replay->opponents->front().times->Count(), 1) << "the step stopped before the sample";
}

TEST_F(RaceReplayRecorderTest, TheBuiltRecordIsCachedUntilSomethingChangesAndKeepsItsContentAfter) {
    Steps(3);
    const auto first = Build();
    // Compares the pointers, not the content: the same object has to come back.
    EXPECT_EQ(Build(), first) << "nothing changed";
    Steps(2);
    const auto second = Build();
    EXPECT_NE(second, first);
    // Checked after more steps were recorded and a second record was built, so the first must not
    // share data that still grows. Three steps gave samples at 0 and 0.04, and two more add 0.08.
    EXPECT_EQ(first->frameCount, 2);
    EXPECT_EQ(first->positions->Count(), 2) << "a frozen record does not grow";
    EXPECT_EQ(second->frameCount, 3);
    recorder->SetCapturing(true);
    EXPECT_NE(Build(), second) << "the crash state taken on capturing is a change";
}

TEST_F(RaceReplayRecorderTest, ResetForgetsTheRecordingAndStartsAgainAtTimeZero) {
    CarSurfaceDamage& surface = *car->gameObject().GetComponent<CarSurfaceDamage>();
    AddOpponent("Rival", 10.0f);
    recorder->SetCapturing(true);
    Marks(surface, 0.3f);
    Steps(30);
    recorder->OnEffectRecorded(ReplayEffectEvent{});
    const auto before = Build();
    recorder->Reset();
    EXPECT_EQ(recorder->RecordingTime(), 0.0);
    EXPECT_EQ(recorder->SampleCount(), 0);
    EXPECT_FALSE(recorder->HasFrames());
    // A reset drops the data but not the subscription.
    EXPECT_TRUE(recorder->IsCapturing());
    const auto cleared = Build();
    EXPECT_EQ(cleared->frameCount, 0);
    EXPECT_TRUE(cleared->opponents->empty());
    EXPECT_TRUE(cleared->effectEvents->empty());
    // The crash state is not taken again on a reset, unlike the marks.
    EXPECT_TRUE(cleared->crashEvents->empty());
    ASSERT_EQ(cleared->surfaceEvents->size(), 1u) << "the marks are taken again while capturing";
    EXPECT_FLOAT_EQ(StrengthOfFirstMark(cleared->surfaceEvents->front()), 0.3f);
    Steps(1);
    EXPECT_EQ(Millis(Build()->timestamps), std::vector<double>{0});
    EXPECT_EQ(Build()->opponents->size(), 1u);
    // 30 steps gave 15 samples, and the test still holds that record through its own shared
    // pointer.
    EXPECT_EQ(before->frameCount, 15) << "the record built before the reset is kept whole";
}

TEST_F(RaceReplayRecorderTest, DisposeStopsListeningAndLetsGoOfTheCarAndTheOrigin) {
    recorder->SetCapturing(true);
    Steps(1);
    recorder->Dispose();
    EXPECT_FALSE(recorder->IsCapturing());
    // Wreck, sound and origin shift touch the three sources the recorder listened to. None of them
    // may reach it any more.
    car->CrashDamage()->Wreck({}, {}, 1.0f);
    ReplaySoundEvents::RecordSound(engine::Vector3(), nullptr, 1.0f, 1.0f);
    origin->Shift(engine::Vector3(100.0f, 0.0f, 0.0f));
    EXPECT_EQ(recorder->OriginOffset(), engine::Vector3());
    Steps(5);
    const auto replay = Build();
    EXPECT_EQ(replay->frameCount, 0) << "without its car the recorder takes nothing";
    EXPECT_TRUE(replay->crashEvents->empty());
    EXPECT_TRUE(replay->effectEvents->empty());
    // Subscribers are kept per event type, not per recorder, so one left behind would carry over
    // into later tests.
    EXPECT_FALSE(ReplaySoundEvents::Recorded::HasSubscribers());
}

TEST_F(RaceReplayRecorderTest, OpponentSamplesHoldTheCarRelativeToThePlayerWithItsLook) {
    ReplayOpponentSource& rival = AddOpponent("Rival", 0.0f);
    CarController& opponent = *rival.Car();
    // Relative to the player at (990, 0, 0) this is (-5, 1, 20), which whole-number floats hold
    // exactly, so the check can use plain equality.
    Place(opponent, engine::Vector3(985.0f, 1.0f, 20.0f));
    opponent.Rigid->SetRotation(engine::Quaternion::Euler(0.0f, 45.0f, 0.0f));
    opponent.Rigid->SetVelocity(engine::Vector3(0.0f, 0.0f, 30.0f));
    opponent.Rigid->SetAngularVelocity(engine::Vector3(0.0f, 1.0f, 0.0f));
    opponent.steerInput = 0.25f;
    opponent.engineRPM = 6000.0f;
    opponent.gasInput = 1.0f;
    opponent.brakeInput = 0.1f;
    opponent.currentGear = 4;
    opponent.headLightsOn = false;
    Steps(1);
    const auto replay = Build();
    ASSERT_EQ(replay->opponents->size(), 1u);
    const OpponentReplayTrack& track = replay->opponents->front();
    EXPECT_EQ(track.carData, carData);
    EXPECT_EQ(track.tuning, "Rival-tuning");
    EXPECT_FALSE(track.playerStyleTuning);
    EXPECT_EQ(track.customizationItems, std::optional<std::vector<int32_t>>(std::vector<int32_t>{3}));
    ASSERT_EQ(track.samples->Count(), 1);
    const OpponentReplaySample& sample = (*track.samples)[0];
    EXPECT_EQ(sample.relativePosition, engine::Vector3(-5.0f, 1.0f, 20.0f));
    EXPECT_EQ(sample.rotation, ReplayRotation::FromQuaternion(opponent.Rigid->rotation()));
    EXPECT_EQ(sample.velocity, opponent.Rigid->velocity());
    EXPECT_EQ(sample.angularVelocity, opponent.Rigid->angularVelocity());
    EXPECT_FLOAT_EQ(sample.steer, 0.25f);
    EXPECT_FLOAT_EQ(sample.rpm, 6000.0f);
    EXPECT_FLOAT_EQ(sample.gas, 1.0f);
    EXPECT_FLOAT_EQ(sample.brake, 0.1f);
    EXPECT_EQ(sample.gear, 4);
    EXPECT_FALSE(sample.headlights);
    // The player's own sample does not count towards this budget.
    EXPECT_EQ(recorder->SampleCount(), 257) << "a new track counts a chunk, its sample one more";
}

TEST_F(RaceReplayRecorderTest, AReconfiguredOrDisabledOpponentStartsANewTrackAndKeepsTheOld) {
    ReplayOpponentSource& rival = AddOpponent("Rival", 10.0f);
    ReplayOpponentSource& other = AddOpponent("Other", 20.0f);
    Steps(8);  // opponent samples at 0 and 0.08
    // Both changes fall between two opponent samples, so the recorder meets them together at 0.16.
    // It closes both old tracks there and opens one for the reconfigured source alone.
    rival.Configure(*rival.Car(), carData, "retuned", true, std::nullopt);
    other.SetEnabled(false);
    Steps(4);  // 0.16
    other.SetEnabled(true);
    Steps(4);  // 0.24
    const auto replay = Build();
    ASSERT_EQ(replay->opponents->size(), 4u);
    const auto& tracks = *replay->opponents;
    // Finished tracks first, in the order they finished, then the live ones.
    EXPECT_EQ(tracks[0].tuning, "Rival-tuning");
    // Neither old track gains a sample after the change, so a gap in an opponent's presence lies
    // between tracks and not inside one.
    EXPECT_EQ(Millis(tracks[0].times), (std::vector<double>{0, 80}));
    EXPECT_EQ(tracks[1].tuning, "Other-tuning");
    EXPECT_EQ(Millis(tracks[1].times), (std::vector<double>{0, 80}));
    EXPECT_EQ(tracks[2].tuning, "retuned");
    EXPECT_TRUE(tracks[2].playerStyleTuning);
    EXPECT_FALSE(tracks[2].customizationItems.has_value());
    EXPECT_EQ(Millis(tracks[2].times), (std::vector<double>{160, 240}));
    EXPECT_EQ(tracks[3].tuning, "Other-tuning");
    EXPECT_EQ(Millis(tracks[3].times), (std::vector<double>{240})) << "enabling again is a new life";
}

TEST_F(RaceReplayRecorderTest, OpponentsWithoutCarDataAreSkippedAndCrashEventsMarkOnlyWreckChanges) {
    ReplayOpponentSource& bare = AddOpponent("Bare", 5.0f);
    // AddOpponent gave it car data; configuring it again with null takes that away before the
    // first step.
    bare.Configure(*bare.Car(), nullptr, "", false, std::nullopt);
    ReplayOpponentSource& rival = AddOpponent("Rival", 10.0f);
    CarCrashDamage& crash = *rival.Car()->CrashDamage();
    Steps(4);                                    // 0: first state
    CarCrashDamage::State shown;
    shown.smokePosition = engine::Vector3(0.3f, 0.8f, 0.0f);
    crash.ApplyState(shown, false);  // not a wreck change
    crash.Repair();                  // live again, so that it can wreck
    Steps(4);
    crash.Wreck({}, {}, 1.0f);
    // Covers two opponent samples, 0.16 and 0.24, while the car stays wrecked. Just the first may
    // add an event.
    Steps(8);
    crash.Repair();
    Steps(4);
    const auto replay = Build();
    ASSERT_EQ(replay->opponents->size(), 1u);
    const auto& events = replay->opponents->front().crashEvents;
    ASSERT_EQ(events.size(), 3u);
    EXPECT_FALSE(events[0].state.wrecked);
    EXPECT_NEAR(events[0].time, 0.0f, 1e-6f);
    EXPECT_TRUE(events[1].state.wrecked);
    // The wreck happened after the step at 0.14, but the event carries the time of the opponent
    // sample that found it.
    EXPECT_NEAR(events[1].time, 0.16f, 1e-5f);
    EXPECT_FALSE(events[2].state.wrecked);
    EXPECT_NEAR(events[2].time, 0.32f, 1e-5f);
}

/// The traffic test road with a trailer on the truck template, the player car placed 60 m along it
/// and a recorder for that car.
class RaceReplayRecorderTrafficTest : public testing::TrafficTestRoad {
protected:
    RaceReplayRecorderTrafficTest() {
        // The trailer is added to the template before any traffic is loaded, so that trucks
        // spawned from it have one. It sits 8 m behind the truck.
        TrafficLaneRunner& truck = *context.TrafficTemplates.at("Truck");
        engine::GameObject& trailer = engine::GameObject::Create("Trailer", truck.transform());
        trailer.transform().SetLocalPosition(engine::Vector3(0.0f, 0.0f, -8.0f));
        auto& body = trailer.AddComponent<engine::Rigidbody>();
        body.SetUseGravity(false);
        truck.rigidTrailer = engine::Ref<engine::Rigidbody>(body);
    }
    // Ends the recorder while the base fixture, which supplies the player car, is still whole.
    ~RaceReplayRecorderTrafficTest() override { recorder.reset(); }

    // Keep this order: the road and traffic are loaded, the player is placed on the road, and the
    // recorder is built last, on a player already in position.
    void StartRecording(std::shared_ptr<TrafficData> traffic, int32_t min, int32_t max) {
        LoadFreeRide(std::move(traffic), min, max);
        PlacePlayer(60.0f);
        recorder = std::make_unique<RaceReplayRecorder>(*player, "Kestrel", std::vector<int32_t>{}, GhostTuning{});
    }

    void Steps(int count) {
        for (int i = 0; i < count; ++i) {
            recorder->RecordStep();
        }
    }

    // Gives the first live vehicle with that prefab name, or null if there is none, so callers
    // assert before using it. With two of the same name the result depends on the order of Live().
    static TrafficLaneRunner* Named(const std::string& name) {
        for (TrafficLaneRunner* runner : Live()) {
            if (runner->prefabName == name) {
                return runner;
            }
        }
        return nullptr;
    }

    // Finds the track of that template with the given index, counting from 0. The result points
    // into the replay, so the caller must keep the record alive.
    static const TrafficReplayTrack* TrackOf(const RaceReplayData& replay, const std::string& name, int index = 0) {
        for (const TrafficReplayTrack& track : *replay.traffic) {
            // The index counts down only on a matching name, because && skips its right side
            // otherwise. Index 1 thus passes over one match and returns the second.
            if (track.templateName == name && index-- == 0) {
                return &track;
            }
        }
        return nullptr;
    }

    std::unique_ptr<RaceReplayRecorder> recorder;
};

TEST_F(RaceReplayRecorderTrafficTest, LiveVehiclesAreSampledOnEverySecondPlayerSampleRelativeToThePlayer) {
    StartRecording(Traffic1({Lane(1, {0.3f, 0.6f}, {"Sedan", "Truck"})}), 2, 2);
    Segment(1).Enter();
    TrafficLaneRunner* sedan = Named("Sedan");
    TrafficLaneRunner* truck = Named("Truck");
    ASSERT_NE(sedan, nullptr);
    ASSERT_NE(truck, nullptr);
    // The poses are read before the steps. Steps does not move the world, so the first sample must
    // match them exactly.
    const engine::Vector3 playerAt = player->Rigid->position();
    const engine::Vector3 sedanAt = sedan->transform().position();
    engine::Vector3 trailerAt;
    engine::Quaternion trailerRotation;
    ASSERT_TRUE(truck->TryGetTrailerPose(trailerAt, trailerRotation));
    Steps(20);

    const auto replay = Build(*recorder);
    EXPECT_EQ(replay->frameCount, 10);
    ASSERT_EQ(replay->traffic->size(), 2u);
    const TrafficReplayTrack* sedanTrack = TrackOf(*replay, "Sedan");
    const TrafficReplayTrack* truckTrack = TrackOf(*replay, "Truck");
    ASSERT_NE(sedanTrack, nullptr);
    ASSERT_NE(truckTrack, nullptr);
    EXPECT_EQ(Millis(sedanTrack->times), (std::vector<double>{0, 80, 160, 240, 320}));
    EXPECT_TRUE(sedanTrack->IsValid());
    EXPECT_FALSE(sedanTrack->trailerRelativePositions.has_value()) << "no trailer, no trailer track";
    EXPECT_EQ((*sedanTrack->relativePositions)[0], sedanAt - playerAt);
    EXPECT_EQ((*sedanTrack->rotations)[0], ReplayRotation::FromQuaternion(sedan->transform().rotation()));
    ASSERT_TRUE(truckTrack->HasTrailer());
    EXPECT_EQ((*truckTrack->trailerRelativePositions)[0], trailerAt - playerAt);
    EXPECT_EQ((*truckTrack->trailerRotations)[0], ReplayRotation::FromQuaternion(trailerRotation));
    // 256 + 1 a sample for the sedan; the truck's trailer doubles both.
    EXPECT_EQ(recorder->SampleCount(), (256 + 5) + (512 + 2 * 5));
}

TEST_F(RaceReplayRecorderTrafficTest, RoadDistancesFollowTheProjectionAndNeverGoBelowZero) {
    StartRecording(Traffic1({Lane(1, {0.5f}, {"Sedan"})}), 1, 1);
    const double start = projection->distance();
    Steps(2);
    // Moves 15 m on from the starting 60, so the second distance should be 15 more than the first.
    PlacePlayer(75.0f);
    Steps(2);
    PlacePlayer(20.0f);
    ASSERT_LT(projection->distance(), 0.0) << "driven backwards past the start";
    Steps(2);
    const std::vector<float> distances = Values(Build(*recorder)->roadDistances);
    ASSERT_EQ(distances.size(), 3u);
    EXPECT_NEAR(distances[0], start, 1e-3);
    EXPECT_NEAR(distances[1], start + 15.0, 0.1);
    // The projection itself goes negative; the clamp to zero is the recorder's doing.
    EXPECT_EQ(distances[2], 0.0f);
}

TEST_F(RaceReplayRecorderTrafficTest, ALostTrailerKeepsItsTrackFilledWithZeroAndNoRotation) {
    StartRecording(Traffic1({Lane(1, {0.3f}, {"Truck"})}), 1, 1);
    Segment(1).Enter();
    TrafficLaneRunner* truck = Named("Truck");
    ASSERT_NE(truck, nullptr);
    Steps(4);
    // The trailer is lost between the traffic samples at 0 and 0.08. The track already has trailer
    // arrays, so the second sample must still add an entry to keep them as long as the times.
    truck->rigidTrailer = {};
    Steps(4);
    const auto replay = Build(*recorder);
    ASSERT_EQ(replay->traffic->size(), 1u);
    const TrafficReplayTrack& track = replay->traffic->front();
    ASSERT_TRUE(track.HasTrailer());
    ASSERT_EQ(track.times->Count(), 2);
    EXPECT_EQ((*track.trailerRelativePositions)[1], engine::Vector3());
    EXPECT_EQ((*track.trailerRotations)[1], ReplayRotation::FromQuaternion(engine::Quaternion::identity));
}

TEST_F(RaceReplayRecorderTrafficTest, AVehicleReusedByThePoolStartsANewTrackAndTheOldOneStays) {
    StartRecording(Traffic1({Lane(1, {0.5f}, {"Sedan"})}), 1, 1);
    Segment(1).Enter();
    ASSERT_EQ(Live().size(), 1u);
    TrafficLaneRunner* first = Live().front();
    const int32_t generation = first->SpawnGeneration();
    Steps(8);  // samples at 0 and 0.08
    // Freed and spawned again between two traffic samples: the same vehicle, another life.
    first->Free();
    Segment(2).Enter();
    ASSERT_EQ(Live().size(), 1u);
    ASSERT_EQ(Live().front(), first);
    ASSERT_NE(first->SpawnGeneration(), generation);
    Steps(8);  // 0.16 and 0.24
    first->Free();
    // The sample at 0.32 finds no vehicle, so the second track must end at 0.24.
    Steps(4);  // 0.32: gone
    const auto replay = Build(*recorder);
    ASSERT_EQ(replay->traffic->size(), 2u);
    EXPECT_EQ(Millis((*replay->traffic)[0].times), (std::vector<double>{0, 80}));
    EXPECT_EQ(Millis((*replay->traffic)[1].times), (std::vector<double>{160, 240}));
    EXPECT_EQ((*replay->traffic)[1].templateName, "Sedan");
}

TEST_F(RaceReplayRecorderTrafficTest, NoTrafficIsRecordedWhileItIsSuspendedForAReplay) {
    StartRecording(Traffic1({Lane(1, {0.5f}, {"Sedan"})}), 1, 1);
    Segment(1).Enter();
    TrafficController::SuspendForReplay();
    Steps(8);
    EXPECT_TRUE(Build(*recorder)->traffic->empty());
    // The player is still sampled while traffic is suspended: eight steps give four frames.
    EXPECT_EQ(Build(*recorder)->frameCount, 4);
}

}  // namespace
}  // namespace zephrin
