/*
 * Builds a synthetic race recording in memory and times saving it as a ghost file, loading it back
 * and reading its uncompressed body. Race() builds the recording once per process, outside the
 * timed loops, and the three benchmarks share it read-only. Its tracks are filled sample by sample
 * into chunked buffers, frozen, then moved into the replay structures, with one noise generator
 * threaded through them so the data is repeatable. Save and load use one path in a folder named
 * after the process, and ReportSizes needs that file to exist already.
 */
#include "replay/GhostTools.h"
#include "replay/RaceReplayRecorder.h"

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <string>

namespace {

using namespace zephrin;
namespace fs = std::filesystem;

// Sets the length of the player and opponent tracks and how many traffic tracks fit.
constexpr double kRaceSeconds = 600.0;
/// Traffic vehicles alive at once and how long each stays near the player, s.
constexpr int kTrafficAlive = 16;
constexpr double kTrafficLifeSeconds = 12.0;
constexpr int kOpponents = 3;

/// Small deterministic noise, so the tracks compress like driven ones and not like constants.
class Noise {
public:
    float Next() {
        // Unsigned overflow wraps by definition, so this is a step modulo 2^64 and the sequence is
        // the same in every run.
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        // The shift keeps the top 24 bits, which a float holds exactly, so the result lies from
        // -0.5 up to but not including 0.5. The low bits of such a generator repeat with short
        // periods.
        return static_cast<float>(state_ >> 40) / static_cast<float>(1 << 24) - 0.5f;
    }

private:
    uint64_t state_ = 0x2545F4914F6CDD1Dull;
};

ReplayRotation Heading(float yaw, Noise& noise) {
    const float half = 0.5f * yaw;
    // A turn of yaw about the y axis, using half angles. The noise on x and z stays within 0.005,
    // so the quaternion's length is nearly one without normalising.
    return ReplayRotation::FromQuaternion(
        engine::Quaternion(0.01f * noise.Next(), std::sin(half), 0.01f * noise.Next(), std::cos(half)));
}

void AddPlayerTracks(RaceReplayData& race, Noise& noise) {
    // Rounded rather than truncated, so a quotient a hair under a whole number doesn't lose a
    // frame.
    const auto frames = static_cast<int32_t>(std::lround(kRaceSeconds / RaceReplayRecorder::kPlayerInterval));
    ChunkedSampleBuffer<engine::Vector3> positions, velocities, spins;
    ChunkedSampleBuffer<ReplayRotation> rotations;
    ChunkedSampleBuffer<float> steer, brake, gas, rpm, handbrake, road, stamps;
    ChunkedSampleBuffer<int32_t> gear;
    // Every stream gets exactly one sample per pass, which keeps them all at frameCount entries. A
    // stream added here needs the same.
    for (int32_t i = 0; i < frames; ++i) {
        // Multiplying by the index avoids the rounding drift that summing the interval would build
        // up.
        const float time = static_cast<float>(i) * RaceReplayRecorder::kPlayerInterval;
        const float yaw = 0.3f * std::sin(0.05f * time);
        positions.Add(engine::Vector3(40.0f * std::sin(0.01f * time), 0.2f * noise.Next(), 35.0f * time));
        rotations.Add(Heading(yaw, noise));
        velocities.Add(engine::Vector3(noise.Next(), 0.1f * noise.Next(), 35.0f + noise.Next()));
        spins.Add(engine::Vector3(0.1f * noise.Next(), 0.3f * noise.Next(), 0.1f * noise.Next()));
        steer.Add(0.5f * noise.Next());
        // Brakes for 10 frames in every 90, and the gas below is the exact complement, so the two
        // are never on together.
        brake.Add(i % 90 < 10 ? 1.0f : 0.0f);
        gas.Add(i % 90 < 10 ? 0.0f : 1.0f);
        // Steps through gears 2 to 5, 300 frames each: frame 950 gives 2 + 3 = 5, and frame 1200
        // wraps to 2.
        gear.Add(2 + (i / 300) % 4);
        rpm.Add(4000.0f + 2000.0f * noise.Next());
        handbrake.Add(i % 200 < 5 ? 1.0f : 0.0f);
        road.Add(35.0f * time);
        stamps.Add(time);
    }
    race.frameCount = frames;
    race.positions = positions.Freeze();
    race.rotations = rotations.Freeze();
    race.velocities = velocities.Freeze();
    race.angularVelocities = spins.Freeze();
    race.steer = steer.Freeze();
    race.brake = brake.Freeze();
    race.gas = gas.Freeze();
    race.gear = gear.Freeze();
    race.rpm = rpm.Freeze();
    race.handbrake = handbrake.Freeze();
    race.roadDistances = road.Freeze();
    race.timestamps = stamps.Freeze();
}

TrafficReplayTrack TrafficTrack(int index, double start, Noise& noise) {
    // Indices 0, 6, 12 and so on tow a trailer; for the others the trailer streams are never
    // assigned.
    const bool trailer = index % 6 == 0;
    ChunkedSampleBuffer<float> times;
    ChunkedSampleBuffer<engine::Vector3> positions, trailerPositions;
    ChunkedSampleBuffer<ReplayRotation> rotations, trailerRotations;
    const auto samples =
        static_cast<int32_t>(std::lround(kTrafficLifeSeconds / RaceReplayRecorder::kTrafficInterval));
    for (int32_t i = 0; i < samples; ++i) {
        const float t = static_cast<float>(i) * RaceReplayRecorder::kTrafficInterval;
        times.Add(static_cast<float>(start) + t);
        // The lateral offset is -7, -3.5, 0 or 3.5 by index. The vehicle starts 150 ahead and
        // closes at 25 per second, so it passes the player after 6 s and ends near -150 at 12 s.
        positions.Add(engine::Vector3(3.5f * static_cast<float>(index % 4 - 2), 0.0f, 150.0f - 25.0f * t));
        rotations.Add(Heading(0.02f * noise.Next(), noise));
        if (trailer) {
            trailerPositions.Add(engine::Vector3(3.5f, 0.0f, 142.0f - 25.0f * t));
            trailerRotations.Add(Heading(0.02f * noise.Next(), noise));
        }
    }
    TrafficReplayTrack track;
    track.templateName = trailer ? "truck_trailer" : "sedan_" + std::to_string(index % 5);
    track.times = times.Freeze();
    track.relativePositions = positions.Freeze();
    track.rotations = rotations.Freeze();
    if (trailer) {
        track.trailerRelativePositions = trailerPositions.Freeze();
        track.trailerRotations = trailerRotations.Freeze();
    }
    return track;
}

/// Opponents are recorded at the traffic rate; a ghost file leaves them out, but the save reads
/// past them in the recording it is given.
OpponentReplayTrack OpponentTrack(Noise& noise) {
    ChunkedSampleBuffer<float> times;
    ChunkedSampleBuffer<OpponentReplaySample> samples;
    const auto count = static_cast<int32_t>(std::lround(kRaceSeconds / RaceReplayRecorder::kTrafficInterval));
    for (int32_t i = 0; i < count; ++i) {
        times.Add(static_cast<float>(i) * RaceReplayRecorder::kTrafficInterval);
        OpponentReplaySample sample;
        sample.relativePosition = engine::Vector3(noise.Next(), 0.0f, 20.0f * noise.Next());
        sample.rotation = Heading(noise.Next(), noise);
        samples.Add(sample);
    }
    OpponentReplayTrack track;
    track.times = times.Freeze();
    track.samples = samples.Freeze();
    return track;
}

/// The recording of a 10-minute race as the recorder builds it.
RaceReplayData TenMinuteRace() {
    Noise noise;
    RaceReplayData race;
    race.carKey = "car_skyline";
    race.customizationItems = {3, 41, 77, 102};
    race.originCompensated = true;
    race.tuning.engineSwapIndex = 2;
    race.tuning.turbineSwapIndex = 1;
    race.tuning.bodyMasses = 1250.0f;
    AddPlayerTracks(race, noise);
    race.traffic.emplace();
    // 12 / 16 gives a start every 0.75 s, which keeps 16 vehicles alive once the first 12 s have
    // passed.
    const double spacing = kTrafficLifeSeconds / kTrafficAlive;
    // Only tracks that end within the race are added: the last index is 784, starting at 588 s,
    // which makes 785 tracks.
    for (int index = 0; index * spacing + kTrafficLifeSeconds <= kRaceSeconds; ++index) {
        race.traffic->push_back(TrafficTrack(index, index * spacing, noise));
    }
    race.opponents.emplace();
    for (int i = 0; i < kOpponents; ++i) {
        race.opponents->push_back(OpponentTrack(noise));
    }
    return race;
}

const RaceReplayData& Race() {
    static const RaceReplayData race = TenMinuteRace();
    return race;
}

/// A folder of the run's own, removed when the run ends.
class BenchFolder {
public:
    // The process id keeps two runs at the same time from sharing, and deleting, each other's
    // folder.
    BenchFolder() : path_(fs::temp_directory_path() / ("zephrin-ghost-bench-" + std::to_string(::getpid()))) {
        fs::create_directories(path_);
    }
    ~BenchFolder() {
        std::error_code error;
        // The error code overload reports failure without throwing, which matters in a destructor.
        fs::remove_all(path_, error);
    }
    // A copy's destructor would remove the folder while the original still uses it.
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

fs::path GhostPath() {
    // Created on the first call and destroyed at normal program exit, so the file outlives each
    // single benchmark.
    static const BenchFolder folder;
    return folder.Path() / "01bench";
}

void ReportSizes(benchmark::State& state) {
    std::vector<uint8_t> body;
    GhostTools::SerializeToBytes(Race(), body);
    // Throws if the file is missing, so callers come here only after a successful save. Set
    // against bodyBytes, it shows what compression gains.
    state.counters["fileBytes"] = static_cast<double>(fs::file_size(GhostPath()));
    state.counters["bodyBytes"] = static_cast<double>(body.size());
    state.counters["frames"] = Race().frameCount;
    state.counters["trafficTracks"] = static_cast<double>(Race().traffic->size());
}

void BM_SaveTenMinuteGhost(benchmark::State& state) {
    const RaceReplayData& race = Race();
    const std::string path = GhostPath().string();
    for (auto _ : state) {
        if (!GhostTools::Save(race, path)) {
            state.SkipWithError("the ghost was not saved");
            return;
        }
    }
    ReportSizes(state);
}
BENCHMARK(BM_SaveTenMinuteGhost)->Unit(benchmark::kMillisecond);

void BM_LoadTenMinuteGhost(benchmark::State& state) {
    const std::string path = GhostPath().string();
    // Writes its own file, so this benchmark also works when a filter leaves the save benchmark
    // out.
    if (!GhostTools::Save(Race(), path)) {
        state.SkipWithError("the ghost was not saved");
        return;
    }
    // Kept outside the loop, so each load goes into the object that the previous one filled.
    RaceReplayData loaded;
    for (auto _ : state) {
        if (!GhostTools::TryLoadFile(path, loaded)) {
            state.SkipWithError("the ghost did not load");
            return;
        }
        benchmark::DoNotOptimize(loaded.frameCount);
    }
    ReportSizes(state);
}
BENCHMARK(BM_LoadTenMinuteGhost)->Unit(benchmark::kMillisecond);

/// The body alone, without the file and the compressor, to tell where the time goes.
void BM_ReadTenMinuteBody(benchmark::State& state) {
    std::vector<uint8_t> body;
    GhostTools::SerializeToBytes(Race(), body);
    std::optional<RaceReplayData> loaded;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GhostTools::Deserialize(body, loaded));
    }
    // ReportSizes is not used here, because no ghost file need exist for this benchmark.
    state.counters["bodyBytes"] = static_cast<double>(body.size());
}
BENCHMARK(BM_ReadTenMinuteBody)->Unit(benchmark::kMillisecond);

}  // namespace
