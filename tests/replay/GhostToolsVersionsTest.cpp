/*
 * Checks how GhostTools::Deserialize treats ghost bodies of different versions and tuning records
 * that end early. The bodies come from BodyBuilder and go through Load; a table pairs each body
 * with the sections that should appear in the recording. The tuning tests also capture the log,
 * since a missing last field is a warning while a cut further in is an error and fails the load.
 */
#include "GhostToolsTestSupport.h"

#include "engine/log/Log.h"

#include <gtest/gtest.h>

namespace zephrin {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using ghosttest::BodyBuilder;
using ghosttest::Load;

// Runs one set of checks over bodies of many versions; the three flags of a case say which
// optional parts must be present, and the same checks demand their absence otherwise.
TEST(GhostToolsVersionsTest, OlderBodiesReadOnlyTheSectionsOfTheirVersion) {
    struct Case {
        const char* name;
        std::vector<uint8_t> body;
        int32_t version;
        bool road;    // road distances and one traffic track
        bool stamps;  // origin flag and timestamps
        bool trailer;
    };
    // Writes what all versions share, with 3 frames, then lets `more` append the sections under
    // test.
    const auto body = [](int32_t version, auto&& more) {
        BodyBuilder builder;
        builder.Header(version, 3).Frames(3).Tuning();
        more(builder);
        return builder.Bytes();
    };
    const auto nothing = [](BodyBuilder&) {};
    // Zero and negative versions read like version 1. The version 3 body with trailer bytes behind
    // it must still load, with those bytes left unread and no trailer set.
    const Case cases[] = {
        {"version 1", body(1, nothing), 1, false, false, false},
        {"version 0", body(0, nothing), 0, false, false, false},
        {"negative version", body(-2, nothing), -2, false, false, false},
        {"version 2", body(2, [](BodyBuilder& b) { b.RoadAndTraffic(2); }), 2, true, false, false},
        {"version 3", body(3, [](BodyBuilder& b) { b.RoadAndTraffic(2).Stamps(3); }), 3, true, true, false},
        {"version 3 followed by bytes that would be a trailer",
         body(3, [](BodyBuilder& b) { b.RoadAndTraffic(2).Stamps(3).Trailer(2); }), 3, true, true, false},
        {"version 4", BodyBuilder::Whole(4, 3), 4, true, true, true},
        {"a later version reads every section", BodyBuilder::Whole(9, 3), 9, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto loaded = Load(c.body);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->version, c.version);
        EXPECT_EQ(loaded->carKey, "car_a");
        EXPECT_EQ(loaded->customizationItems, std::vector<int32_t>{9});
        ASSERT_EQ(loaded->frameCount, 3);
        // Frames puts frame i at (i, 0, 0), so frame 2 at x = 2 shows that the positions are read
        // in step.
        EXPECT_EQ((*loaded->positions)[2], engine::Vector3(2.0f, 0.0f, 0.0f));
        EXPECT_EQ((*loaded->gear)[1], 2);
        EXPECT_EQ(loaded->tuning.engineSwapIndex, 5);
        EXPECT_EQ(loaded->tuning.turbineSwapIndex, -1);
        EXPECT_FLOAT_EQ(loaded->tuning.bodyDownForceRear, 20.0f);
        ASSERT_TRUE(loaded->traffic) << "traffic is an empty list, not absent, in every version";
        EXPECT_EQ(loaded->roadDistances.has_value(), c.road);
        // Fatal, since front() below needs the one track to be there.
        ASSERT_EQ(loaded->traffic->size(), c.road ? 1u : 0u);
        if (c.road) {
            const TrafficReplayTrack& van = loaded->traffic->front();
            EXPECT_EQ(van.templateName, "van");
            EXPECT_EQ(van.times->ToVector(), (std::vector<float>{0.0f, 0.1f}));
            EXPECT_EQ(van.trailerRelativePositions.has_value(), c.trailer);
            EXPECT_EQ(van.HasTrailer(), c.trailer);
        }
        // The origin flag and the stamps are one section: below version 3 the flag stays false and
        // the stamps are absent. Where present, 3 stamps match 3 frames and are therefore usable.
        EXPECT_EQ(loaded->originCompensated, c.stamps);
        EXPECT_EQ(loaded->timestamps.has_value(), c.stamps);
        EXPECT_EQ(loaded->HasUsableTimestamps(), c.stamps);
        EXPECT_FALSE(loaded->effectEvents || loaded->crashEvents || loaded->surfaceEvents ||
                     loaded->opponents)
            << "a ghost has no events and no opponents";
    }
}

// The legacy record leaves out the last four bytes, and the body ends there. The load succeeds and
// the rear down force becomes 8 instead of the 20 that a full record holds.
TEST(GhostToolsVersionsTest, AVersion1BodyEndingAfterTheOlderTuningRecordLoadsWithRearDownForce8) {
    BodyBuilder builder;
    builder.Header(1, 3).Frames(3).Tuning(/*legacy=*/true);
    LogCapture log;
    const auto loaded = Load(builder.Bytes());
    ASSERT_TRUE(loaded);
    EXPECT_FLOAT_EQ(loaded->tuning.bodyDownForceRear, 8.0f);
    // The last value the short record holds, so the fields before the gap are kept and not reset.
    EXPECT_FLOAT_EQ(loaded->tuning.brakeTorqueFrontPercent, 50.0f);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "TuningExtensions.DeserializeGhostTuning: tuning 2 2"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST(GhostToolsVersionsTest, ATuningRecordCutInsideItsFirstGroupFailsTheLoad) {
    BodyBuilder builder;
    // One int and 11 floats make 12 of the 26 values that even the legacy record has.
    builder.Header(1, 3).Frames(3).Int(5).Floats(11, 1.5f);
    LogCapture log;
    EXPECT_FALSE(Load(builder.Bytes()));
    // Two errors are expected: one from the tuning reader and one from Deserialize, which gives up
    // the whole body.
    EXPECT_TRUE(log.Has(LogLevel::Error, "TuningExtensions.DeserializeGhostTuning: tuning 2 1"));
    EXPECT_TRUE(log.Has(LogLevel::Error, "GhostTools.Deserialize: Data ends early."));
}

}  // namespace
}  // namespace zephrin
