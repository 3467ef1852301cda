#pragma once

#include "car/CarController.h"
#include "car/templates/CarTemplate.h"
#include "car/templates/CarTemplateBuilder.h"
#include "car/testing/FlatTestGround.h"
#include "core/messages/DataRouter.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/Resources.h"
#include "engine/time/Time.h"
#include "tests/data/gamedata/GameDataTestSupport.h"

#include <memory>

namespace zephrin::testing {

/// The packaged Kestrel on flat ground over the test catalogue, for tuning it as the catalogue's car.
class TunedKestrelFixture : public GameDataTest {
protected:
    /// Ground, catalogue and the car's template; the car itself comes with SpawnCar.
    void SetUp() override {
        GameDataTest::SetUp();
        DataRouter::ResetForTests();
        world_ = std::make_unique<engine::TestWorld>();
        engine::Resources::SetRoot(ZEPHRIN_SOURCE_DIR "/assets");
        engine::Time::SetFixedDeltaTime(0.02f);
        FlatTestGround::Create();
        LoadCatalogue(kTestCatalogue);
        carTemplate_ = &CarTemplateBuilder::BuildTemplate(CarTemplate::Load("Kestrel").value_or(CarTemplate{}));
    }

    void TearDown() override {
        world_.reset();
        DataRouter::ResetForTests();
        GameDataTest::TearDown();
    }

    void SpawnCar() { car_ = &CarTemplateBuilder::Spawn(*carTemplate_, {0.0f, 0.2f, -1800.0f}); }
    CarController& SpawnAnother() { return CarTemplateBuilder::Spawn(*carTemplate_, {10.0f, 0.2f, -1800.0f}); }
    CarController& car() { return *car_; }

private:
    std::unique_ptr<engine::TestWorld> world_;
    engine::GameObject* carTemplate_ = nullptr;
    CarController* car_ = nullptr;
};

}  // namespace zephrin::testing
