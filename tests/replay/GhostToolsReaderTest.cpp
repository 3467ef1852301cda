/*
 * Feeds hand-built ghost bodies, raw or gzip-compressed, to the deserializer and checks which ones
 * load, which give nothing quietly and which log a particular error. BodyBuilder writes a body
 * field by field, or as one whole three-frame body in which the byte offsets below let a test
 * overwrite a single float. Those offsets are worked out by hand from the layout, and one test
 * compares their end with the real body size. Errors are expected in the log directly.
 */
#include "GhostAllocationWatch.h"
#include "GhostToolsTestSupport.h"

#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace zephrin {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using ghosttest::AllocationWatch;
using ghosttest::BodyBuilder;
using ghosttest::Gzip;
using ghosttest::Load;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr int32_t kMaxInt = std::numeric_limits<int32_t>::max();

// Where the fields of BodyBuilder::Whole(version, 3) lie: three frames, one traffic track "van"
// of two samples with a trailer.
constexpr std::size_t kPositionsAt = 25;
// Per frame a position takes 12 bytes and a rotation 16, one whole track after another. With three
// frames the positions fill bytes 25 to 60 and the rotations start at 61.
constexpr std::size_t kRotationsAt = kPositionsAt + 3 * 12;
constexpr std::size_t kVelocitiesAt = kRotationsAt + 3 * 16;
constexpr std::size_t kSpinsAt = kVelocitiesAt + 3 * 12;
constexpr std::size_t kSteerAt = kSpinsAt + 3 * 12;
constexpr std::size_t kBrakeAt = kSteerAt + 12;
constexpr std::size_t kGasAt = kBrakeAt + 12;
constexpr std::size_t kRpmAt = kGasAt + 24;  // gear between
constexpr std::size_t kHandbrakeAt = kRpmAt + 12;
constexpr std::size_t kTuningAt = kHandbrakeAt + 12;
constexpr std::size_t kRoadAt = kTuningAt + 108 + 4;
// Past the two road distances (8 bytes) come the track count (4), the name length (4), "van" (3)
// and the sample count (4), so 365 becomes 388.
constexpr std::size_t kTrafficSampleAt = kRoadAt + 8 + 4 + 4 + 3 + 4;
// A traffic sample is 32 bytes: time 4, position 12, rotation 16. After two of them come the
// timestamp flag (1), the timestamp count (4), three timestamps (12) and the trailer flag (1): 388
// + 64 + 18 = 470.
constexpr std::size_t kTrailerAt = kTrafficSampleAt + 2 * 32 + 1 + 4 + 3 * 4 + 1;
constexpr std::size_t kTrailerRotationsAt = kTrailerAt + 2 * 12;
constexpr std::size_t kWholeSize = kTrailerRotationsAt + 2 * 16;

// Writes the lowest byte first whatever the host's byte order: 1.0f is 0x3F800000 and is stored as
// 00 00 80 3F. The caller keeps the four bytes from "at" inside the body.
void PutFloat(std::vector<uint8_t>& body, std::size_t at, float value) {
    const auto bits = std::bit_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        body[at + static_cast<std::size_t>(i)] = static_cast<uint8_t>(bits >> (8 * i));
    }
}

std::string DeserializeError(const std::string& message) {
    return "GhostTools.Deserialize: " + message;
}

TEST(GhostToolsReaderTest, TheTestBodyLiesWhereTheOffsetsSay) {
    const std::vector<uint8_t> body = BodyBuilder::Whole(4, 3);
    // The tests that patch floats by offset would hit the wrong field if the layout moved, so a
    // size other than 526 has to show up here.
    ASSERT_EQ(body.size(), kWholeSize);
    const auto loaded = Load(body);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->traffic->at(0).templateName, "van");
    EXPECT_TRUE(loaded->traffic->at(0).HasTrailer());
}

TEST(GhostToolsReaderTest, NoFramesOrNoBytesGiveFalseWithoutALogLine) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // A frame count of zero or less means no recording, not damage, so the caller just gets false.
    // Other negative counts do log an error, as the next test shows.
    const Case cases[] = {
        {"empty input", {}},
        {"frame count 0", BodyBuilder().Header(4, 0).Bytes()},
        {"frame count -1", BodyBuilder().Header(4, -1).Bytes()},
        {"frame count 2^31 (stored as the lowest int32)",
         BodyBuilder().Header(4, std::numeric_limits<int32_t>::min()).Bytes()},
        {"frame count 0, gzip", Gzip(BodyBuilder().Header(4, 0).Bytes())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_FALSE(Load(c.bytes));
        EXPECT_TRUE(log.Lines().empty());
    }
}

