#include "ai/navigation/RoadLookAhead.h"

#include "data/settings_records/DesignerSettings.h"
#include "data/settings_records/StatesSettings.h"
#include "engine/level/LevelGenerator.h"
#include "engine/level/LevelSegment.h"
#include "engine/level/PathGenerator.h"
#include "engine/math/Quaternion.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zephrin {
namespace {

using engine::SplineSample;
using engine::Vector3;

using Centreline = std::function<Vector3(double)>;

/// Lays every segment along one centreline given by the road distance from the level start, so that
/// a test can draw a straight, an arc or a crest anywhere on the road.
class CentrelinePath final : public engine::PathGenerator {
public:
    explicit CentrelinePath(Centreline line) : line_(std::move(line)) {}

    int32_t ControlPointCount() override {
        controlPointsPerSegment =
            static_cast<int32_t>(std::ceil(currentSegment->extrusionLength() / 5.0)) + 1;
        return controlPointsPerSegment;
    }
    void GenerateSegment(std::span<engine::SplinePoint> points) override {
        const double length = currentSegment->extrusionLength();
        const double spacing = length / static_cast<double>(points.size() - 1);
        const double start = length * built_++;
        generated_.clear();
        for (std::size_t i = 0; i < points.size(); ++i) {
            const double s = start + spacing * static_cast<double>(i);
            const Vector3 position = line_(s);
            const Vector3 tangent = Vector3::Normalize(line_(s + 0.01) - line_(s - 0.01));
            generated_.push_back(engine::SplinePoint::Mirrored(
                position, position - tangent * static_cast<float>(spacing / 3.0), Vector3::up));
        }
    }
    void GetControlPoint(engine::SplinePoint& point, int32_t index) override {
        point = generated_.at(static_cast<std::size_t>(index));
    }
    void Reset() override { built_ = 0; }

private:
    Centreline line_;
    std::vector<engine::SplinePoint> generated_;
    int built_ = 0;
};

Vector3 Straight(double s) {
    return {0.0f, 0.0f, static_cast<float>(s)};
}

/// A right-hand arc of the given radius that starts after `straightFor` metres of straight.
Centreline Arc(double radius, double straightFor = 0.0) {
    return [radius, straightFor](double s) {
        if (s <= straightFor) {
            return Straight(s);
        }
        const double a = (s - straightFor) / radius;
        return Vector3(static_cast<float>(radius * (1.0 - std::cos(a))), 0.0f,
                       static_cast<float>(straightFor + radius * std::sin(a)));
    };
}

/// Lifts a centreline over an 8 m high parabolic crest from 20 m to 100 m.
Centreline WithCrest(Centreline line) {
    return [line = std::move(line)](double s) {
        Vector3 p = line(s);
        const double x = (s - 60.0) / 40.0;
        if (std::fabs(x) < 1.0) {
            p.y += static_cast<float>(8.0 * (1.0 - x * x));
        }
        return p;
    };
}

/// A level of six 50 m segments along a centreline, ready to scan. Only one may live at a time: its
/// world resets the runtime.
struct LookAheadRoad {
    engine::TestWorld world;
    engine::LevelGenerator* road = nullptr;

    explicit LookAheadRoad(Centreline line) {
        road = &engine::GameObject::Create("Level").AddComponent<engine::LevelGenerator>();
        road->generateAhead = 5;
        road->activeAhead = 5;
        road->maxSegments = 10;
        road->emergencyTriggerAhead = 0;
        road->SetSharedPathGenerator(std::make_shared<CentrelinePath>(std::move(line)));
        engine::LevelSequence sequence;
        engine::SegmentTemplate segment;
        segment.length = 50.0f;
        segment.width = 8.0f;
        segment.lanes = {{-2.0f, 1}, {2.0f, 1}};
        sequence.templates.push_back(segment);
        road->sequences.push_back(sequence);
        road->StartGeneration();
        for (int i = 0; i < 100 && !road->ready(); ++i) {
            world.Frame();
        }
    }

    double TotalLength() const {
        double total = 0.0;
        for (const engine::LevelSegment* segment : road->segments()) {
            total += segment->length();
        }
        return total;
    }
    /// The car's sample the given metres from the level start.
    SplineSample At(double metres) const {
        const int32_t last = road->segmentCount() - 1;
        const double length = road->GetSegment(0)->length();
        const auto index = std::min(static_cast<int32_t>(metres / length), last);
        const double local = std::min((metres - length * index) / length, 1.0);
        SplineSample sample = road->GetSegment(index)->Evaluate(local);
        sample.percent = road->LocalToGlobalPercent(index, local);
        return sample;
    }
};

OpponentCheckTurns Settings() {
    OpponentCheckTurns settings;
    settings.dotSpeed = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 0.8f);
    settings.minSpeedRigid = 5.0f;
    settings.maxSpeedRigid = 150.0f;
    settings.elevationWindowMeters = 20.0f;
    return settings;
}

