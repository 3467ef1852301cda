#include "car/CarController.h"
#include "car/templates/CarTemplate.h"
#include "car/templates/CarTemplateBuilder.h"
#include "car/testing/FlatTestGround.h"
#include "car/tuning/TuningExtensions.h"
#include "car/tuning/TuningSettings.h"
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "data/gamedata/GameDataDictionaries.h"
#include "data/gamedata/PlayerData.h"
#include "engine/physics/WheelCollider.h"
#include "engine/runtime/TestWorld.h"
#include "engine/storage/Resources.h"
#include "engine/time/Time.h"
#include "tests/data/gamedata/GameDataTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace zephrin {
namespace {

/// Every packaged car as its template builds it, then tuned with each wheel set and body it can
/// buy. The catalogue's wheel diameter scales the built wheel and its body drag is read against the
/// template's own drag: a value written as metres or as a drag coefficient shrinks the wheels and
/// multiplies the air drag several times, and the car races far slower than it handles on its own.
class PackagedPartsTuning : public testing::GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        DataRouter::ResetForTests();
        world_ = std::make_unique<engine::TestWorld>();
        engine::Resources::SetRoot(ZEPHRIN_SOURCE_DIR "/assets");
        engine::Time::SetFixedDeltaTime(0.02f);
        FlatTestGround::Create();
        ASSERT_TRUE(GameDataManager::Init("qvx_data_enc"));
        context.TuningSettings = std::make_shared<TuningSettings>(TuningSettings::Packaged());
    }
    void TearDown() override {
        world_.reset();
        DataRouter::ResetForTests();
        engine::Resources::SetRoot({});
        GameDataTest::TearDown();
    }

    GameContext context;

private:
    std::unique_ptr<engine::TestWorld> world_;
};

TEST_F(PackagedPartsTuning, EveryWheelSetAndBodyKeepsTheBuiltCarsWheelSizeAndAirDrag) {
    const auto cars = GameDataDictionaries::Load().cars;
    ASSERT_FALSE(cars.empty());
    float x = 0.0f;
    for (const auto& [key, data] : cars) {
        SCOPED_TRACE(key);
        const auto loaded = CarTemplate::Load(data->TemplateName);
        ASSERT_TRUE(loaded.has_value()) << data->TemplateName;
        engine::GameObject& built = CarTemplateBuilder::BuildTemplate(*loaded);
        const float drag = loaded->drag;
        ASSERT_GT(drag, 0.0f);
        SlotCarData slot(data);
        for (int32_t i = 1; i < static_cast<int32_t>(data->WheelSwaps.size()); ++i) ASSERT_TRUE(slot.AddWheel(i, false));
        for (int32_t i = 1; i < static_cast<int32_t>(data->BodySwaps.size()); ++i) ASSERT_TRUE(slot.AddBody(i, false));
        const int32_t wheels = static_cast<int32_t>(data->WheelSwaps.size());
        const int32_t bodies = static_cast<int32_t>(data->BodySwaps.size());
        for (int32_t part = 0; part < std::max(wheels, bodies); ++part) {
            SCOPED_TRACE("part " + std::to_string(part));
            ASSERT_TRUE(slot.SetCurrentWheelIndex(std::min(part, wheels - 1)));
            ASSERT_TRUE(slot.SetCurrentBodyIndex(std::min(part, bodies - 1)));
            CarController& car = CarTemplateBuilder::Spawn(built, {x, 0.2f, -1800.0f});
            x += 10.0f;
            const float front = car.FrontLeftWheelCollider->radius;
            const float rear = car.RearRightWheelCollider->radius;
            TuningExtensions::ApplyAllTuning(car, slot, context, true);
            // A bought wheel may be a little larger or smaller, a body a little sleeker or blunter.
            EXPECT_NEAR(car.FrontLeftWheelCollider->radius / front, 1.0f, 0.2f);
            EXPECT_NEAR(car.RearRightWheelCollider->radius / rear, 1.0f, 0.2f);
            EXPECT_NEAR(car.bodyDrag / drag, 1.0f, 0.3f);
        }
    }
}

}  // namespace
}  // namespace zephrin
