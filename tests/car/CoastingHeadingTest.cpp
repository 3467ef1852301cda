#include "DrivetrainOnGroundSupport.h"

#include <cmath>
#include <deque>
#include <ostream>
#include <string>

namespace zephrin {
namespace {

struct CoastCase {
    const char* car;
    testing::CarOnGroundScene::Driver driver;
};

std::ostream& operator<<(std::ostream& out, const CoastCase& c) {
    return out << c.car << (c.driver == testing::CarOnGroundScene::Driver::Ai ? " (AI)" : " (player)");
}

class CoastingHeadingTest : public ::testing::TestWithParam<CoastCase>, public testing::CarOnGroundScene {};

float HeadingChange(float fromDegrees, float toDegrees) {
    return std::fabs(std::remainder(toDegrees - fromDegrees, 360.0f));
}

// Rolled off at walking pace with no input, a car keeps its heading while it slows to a stop (or to
// its idle creep): at crawl speed the steering helper would otherwise steer it round in circles.
TEST_P(CoastingHeadingTest, CoastingCarKeepsItsHeadingOverItsLastTenSeconds) {
    UseCar(GetParam().car);
    Spawn(GetParam().driver);
    car->Rigid->SetVelocity(car->transform().forward() * (12.0f / 3.6f));
    std::deque<float> headings;  // the last 10 s, one entry a frame
    float largestChange = 0.0f;
    for (int frame = 0; frame < 40 * 50; ++frame) {
        Drive(0.02f, 0.0f, 0.0f);
        headings.push_back(Heading());
        if (headings.size() > 500)
            headings.pop_front();
        if (frame >= 30 * 50)
            largestChange = std::max(largestChange, HeadingChange(headings.front(), headings.back()));
    }
    EXPECT_LT(largestChange, 2.0f) << car->speed << " km/h at the end";
}

struct HelperCase {
    float speedKmh;
    /// Largest front-wheel angle of the helper, degrees, with the velocity 30 degrees off the heading.
    float lowestAngle;
    float highestAngle;
};

// The helper follows the velocity only once the car really moves: at a crawl the velocity's direction
// says nothing of where the car goes.
TEST_P(CoastingHeadingTest, SteeringHelperFadesInWithSpeed) {
    UseCar(GetParam().car);
    Spawn(GetParam().driver);
    for (const HelperCase c : {HelperCase{0.5f, 0.0f, 0.5f}, HelperCase{3.5f, 2.0f, 20.0f},
                               HelperCase{20.0f, 25.0f, 90.0f}}) {
        car->steeringHelperBlend = 0.0f;
        car->steerInput = 0.0f;
        const engine::Vector3 off = engine::Quaternion::AngleAxis(30.0f, car->transform().up()) *
                                    car->transform().forward();
        float largest = 0.0f;
        for (int frame = 0; frame < 50; ++frame) {
            car->Rigid->SetVelocity(off * (c.speedKmh / 3.6f));
            car->Rigid->SetAngularVelocity(engine::Vector3::zero);
            car->UpdateSteering();
            largest = std::max({largest, std::fabs(car->FrontLeftWheelCollider->steerAngle),
                                std::fabs(car->FrontRightWheelCollider->steerAngle)});
        }
        EXPECT_GE(largest, std::min(c.lowestAngle, car->steerHAngle)) << c.speedKmh << " km/h";
        EXPECT_LE(largest, c.highestAngle) << c.speedKmh << " km/h";
    }
}

INSTANTIATE_TEST_SUITE_P(
    PackagedCars, CoastingHeadingTest,
    ::testing::Values(CoastCase{"Kestrel", testing::CarOnGroundScene::Driver::Ai},
                      CoastCase{"Boreas", testing::CarOnGroundScene::Driver::Ai},
                      CoastCase{"Monarch", testing::CarOnGroundScene::Driver::Ai},
                      CoastCase{"Kestrel", testing::CarOnGroundScene::Driver::Player},
                      CoastCase{"Boreas", testing::CarOnGroundScene::Driver::Player},
                      CoastCase{"Monarch", testing::CarOnGroundScene::Driver::Player}));

}  // namespace
}  // namespace zephrin
