/*
 * Sends recorded races through the serializer and back, by way of saved files, raw bytes and gzip,
 * and compares what returns with what went in. One test reads the start of a raw body by hand to
 * pin its layout, and others feed in inconsistent recordings that are either written in a reduced
 * form or refused. Each test has an emptied folder, so its files can be counted, and errors from
 * Save are looked for in the main thread queue.
 */
#include "GhostToolsTestSupport.h"

#include "core/common/LittleEndianReader.h"
#include "engine/log/Log.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/storage/AtomicFile.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <functional>
#include <limits>

namespace zephrin {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using ghosttest::Gzip;
using ghosttest::Load;
using ghosttest::MakeRecordedRace;
using ghosttest::MakeTrafficTrack;
using ghosttest::Track;

namespace fs = std::filesystem;

/// A folder of its own for the saved files of one test.
class GhostRoundTripTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("zephrin-ghost-roundtrip-" + std::to_string(::getpid()));
        // A leftover folder from an earlier process with the same id would upset the file counts.
        fs::remove_all(folder);
        fs::create_directories(folder);
        engine::MainThreadQueue::Clear();
    }
    void TearDown() override {
        engine::MainThreadQueue::Clear();
        fs::remove_all(folder);
    }
    // Serializes without compression. Uses EXPECT because a fatal ASSERT returns without a value
    // and would not compile in a function that returns one.
    std::vector<uint8_t> Raw(const RaceReplayData& race) {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(GhostTools::SerializeToBytes(race, bytes));
        return bytes;
    }
    std::size_t FilesInFolder() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }

    fs::path folder;
};

TEST_F(GhostRoundTripTest, ASavedRaceLoadsBackWithEveryTrackAGhostKeeps) {
    const RaceReplayData race = MakeRecordedRace(700);
    const fs::path path = folder / "01level_3";
    ASSERT_TRUE(GhostTools::Save(race, path.string()));
    EXPECT_EQ(engine::MainThreadQueue::Pending(), 0u) << "a good save logs nothing";
    EXPECT_EQ(FilesInFolder(), 1u) << "no temporary file is left beside the ghost";

    const std::optional<std::string> file = engine::ReadFile(path);
    ASSERT_TRUE(file && file->size() > 2);
    // 1F 8B is the start of a gzip stream. The cast matters where char is signed: 0x8B would be
    // -117 and never equal the int 0x8B.
    EXPECT_EQ(static_cast<uint8_t>((*file)[0]), 0x1F);
    EXPECT_EQ(static_cast<uint8_t>((*file)[1]), 0x8B);

    RaceReplayData loaded;
    ASSERT_TRUE(GhostTools::TryLoadFile(path.string(), loaded));
    EXPECT_EQ(loaded.version, 4);
    ghosttest::ExpectSameGhost(loaded, race);
    EXPECT_FALSE(loaded.effectEvents || loaded.crashEvents || loaded.surfaceEvents || loaded.opponents);
    EXPECT_TRUE(loaded.HasUsableTimestamps());
}

TEST_F(GhostRoundTripTest, RawAndGzipBodiesLoadTheSame) {
    const RaceReplayData race = MakeRecordedRace(300);
    const std::vector<uint8_t> raw = Raw(race);
    const std::vector<uint8_t> gzip = Gzip(raw);
    // The loader tells the two forms apart by the leading bytes. A raw body opens with its
    // version, 4, so it starts with 04 and cannot pass for gzip.
    ASSERT_NE(raw[0], 0x1F);
    const auto fromRaw = Load(raw);
    const auto fromGzip = Load(gzip);
    ASSERT_TRUE(fromRaw && fromGzip);
    ghosttest::ExpectSameGhost(*fromRaw, race);
    ghosttest::ExpectSameGhost(*fromGzip, *fromRaw);

    RaceReplayData asset;
    ASSERT_TRUE(GhostTools::TryLoadAsset(
        std::string_view(reinterpret_cast<const char*>(raw.data()), raw.size()), asset));
    ghosttest::ExpectSameGhost(asset, race);
}

