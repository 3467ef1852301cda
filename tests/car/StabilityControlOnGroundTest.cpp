#include "tests/car/DrivetrainOnGroundSupport.h"

#include <vector>

namespace zephrin {
namespace {

using testing::CarOnGround;

std::vector<int64_t>& EspFrames() {
    static std::vector<int64_t> frames;
    return frames;
}

void OnEsp() { EspFrames().push_back(engine::Time::frameCount()); }

// Both wheel pairs decide in turn within one step; the HUD must hear the step's outcome once, never
// an on and an off together.
TEST_F(CarOnGround, StabilityControlIsAnnouncedAtMostOncePerStepThroughAHardSwerve) {
    EspFrames().clear();
    CarController& car = Spawn();
    car.NotPlayer = false;
    car.ESP = true;
    DataRouter::Subscribe(DataType::RaceESPAct, DataRouter::ObserverCallback::Bind<&OnEsp>());
    AccelerateTo(90.0f);
    for (int swerve = 0; swerve < 4; ++swerve) {
        Drive(0.8f, 1.0f, 0.0f, swerve % 2 == 0 ? 1.0f : -1.0f);
    }
    Drive(1.0f, 0.0f, 1.0f);
    ASSERT_GE(EspFrames().size(), 2u) << "the swerve made the stability control act";
    for (std::size_t index = 1; index < EspFrames().size(); ++index) {
        EXPECT_NE(EspFrames()[index], EspFrames()[index - 1]) << "two announcements in frame " << EspFrames()[index];
    }
}

}  // namespace
}  // namespace zephrin
