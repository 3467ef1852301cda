// The car's near-miss trigger: the risk detector of the race sits on it.
#include "car/CarController.h"

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "race/scoring/RiskDetector.h"

namespace zephrin {

bool CarController::TryAddRiskDetector(engine::Ref<RiskDetector>& detector) {
    detector.Reset();
    engine::GameObject* risk = goRisk.Get();
    if (risk == nullptr) {
        engine::Log::Error("CarController: '" + gameObject().name() +
                           "' has no risk trigger object; near misses are not counted");
        return false;
    }
    RiskDetector* existing = risk->GetComponent<RiskDetector>();
    detector = engine::Ref<RiskDetector>(existing != nullptr ? *existing : risk->AddComponent<RiskDetector>());
    return true;
}

}  // namespace zephrin