TEST(GhostToolsReaderTest, HostileCountsFailBeforeAnythingIsAllocatedForThem) {
    struct Case {
        const char* name;
        std::function<void(BodyBuilder&)> build;
        const char* message;
    };
    const auto upToTuning = [](BodyBuilder& b) { b.Header(4, 1).Frames(1).Tuning(); };
    // The counts are larger than the bytes after them can back, negative, or over the track limit.
    // Four frames need 48 bytes of positions and 64 of rotations: with 12 floats written, the
    // positions fit and the rotations do not.
    const Case cases[] = {
        {"car key length", [](BodyBuilder& b) { b.Int(4).Int(kMaxInt); }, "Data ends early."},
        {"customization items", [](BodyBuilder& b) { b.Int(4).Text("c").Int(kMaxInt); }, "Data ends early."},
        {"2^31 - 1 frames in a tiny file", [](BodyBuilder& b) { b.Header(4, kMaxInt).Floats(8, 1.0f); },
         "Data ends early."},
        {"frames that fit the positions but not the rest",
         [](BodyBuilder& b) { b.Header(4, 4).Floats(4 * 3, 1.0f); }, "Data ends early."},
        {"road distances",
         [&](BodyBuilder& b) {
             upToTuning(b);
             b.Int(kMaxInt);
         },
         "Data ends early."},
        {"traffic tracks",
         [&](BodyBuilder& b) {
             upToTuning(b);
             b.Int(0).Int(kMaxInt);
         },
         "Data ends early."},
        {"traffic samples",
         [&](BodyBuilder& b) {
             upToTuning(b);
             b.Int(0).Int(1).Text("v").Int(kMaxInt);
         },
         "Data ends early."},
        {"traffic name",
         [&](BodyBuilder& b) {
             upToTuning(b);
             b.Int(0).Int(1).Int(kMaxInt);
         },
         "Data ends early."},
        {"negative car key length", [](BodyBuilder& b) { b.Int(4).Int(-1); }, "Count is negative."},
        {"negative customization items", [](BodyBuilder& b) { b.Int(4).Text("c").Int(-5); },
         "Count is negative."},
        {"negative road distances",
         [&](BodyBuilder& b) {
             upToTuning(b);
             b.Int(-1);
         },
         "Count is negative."},
        {"negative traffic tracks",
         [&](BodyBuilder& b) {
             upToTuning(b);
             b.Int(0).Int(-1);
         },
         "Count is negative."},
        {"negative traffic samples",
         [&](BodyBuilder& b) {
             upToTuning(b);
             b.Int(0).Int(1).Text("v").Int(-1);
         },
         "Count is negative."},
        {"more traffic tracks than a ghost may hold",
         [&](BodyBuilder& b) {
             upToTuning(b);
             b.Int(0).Int(GhostTools::kMaxTrafficTracks + 1);
             // Runs one time more than the limit, giving each declared track an empty name and no
             // samples. The body is thus complete, and the refusal cannot come from running out of
             // data.
             for (int32_t t = 0; t <= GhostTools::kMaxTrafficTracks; ++t) {
                 b.Int(0).Int(0);
             }
             b.Bool(false).Int(0);
             for (int32_t t = 0; t <= GhostTools::kMaxTrafficTracks; ++t) {
                 b.Bool(false);
             }
         },
         "Ghost has too many traffic tracks."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BodyBuilder builder;
        c.build(builder);
        const std::vector<uint8_t> body = builder.Bytes();
        LogCapture log;
        std::optional<RaceReplayData> recording;
        std::size_t largest = 0;
        {
            AllocationWatch watch;
            EXPECT_FALSE(GhostTools::Deserialize(body, recording));
            largest = watch.Largest();
        }
        EXPECT_FALSE(recording);
        EXPECT_TRUE(log.Has(LogLevel::Error, DeserializeError(c.message)));
        // A reader that reserved room for 2^31 - 1 items before checking the remaining bytes would
        // ask for about 2 GiB or more, far above this 1 MiB.
        EXPECT_LT(largest, std::size_t{1} << 20) << "bytes allocated at once";
    }
}

TEST(GhostToolsReaderTest, TimestampsMustMatchTheFramesAndIncrease) {
    struct Case {
        const char* name;
        int32_t count;
        std::vector<float> stamps;
        const char* message;  // nullptr: loads
    };
    const char* kCount = "Ghost timestamp count does not match frames.";
    const char* kOrder = "Ghost timestamps must be finite and increasing.";
    // Stamps may start above zero but not below, and must strictly increase. NaN needs care: a
    // comparison such as NaN <= previous is false, so a check that only looks for a decrease would
    // let it through. The count is compared with the frame count, so -3 reports a mismatch and not
    // a negative count.
    const Case cases[] = {
        {"none", 0, {}, nullptr},
        {"one per frame", 3, {0.0f, 0.0333f, 0.07f}, nullptr},
        {"one per frame, starting late", 3, {5.0f, 5.5f, 5.5001f}, nullptr},
        {"one too few", 2, {0.0f, 0.1f}, kCount},
        {"one too many", 4, {0.0f, 0.1f, 0.2f, 0.3f}, kCount},
        {"negative count", -3, {}, kCount},
        {"repeated", 3, {0.0f, 0.1f, 0.1f}, kOrder},
        {"decreasing", 3, {0.0f, 0.2f, 0.1f}, kOrder},
        {"negative first", 3, {-0.1f, 0.1f, 0.2f}, kOrder},
        {"NaN", 3, {0.0f, kNaN, 0.2f}, kOrder},
        {"NaN first", 3, {kNaN, 0.1f, 0.2f}, kOrder},
        {"infinite", 3, {0.0f, 0.1f, kInf}, kOrder},
        {"negative infinite first", 3, {-kInf, 0.1f, 0.2f}, kOrder},
    };
    for (const int32_t version : {3, 4}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", version " + std::to_string(version));
            BodyBuilder builder;
            builder.Header(version, 3).Frames(3).Tuning().RoadAndTraffic(1).Bool(true).Int(c.count);
            for (const float stamp : c.stamps) {
                builder.Float(stamp);
            }
            // Trailer data exists from version 4 on; a version 3 body ends with the timestamps.
            if (version >= 4) {
                builder.Trailer(0);
            }
            LogCapture log;
            const auto loaded = Load(builder.Bytes());
            if (c.message == nullptr) {
                ASSERT_TRUE(loaded);
                EXPECT_EQ(loaded->timestamps.has_value(), c.count > 0) << "0 stamps leave them absent";
                if (c.count > 0) {
                    EXPECT_EQ(loaded->timestamps->ToVector(), c.stamps);
                }
                EXPECT_TRUE(log.Lines().empty());
            } else {
                EXPECT_FALSE(loaded);
                EXPECT_TRUE(log.Has(LogLevel::Error, DeserializeError(c.message)));
            }
        }
    }
}