// dotSpeed(1) between the rigid limits: what every straight flat chord allows.
constexpr float kStraightLimit = 5.0f + 145.0f * 0.8f;

float Limit(const LookAheadRoad& fixture, float look, const OpponentCheckTurns& settings, double from = 0.0,
            float speed = 20.0f) {
    RoadLookAhead lookAhead;
    float limit = -1.0f;
    SplineSample end;
    EXPECT_TRUE(
        lookAhead.TryGetMaxSpeed(fixture.road, fixture.At(from), look, settings, 0.02f, speed, limit, end));
    return limit;
}

TEST(RoadLookAheadTest, LimitFollowsTheShapeOfTheRoadAhead) {
    struct Case {
        std::string name;
        Centreline line;
    };
    const std::vector<Case> cases = {
        {"straight", Straight},
        {"crest on a straight", WithCrest(Straight)},
        {"wide arc", Arc(300.0)},
        {"tight arc", Arc(80.0)},
        {"wide arc over a crest", WithCrest(Arc(300.0))},
        {"arc beyond the look distance", Arc(80.0, 150.0)},
    };
    std::vector<float> limits;
    for (const Case& c : cases) {
        LookAheadRoad fixture(c.line);
        ASSERT_GE(fixture.road->segmentCount(), 4) << c.name;
        limits.push_back(Limit(fixture, 100.0f, Settings()));
    }
    const OpponentCheckTurns settings = Settings();
    // A straight road allows dotSpeed(1) everywhere, crest or not: a crest only brakes where it turns.
    EXPECT_NEAR(limits[0], kStraightLimit, 0.5f);
    EXPECT_NEAR(limits[1], kStraightLimit, 0.5f);
    EXPECT_LT(limits[2], kStraightLimit - 1.0f);
    EXPECT_LT(limits[3], limits[2] - 1.0f);
    EXPECT_GE(limits[3], settings.minSpeedRigid);
    // The same arc over a crest is slower, but never below the crest floor of the arc's limit.
    EXPECT_LT(limits[4], limits[2] - 1.0f);
    EXPECT_GE(limits[4], limits[2] * (1.0f - settings.crestMaxSpeedReduction) - 0.01f);
    // Look 100 m plus the 20 m window: an arc starting at 150 m is not seen.
    EXPECT_NEAR(limits[5], kStraightLimit, 0.5f);
}

TEST(RoadLookAheadTest, CrestBrakingCanBeSwitchedOff) {
    OpponentCheckTurns off = Settings();
    off.crestTurnBraking = false;
    off.elevationMaxSpeedReduction = 0.0f;
    float flatArc = 0.0f;
    {
        LookAheadRoad flat(Arc(300.0));
        flatArc = Limit(flat, 100.0f, off);
    }
    LookAheadRoad fixture(WithCrest(Arc(300.0)));
    EXPECT_NEAR(Limit(fixture, 100.0f, off), flatArc, 1.0f);
    EXPECT_LT(Limit(fixture, 100.0f, Settings()), Limit(fixture, 100.0f, off) - 1.0f);
}

TEST(RoadLookAheadTest, GripLimitHoldsTheCarToWhatTheTightestBendAheadAllows) {
    struct Case {
        std::string name;
        Centreline line;
        double from;
        float low;   // m/s
        float high;  // m/s
    };
    constexpr float kGrip = 6.0f;
    constexpr float kBrake = 4.0f;
    const auto allowed = [](double radius, double metres) {
        return std::sqrt(kGrip * static_cast<float>(radius) + 2.0f * kBrake * static_cast<float>(metres));
    };
    const std::vector<Case> cases = {
        // Deep in a long tight arc the road turns little more within the look, yet it still bends hard.
        {"inside a tight arc", Arc(80.0), 20.0, allowed(80.0, 0.0) * 0.9f, allowed(80.0, 0.0) * 1.05f},
        {"tight arc ahead", Arc(80.0, 60.0), 0.0, allowed(80.0, 45.0), allowed(80.0, 75.0)},
        {"wide arc", Arc(300.0), 20.0, allowed(300.0, 0.0) * 0.9f, allowed(300.0, 0.0) * 1.05f},
        {"straight", Straight, 0.0, kStraightLimit - 0.5f, kStraightLimit + 0.5f},
    };
    for (const Case& c : cases) {
        LookAheadRoad fixture(c.line);
        ASSERT_GE(fixture.road->segmentCount(), 4) << c.name;
        OpponentCheckTurns grip = Settings();
        grip.bendGripAcceleration = kGrip;
        grip.bendBrakeDeceleration = kBrake;
        const float limit = Limit(fixture, 100.0f, grip, c.from);
        EXPECT_GE(limit, c.low) << c.name;
        EXPECT_LE(limit, c.high) << c.name;
        // Switched off, the heading limit alone stands, and it lets the car far faster into the arcs.
        const float heading = Limit(fixture, 100.0f, Settings(), c.from);
        EXPECT_GE(heading, limit) << c.name;
        if (c.name != "straight") {
            EXPECT_GT(heading, c.high + 5.0f) << c.name;
        }
    }
}

