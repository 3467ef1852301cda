#include "car/CarController.h"
#include "car/templates/CarTemplate.h"
#include "car/templates/CarTemplateBuilder.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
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
    engine::Resources::SetRoot(ZEPHRIN_SOURCE_DIR "/assets");
    const CarTemplate data = CarTemplate::Load("Kestrel").value_or(CarTemplate{});
    engine::GameObject& carTemplate = CarTemplateBuilder::BuildTemplate(data);
    CarController& car = CarTemplateBuilder::Spawn(carTemplate, {0.0f, 1.0f, 0.0f});

    ASSERT_TRUE(car.goRisk);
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
    ASSERT_TRUE(car.TryAddRiskDetector(again));
    EXPECT_EQ(again.Get(), detector.Get()) << "one detector per car";
}

TEST(CarControllerRisk, ACarWithoutARiskObjectSaysSoAndGivesNoDetector) {
    testing::BareCar bare;
    CarController& car = bare.Spawn();
    engine::LogCapture log;
    engine::Ref<RiskDetector> detector;
    EXPECT_FALSE(car.TryAddRiskDetector(detector));
    EXPECT_FALSE(detector);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "has no risk trigger object; near misses are not counted"));
}

TEST(CarControllerBody, TheSlipstreamReductionComesOffTheTunedBodyDrag) {
    testing::BareCar bare;
    bare.Template().gameObject().AddComponent<engine::Rigidbody>().SetDrag(0.05f);
    bare.Template().usePhysicalDriveAndDrag = false;
    CarController& car = bare.Spawn();
    struct Case {
        const char* name;
        float bodyDrag;
        float reduction;
        float rigidDrag;
    };
    const Case cases[] = {
        {"behind a leader", 0.05f, 0.01f, 0.04f},
        {"tuned while following: the reduction stays", 0.08f, 0.01f, 0.07f},
        {"out of the slipstream", 0.08f, 0.0f, 0.08f},
        {"a negative reduction counts as none", 0.08f, -0.5f, 0.08f},
        {"a reduction beyond the drag leaves none", 0.05f, 0.2f, 0.0f},
    };
    for (const Case& c : cases) {
        car.SetBodyDrag(c.bodyDrag);
        car.SetDragReduction(c.reduction);
        EXPECT_FLOAT_EQ(car.Rigid->drag(), c.rigidDrag) << c.name;
    }
}

}  // namespace
}  // namespace zephrin