TEST_F(GhostRoundTripTest, TheBodyStartsWithVersion4AndStoresRotationsAsComponentsOver32767) {
    RaceReplayData race = MakeRecordedRace(2);
    const std::vector<uint8_t> raw = Raw(race);
    LittleEndianReader reader(raw);
    // The reader moves forward with each call, so the order of these lines is the layout: version,
    // key length and key, item count and items of 4 bytes, frame count, then two positions of 12
    // bytes.
    EXPECT_EQ(reader.ReadInt32(), 4);
    EXPECT_EQ(reader.ReadBytes(static_cast<std::size_t>(reader.ReadInt32())).size(), race.carKey.size());
    reader.ReadBytes(4 * static_cast<std::size_t>(reader.ReadInt32()));
    EXPECT_EQ(reader.ReadInt32(), 2);
    reader.ReadBytes(2 * 12);
    const ReplayRotation first = (*race.rotations)[0];
    // EXPECT_EQ on floats is exact, so this also pins how the value is computed: dividing by 32767
    // may round differently from multiplying by the reciprocal.
    constexpr float kScale = 1.0f / 32767.0f;
    EXPECT_EQ(reader.ReadFloat(), first.qx * kScale);
    EXPECT_EQ(reader.ReadFloat(), first.qy * kScale);
    EXPECT_EQ(reader.ReadFloat(), first.qz * kScale);
    EXPECT_EQ(reader.ReadFloat(), first.qw * kScale);
}

TEST_F(GhostRoundTripTest, ATrafficTrackWhoseCountsDisagreeIsWrittenEmptyWithoutItsTrailer) {
    RaceReplayData race = MakeRecordedRace(10);
    TrafficReplayTrack shortPositions = MakeTrafficTrack("bus", 6, 0.0f, true);
    // Six times against five positions: the counts disagree, so the track is expected back with
    // its name, no samples and no trailer.
    shortPositions.relativePositions = Track(std::vector<engine::Vector3>(5));
    TrafficReplayTrack noTimes = MakeTrafficTrack("taxi", 4, 0.0f, false);
    noTimes.times.reset();
    // The sound track comes last, so its trailer reads back correctly only if the two tracks
    // before it were written with matching counts and flags.
    race.traffic =
        std::vector<TrafficReplayTrack>{shortPositions, noTimes, MakeTrafficTrack("van", 3, 2.0f, true)};

    const auto loaded = Load(Raw(race));
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->traffic->size(), 3u);
    for (std::size_t t : {0u, 1u}) {
        const TrafficReplayTrack& track = (*loaded->traffic)[t];
        EXPECT_EQ(track.templateName, t == 0 ? "bus" : "taxi");
        EXPECT_EQ(track.times->Count(), 0);
        EXPECT_FALSE(track.trailerRelativePositions) << "written without its trailer flag";
    }
    ghosttest::ExpectSameTrack(loaded->traffic->at(2).trailerRotations, race.traffic->at(2).trailerRotations,
                               "the next track's trailer");
}

