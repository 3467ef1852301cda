// The AI driver's rays: the threat, side push and wall laws, and what the rays make of a car, a
// slow or fast car and obstacles ahead and beside it on the straight test road.
#include "ai/AICarController.h"

#include <gtest/gtest.h>

#include <ostream>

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

INSTANTIATE_TEST_SUITE_P(
    Gaps, SidePushAmountTest,
    ::testing::Values(
        // 0.6 m and 0.55 m away: no push however fast it closes.
        PushCase{0.6f, 0.0f, 0.0f, 0.0f}, PushCase{0.6f, 5.0f, 0.0f, 0.0f}, PushCase{0.55f, 5.0f, 0.0f, 0.0f},
        // Touching: the full amount for the speed, smaller the faster the car goes.
        PushCase{0.0f, 0.0f, 0.0f, 0.08f}, PushCase{0.0f, 0.0f, 20.0f, 0.0575f}, PushCase{0.0f, 0.0f, 40.0f, 0.035f},
        PushCase{0.0f, 0.0f, 80.0f, 0.035f},
        // Between, and a closing neighbour pushes harder; one moving away less.
        PushCase{0.2f, 0.0f, 0.0f, 0.04f}, PushCase{0.2f, 2.0f, 0.0f, 0.064f}, PushCase{0.2f, -2.0f, 0.0f, 0.016f},
        PushCase{0.5f, 0.0f, 0.0f, 0.0f}, PushCase{0.5f, 5.0f, 0.0f, 0.04f}, PushCase{0.0f, 10.0f, 0.0f, 0.08f}));

// ==== Wall steer ===============================================================================

struct WallCase {
    float value;
    float distance;
    float speed;
    bool front;
    float steer;
};

std::ostream& operator<<(std::ostream& out, const WallCase& c) {
    return out << (c.front ? "front" : "side") << " ray, wall at " << c.distance << " m, " << c.speed << " m/s";
}

class ScaleWallSteerTest : public ::testing::TestWithParam<WallCase> {};

TEST_P(ScaleWallSteerTest, FadesOutWithTheWallsDistance) {
    const WallCase& c = GetParam();
    EXPECT_NEAR(AICarController::ScaleWallSteer(c.value, c.distance, c.speed, c.front), c.steer, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Distances, ScaleWallSteerTest,
    ::testing::Values(
        // Front rays: full from 2 m, none from max(speed / 2, 6) m.
        WallCase{0.4f, 1.0f, 0.0f, true, 0.4f}, WallCase{0.4f, 2.0f, 0.0f, true, 0.4f},
        WallCase{0.4f, 4.0f, 0.0f, true, 0.2f}, WallCase{-0.4f, 4.0f, 0.0f, true, -0.2f},
        WallCase{0.4f, 6.0f, 0.0f, true, 0.0f}, WallCase{0.4f, 8.5f, 30.0f, true, 0.2f},
        WallCase{0.4f, 15.0f, 30.0f, true, 0.0f},
        // Side rays: full from 3 m, none from 6 m, whatever the speed.
        WallCase{0.6f, 3.0f, 0.0f, false, 0.6f}, WallCase{0.6f, 4.5f, 0.0f, false, 0.3f},
        WallCase{0.6f, 4.5f, 30.0f, false, 0.3f}, WallCase{0.6f, 6.0f, 30.0f, false, 0.0f},
        WallCase{0.6f, 3.75f, 0.0f, false, 0.6f * 0.84375f}));

}  // namespace
}  // namespace zephrin
