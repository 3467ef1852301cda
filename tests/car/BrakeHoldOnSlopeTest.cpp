#include "DrivetrainOnGroundSupport.h"

#include <ostream>

namespace zephrin {
namespace {

struct HoldCase {
    float slopeDegrees;
    bool handbrake;
    /// 0 faces up the slope, 180 down it.
    float yawDegrees;
};

std::ostream& operator<<(std::ostream& out, const HoldCase& c) {
    return out << c.slopeDegrees << " deg, " << (c.handbrake ? "handbrake" : "brake") << ", facing "
               << (c.yawDegrees == 0.0f ? "uphill" : "downhill");
}

FlatTestGroundSpec Slope(float degrees) {
    FlatTestGroundSpec spec;
    spec.stripWidth = 400.0f;
    spec.length = 400.0f;
    spec.slopeDegrees = degrees;
    return spec;
}

class BrakeHoldOnSlopeTest : public ::testing::TestWithParam<HoldCase>, public testing::CarOnGroundScene {
protected:
    BrakeHoldOnSlopeTest() : CarOnGroundScene(Slope(GetParam().slopeDegrees)) {}

    void Hold(float seconds) {
        const HoldCase& c = GetParam();
        Drive(seconds, 0.0f, c.handbrake ? 0.0f : 1.0f, 0.0f, c.handbrake ? 1.0f : 0.0f);
    }
};

// A car held by its brakes on a slope stays where it stopped: the braked wheels grip up to the
// friction limit instead of letting the car creep down at walking pace.
TEST_P(BrakeHoldOnSlopeTest, HeldCarStaysPut) {
    SpawnAt(Driver::Ai, 0.0f, GetParam().yawDegrees);
    Hold(3.0f);
    const engine::Vector3 settled = Position();
    Hold(20.0f);
    EXPECT_LT((Position() - settled).magnitude(), 0.05f) << car->speed << " km/h at the end";
}

INSTANTIATE_TEST_SUITE_P(Slopes, BrakeHoldOnSlopeTest,
                         ::testing::Values(HoldCase{3.0f, false, 0.0f}, HoldCase{3.0f, false, 180.0f},
                                           HoldCase{8.0f, false, 0.0f}, HoldCase{8.0f, false, 180.0f},
                                           HoldCase{15.0f, false, 0.0f}, HoldCase{15.0f, false, 180.0f},
                                           HoldCase{8.0f, true, 0.0f}, HoldCase{8.0f, true, 180.0f}));

}  // namespace
}  // namespace zephrin