TEST_F(GhostRoundTripTest, ARecordingThatWouldNotReadBackIsNeverWritten) {
    struct Case {
        const char* name;
        std::function<void(RaceReplayData&)> spoil;
        const char* message;
    };
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const char* kFrames = "Ghost track count does not match frames.";
    const char* kFinite = "Ghost track values must be finite.";
    const char* kTrailer = "Trailer sample count does not match traffic frames.";
    // The trailer is measured against the sample times. With 4 times, 3 rotations are too few and
    // 5 positions with 5 rotations too many, although those two agree; with the times gone, 4
    // trailer samples face none.
    const auto withTrailer = [](RaceReplayData& race, auto&& change) {
        TrafficReplayTrack track = MakeTrafficTrack("semi", 4, 0.0f, true);
        change(track);
        race.traffic->push_back(track);
    };
    // The base race has 10 frames, so 9 or 11 samples are off by one. Non-finite values are
    // planted at the start, in the middle or at the end of a track, so a check of just one end
    // would miss some.
    const Case cases[] = {
        {"no frames", [](RaceReplayData& r) { r.frameCount = 0; }, "Ghost has no frames."},
        {"a track one sample short", [](RaceReplayData& r) { r.gear = Track(std::vector<int32_t>(9)); },
         kFrames},
        {"a track one sample long", [](RaceReplayData& r) { r.rpm = Track(std::vector<float>(11)); },
         kFrames},
        {"a track absent", [](RaceReplayData& r) { r.handbrake.reset(); }, kFrames},
        {"NaN steer", [](RaceReplayData& r) { (*r.steer)[3] = kNaN; }, kFinite},
        {"infinite position", [](RaceReplayData& r) { (*r.positions)[9].y = kInf; }, kFinite},
        {"NaN road distance", [](RaceReplayData& r) { (*r.roadDistances)[0] = kNaN; }, kFinite},
        {"NaN traffic time", [](RaceReplayData& r) { (*r.traffic->at(1).times)[2] = kNaN; }, kFinite},
        {"infinite trailer position",
         [](RaceReplayData& r) { (*r.traffic->at(1).trailerRelativePositions)[0].x = -kInf; }, kFinite},
        {"NaN tuning", [](RaceReplayData& r) { r.tuning.suspDampingBacks = kNaN; },
         "Ghost tuning values must be finite."},
        {"timestamps one short", [](RaceReplayData& r) { r.timestamps = Track(std::vector<float>(9)); },
         "Ghost timestamp count does not match frames."},
        {"timestamps repeated", [](RaceReplayData& r) { (*r.timestamps)[5] = (*r.timestamps)[4]; },
         "Ghost timestamps must be finite and increasing."},
        {"trailer one sample short",
         [&](RaceReplayData& r) {
             withTrailer(r, [](TrafficReplayTrack& t) {
                 t.trailerRotations = Track(std::vector<ReplayRotation>(3));
             });
         },
         kTrailer},
        {"trailer longer than the track",
         [&](RaceReplayData& r) {
             withTrailer(r, [](TrafficReplayTrack& t) {
                 t.trailerRelativePositions = Track(std::vector<engine::Vector3>(5));
                 t.trailerRotations = Track(std::vector<ReplayRotation>(5));
             });
         },
         kTrailer},
        {"trailer without sample times",
         [&](RaceReplayData& r) { withTrailer(r, [](TrafficReplayTrack& t) { t.times.reset(); }); },
         kTrailer},
        {"more traffic tracks than a ghost may hold",
         [](RaceReplayData& r) {
             // The added tracks are default ones; it is their number, one above the limit, that is
             // refused.
             r.traffic->resize(static_cast<std::size_t>(GhostTools::kMaxTrafficTracks) + 1);
         },
         "Ghost has too many traffic tracks."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaceReplayData race = MakeRecordedRace(10);
        c.spoil(race);
        // Filled beforehand so that a refusal which left the old bytes in place would show.
        std::vector<uint8_t> bytes{1, 2, 3};
        EXPECT_FALSE(GhostTools::SerializeToBytes(race, bytes));
        EXPECT_TRUE(bytes.empty());

        const fs::path path = folder / "01spoiled";
        EXPECT_FALSE(GhostTools::Save(race, path.string()));
        EXPECT_FALSE(fs::exists(path));
        EXPECT_EQ(FilesInFolder(), 0u) << "no temporary file is left";
        LogCapture log;
        // Draining here also leaves the queue empty for the next case. The capture can open after
        // Save because the error was only queued.
        engine::MainThreadQueue::Drain();
        EXPECT_TRUE(log.Has(LogLevel::Error, std::string("GhostTools.Save: ") + c.message))
            << "the worker's log line waits for the main thread";
    }
}

}  // namespace
}  // namespace zephrin