TEST(GhostToolsReaderTest, NonFiniteValuesInAnyFloatTrackOrTheTuningAreRefused) {
    struct Case {
        const char* name;
        std::size_t at;
        float value;
        const char* message;
    };
    const char* kTrack = "Ghost track values must be finite.";
    const char* kTuning = "Ghost tuning values must be finite.";
    // The offsets reach different frames and components: 12 + 4 is y in the second position, 2 *
    // 16 + 12 is w in the third rotation. In a traffic sample, + 8 skips the time and x, and + 32
    // + 16 + 12 is w in the second sample.
    const Case cases[] = {
        {"position", kPositionsAt + 12 + 4, kNaN, kTrack},
        {"rotation", kRotationsAt + 2 * 16 + 12, kInf, kTrack},
        {"velocity", kVelocitiesAt, -kInf, kTrack},
        {"angular velocity", kSpinsAt + 8, kNaN, kTrack},
        {"steer", kSteerAt + 4, kNaN, kTrack},
        {"brake", kBrakeAt + 8, kInf, kTrack},
        {"gas", kGasAt, kNaN, kTrack},
        {"rpm", kRpmAt + 4, kInf, kTrack},
        {"handbrake", kHandbrakeAt + 8, kNaN, kTrack},
        {"road distance", kRoadAt + 4, kNaN, kTrack},
        {"traffic time", kTrafficSampleAt + 32, kNaN, kTrack},
        {"traffic position", kTrafficSampleAt + 8, kInf, kTrack},
        {"traffic rotation", kTrafficSampleAt + 32 + 16 + 12, kNaN, kTrack},
        {"trailer position", kTrailerAt + 12, kNaN, kTrack},
        {"trailer rotation", kTrailerRotationsAt + 4, -kInf, kTrack},
        {"tuning mass", kTuningAt + 4, kNaN, kTuning},
        {"tuning brake share", kTuningAt + 100, kInf, kTuning},
        {"tuning rear down force", kTuningAt + 104, kNaN, kTuning},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> body = BodyBuilder::Whole(4, 3);
        PutFloat(body, c.at, c.value);
        LogCapture log;
        EXPECT_FALSE(Load(body));
        EXPECT_TRUE(log.Has(LogLevel::Error, DeserializeError(c.message)));
    }
}