TEST(RoadLookAheadTest, GripLimitEndsTheBrakingALeadTimeBeforeTheBend) {
    struct Case {
        std::string name;
        Centreline line;
        double from;
        float speed;  // m/s
    };
    constexpr float kGrip = 6.0f;
    constexpr float kBrake = 4.0f;
    constexpr float kLead = 0.6f;
    const std::vector<Case> cases = {
        {"slow, bend 60 m ahead", Arc(80.0, 60.0), 0.0, 10.0f},
        {"fast, bend 60 m ahead", Arc(80.0, 60.0), 0.0, 33.0f},
        {"fast, bend 100 m ahead", Arc(80.0, 100.0), 0.0, 33.0f},
    };
    for (const Case& c : cases) {
        LookAheadRoad fixture(c.line);
        ASSERT_GE(fixture.road->segmentCount(), 4) << c.name;
        OpponentCheckTurns settings = Settings();
        settings.bendGripAcceleration = kGrip;
        settings.bendBrakeDeceleration = kBrake;
        const float atTheBend = Limit(fixture, 100.0f, settings, c.from, c.speed);
        settings.bendBrakeLeadSeconds = kLead;
        const float early = Limit(fixture, 100.0f, settings, c.from, c.speed);
        // The same braking curve, ending the distance covered in the lead time short of the bend.
        const float expected = std::sqrt(atTheBend * atTheBend - 2.0f * kBrake * kLead * c.speed);
        EXPECT_NEAR(early, expected, 0.05f) << c.name;
    }
}

TEST(RoadLookAheadTest, GripLeadNeverAsksForLessThanTheBendItself) {
    constexpr float kGrip = 6.0f;
    LookAheadRoad fixture(Arc(80.0));
    OpponentCheckTurns settings = Settings();
    settings.bendGripAcceleration = kGrip;
    settings.bendBrakeLeadSeconds = 0.6f;
    // Inside the arc at 35 m/s the lead covers 21 m: every point nearer than that asks for its own speed.
    const float limit = Limit(fixture, 100.0f, settings, 20.0, 35.0f);
    EXPECT_GE(limit, std::sqrt(kGrip * 80.0f) * 0.9f);
    EXPECT_LE(limit, std::sqrt(kGrip * 80.0f) * 1.05f);
}

// The game's own bend settings: a hairpin is taken at a pace that leaves grip for a lane change and
// for traffic met in it, while a wide bend stays fast.
TEST(RoadLookAheadTest, PackagedSettingsTakeAHairpinSlowAndAWideBendFast) {
    struct Case {
        std::string name;
        double radius;  // m
        float lowKmh;
        float highKmh;
    };
    const std::vector<Case> cases = {
        {"tight hairpin", 55.0, 40.0f, 50.0f},
        {"hairpin", 70.0, 45.0f, 55.0f},
        {"wide hairpin", 75.0, 45.0f, 56.0f},
        {"wide bend", 300.0, 100.0f, 1000.0f},
        {"sweeping bend", 600.0, 140.0f, 1000.0f},
    };
    const auto packaged = StatesSettings::Load().RaceSettings;
    ASSERT_NE(packaged, nullptr);
    const OpponentCheckTurns& turns = packaged->opponentCheckTurns;
    constexpr float kSpeed = 13.0f;  // m/s, about the pace through a hairpin
    const float look = turns.minDistance +
                       std::clamp(turns.speedDistance.Evaluate(kSpeed * 0.01f), 0.0f, 1.0f) *
                           (turns.maxDistance - turns.minDistance);
    for (const Case& c : cases) {
        LookAheadRoad fixture(Arc(c.radius));
        ASSERT_GE(fixture.road->segmentCount(), 4) << c.name;
        // Deep in the arc, where the road ahead turns no further within the look than it already has.
        const float kmh = Limit(fixture, look, turns, 40.0, kSpeed) * 3.6f;
        EXPECT_GE(kmh, c.lowKmh) << c.name;
        EXPECT_LE(kmh, c.highKmh) << c.name;
    }
}

