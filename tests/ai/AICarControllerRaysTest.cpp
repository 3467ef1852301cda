// The AI driver's rays: the threat, side push and wall laws, and what the rays make of a car, a
// slow or fast car and obstacles ahead and beside it on the straight test road.
#include "ai/AICarController.h"
#include "car/CarCrashDamage.h"
#include "car/testing/RunningRace.h"
#include "engine/physics/Collider.h"

#include "tests/ai/AiDriverFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>
#include <string>

namespace zephrin {
namespace {

// ==== Threat from the gap ahead ================================================================

struct ThreatCase {
    float gap;
    float closing;
    float threat;
};

std::ostream& operator<<(std::ostream& out, const ThreatCase& c) {
    return out << "gap " << c.gap << " m closing " << c.closing << " m/s";
}

class ThreatFromGapTest : public ::testing::TestWithParam<ThreatCase> {};

TEST_P(ThreatFromGapTest, RisesSmoothlyAsTheGapShrinks) {
    EXPECT_NEAR(AICarController::ThreatFromGap(GetParam().gap, GetParam().closing), GetParam().threat, 1e-5f);
}

// Standing: from 2 m to 0.5 m. At 20 m/s and beyond the gaps are widest: 42 m to 18.5 m.
INSTANTIATE_TEST_SUITE_P(Gaps, ThreatFromGapTest,
                         ::testing::Values(ThreatCase{2.0f, 0.0f, 0.0f}, ThreatCase{1.25f, 0.0f, 0.5f},
                                           ThreatCase{0.5f, 0.0f, 1.0f}, ThreatCase{0.0f, 0.0f, 1.0f},
                                           ThreatCase{1.25f, -5.0f, 0.5f}, ThreatCase{12.25f, 10.0f, 0.5f},
                                           ThreatCase{18.0f, 10.0f, 0.0f}, ThreatCase{42.0f, 20.0f, 0.0f},
                                           ThreatCase{30.25f, 20.0f, 0.5f}, ThreatCase{18.5f, 20.0f, 1.0f},
                                           ThreatCase{30.0f, 5.0f, 0.0f}));

// ==== Side push ================================================================================

struct PushCase {
    float gap;
    float closing;
    float speed;
    float push;
};

std::ostream& operator<<(std::ostream& out, const PushCase& c) {
    return out << "gap " << c.gap << " m closing " << c.closing << " m/s at " << c.speed << " m/s";
}

class SidePushAmountTest : public ::testing::TestWithParam<PushCase> {};

TEST_P(SidePushAmountTest, GrowsAsTheNeighbourComesCloserOrFaster) {
    EXPECT_NEAR(AICarController::SidePushAmount(GetParam().gap, GetParam().closing, GetParam().speed),
                GetParam().push, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Gaps, SidePushAmountTest,
                         ::testing::Values(
                             // 0.6 m and 0.55 m away: no push however fast it closes.
                             PushCase{0.6f, 0.0f, 0.0f, 0.0f}, PushCase{0.6f, 5.0f, 0.0f, 0.0f},
                             PushCase{0.55f, 5.0f, 0.0f, 0.0f},
                             // Touching: the full amount for the speed, smaller the faster the car goes.
                             PushCase{0.0f, 0.0f, 0.0f, 0.08f}, PushCase{0.0f, 0.0f, 20.0f, 0.0575f},
                             PushCase{0.0f, 0.0f, 40.0f, 0.035f}, PushCase{0.0f, 0.0f, 80.0f, 0.035f},
                             // Between, and a closing neighbour pushes harder; one moving away less.
                             PushCase{0.2f, 0.0f, 0.0f, 0.04f}, PushCase{0.2f, 2.0f, 0.0f, 0.064f},
                             PushCase{0.2f, -2.0f, 0.0f, 0.016f}, PushCase{0.5f, 0.0f, 0.0f, 0.0f},
                             PushCase{0.5f, 5.0f, 0.0f, 0.04f}, PushCase{0.0f, 10.0f, 0.0f, 0.08f}));

// ==== Wall steer ===============================================================================

struct WallCase {
    float value;
    float distance;
    float speed;
    bool front;
    float steer;
};

std::ostream& operator<<(std::ostream& out, const WallCase& c) {
    return out << (c.front ? "front" : "side") << " ray, wall at " << c.distance << " m, " << c.speed
               << " m/s";
}

class ScaleWallSteerTest : public ::testing::TestWithParam<WallCase> {};

TEST_P(ScaleWallSteerTest, FadesOutWithTheWallsDistance) {
    const WallCase& c = GetParam();
    EXPECT_NEAR(AICarController::ScaleWallSteer(c.value, c.distance, c.speed, c.front), c.steer, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Distances, ScaleWallSteerTest,
                         ::testing::Values(
                             // Front rays: full from 2 m, none from max(speed / 2, 6) m.
                             WallCase{0.4f, 1.0f, 0.0f, true, 0.4f}, WallCase{0.4f, 2.0f, 0.0f, true, 0.4f},
                             WallCase{0.4f, 4.0f, 0.0f, true, 0.2f}, WallCase{-0.4f, 4.0f, 0.0f, true, -0.2f},
                             WallCase{0.4f, 6.0f, 0.0f, true, 0.0f}, WallCase{0.4f, 8.5f, 30.0f, true, 0.2f},
                             WallCase{0.4f, 15.0f, 30.0f, true, 0.0f},
                             // Side rays: full from 3 m, none from 6 m, whatever the speed.
                             WallCase{0.6f, 3.0f, 0.0f, false, 0.6f}, WallCase{0.6f, 4.5f, 0.0f, false, 0.3f},
                             WallCase{0.6f, 4.5f, 30.0f, false, 0.3f},
                             WallCase{0.6f, 6.0f, 30.0f, false, 0.0f},
                             WallCase{0.6f, 3.75f, 0.0f, false, 0.6f * 0.84375f}));

// ==== The fan round a bend =====================================================================

struct FanBendCase {
    const char* name;
    float radiusM;
    float side;      // +1 a right-hand bend, -1 a left-hand one
    float lateralM;  // the car's offset right of the centre line, on its own (right-hand) half
    float reachM;
};

std::ostream& operator<<(std::ostream& out, const FanBendCase& c) {
    return out << c.name;
}

/// Where a ray from a car on a circular bend, its nose along the bend, ends: metres right of the centre
/// line. The ray points `rayDeg` (+ right) off the nose.
float RayEndLateral(const FanBendCase& c, float rayDeg) {
    // Centre of the bend at the origin; the car on the +x axis, driving along +y (right bend) or -y.
    const float carRadius = c.radiusM - c.side * c.lateralM;
    const float a = rayDeg * engine::Mathf::Deg2Rad;
    // The nose along the tangent; turning right (+) points toward the centre in a right bend.
    const float x = carRadius - c.side * std::sin(a) * c.reachM;
    const float y = std::cos(a) * c.reachM;
    return c.side * (c.radiusM - std::hypot(x, y));
}

class FanBendDegreesTest : public ::testing::TestWithParam<FanBendCase> {};

// Round a hairpin a centre ray along the nose (turned only by the wheels' angle for the bend) ends far
// off the car's line: in a right-hand bend in the oncoming half, where a vehicle keeping to its lane
// reads as one in the way. Turned by the fan's bend angle it ends near the car's own line.
TEST_P(FanBendDegreesTest, TheCentreRayEndsNearTheCarsOwnLine) {
    const FanBendCase& c = GetParam();
    constexpr float kWheelbase = 2.6f;
    const float curvature = c.side / c.radiusM;
    const float wheelsDeg = std::atan(curvature * kWheelbase) * engine::Mathf::Rad2Deg;
    const float fanDeg = AICarController::FanBendDegrees(curvature, c.reachM, kWheelbase);
    EXPECT_GT(fanDeg * c.side, 0.0f);
    const float nose = RayEndLateral(c, wheelsDeg);
    EXPECT_GT(std::abs(nose - c.lateralM), 5.0f);
    if (c.side > 0.0f) {
        EXPECT_LT(nose, 0.0f);
    }
    EXPECT_NEAR(RayEndLateral(c, wheelsDeg + fanDeg), c.lateralM, 1.5f);
}

INSTANTIATE_TEST_SUITE_P(
    Bends, FanBendDegreesTest,
    ::testing::Values(FanBendCase{"HairpinRightInsideLane", 70.0f, 1.0f, 3.9f, 40.0f},
                      FanBendCase{"HairpinRightOuterLane", 70.0f, 1.0f, 1.8f, 33.0f},
                      FanBendCase{"HairpinLeftOuterLane", 53.0f, -1.0f, 5.4f, 40.0f},
                      FanBendCase{"HairpinLeftInsideLane", 75.0f, -1.0f, 1.8f, 33.0f}),
    [](const ::testing::TestParamInfo<FanBendCase>& test) { return std::string(test.param.name); });

/// How far (+ right) a point `alongM` metres down a ray `rayDeg` off the nose lies off the car's own line.
float RayOffOwnLine(const FanBendCase& c, float rayDeg, float alongM) {
    return RayEndLateral(FanBendCase{c.name, c.radiusM, c.side, c.lateralM, alongM}, rayDeg) - c.lateralM;
}

// A vehicle standing on the car's line 4.5 m ahead in a hairpin (a queue): the centre rays turned for
// their far end pass more than its half width beside it, the rays along the nose meet it; and along
// the nose they stop before the path leaves the car's lane, well short of the oncoming half.
TEST_P(FanBendDegreesTest, TheNoseRaysSeeAVehicleStandingJustAhead) {
    const FanBendCase& c = GetParam();
    constexpr float kWheelbase = 2.6f;
    constexpr float kStandingAheadM = 4.5f;
    constexpr float kHalfWidthM = 0.9f;
    const float curvature = c.side / c.radiusM;
    const float wheelsDeg = std::atan(curvature * kWheelbase) * engine::Mathf::Rad2Deg;
    // The centre rays reach at least 40 m.
    constexpr float kLongReachM = 40.0f;
    const float fanDeg = AICarController::FanBendDegrees(curvature, kLongReachM, kWheelbase);
    EXPECT_GT(std::abs(RayOffOwnLine(c, wheelsDeg + fanDeg, kStandingAheadM)), kHalfWidthM);
    EXPECT_LT(std::abs(RayOffOwnLine(c, wheelsDeg, kStandingAheadM)), 0.5f * kHalfWidthM);
    const float noseReach = AICarController::NoseRayReach(curvature, kLongReachM);
    EXPECT_GT(noseReach, kStandingAheadM);
    const float end = RayEndLateral(FanBendCase{c.name, c.radiusM, c.side, c.lateralM, noseReach}, wheelsDeg);
    EXPECT_LT(std::abs(end - c.lateralM), 1.0f);
    EXPECT_GT(end, 0.0f);
}

struct NoseReachCase {
    float curvature;
    float reach;
    float expected;
};

std::ostream& operator<<(std::ostream& out, const NoseReachCase& c) {
    return out << "curvature " << c.curvature << " reach " << c.reach << " m";
}

class NoseRayReachTest : public ::testing::TestWithParam<NoseReachCase> {};

TEST_P(NoseRayReachTest, ShortensOnlyAsFarAsTheBendNeeds) {
    EXPECT_NEAR(AICarController::NoseRayReach(GetParam().curvature, GetParam().reach), GetParam().expected, 1e-3f);
}

// The path runs a metre off a ray along the nose after sqrt(2 R) metres: 12.25 m round a 75 m
// hairpin, 31.6 m round a 500 m bend; either hand alike, never more than the ray's own reach.
INSTANTIATE_TEST_SUITE_P(Bends, NoseRayReachTest,
                         ::testing::Values(NoseReachCase{0.0f, 40.0f, 40.0f},
                                           NoseReachCase{1.0f / 75.0f, 40.0f, 12.2474f},
                                           NoseReachCase{-1.0f / 75.0f, 40.0f, 12.2474f},
                                           NoseReachCase{1.0f / 500.0f, 40.0f, 31.6228f},
                                           NoseReachCase{1.0f / 2000.0f, 40.0f, 40.0f},
                                           NoseReachCase{1.0f / 75.0f, 8.0f, 8.0f}));

TEST(FanBendDegreesLaw, NothingOnAStraightOrForAShortReach) {
    EXPECT_FLOAT_EQ(AICarController::FanBendDegrees(0.0f, 40.0f, 2.6f), 0.0f);
    // A reach within twice the wheelbase is already covered by the wheels' angle.
    EXPECT_FLOAT_EQ(AICarController::FanBendDegrees(1.0f / 70.0f, 5.0f, 2.6f), 0.0f);
    EXPECT_FLOAT_EQ(AICarController::FanBendDegrees(-1.0f / 70.0f, 5.0f, 2.6f), 0.0f);
    EXPECT_FLOAT_EQ(AICarController::FanBendDegrees(1.0f / 70.0f, 0.0f, 2.6f), 0.0f);
    // Mirror bends, mirror angles.
    EXPECT_FLOAT_EQ(AICarController::FanBendDegrees(1.0f / 60.0f, 40.0f, 2.6f),
                    -AICarController::FanBendDegrees(-1.0f / 60.0f, 40.0f, 2.6f));
}

// ==== On the road ==============================================================================

using engine::Vector3;

/// The AI car in its lane, and boxes put around it where its rays look.
class AiRaysTest : public testing::AiDriverFixture {
protected:
    static constexpr float kCarMetres = 60.0f;
    static constexpr float kLane = 1.8f;
    static constexpr float kLookMetres = 30.0f;

    void SetUp() override {
        // The classic rays look toward the navigator's point, pitched up to it: the point is held on
        // the car's own lane, a fixed distance ahead, whatever look distances the game ships.
        auto settings = std::make_shared<RaceSettings>(*context.RaceSettings);
        settings->OpponentNavigation.minDistance = kLookMetres;
        settings->OpponentNavigation.maxDistance = kLookMetres;
        context.RaceSettings = settings;
        SpawnAiCar(kCarMetres, kLane, 50, LanesStartingOn(kLane));
        driver->obstacleLayersMask |= engine::LayerMask::GetMask("Traffic");
    }

    /// Puts the AI car back at its place, straight along the road, with its wheels straight.
    void Place(float speedKmh) {
        PlaceCar(*aiCar, kCarMetres, kLane, speedKmh);
        for (engine::WheelCollider* wheel :
             {aiCar->FrontLeftWheelCollider.Get(), aiCar->FrontRightWheelCollider.Get()}) {
            if (wheel != nullptr) {
                wheel->steerAngle = 0.0f;
            }
        }
        aiCar->steerInput = 0.0f;
    }

    /// A box `ahead` m in front of the car's position and `side` m to its right (road frame), its
    /// near face toward the car; on `layer`, moving along the road at `speedKmh` when it has a body.
    engine::GameObject& Box(const char* layer, float ahead, float side, Vector3 size, bool body = false,
                            float speedKmh = 0.0f) {
        const engine::SplineSample at = RoadAt(kCarMetres + ahead + size.z * 0.5f, kLane + side);
        engine::GameObject& box = engine::GameObject::Create(layer);
        box.SetLayer(engine::LayerMask::NameToLayer(layer));
        box.transform().SetPositionAndRotation(at.position, at.rotation());
        auto& collider = box.AddComponent<engine::BoxCollider>();
        collider.SetSize(size);
        collider.SetCenter({0.0f, size.y * 0.5f, 0.0f});
        if (body) {
            auto& rigidbody = box.AddComponent<engine::Rigidbody>();
            rigidbody.SetUseGravity(false);
            rigidbody.SetNeverSleep(true);
            rigidbody.SetMass(1200.0f);
            rigidbody.SetPosition(at.position);
            rigidbody.SetRotation(at.rotation());
            rigidbody.SetVelocity(at.forward * (speedKmh * kKmh));
        }
        return box;
    }

    const AICarController::AvoidanceState& rays() const { return driver->avoidanceState(); }

    float SlotSum(bool even, bool odd) const {
        float sum = 0.0f;
        for (int32_t slot = 0; slot < AICarController::AvoidanceState::kSlots; ++slot) {
            if (slot % 2 == 0 ? even : odd) {
                sum += rays().slotSteer[static_cast<std::size_t>(slot)];
            }
        }
        return sum;
    }
};

constexpr Vector3 kCarBox{1.8f, 1.4f, 4.2f};
// The left-pointing rays (odd slots) of a car 12 m ahead, 1 m to the left, all hit it; the
// right-pointing ones pass it.
constexpr float kCarAhead = 12.0f;
constexpr float kCarSide = -1.0f;
constexpr uint32_t kLeftRays = (1u << 1) | (1u << 3) | (1u << 5) | (1u << 7);

TEST_F(AiRaysTest, ASlowAiCarAheadRaisesTheThreatInsteadOfSteering) {
    Place(72.0f);
    Box("AiVehicle", kCarAhead, kCarSide, kCarBox, true, 72.0f - 8.0f / kKmh);  // closing at 8 m/s
    Frames(1);
    EXPECT_NE(rays().carHitMask & kLeftRays, 0u);
    EXPECT_EQ(rays().carHitMask & ~kLeftRays, 0u);
    EXPECT_GT(rays().rightwardThreat, 0.1f);
    EXPECT_FLOAT_EQ(driver->threat(), rays().rightwardThreat);
    EXPECT_FLOAT_EQ(driver->avoidanceSteer(), 0.0f);
    EXPECT_EQ(rays().steerRequests, 0);
}

TEST_F(AiRaysTest, TheSameCarClosingAtTenMetresPerSecondSteersTheCarAway) {
    Place(72.0f);
    Box("AiVehicle", kCarAhead, kCarSide, kCarBox, true, 72.0f - 10.0f / kKmh);
    Frames(1);
    EXPECT_EQ(rays().carHitMask, 0u);
    EXPECT_GT(rays().slotSteer[5], 0.0f);
    EXPECT_FLOAT_EQ(driver->threat(), 0.0f);
    // Away from it, to the right.
    EXPECT_GT(driver->avoidanceSteer(), 0.1f);
    EXPECT_EQ(rays().steerRequests & 1, 1);
}

TEST_F(AiRaysTest, InTheNewerLayoutAnObstacleTenMetresAheadStopsHitsBeyondFifteenMetresCounting) {
    Place(36.0f);
    Box("Traffic", 10.0f, kCarSide, kCarBox);
    Box("Traffic", 20.0f, 2.2f, {4.0f, 1.4f, 4.0f});
    Frames(1);
    EXPECT_NEAR(rays().nearestObstacle, 10.0f, 0.5f);
    for (int32_t slot = 0; slot < AICarController::AvoidanceState::kSlots; ++slot) {
        const auto index = static_cast<std::size_t>(slot);
        SCOPED_TRACE(slot);
        EXPECT_NE(rays().slotSteer[index], 0.0f);
        EXPECT_GT(rays().slotDistance[index], slot % 2 == 0 ? 15.0f : 9.5f);
        EXPECT_LT(rays().slotDistance[index], slot % 2 == 0 ? 21.0f : 15.0f);
    }
    EXPECT_LT(SlotSum(true, false), -0.1f);
    // Only the near obstacle's rays steer.
    EXPECT_NEAR(driver->avoidanceSteer(), SlotSum(false, true) * driver->steerpower, 1e-4f);
}

TEST_F(AiRaysTest, TheClassicLayoutCountsEveryRayThatHits) {
    driver->newRaycasts = false;
    Place(36.0f);
    Box("Traffic", 10.0f, kCarSide, kCarBox);
    Box("Traffic", 20.0f, 2.2f, {4.0f, 1.4f, 4.0f});
    Frames(1);
    EXPECT_LT(SlotSum(true, false), -0.1f);
    EXPECT_GT(SlotSum(false, true), 0.1f);
    EXPECT_NEAR(driver->avoidanceSteer(), SlotSum(true, true) * driver->steerpower, 1e-4f);
}

TEST_F(AiRaysTest, AHitFadesToNothingAtTheRaysFarEnd) {
    // The +10 degree ray (slot 0, 33 m): a box on it at half its length, just inside its end and
    // just beyond it.
    struct Case {
        float along;
        bool hit;
    };
    for (const Case& c : {Case{16.5f, true}, Case{32.9f, true}, Case{34.0f, false}}) {
        SCOPED_TRACE(c.along);
        Place(0.0f);
        const Vector3 origin = aiCar->transform().position();
        const Vector3 forward = aiCar->transform().forward();
        const Vector3 up = aiCar->transform().up();
        const Vector3 ray = engine::Quaternion::AngleAxis(10.0f, up) * forward;
        const Vector3 centre = origin + ray * (c.along + 1.0f);
        const float ahead = Vector3::Dot(centre - origin, forward) - 1.0f;
        const float side = Vector3::Dot(centre - origin, aiCar->transform().right());
        engine::GameObject& box = Box("Traffic", ahead, side, {2.0f, 3.0f, 2.0f});
        Frames(1);
        const float distance = rays().slotDistance[0];
        if (!c.hit) {
            EXPECT_FLOAT_EQ(rays().slotSteer[0], 0.0f);
        } else {
            EXPECT_NEAR(distance, c.along, 0.3f);
            EXPECT_NEAR(rays().slotSteer[0], -0.4f + 0.4f * std::min(distance / 33.0f, 1.0f), 1e-5f);
        }
        engine::DestroyImmediate(box);
    }
    EXPECT_NEAR(AICarController::ScaleWallSteer(-0.4f + 0.4f * 1.0f, 33.0f, 0.0f, true), 0.0f, 1e-6f);
}

TEST_F(AiRaysTest, ACarCloseAheadAtSpeedHoldsTheThrottleOnlyWhileARayStillSeesIt) {
    Place(120.0f);
    engine::GameObject& ahead = Box("AiVehicle", kCarAhead, kCarSide, kCarBox, true, 120.0f - 8.0f / kKmh);
    Frames(2);
    ASSERT_GT(aiCar->speed, 100.0f);
    EXPECT_TRUE(driver->speedState().tightObstacle);
    engine::DestroyImmediate(ahead);
    Frames(1);
    EXPECT_FALSE(driver->speedState().tightObstacle);
}

TEST_F(AiRaysTest, AWallBesideTheCarIsSeenBeyondTheSideRaysReachAndSteersAwayGently) {
    Place(0.0f);
    // 1.6 m to the right of the rays' origin: 4.7 m along the 20 degree side ray, beyond its 4 m.
    const float side = 1.6f + Vector3::Dot(aiCar->transform().position() - RoadAt(kCarMetres, kLane).position,
                                           RoadAt(kCarMetres).right());
    Box("Ai wall collider", -30.0f, side + 0.1f, {0.2f, 3.0f, 60.0f});
    Frames(1);
    const float along = 1.6f / std::sin(20.0f * engine::Mathf::Deg2Rad);
    const float raw = -0.6f + 0.6f * along / 12.0f;
    EXPECT_NEAR(rays().rightSideSteer, AICarController::ScaleWallSteer(raw, along, 0.0f, false) / 1.6f,
                0.01f);
    EXPECT_LT(rays().rightSideSteer, -0.05f);
    EXPECT_FLOAT_EQ(rays().leftSideSteer, 0.0f);
    // A wall asks for a side, but is never "close" the way a car alongside is.
    EXPECT_EQ(rays().steerRequests, 2);
    EXPECT_FALSE(rays().closeSide);
    EXPECT_NEAR(driver->avoidanceSteer(), rays().rightSideSteer * driver->steerpower, 1e-4f);
}

/// The car's reach to its right from its centre of mass, over its solid colliders.
float RightReach(const CarController& car) {
    const engine::Rigidbody& body = *car.Rigid.Get();
    const Vector3 com = body.worldCenterOfMass();
    const Vector3 right = car.transform().right();
    float reach = 0.0f;
    for (const engine::Ref<engine::Collider>& ref : car.allColliders) {
        const engine::Collider* collider = ref.Get();
        if (collider == nullptr || collider->isTrigger() || collider->attachedRigidbody() != &body ||
            collider->shape().kind == engine::ColliderShape::Kind::None) {
            continue;
        }
        reach = std::max(reach, Vector3::Dot(right, collider->ClosestPoint(com + right * 100.0f) - com));
    }
    return reach;
}

TEST_F(AiRaysTest, ANeighbourPushesOnlyWhenCloserThanHalfAMetreAndFullyWhenTouching) {
    struct Case {
        float gap;
        bool right;
        bool push;
    };
    for (const Case& c : {Case{0.6f, true, false}, Case{0.6f, false, false}, Case{-0.05f, true, true},
                          Case{-0.05f, false, true}}) {
        SCOPED_TRACE(::testing::Message() << c.gap << (c.right ? " m right" : " m left"));
        Place(0.0f);
        const float reach = RightReach(*aiCar);
        ASSERT_GT(reach, 0.5f);
        const Vector3 com = aiCar->Rigid->worldCenterOfMass();
        const float offset = (reach + c.gap + 0.9f) * (c.right ? 1.0f : -1.0f);
        const float centreSide =
            Vector3::Dot(com - aiCar->transform().position(), aiCar->transform().right());
        engine::GameObject& neighbour =
            Box("AiVehicle", -2.5f, centreSide + offset, {1.8f, 1.6f, 5.0f}, true);
        neighbour.GetComponent<engine::Rigidbody>()->SetIsKinematic(true);
        Frames(1);
        const float push = c.right ? rays().rightPush : rays().leftPush;
        const float other = c.right ? rays().leftPush : rays().rightPush;
        const engine::Rigidbody* seen = c.right ? rays().rightNeighbour : rays().leftNeighbour;
        EXPECT_EQ(seen, neighbour.GetComponent<engine::Rigidbody>());
        const float full = 0.08f - 0.045f * std::clamp(driver->currentSpeed() / 40.0f, 0.0f, 1.0f);
        EXPECT_NEAR(push, c.push ? full : 0.0f, 1e-5f);
        EXPECT_FLOAT_EQ(other, 0.0f);
        EXPECT_NEAR(rays().netPush, c.right ? -push : push, 1e-6f);
        // A car alongside is the push's business: the side ray neither steers nor sees a threat.
        EXPECT_FLOAT_EQ(c.right ? rays().rightSideSteer : rays().leftSideSteer, 0.0f);
        EXPECT_FLOAT_EQ(driver->threat(), 0.0f);
        engine::DestroyImmediate(neighbour);
    }
}

/// The AI car in its lane with the player's own car (on the player's layer, as built) near it.
class AiRaysBesidePlayerTest : public AiRaysTest {
protected:
    void SetUp() override {
        SpawnPlayer(kCarMetres + 200.0f, kLane);
        AiRaysTest::SetUp();
    }
};

TEST_F(AiRaysBesidePlayerTest, ThePlayersCarAlongsidePushesLikeAnyCar) {
    ASSERT_EQ(player->gameObject().layer(), GameLayers::PlayerVehicle());
    struct Case {
        float gap;
        bool right;
        bool push;
    };
    for (const Case& c : {Case{0.6f, true, false}, Case{0.6f, false, false}, Case{-0.05f, true, true},
                          Case{-0.05f, false, true}}) {
        SCOPED_TRACE(::testing::Message() << c.gap << (c.right ? " m right" : " m left"));
        Place(0.0f);
        const float reach = RightReach(*aiCar);
        ASSERT_GT(reach, 0.5f);
        const float apart = (2.0f * reach + c.gap) * (c.right ? 1.0f : -1.0f);
        PlaceCar(*player, kCarMetres, kLane + apart);
        player->Rigid->SetIsKinematic(true);
        Frames(1);
        const float push = c.right ? rays().rightPush : rays().leftPush;
        const engine::Rigidbody* seen = c.right ? rays().rightNeighbour : rays().leftNeighbour;
        EXPECT_EQ(seen, player->Rigid.Get());
        const float full = 0.08f - 0.045f * std::clamp(driver->currentSpeed() / 40.0f, 0.0f, 1.0f);
        EXPECT_NEAR(push, c.push ? full : 0.0f, 1e-5f);
        EXPECT_FLOAT_EQ(c.right ? rays().leftPush : rays().rightPush, 0.0f);
        player->Rigid->SetIsKinematic(false);
    }
}

TEST_F(AiRaysBesidePlayerTest, ThePlayersCarAheadIsSeenByTheFrontRaysLikeAnyCar) {
    struct Case {
        float closing;
        bool threat;
    };
    for (const Case& c : {Case{8.0f, true}, Case{10.0f, false}}) {
        SCOPED_TRACE(::testing::Message() << "closing at " << c.closing << " m/s");
        Place(72.0f);
        PlaceCar(*player, kCarMetres + kCarAhead + kCarBox.z * 0.5f, kLane + kCarSide, 72.0f - c.closing / kKmh);
        Frames(1);
        if (c.threat) {
            // Slow ahead: a threat for the escape steer, no steer of its own.
            EXPECT_NE(rays().carHitMask & kLeftRays, 0u);
            EXPECT_GT(rays().rightwardThreat, 0.1f);
            EXPECT_FLOAT_EQ(driver->avoidanceSteer(), 0.0f);
        } else {
            // Closing fast: steered away from at once, to the right.
            EXPECT_EQ(rays().carHitMask, 0u);
            EXPECT_FLOAT_EQ(driver->threat(), 0.0f);
            EXPECT_GT(driver->avoidanceSteer(), 0.1f);
        }
    }
}

TEST_F(AiRaysTest, EachStepAddsTheCarAndWallLayersToWhatTheRaysTest) {
    driver->obstacleLayersMask = 0;
    Place(36.0f);
    Frames(1);
    const int32_t wanted = GameLayers::AiVehicleMask() | GameLayers::PlayercarMask() |
                           GameLayers::PlayerVehicleMask() | GameLayers::AiWallColliderMask() |
                           GameLayers::VehiclesMask();
    EXPECT_EQ(driver->obstacleLayersMask & wanted, wanted);
}

TEST_F(AiRaysTest, ACarRollingBackwardsInItsOwnFrameSteersFullRight) {
    struct Case {
        const char* name;
        float turnDegrees;  // the car's heading from the road's
        float roadSpeed;    // m/s along the road
        bool backwards;
    };
    for (const Case& c : {Case{"rolling forward", 0.0f, 2.0f, false}, Case{"rolling back", 0.0f, -2.0f, true},
                          Case{"facing back, rolling with the road", 180.0f, 2.0f, true}}) {
        SCOPED_TRACE(c.name);
        Place(0.0f);
        const engine::SplineSample at = RoadAt(kCarMetres, kLane);
        const engine::Quaternion heading = engine::Quaternion::AngleAxis(c.turnDegrees, at.up) * at.rotation();
        aiCar->transform().SetRotation(heading);
        aiCar->Rigid->SetRotation(heading);
        aiCar->Rigid->SetVelocity(at.forward * c.roadSpeed);
        Frames(1);
        ASSERT_FALSE(aiCar->reverseGear);
        if (c.backwards) {
            // Asked for 5 (the side push may clamp it to full lock): full right either way.
            EXPECT_GE(driver->steerTarget(), 1.0f);
        } else {
            EXPECT_LT(std::abs(driver->steerTarget()), 0.1f);
        }
    }
}

// A vehicle in the car's own path that the rays could not steer it round: the car lifts and brakes
// as hard as stopping short of it needs; one it is not closing on, or one beside its path, is no
// reason to brake.
TEST_F(AiRaysTest, AVehicleInThePathClosedOnFastLiftsAndBrakes) {
    struct Case {
        const char* name;
        float side;
        float closingMs;
        bool brakes;
    };
    for (const Case& c : {Case{"closing fast dead ahead", 0.0f, 15.0f, true},
                          Case{"same speed dead ahead", 0.0f, 0.0f, false},
                          Case{"closing fast two lanes over", 7.2f, 15.0f, false}}) {
        SCOPED_TRACE(c.name);
        Place(72.0f);
        engine::GameObject& vehicle = Box("Traffic", 20.0f, c.side, kCarBox, true, 72.0f - c.closingMs / kKmh);
        Frames(1);
        if (c.brakes) {
            EXPECT_EQ(aiCar->gasInput, 0.0f);
            EXPECT_GT(aiCar->brakeInput, 0.5f);
        } else {
            EXPECT_EQ(aiCar->brakeInput, 0.0f);
        }
        engine::DestroyImmediate(vehicle);
    }
}

// A vehicle standing in the car's path: the car stops some 3 m of nose room short of it, where it
// can still steer round, instead of creeping up to its bumper (from there it could not turn out and
// pushed at it until reset). One that drives on at the car's speed is followed as before.
TEST_F(AiRaysTest, ACarCrawlingUpToAVehicleStandingInItsPathBrakesWithRoomToSteerRound) {
    struct Case {
        const char* name;
        float ahead;
        float vehicleKmh;
        bool brakes;
    };
    for (const Case& c : {Case{"standing 4.5 m ahead", 4.5f, 0.0f, true},
                          Case{"standing 12 m ahead", 12.0f, 0.0f, false},
                          Case{"4.5 m ahead at the car's speed", 4.5f, 6.0f, false}}) {
        SCOPED_TRACE(c.name);
        Place(6.0f);
        engine::GameObject& vehicle = Box("Traffic", c.ahead, 0.0f, kCarBox, true, c.vehicleKmh);
        Frames(1);
        if (c.brakes) {
            EXPECT_EQ(aiCar->gasInput, 0.0f);
            EXPECT_GT(aiCar->brakeInput, 0.3f);
        } else {
            EXPECT_EQ(aiCar->brakeInput, 0.0f);
        }
        engine::DestroyImmediate(vehicle);
    }
}

/// The test road with a right-hand hairpin: 200 m straight, then two segments that turn 110 degrees
/// each (a 52 m radius), then straight again.
class AiHairpinRaysTest : public ::testing::TestWithParam<float>, public testing::AiDriverWorld {
protected:
    AiHairpinRaysTest()
        : AiDriverWorld(DefaultGround(), {RoadPiece{2, 0.0f}, RoadPiece{2, 110.0f}, RoadPiece{}}) {}
};

// The same crawl up to a vehicle standing 4.5 m ahead, in a queue round the hairpin, on either lane:
// the car still brakes short of it. Its fan follows the bend there, and a ray turned to end on the
// car's path 40 m on passes beside a vehicle just ahead, where the path has hardly curved yet.
TEST_P(AiHairpinRaysTest, ACarCrawlingUpToAVehicleStandingAheadInTheBendBrakes) {
    constexpr float kCarMetres = 250.0f;
    const float lane = GetParam();
    SpawnAiCar(kCarMetres, lane, 50, LanesStartingOn(lane));
    driver->obstacleLayersMask |= engine::LayerMask::GetMask("Traffic");
    PlaceCar(*aiCar, kCarMetres, lane, 6.0f);
    StandingVehicle(kCarMetres + 4.5f + 2.1f, lane);
    Frames(2);
    ASSERT_GT(driver->steerState().bendCurvature, 0.01f) << "in the hairpin";
    EXPECT_EQ(aiCar->gasInput, 0.0f);
    EXPECT_GT(aiCar->brakeInput, 0.3f);
}

INSTANTIATE_TEST_SUITE_P(Lanes, AiHairpinRaysTest, ::testing::Values(1.8f, 5.4f));

// A stopped car a few metres ahead is no threat yet, so the rays look through it; a car that can
// still drive off may do that. A wreck never does: the car must see it and steer round it.
TEST_F(AiRaysTest, AStandingWreckAheadIsSteeredRoundWhileAStandingCarThatCanStillDriveIsLookedThrough) {
    struct Case {
        const char* name;
        bool wrecked;
    };
    const testing::RunningRace race;  // a car only wrecks while a race runs
    for (const Case c : {Case{"car that can drive", false}, Case{"wreck", true}}) {
        SCOPED_TRACE(c.name);
        AICarController* own = driver;
        CarController* ownCar = aiCar;
        AICarController& standing = SpawnAiCar(kCarMetres + kCarAhead + 2.1f, kLane + kCarSide, 0,
                                               LanesStartingOn(kLane));
        CarController& standingCar = *aiCar;
        driver = own;
        aiCar = ownCar;
        for (const engine::Ref<engine::Collider>& collider : standingCar.allColliders) {
            if (collider) {
                collider->gameObject().SetLayer(GameLayers::AiVehicle());  // as the race puts its AI cars
            }
        }
        standingCar.Rigid->gameObject().SetLayer(GameLayers::AiVehicle());
        if (c.wrecked) {
            CarCrashDamage* damage = standingCar.CrashDamage();
            if (damage == nullptr) {
                damage = &standingCar.gameObject().AddComponent<CarCrashDamage>();
                standingCar.SetCrashDamage(damage);
            }
            damage->Wreck(Vector3::zero, Vector3::up, 1.0f);
            ASSERT_TRUE(standing.IsWrecked());
        }
        PlaceCar(standingCar, kCarMetres + kCarAhead + 2.1f, kLane + kCarSide, 0.0f);
        Place(10.0f);
        Frames(1);
        if (c.wrecked) {
            EXPECT_EQ(rays().carHitMask, 0u);
            EXPECT_LT(rays().nearestObstacle, kCarAhead + 4.2f);
            EXPECT_GT(driver->avoidanceSteer(), 0.05f) << "away from it, to the right";
        } else {
            EXPECT_FLOAT_EQ(driver->avoidanceSteer(), 0.0f);
            EXPECT_FLOAT_EQ(rays().nearestObstacle, 1000.0f);
        }
        standingCar.gameObject().SetActive(false);
    }
}

}  // namespace
}  // namespace zephrin
