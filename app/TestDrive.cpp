/*
 * Streams a seeded road, puts a car on it, lets the AI driver steer and reports how the drive
 * went. Start must succeed first: it builds the level, runs frames until the road is ready, then
 * places the car and starts the drive's clock. Drive then repeats Frame until the time is up,
 * while a probe component on the car gathers figures in the physics steps and handlers count built
 * segments and origin shifts. Summary merges these sources, and both the progress line and the
 * final line are printed from it. The scene owns the level, car and driver; the drive holds Refs
 * to them and owns the context they share.
 */
#include "app/TestDrive.h"

#include "app/AppOptions.h"

#include "ai/AICarController.h"
#include "car/CarController.h"
#include "car/templates/CarTemplate.h"
#include "car/templates/CarTemplateBuilder.h"
#include "car/wheels/MaterialsDetector.h"
#include "core/context/GameContext.h"
#include "core/services/GameLayers.h"
#include "core/services/GeneratorSeeding.h"
#include "engine/level/FloatingOrigin.h"
#include "engine/level/LevelGenerator.h"
#include "engine/level/LevelSegment.h"
#include "engine/log/Format.h"
#include "engine/log/Log.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "data/settings_records/StatesSettings.h"
#include "world/roads/NaturalRoadGenerator.h"
#include "world/roads/RoadProjection.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>

namespace zephrin::app {

using engine::Vector3;

/// Rides on the car and measures each physics step: distance by speed, top speed, wheels on the road.
class TestDriveProbe final : public engine::Component {
public:
    engine::Ref<CarController> car;
    double speedIntegralM = 0.0;
    float topSpeedKmh = 0.0f;
    int64_t steps = 0;
    int64_t stepsOnRoad = 0;