TEST(RoadLookAheadTest, NoRoadAheadGivesTheRigidMaximum) {
    LookAheadRoad fixture(Straight);
    const OpponentCheckTurns settings = Settings();
    RoadLookAhead lookAhead;
    float limit = -1.0f;
    SplineSample end;
    EXPECT_FALSE(
        lookAhead.TryGetMaxSpeed(nullptr, fixture.At(0.0), 100.0f, settings, 0.02f, 0.0f, limit, end));
    EXPECT_EQ(limit, settings.maxSpeedRigid);

    limit = -1.0f;
    const SplineSample atEnd = fixture.At(fixture.TotalLength());
    EXPECT_FALSE(lookAhead.TryGetMaxSpeed(fixture.road, atEnd, 100.0f, settings, 0.02f, 0.0f, limit, end));
    EXPECT_EQ(limit, settings.maxSpeedRigid);
}

TEST(RoadLookAheadTest, RoadEndingInsideTheScanKeepsThePointsReached) {
    LookAheadRoad fixture(Straight);
    const double total = fixture.TotalLength();
    RoadLookAhead lookAhead;
    float limit = -1.0f;
    SplineSample end;
    ASSERT_TRUE(lookAhead.TryGetMaxSpeed(fixture.road, fixture.At(total - 35.0), 100.0f, Settings(), 0.02f,
                                         0.0f, limit, end));
    EXPECT_NEAR(limit, kStraightLimit, 0.5f);
    const int32_t n = lookAhead.pointCount();
    ASSERT_GE(n, 2);
    EXPECT_LT(n, RoadLookAhead::kPoints);
    EXPECT_NEAR(lookAhead.distances()[static_cast<std::size_t>(n - 1)], 35.0f, 0.1f);
    EXPECT_NEAR(end.percent, 1.0, 1e-6);
    EXPECT_NEAR(end.position.z, static_cast<float>(total), 0.1f);
}

TEST(RoadLookAheadTest, CachedAnswerIsKeptOnlyWhileNothingChanged) {
    struct Case {
        std::string name;
        std::function<void(LookAheadRoad&, RoadLookAhead&, float& step, float& speed, float& look,
                           SplineSample& car)>
            change;
        bool rescans;
    };
    const std::vector<Case> cases = {
        {"nothing", [](LookAheadRoad&, RoadLookAhead&, float&, float&, float&, SplineSample&) {}, false},
        {"0.08 s passed",
         [](LookAheadRoad&, RoadLookAhead&, float& step, float&, float&, SplineSample&) { step = 0.08f; },
         true},
        {"5 m driven",
         [](LookAheadRoad&, RoadLookAhead&, float& step, float& speed, float&, SplineSample&) {
             step = 0.05f;
             speed = 100.0f;
         },
         true},
        {"look 4 m longer",
         [](LookAheadRoad&, RoadLookAhead&, float&, float&, float& look, SplineSample&) { look += 4.0f; },
         false},
        {"look 6 m longer",
         [](LookAheadRoad&, RoadLookAhead&, float&, float&, float& look, SplineSample&) { look += 6.0f; },
         true},
        {"heading 5 degrees off",
         [](LookAheadRoad&, RoadLookAhead&, float&, float&, float&, SplineSample& car) {
             car.forward = engine::Quaternion::Euler(0.0f, 5.0f, 0.0f) * car.forward;
         },
         true},
        {"segment added",
         [](LookAheadRoad& road, RoadLookAhead&, float&, float&, float&, SplineSample&) {
             ASSERT_NE(road.road->BuildOneMoreSegment(), nullptr);
         },
         true},
        {"reset",
         [](LookAheadRoad&, RoadLookAhead& lookAhead, float&, float&, float&, SplineSample&) {
             lookAhead.Reset();
         },
         true},
    };
    for (const Case& c : cases) {
        LookAheadRoad fixture(Arc(150.0));
        RoadLookAhead lookAhead;
        SplineSample car = fixture.At(10.0);
        float look = 100.0f;
        float limit = -1.0f;
        SplineSample end;
        ASSERT_TRUE(lookAhead.TryGetMaxSpeed(fixture.road, car, look, Settings(), 0.02f, 20.0f, limit, end))
            << c.name;
        float step = 0.02f;
        float speed = 20.0f;
        c.change(fixture, lookAhead, step, speed, look, car);
        // A scan moves the end sample; a cached answer leaves it alone.
        SplineSample marker;
        marker.percent = -7.0;
        float again = -1.0f;
        EXPECT_TRUE(lookAhead.TryGetMaxSpeed(fixture.road, car, look, Settings(), step, speed, again, marker))
            << c.name;
        EXPECT_EQ(marker.percent != -7.0, c.rescans) << c.name;
        if (!c.rescans) {
            EXPECT_EQ(again, limit) << c.name;
        }
    }
}

}  // namespace
}  // namespace zephrin