TEST(GhostToolsReaderTest, RotationsOutOfRangeAreClampedWhenPackedAgain) {
    std::vector<uint8_t> body = BodyBuilder::Whole(4, 3);
    PutFloat(body, kRotationsAt, 2.0f);
    PutFloat(body, kRotationsAt + 4, -3.0f);
    // Converting a float that does not fit the integer type is undefined in C++, so the value has
    // to be clamped before the cast and not after it.
    PutFloat(body, kRotationsAt + 8, 1e30f);
    PutFloat(body, kRotationsAt + 12, -1e30f);
    PutFloat(body, kTrailerRotationsAt, 5.0f);
    PutFloat(body, kTrailerRotationsAt + 4, -1.0f);
    const auto loaded = Load(body);
    ASSERT_TRUE(loaded);
    // The limits are symmetric: 2.0 gives 32767 and -3.0 gives -32767, not -32768. The second
    // rotation was not patched and keeps w = 1, which packs to 32767.
    EXPECT_EQ((*loaded->rotations)[0], (ReplayRotation{32767, -32767, 32767, -32767}));
    EXPECT_EQ((*loaded->rotations)[1], (ReplayRotation{0, 0, 0, 32767}));
    EXPECT_EQ((*loaded->traffic->at(0).trailerRotations)[0], (ReplayRotation{32767, -32767, 0, 32767}));
}

TEST(GhostToolsReaderTest, EveryCutOfABodyFailsAsEndingEarly) {
    const std::vector<uint8_t> body = BodyBuilder::Whole(4, 3);
    const std::vector<uint8_t> gzip = Gzip(body);
    for (const auto* whole : {&body, &gzip}) {
        // Starts at 1 because an empty input gives false without a log line. The gzip cuts include
        // those that lose only part of the 8-byte trailer, after the compressed data is complete;
        // they must fail too.
        for (std::size_t size = 1; size < whole->size(); ++size) {
            SCOPED_TRACE((whole == &gzip ? "gzip cut at " : "raw cut at ") + std::to_string(size));
            LogCapture log;
            EXPECT_FALSE(Load(std::span(whole->data(), size)));
            EXPECT_TRUE(log.Has(LogLevel::Error, DeserializeError("Data ends early.")));
        }
    }
}

TEST(GhostToolsReaderTest, BytesAfterTheLastFieldAreIgnored) {
    std::vector<uint8_t> body = BodyBuilder::Whole(4, 3);
    body.insert(body.end(), {0xFF, 0x00, 0x7F, 0x80, 0x01});
    const auto loaded = Load(body);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->frameCount, 3);
    EXPECT_TRUE(loaded->traffic->at(0).HasTrailer());
}

TEST(GhostToolsReaderTest, DamagedCompressedDataIsLogged) {
    std::vector<uint8_t> gzip = Gzip(BodyBuilder::Whole(4, 3));
    // Leaves the gzip header at the front, so the data is still recognised as gzip, and the 8-byte
    // checksum and length at the end. Xor with a non-zero value changes every byte in between.
    for (std::size_t i = 12; i < gzip.size() - 8; ++i) {
        gzip[i] ^= 0x5A;
    }
    LogCapture log;
    EXPECT_FALSE(Load(gzip));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "GhostTools.Deserialize: "));
}

TEST(GhostToolsReaderTest, DecompressionStopsAtExactly128MiB) {
    const std::vector<uint8_t> body = BodyBuilder::Whole(4, 3);
    const uint64_t limit = 134217728;
    ASSERT_EQ(GhostTools::kMaxBodyBytes, static_cast<int64_t>(limit));
    {
        SCOPED_TRACE("a body of exactly 134217728 bytes");
        // The second argument is the number of padding bytes: 526 of body and 134217202 of padding
        // make 134217728.
        const std::vector<uint8_t> gzip = Gzip(body, limit - body.size());
        LogCapture log;
        std::optional<RaceReplayData> loaded;
        {
            AllocationWatch watch;
            loaded = Load(gzip);
            // A buffer that grows by doubling would overshoot: from just over half the limit it
            // would ask for more than the limit. Growth therefore has to be capped.
            EXPECT_LE(watch.Largest(), limit) << "the body never holds more room than the limit";
        }
        ASSERT_TRUE(loaded) << "the padding after the last field is ignored";
        EXPECT_EQ(loaded->frameCount, 3);
        EXPECT_TRUE(log.Lines().empty());
    }
    {
        SCOPED_TRACE("one byte more");
        LogCapture log;
        EXPECT_FALSE(Load(Gzip(body, limit + 1 - body.size())));
        EXPECT_TRUE(log.Has(LogLevel::Error, DeserializeError("Ghost exceeds decompressed size limit.")));
    }
}

}  // namespace
}  // namespace zephrin