    // Steps without a car or rigidbody are left out entirely, so the share of steps on the road is
    // taken over measured steps only.
    void FixedUpdate() override {
        if (!car || !car->Rigid) {
            return;
        }
        const float speed = car->Rigid->velocity().magnitude();
        // Adds speed times step length: 20 m/s over a 0.02 s step adds 0.4 m. Sideways and
        // vertical motion count too, so the sum can differ from the distance along the road.
        speedIntegralM += static_cast<double>(speed) * engine::Time::fixedDeltaTime();
        topSpeedKmh = std::max(topSpeedKmh, speed * 3.6f);
        ++steps;
        if (AllWheelsOnRoad()) {
            ++stepsOnRoad;
        }
    }

private:
    // One wheel that is missing, in the air or touching a collider of another layer fails the
    // whole step. A null wheel is tested before it is asked for its hit.
    bool AllWheelsOnRoad() const {
        for (int index = 0; index < 4; ++index) {
            const engine::WheelCollider* wheel = car->WheelAt(index);
            engine::WheelHit hit;
            if (wheel == nullptr || !wheel->GetGroundHit(hit) || hit.collider == nullptr ||
                hit.collider->gameObject().layer() != GameLayers::Road()) {
                return false;
            }
        }
        return true;
    }
};

namespace {

constexpr float kSpawnHeightM = 0.3f;
constexpr double kSpawnAlongRoadM = 10.0;
// Zero is accepted and gives a drive without frames. Infinity is refused because Drive would never
// reach its end, and NaN because no comparison with it would hold.
std::optional<double> ParseSeconds(std::string_view text) {
    auto value = ParseWholeNumber<double>(text);
    return value && std::isfinite(*value) && *value >= 0.0 ? value : std::nullopt;
}

std::optional<int32_t> ParseSeed(std::string_view text) { return ParseWholeNumber<int32_t>(text); }

}  // namespace

// ---- The drive -------------------------------------------------------------------------------------

TestDrive::TestDrive(TestDriveOptions options)
    : options_(std::move(options)), context_(std::make_unique<GameContext>()) {}

// The level and origin handlers capture this drive, and their objects live in the scene, so both
// must be removed here or a later segment or shift would call into a destroyed object.
TestDrive::~TestDrive() {
    // The driver reads the context, which goes with the drive; the car stays in the scene.
    if (driver_) {
        driver_->context = nullptr;
    }
    if (level_) {
        level_->onSegmentBuilt.Remove(segmentHandler_);
    }
    if (origin_) {
        origin_->RemoveHandler(shiftCounter_);
    }
}

CarController* TestDrive::car() const { return car_.Get(); }
AICarController* TestDrive::driver() const { return driver_.Get(); }
RoadProjection* TestDrive::projection() const { return projection_.Get(); }
engine::LevelGenerator* TestDrive::level() const { return level_.Get(); }
engine::FloatingOrigin* TestDrive::floatingOrigin() const { return origin_.Get(); }

bool TestDrive::Start() {
    // A negative road layer means the layers are not set up yet; a later drive in the same process
    // skips this.
    if (GameLayers::Road() < 0) {
        GameLayers::Init();
    }
    // Set before WaitForRoad, so the frames spent waiting for the road already run at the chosen
    // interval.
    engine::Engine::SetFrameInterval(options_.frameIntervalSec);
    const std::optional<CarTemplate> data = CarTemplate::Load(options_.car);
    if (!data) {
        engine::Log::Error(engine::Format("TestDrive.Start: no car template \"{0}\".", options_.car));
        return false;
    }
    context_->RaceSettings = StatesSettings::Load().RaceSettings;
    // Offsets are signed from the road's middle, right being positive: the default 1.75 m gives a
    // passing lane at +1.75 and an oncoming one at -1.75.
    context_->PassingLanesOffsets = {options_.laneOffsetM};
    context_->OncomingLanesOffsets = {-options_.laneOffsetM};
    BuildLevel();
    // Must follow BuildLevel, which is what fills level_.
    context_->LevelGenerator = level_;
    if (!WaitForRoad()) {
        engine::Log::Error(engine::Format("TestDrive.Start: the road was not ready after {0} frames.",
                                          options_.roadReadyFrames));
        return false;
    }
    return PlaceCar(CarTemplateBuilder::BuildTemplate(*data));
}

void TestDrive::BuildLevel() {
    engine::GameObject& object = engine::GameObject::Create("TestDriveLevel");
    auto& generator = object.AddComponent<engine::LevelGenerator>();
    generator.generateAhead = options_.generateAhead;
    // At most three segments ahead are active, and never more than are generated: 5 ahead gives 3,
    // 2 ahead gives 2.
    generator.activeAhead = std::min(3, options_.generateAhead);
    generator.maxSegments = options_.maxSegments;
    auto road = std::make_shared<NaturalRoadGenerator>();
    road->seed = options_.seed;
    generator.SetSharedPathGenerator(road);
    engine::LevelSequence sequence;
    engine::SegmentTemplate segment;
    segment.name = "Road";
    segment.length = options_.segmentLengthM;
    segment.width = 9.0f;
    segment.lanes = {{-1.75f, 1}, {1.75f, 1}};
    sequence.templates.push_back(segment);
    generator.sequences.push_back(sequence);
    // The returned id is kept because the destructor needs it to remove the handler.
    segmentHandler_ = generator.onSegmentBuilt.Add([this](engine::LevelSegment& built) { OnSegmentBuilt(built); });
    GeneratorSeeding::ApplySeed(generator, options_.seed);

    auto& origin = engine::GameObject::Create("FloatingOrigin").AddComponent<engine::FloatingOrigin>();
    origin.threshold = options_.originThresholdM;
    shiftCounter_ = origin.AddHandler([this](Vector3) { ++originShifts_; });
    generator.SetFloatingOrigin(&origin);
    level_ = engine::Ref<engine::LevelGenerator>(generator);
    origin_ = engine::Ref<engine::FloatingOrigin>(origin);
    // Comes last, once the seed, origin and handlers are in place: a segment built before the
    // handler was added would be neither counted nor given its MaterialsDetector.
    generator.StartGeneration();
}

// The wheels ask the road's MaterialsDetector which ground they touch; the whole road is asphalt.
void TestDrive::OnSegmentBuilt(engine::LevelSegment& segment) {
    // Counted before the collider is looked for, so a segment without one still shows in the
    // summary.
    ++segmentsBuilt_;
    auto* collider = segment.gameObject().GetComponentInChildren<engine::MeshCollider>(true);
    if (collider == nullptr) {
        engine::Log::Warning(engine::Format("TestDrive.OnSegmentBuilt: segment {0} has no road collider.",
                                            segment.index()));
        return;
    }
    auto& detector = collider->gameObject().AddComponent<MaterialsDetector>();
    detector.collider = engine::Ref<engine::MeshCollider>(collider);
    detector.grounds.push_back(CarController::GroundMaterial::Asphalt);
    // A single range from 0 over the full triangle count goes with the single asphalt entry, so
    // the whole mesh is covered.
    detector.materials.push_back({0, segment.meshLayout().triangleCount()});
}

bool TestDrive::WaitForRoad() {
    // Readiness is tested before each frame, so a road that is ready at once costs no frames. The
    // limit keeps a road that never gets ready from hanging the start.
    for (int32_t frame = 0; frame < options_.roadReadyFrames && !level_->ready(); ++frame) {
        engine::Engine::Frame();
    }
    // Asked again after the loop, so a road that became ready in the last allowed frame still
    // counts.
    return level_->ready();
}

bool TestDrive::PlaceCar(engine::GameObject& carTemplate) {
    double travelled = 0.0;
    const double start = level_->Travel(0.0, kSpawnAlongRoadM, 1, travelled);
    const engine::SplineSample sample = level_->Evaluate(start);
    // The lift follows the road's own up direction, not the world's, so on a slope or a banked
    // stretch the car still starts 0.3 m off the surface.
    CarController& car =
        CarTemplateBuilder::Spawn(carTemplate, sample.position + sample.up * kSpawnHeightM, sample.rotation());
    car.SetControls(Controls::SteeringWheel);
    // The car moves itself on a shift (and skips the next step) through its own handler.
    engine::Ref<CarController> handle(car);
    origin_->SetTarget(&car.transform());
    auto& projection = car.gameObject().AddComponent<RoadProjection>();
    projection.levelGenerator = level_;
    auto& probe = car.gameObject().AddComponent<TestDriveProbe>();
    probe.car = handle;
    car_ = handle;
    projection_ = engine::Ref<RoadProjection>(projection);
    // The context is filled before the driver is made from it, so the driver is handed one that
    // already names this car as the player.
    context_->PlayerCar = handle;
    context_->ProjectedPlayer = projection_;
    // As the developer hotkey hands the player's car over: not speed-limited, not a menu car, not announced.
    driver_ = AICarController::MakeAiOpponent(car, *context_, false, false, context_->PassingLanesOffsets, false);
    probe_ = engine::Ref<TestDriveProbe>(probe);
    // The clock starts only now, so frames spent waiting for the road do not use up driveSeconds.
    startTime_ = engine::Time::time();
    nextPrint_ = startTime_ + 1.0;
    return true;
}

void TestDrive::Frame() {
    engine::Engine::Frame();
    PrintProgress();
}

void TestDrive::PrintProgress() {
    if (!options_.printProgress || engine::Time::time() < nextPrint_) {
        return;
    }
    // Steps on from the last due time, not from the current time, so late frames do not make the
    // schedule drift: a start at 2.5 s gives lines due at 3.5, 4.5 and so on.
    nextPrint_ += 1.0;
    const TestDriveSummary now = Summary();
    const float speedKmh = car_ && car_->Rigid ? car_->Rigid->velocity().magnitude() * 3.6f : 0.0f;
    const AICarController* driver = driver_.Get();
    std::printf("test drive: %5.1f s  %8.1f m  %5.1f km/h  gear %d  steer %+5.2f  threat %4.2f  segments %d (%d live)\n",
                now.gameSeconds, now.distanceM, static_cast<double>(speedKmh), car_ ? car_->currentGear : 0,
                driver ? static_cast<double>(driver->steerTarget()) : 0.0,
                driver ? static_cast<double>(driver->threat()) : 0.0, now.segmentsBuilt,
                level_ ? level_->segmentCount() : 0);
}

TestDriveSummary TestDrive::Drive() {
    // Without a placed car no frames are run, but the summary line is still printed.
    if (car_) {
        const double end = startTime_ + options_.driveSeconds;
        const double frame = options_.frameIntervalSec;
        // Half a frame of slack stops at the frame nearest the end and absorbs rounding in the
        // summed time. With 0.5 s frames and 1.2 s to drive, it stops at 1.0 s, since 1.0 + 0.25
        // is past 1.2, and does not run on to 1.5 s.
        while (engine::Time::time() + 0.5 * frame < end) {
            Frame();
        }
    }
    const TestDriveSummary summary = Summary();
    std::printf("%s\n", SummaryLine(summary).c_str());
    return summary;
}

// Can be called at any point: figures whose source does not exist stay at zero, while segments and
// shifts come from the drive's own counters.
TestDriveSummary TestDrive::Summary() const {
    TestDriveSummary summary;
    summary.gameSeconds = car_ ? engine::Time::time() - startTime_ : 0.0;
    summary.distanceM = projection_ ? projection_->distance() : 0.0;
    summary.segmentsBuilt = segmentsBuilt_;
    summary.originShifts = originShifts_;
    if (const TestDriveProbe* probe = probe_.Get()) {
        summary.speedIntegralM = probe->speedIntegralM;
        summary.topSpeedKmh = probe->topSpeedKmh;
        summary.physicsSteps = probe->steps;
        summary.stepsOnRoad = probe->stepsOnRoad;
    }
    return summary;
}

std::string TestDrive::SummaryLine(const TestDriveSummary& summary) {
    // The floor keeps the mean speed below from dividing by zero when no time has passed. For a
    // normal drive it changes nothing: 1000 m in 60 s gives 60 km/h.
    const double seconds = std::max(summary.gameSeconds, 1e-9);
    // With 2970 of 3600 steps on the road this is 82.5; a drive without physics steps reports 0.
    const double onRoad = summary.physicsSteps > 0 ? 100.0 * static_cast<double>(summary.stepsOnRoad) /
                                                         static_cast<double>(summary.physicsSteps)
                                                   : 0.0;
    char line[320];
    std::snprintf(line, sizeof line,
                  "test drive done: %.1f s, %.1f m along the road (%.1f m by speed), mean %.1f km/h, top %.1f "
                  "km/h, %d segments built, all wheels on the road %.1f%% of steps, %d origin shift(s)",
                  summary.gameSeconds, summary.distanceM, summary.speedIntegralM, summary.distanceM / seconds * 3.6,
                  static_cast<double>(summary.topSpeedKmh), summary.segmentsBuilt, onRoad, summary.originShifts);
    return line;
}

// ---- Set-up helpers --------------------------------------------------------------------------------

std::string FirstCatalogueCar(const GameDataMap<CarData>& cars) {
    const CarData* first = nullptr;
    for (const auto& [key, car] : cars) {  // keys ascend, so the first of equal sorts wins
        // Empty entries are skipped. With sorts 3, 1, 1 in key order the second car is chosen, as
        // the third is not strictly lower.
        if (car && (first == nullptr || car->Sort < first->Sort)) {
            first = car.get();
        }
    }
    return first != nullptr ? first->TemplateName : std::string();
}

// Unknown arguments keep their order for the next parser: "--seed 7 --help" leaves "--help". When
// a flag is repeated the last value wins. On failure args is untouched, but options may already
// hold values read before the bad one.
bool TakeTestDriveOptions(std::vector<std::string_view>& args, TestDriveOptions& options, std::string& error) {
    std::vector<std::string_view> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg != "--drive-seconds" && arg != "--seed") {
            rest.push_back(arg);
            continue;
        }
        if (i + 1 >= args.size()) {
            error = std::string(arg) + " needs a value";
            return false;
        }
        // Takes the next argument whatever it looks like, and steps the index past it so that it
        // does not land in the rest. "--seed --help" therefore fails as a bad seed.
        const std::string_view value = args[++i];
        if (arg == "--seed") {
            const auto seed = ParseSeed(value);
            if (!seed) {
                error = "--seed needs a whole number, not '" + std::string(value) + "'";
                return false;
            }
            options.seed = *seed;
        } else {
            const auto seconds = ParseSeconds(value);
            if (!seconds) {
                error = "--drive-seconds needs a number of seconds, not '" + std::string(value) + "'";
                return false;
            }
            options.driveSeconds = *seconds;
        }
    }
    args = std::move(rest);
    return true;
}

std::string TestDriveUsage() {
    return "Without --frames, zephrin runs the headless test drive: the first car of the catalogue on a\n"
           "seeded road, driven by the game's AI driver, with a progress line each game second.\n"
           "  --drive-seconds S   game seconds to drive (default 60)\n"
           "  --seed N            seed of the road (default 1801)\n";
}

}  // namespace zephrin::app
