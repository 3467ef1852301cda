/*
 * Checks that a car offers a near-miss detector on its risk trigger object. One test builds the
 * packaged Kestrel through the template builder, checks the trigger's owner, size and layer, and
 * then asks for the detector twice; the other uses a bare car that has no trigger and expects a
 * refusal with a logged error.
 */
#include "car/CarController.h"
#include "car/templates/CarTemplate.h"
#include "car/templates/CarTemplateBuilder.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Transform.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/Resources.h"
#include "race/scoring/RiskDetector.h"

#include "CarControllerTestSupport.h"

#include <gtest/gtest.h>

namespace zephrin {
namespace {

TEST(CarControllerRisk, ThePackagedCarCarriesANearMissTriggerForTheDetector) {
    engine::TestWorld world;
    // The asset root has to be set before the template is loaded from it.
    engine::Resources::SetRoot(ZEPHRIN_SOURCE_DIR "/assets");
    const CarTemplate data = CarTemplate::Load("Kestrel").value_or(CarTemplate{});
    engine::GameObject& carTemplate = CarTemplateBuilder::BuildTemplate(data);
    CarController& car = CarTemplateBuilder::Spawn(carTemplate, {0.0f, 1.0f, 0.0f});

    ASSERT_TRUE(car.goRisk);
    // A spawned car whose reference still pointed at the template's trigger would have a different
    // root here.
    EXPECT_EQ(&car.goRisk->transform().root(), &car.transform()) << "the spawned car's own trigger";
    const auto* box = car.goRisk->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger());
    EXPECT_GT(box->size().x, data.bodySize.x) << "reaches past the body's sides";
    EXPECT_GT(box->size().z, data.bodySize.z);
    EXPECT_EQ(car.goRisk->layer(), 2) << "rays and wheels pass through it";

    engine::Ref<RiskDetector> detector;
    ASSERT_TRUE(car.TryAddRiskDetector(detector));
    ASSERT_TRUE(detector);
    EXPECT_EQ(&detector->gameObject(), car.goRisk.Get());
    engine::Ref<RiskDetector> again;
    // The second request succeeds as well, but hands back the detector already there.
    ASSERT_TRUE(car.TryAddRiskDetector(again));
    EXPECT_EQ(again.Get(), detector.Get()) << "one detector per car";
}

TEST(CarControllerRisk, ACarWithoutARiskObjectSaysSoAndGivesNoDetector) {
    testing::BareCar bare;
    CarController& car = bare.Spawn();
    engine::LogCapture log;
    engine::Ref<RiskDetector> detector;
    // A refusal leaves the caller's reference empty, so either the result or the reference can be
    // tested.
    EXPECT_FALSE(car.TryAddRiskDetector(detector));
    EXPECT_FALSE(detector);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "has no risk trigger object; near misses are not counted"));
}

}  // namespace
}  // namespace zephrin
