#pragma once

#include "data/gamedata/GameDataDictionaries.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class FloatingOrigin;
class GameObject;
class LevelGenerator;
class LevelSegment;
}  // namespace engine

namespace zephrin {
class AICarController;
class CarController;
class GameContext;
class RoadProjection;
}  // namespace zephrin

namespace zephrin::app {

class TestDriveProbe;

/// How a headless test drive is set up.
struct TestDriveOptions {
    /// Seed of the road plan and of the level generator's own randomness.
    int32_t seed = 1801;
    /// Game seconds of driving after the car is placed.
    double driveSeconds = 60.0;
    /// Template name of the car (the packaged "Cars/<name>").
    std::string car;
    /// Seconds between headless frames.
    double frameIntervalSec = 1.0 / 60.0;
    /// Length of one road segment, m.
    float segmentLengthM = 100.0f;
    /// Segments kept built ahead of the car, and live at most.
    int32_t generateAhead = 5;
    int32_t maxSegments = 10;
    /// Distance from the world origin, m, beyond which the world is shifted back.
    float originThresholdM = 1000.0f;
    /// Lane the AI driver keeps, m right of the road's middle.
    float laneOffsetM = 1.75f;
    /// Frames the first segments may take to be built.
    int32_t roadReadyFrames = 600;
    /// Prints a progress line once a game second.
    bool printProgress = true;
};

/// What a drive measured.
struct TestDriveSummary {
    double gameSeconds = 0.0;
    /// Distance driven along the road, from the car's road projection, m.
    double distanceM = 0.0;
    /// Sum of |velocity| x step over the physics steps, m.
    double speedIntegralM = 0.0;
    float topSpeedKmh = 0.0f;
    /// Road segments built since the level started.
    int32_t segmentsBuilt = 0;
    int64_t physicsSteps = 0;
    /// Physics steps with every wheel on a road-layer collider.
    int64_t stepsOnRoad = 0;
    int32_t originShifts = 0;
};

/// The development test drive: a seeded endless road streamed by the level generator, a car from its
/// template put on it and driven by the game's AI driver as the player's car on the developer hotkey
/// is (the race settings' shared driving values, its own car as the player), with the floating origin
/// following the car. Each segment's road gets a MaterialsDetector (all asphalt).
class TestDrive {
public:
    explicit TestDrive(TestDriveOptions options);
    TestDrive(const TestDrive&) = delete;
    TestDrive& operator=(const TestDrive&) = delete;
    ~TestDrive();

    /// Builds the level, waits for its first segments and puts the car at the road's start, facing
    /// along it. False (logged) when the car template or the road cannot be had.
    bool Start();
    /// One frame: the engine frame, then the progress line when a game second passed.
    void Frame();
    /// Frames until `driveSeconds` of game time have passed since Start; prints the summary line.
    TestDriveSummary Drive();
    /// The measurements so far.
    TestDriveSummary Summary() const;
    static std::string SummaryLine(const TestDriveSummary& summary);

    CarController* car() const;
    AICarController* driver() const;
    RoadProjection* projection() const;
    engine::LevelGenerator* level() const;
    engine::FloatingOrigin* floatingOrigin() const;
    const TestDriveOptions& options() const { return options_; }

private:
    void BuildLevel();
    void OnSegmentBuilt(engine::LevelSegment& segment);
    bool WaitForRoad();
    bool PlaceCar(engine::GameObject& carTemplate);
    void PrintProgress();

    TestDriveOptions options_;
    /// What the driver reads of the road and the race settings; outlives the car.
    std::unique_ptr<GameContext> context_;
    engine::Ref<engine::LevelGenerator> level_;
    engine::Ref<engine::FloatingOrigin> origin_;
    engine::Ref<CarController> car_;
    engine::Ref<AICarController> driver_;
    engine::Ref<RoadProjection> projection_;
    engine::Ref<TestDriveProbe> probe_;
    int32_t segmentHandler_ = 0;
    int32_t shiftCounter_ = 0;
    int32_t segmentsBuilt_ = 0;
    int32_t originShifts_ = 0;
    double startTime_ = 0.0;
    double nextPrint_ = 1.0;
};

/// Template name of the catalogue's first car: the lowest `Sort`, then the lowest key; empty when
/// the catalogue has no car.
std::string FirstCatalogueCar(const GameDataMap<CarData>& cars);

/// Takes --drive-seconds and --seed (with their values) out of `args`, leaving the rest; false with
/// `error` set for a missing or bad value.
bool TakeTestDriveOptions(std::vector<std::string_view>& args, TestDriveOptions& options, std::string& error);
/// The --help lines of those options.
std::string TestDriveUsage();

}  // namespace zephrin::app
