/*
 * Builds road planners from settings, a seed, a starting heading and a starting grade, and checks
 * the plans they produce. SampleAt both answers a query and extends the plan as far as that query
 * needs, so the tests call it first and then read the stored 2 m samples through
 * RememberedSamples. Stored samples hold the bare road line, while SampleAt adds surface waves and
 * crossfall on top. The parameterised fixture plans one road per settings row and holds the
 * geometric limits against it; other tests cover repeatability, the forgotten past, interpolation
 * and a road that gets blocked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "world/roads/RoadPlanner.h"

namespace zephrin {
namespace {

using Sample = RoadPlanner::Sample;
using Settings = RoadPlanner::Settings;

// Less than a right angle, so a road inside this bound keeps gaining ground along its base
// heading.
constexpr double kMaxOffset = 1.4835298641951802;  // 85 degrees

// Folds the sampled road into one 64-bit FNV-1a hash, so a change in the last bit of a single
// field shows. It works on the bytes of the doubles, which makes the result depend on byte order
// and tell 0.0 from -0.0.
uint64_t Fingerprint(RoadPlanner& planner, double toDistance, double step) {
    uint64_t hash = 14695981039346656037ull;
    for (double d = 0; d <= toDistance; d += step) {
        const Sample s = planner.SampleAt(d);
        // Copying the fields into a plain array fixes their order and keeps any padding inside
        // Sample out of the hash.
        const double fields[] = {s.distance, s.x, s.y, s.z, s.heading, s.grade, s.crossfall};
        unsigned char bytes[sizeof fields];
        std::memcpy(bytes, fields, sizeof fields);
        for (unsigned char byte : bytes) {
            // The xor comes before the multiplication, as FNV-1a requires; the unsigned product
            // wraps modulo 2^64 on purpose.
            hash = (hash ^ byte) * 1099511628211ull;
        }
    }
    return hash;
}

// Compares exactly, without a tolerance: the same plan has to give the same doubles however it was
// reached.
void ExpectSameSample(const Sample& a, const Sample& b) {
    EXPECT_EQ(a, b) << "at " << a.distance << " / " << b.distance;
}

// With the other three weights at zero, serpentine is the only character left to choose, which
// gives the tightest and most winding roads.
Settings SerpentineOnly() {
    Settings s;
    s.highway = 0;
    s.country = 0;
    s.mountain = 0;
    s.serpentine = 1;
    return s;
}

TEST(RoadPlannerDeterminism, SameSeedSameRoadWhateverTheOrderOfQueries) {
    RoadPlanner dense(Settings{}, 1801, 0.4, 0.02);
    RoadPlanner jumping(Settings{}, 1801, 0.4, 0.02);
    jumping.SampleAt(9000);
    // The probes jump back and forth and reach down to 0, so the default history must still hold
    // the start of the road after 9000 m.
    const double probes[] = {8999.5, 17.25, 4000.0, 0.0, 6321.123, 2.0, 8888.8};
    for (double d = 0; d <= 9000; d += 0.25) {
        dense.SampleAt(d);
    }
    for (double d : probes) {
        ExpectSameSample(jumping.SampleAt(d), dense.SampleAt(d));
    }
    const auto a = dense.RememberedSamples();
    const auto b = jumping.RememberedSamples();
    // The sizes must match first, because std::equal with three iterators reads as many elements
    // from b as a has.
    ASSERT_EQ(a.size(), b.size());
    EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin()));
}

TEST(RoadPlannerDeterminism, DifferentSeedsGiveDifferentRoads) {
    RoadPlanner a(Settings{}, 1801, 0, 0);
    RoadPlanner b(Settings{}, 1802, 0, 0);
    const Sample sa = a.SampleAt(3000);
    const Sample sb = b.SampleAt(3000);
    // Compares ground positions only, so a difference in height alone would not count as a
    // different road here.
    EXPECT_GT(std::hypot(sa.x - sb.x, sa.z - sb.z), 1.0);
    EXPECT_NE(a.SampleAt(100).y, b.SampleAt(100).y);
}

// A recorded plan: any change to the draws, their order, the profiles, the clearance test or the
// sampling changes these numbers. Update them only for a deliberate change of the road's shape.
TEST(RoadPlannerDeterminism, RecordedRoadDoesNotChange) {
    RoadPlanner planner(Settings{}, 1801, 0, 0);
    // 0.75 is exact in binary, so d picks up no rounding over the 6667 samples from 0 to 4999.5 m.
    // Most of them fall between the stored 2 m samples, so the hash covers interpolation and
    // surface as well as the plan.
    EXPECT_EQ(Fingerprint(planner, 5000, 0.75), 13679450883218074562ull);
    struct Recorded {
        double distance;
        Sample sample;
    };
    // When the hash differs, these rows show which field moved. Both lie between stored samples:
    // 1000.5 is a quarter of the way from 1000 to 1002, and 4000.25 an eighth of the way from 4000
    // to 4002.
    const Recorded table[] = {
        {1000.5,
         {1000.5, -656.50017080693249, 8.0475982858665276, 681.27527779508614, -0.95821252861060169,
          0.043097514893112511, -0.31529186654726327}},
        {4000.25,
         {4000.25, -2977.7518023797256, 8.6574004126703699, 2229.1870724648611, -0.55327153356302827,
          0.021321787966840013, -0.14509401201945143}},
    };
    for (const Recorded& row : table) {
        ExpectSameSample(planner.SampleAt(row.distance), row.sample);
    }
}

// The heading is kept as given while the grade is limited on both sides: 0.05 passes, 0.5 becomes
// 0.09 and -0.5 becomes -0.09. Height and crossfall are exactly 0, so the waves must add nothing
// at the start.
TEST(RoadPlannerStart, FirstSampleIsTheOriginWithTheClampedGrade) {
    struct Case {
        double heading;
        double grade;
        double storedGrade;
    };
    const Case cases[] = {{0.0, 0.0, 0.0}, {1.2, 0.05, 0.05}, {-2.0, 0.5, 0.09}, {3.0, -0.5, -0.09}};
    for (const Case& c : cases) {
        RoadPlanner planner(Settings{}, 5, c.heading, c.grade);
        const Sample s = planner.SampleAt(0);
        EXPECT_EQ(s, (Sample{0, 0, 0, 0, c.heading, c.storedGrade, 0})) << c.heading << " " << c.grade;
        EXPECT_EQ(planner.BaseHeading(), c.heading);
    }
}

// Xorshift maps state 0 to itself, so a stream started there would repeat one number for good; the
// last row pins the replacement state. The draws are compared exactly, since the road hangs on
// their every bit.
TEST(RoadPlannerStream, IsXorshiftFromTheSaltedSeed) {
    struct Case {
        int32_t seed;
        double first;
        double second;
    };
    // The seed equal to the salt would start at state 0; it starts at 1 instead.
    const Case cases[] = {{0, 0.31659353361465037, 0.8757069851271808},
                          {1801, 0.3038567453622818, 0.9852252155542374},
                          {-1640531527, 6.295018829405308e-05, 0.015747428173199296}};
    for (const Case& c : cases) {
        RoadPlanner planner(Settings{}, c.seed, 0, 0);
        EXPECT_EQ(planner.Next(), c.first) << c.seed;
        EXPECT_EQ(planner.Next(), c.second) << c.seed;
    }
}

// One row of the table below. The name becomes part of the test's name, so it must be unique and
// made of letters, digits or underscores.
struct Invariants {
    const char* name;
    Settings settings;
    int32_t seed;
    double length;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Invariants; without it a failure would print the row as raw bytes.
void PrintTo(const Invariants& row, std::ostream* out) {
    *out << row.name;
}

class RoadPlannerInvariantTest : public testing::TestWithParam<Invariants> {
protected:
    void SetUp() override {
        const Invariants& p = GetParam();
        // The heading test measures its offsets from this same 0.7; the two must change together.
        planner_ = std::make_unique<RoadPlanner>(p.settings, p.seed, 0.7, 0);
        // A single query at the far end plans the whole road up to it. With a short history only
        // the tail of that road is left to check.
        planner_->SampleAt(p.length);
        const auto remembered = planner_->RememberedSamples();
        samples_.assign(remembered.begin(), remembered.end());
    }

    std::unique_ptr<RoadPlanner> planner_;
    std::vector<Sample> samples_;
};

TEST_P(RoadPlannerInvariantTest, StepsAreTwoMetresAndStayWithinTheHeadingAndGradeBounds) {
    const Settings& s = GetParam().settings;
    for (std::size_t i = 1; i < samples_.size(); ++i) {
        const Sample& a = samples_[i - 1];
        const Sample& b = samples_[i];
        // Sums of 2.0 are exact in a double, so equality holds however long the road is.
        ASSERT_EQ(b.distance - a.distance, 2.0);
        // The step is measured on the ground plane: distance along the road leaves climbing out.
        ASSERT_NEAR(std::hypot(b.x - a.x, b.z - a.z), 2.0, 1e-9);
        ASSERT_LE(std::abs(b.heading - 0.7), kMaxOffset + 1e-12) << b.distance;
        ASSERT_LE(std::abs(b.grade), s.maximumGrade) << b.distance;
        // The height gained is the 2 m step times the mean of the two grades: 0.04 followed by
        // 0.06 raises the road by 0.10 m.
        ASSERT_NEAR(b.y - a.y, a.grade + b.grade, 1e-9);
        ASSERT_EQ(b.crossfall, 0.0);
    }
}

TEST_P(RoadPlannerInvariantTest, CurvesNeverTighterThanTheSmallestRadius) {
    const Settings& s = GetParam().settings;
    // The widest of three limits wins. With the 40 m protected half width of the WideCorridor row,
    // the radius can't fall below 41 m.
    const double smallest = std::max({s.minimumRadius, s.protectedHalfWidth + 1, 28.0});
    for (std::size_t i = 1; i < samples_.size(); ++i) {
        const double turn = std::abs(samples_[i].heading - samples_[i - 1].heading);
        // A 2 m step that turns by t radians has radius 2 / t, so 28 m allows about 0.071 radians
        // a step. Multiplying instead of dividing keeps straight steps, where t is 0, out of
        // trouble.
        ASSERT_GE(2.0, turn * smallest * (1 - 1e-12)) << samples_[i].distance;
    }
}

// Parts of the road more than 1.5 R + 2 apart along it (so their edges are measured) stay more
// than R + 1 apart on the ground, over everything remembered.
TEST_P(RoadPlannerInvariantTest, KeepsClearOfItsOwnRememberedPast) {
    const double radius = planner_->ProtectRadius();
    // Squared once here, so the pair loop needs no square root. With R = 20, parts at least 32 m
    // apart along the road must be more than 21 m apart on the ground.
    const double minimum = (radius + 1) * (radius + 1);
    for (std::size_t i = 0; i < samples_.size(); ++i) {
        for (std::size_t k = 0; k < i; ++k) {
            // k runs from the oldest sample towards i, so once one is too near along the road, all
            // later ones are too.
            if (samples_[i].distance - samples_[k].distance < 1.5 * radius + 2) {
                break;
            }
            const double dx = samples_[i].x - samples_[k].x;
            const double dz = samples_[i].z - samples_[k].z;
            if (dx * dx + dz * dz < minimum) {
                FAIL() << samples_[i].distance << " m comes within " << std::sqrt(dx * dx + dz * dz)
                       << " m of " << samples_[k].distance << " m";
            }
        }
    }
}

Settings ShortHistory() {
    Settings s;
    // Far less than the 30000 m this row plans, so the limits are also checked on a road that has
    // dropped most of its past.
    s.historyLength = 2000;
    s.serpentine = 0.6;
    return s;
}

Settings WideCorridor() {
    Settings s = SerpentineOnly();
    s.protectedHalfWidth = 40;
    s.edgeGap = 10;
    return s;
}

INSTANTIATE_TEST_SUITE_P(Table, RoadPlannerInvariantTest,
                         testing::Values(Invariants{"Defaults", Settings{}, 1801, 6000},
                                         Invariants{"DefaultsOtherSeed", Settings{}, -77, 6000},
                                         Invariants{"Serpentines", SerpentineOnly(), 3, 6000},
                                         Invariants{"WideCorridor", WideCorridor(), 11, 6000},
                                         Invariants{"ShortHistoryLongRoad", ShortHistory(), 9, 30000}),
                         [](const testing::TestParamInfo<Invariants>& row) {
                             return std::string(row.param.name);
                         });

// Each piece is planned in the character current when it starts; a character's curves never get
// tighter than its smallest radius, and the character is redrawn no sooner than 0.65 stretch lengths on.
TEST(RoadPlannerCharacters, StretchesKeepTheirSmallestRadiusAndLength) {
    const Settings settings;
    RoadPlanner planner(settings, 1801, 0, 0);
    // Indexed by the numeric value of RoadCharacter, so the order here must follow the enum's.
    const double smallestRadius[] = {550, 110, 65, 28};
    std::set<RoadCharacter> seen;
    double newest = 0;
    double lastChange = 0;
    RoadCharacter current = RoadCharacter::Highway;
    for (int piece = 0; piece < 200; ++piece) {
        planner.SampleAt(newest + 1);  // exactly one more piece: pieces are at least 80 m long
        const RoadCharacter character = planner.Character();
        // The first piece is skipped because current only holds a starting value then. At this
        // point newest is still the end of the previous piece, which is where the new character
        // begins.
        if (piece > 0 && character != current) {
            EXPECT_GE(newest - lastChange, 0.65 * settings.characterLength) << newest;
            lastChange = newest;
        }
        current = character;
        seen.insert(character);
        const auto samples = planner.RememberedSamples();
        const double radius = smallestRadius[static_cast<int>(character)];
        // Walks back over the samples of the new piece only. The last turn it measures starts at
        // the previous piece's final sample, so the join is checked too.
        for (std::size_t i = samples.size() - 1; samples[i].distance > newest; --i) {
            const double turn = std::abs(samples[i].heading - samples[i - 1].heading);
            ASSERT_GE(2.0, turn * radius * (1 - 1e-12)) << samples[i].distance;
        }
        newest = samples.back().distance;
    }
    // 200 pieces of at least 80 m make 16 km or more, in which all four characters have to turn
    // up.
    EXPECT_EQ(seen.size(), 4u);
}

TEST(RoadPlannerHistory, ForgetsAllButTheLastSampleBeyondTheHistory) {
    Settings settings;
    settings.historyLength = 2000;
    RoadPlanner planner(settings, 42, 0, 0);
    planner.SampleAt(12000);  // far enough to compact the forgotten samples away
    const auto remembered = planner.RememberedSamples();
    const double newest = remembered.back().distance;
    ASSERT_GE(remembered.size(), 2u);
    // One sample beyond the history stays, so a distance just inside it still has a neighbour on
    // both sides. With the newest at 12100 m the limit is 10100, leaving 10098 first and 10100
    // second.
    EXPECT_LT(remembered[0].distance, newest - 2000);
    EXPECT_GE(remembered[1].distance, newest - 2000);
    EXPECT_NO_THROW(planner.SampleAt(remembered[0].distance));
    // The very next double below the oldest sample is already refused; the bound has no slack.
    EXPECT_THROW(planner.SampleAt(std::nextafter(remembered[0].distance, 0.0)), std::out_of_range);
}

TEST(RoadPlannerHistory, RefusesDistancesThatAreNotFinite) {
    RoadPlanner planner(Settings{}, 1, 0, 0);
    // NaN compares false with everything, so it slips through a plain range check unless it is
    // tested for. -1 is finite but lies before the start of the road.
    for (double d :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -1.0}) {
        try {
            planner.SampleAt(d);
            ADD_FAILURE() << d;
        } catch (const std::out_of_range& error) {
            EXPECT_STREQ(error.what(), "distance");
        }
    }
}

// One long curve can move the history past a distance that was still remembered when asked for;
// that distance is refused rather than answered from outside the plan.
TEST(RoadPlannerHistory, RefusesADistanceForgottenWhilePlanningTowardsIt) {
    Settings settings;
    settings.highway = 1;
    settings.country = settings.mountain = settings.serpentine = 0;
    // Curve length is radius times angle: at 2000 m, a turn of one radian already uses up the
    // whole history.
    settings.minimumRadius = 2000;
    settings.intensity = 1;
    settings.historyLength = 2000;
    RoadPlanner planner(settings, 0, 0, 0);
    EXPECT_THROW(planner.SampleAt(1), std::out_of_range);
    // The refusal doesn't undo the planning: the road has grown, and its oldest remaining sample
    // now lies past the distance asked for.
    ASSERT_GT(planner.RememberedSamples().front().distance, 1);
    const double oldest = planner.RememberedSamples().front().distance;
    EXPECT_EQ(planner.SampleAt(oldest).distance, oldest);
}

TEST(RoadPlannerSampling, InterpolatesAlongTheRoadBetweenSamples) {
    Settings flat;
    // Without waves the sampled height equals the stored one, which the height check below relies
    // on.
    flat.longWaves = flat.mediumWaves = flat.shortWaves = 0;
    RoadPlanner planner(flat, 8, 0.3, 0);
    planner.SampleAt(3000);
    const auto samples = planner.RememberedSamples();
    for (std::size_t i = 1; i < samples.size(); i += 7) {
        const Sample& a = samples[i - 1];
        const Sample& b = samples[i];
        // Half a metre is a quarter of the 2 m step, hence the weight 0.25 for the heading and the
        // remaining 1.5 m to b.
        const Sample half = planner.SampleAt(a.distance + 0.5);
        EXPECT_NEAR(std::hypot(half.x - a.x, half.z - a.z), 0.5, 1e-3);
        EXPECT_NEAR(std::hypot(half.x - b.x, half.z - b.z), 1.5, 1e-3);
        EXPECT_DOUBLE_EQ(half.heading, a.heading + (b.heading - a.heading) * 0.25);
        EXPECT_EQ(planner.SampleAt(b.distance).y, b.y);
    }
}

// The waves and the crossfall depend only on the seed and the distance, fade in from the start
// and stay within their amplitudes.
TEST(RoadPlannerSampling, SurfaceWavesAndCrossfallFollowDistanceOnly) {
    const Settings s;
    RoadPlanner a(s, 1801, 0, 0);
    // Same seed, but another heading and starting grade: the road line differs and the surface
    // must not.
    RoadPlanner b(s, 1801, 2.5, 0.07);
    a.SampleAt(2000);
    b.SampleAt(2000);
    const double waveBound = (1 + 0.65 * s.unevenness) * (s.longWaves + s.mediumWaves + s.shortWaves);
    double largest = 0;
    for (std::size_t i = 0; i < 1000; ++i) {
        const Sample& stored = a.RememberedSamples()[i];
        const Sample sa = a.SampleAt(stored.distance);
        const Sample sb = b.SampleAt(stored.distance);
        // Subtracting the stored height at the same distance leaves the wave alone. The base
        // heights of a and b differ, so the subtraction rounds differently and needs a tolerance;
        // crossfall has no base and matches exactly.
        const double wave = sa.y - stored.y;
        ASSERT_NEAR(wave, sb.y - b.RememberedSamples()[i].y, 1e-12);
        ASSERT_EQ(sa.crossfall, sb.crossfall);
        ASSERT_LE(std::abs(wave), waveBound);
        ASSERT_LE(std::abs(sa.crossfall), s.crossfallDegrees);
        largest = std::max(largest, std::abs(wave));
    }
    // Without this, a planner that made no waves at all would pass the bounds above.
    EXPECT_GT(largest, 0.02);
    EXPECT_EQ(a.SampleAt(0).y, 0.0);
    EXPECT_EQ(a.SampleAt(0).crossfall, 0.0);
}

TEST(RoadPlannerFailure, ReportsABlockedRoadAndKeepsThePlan) {
    Settings crowded = SerpentineOnly();
    crowded.clearance = 400;
    RoadPlanner planner(crowded, 0, 0, 0);
    std::vector<Sample> before;
    std::string message;
    // The distance limit ends the loop even if the road is never blocked; the empty message then
    // fails the test.
    for (double d = 0; d < 20000 && message.empty(); d += 50) {
        const auto kept = planner.RememberedSamples();
        // Copied before each query, so after the failing one it holds the plan as it stood just
        // before.
        before.assign(kept.begin(), kept.end());
        try {
            planner.SampleAt(d);
        } catch (const std::runtime_error& error) {
            message = error.what();
        }
    }
    ASSERT_FALSE(message.empty());
    // The message gives the end of the plan cut to whole metres, not the distance that was asked
    // for.
    const std::string at = std::to_string(static_cast<int64_t>(before.back().distance));
    EXPECT_EQ(message, "Natural road could not find a clear continuation at " + at +
                           " m (seed 0). Reduce clearance or serpentine weight.");
    EXPECT_GE(planner.RejectedAttempts(), 48);
    const auto after = planner.RememberedSamples();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_TRUE(std::equal(after.begin(), after.end(), before.begin()));
}

}  // namespace
}  // namespace zephrin
