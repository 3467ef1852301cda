#include "race/scoring/DriftPointsCalculator.h"
#include "race/scoring/RiskDetector.h"
#include "race/scoring/Slipstream.h"
#include "race/scoring/SlipstreamRegistry.h"
#include "race/scoring/SpeedDetector.h"
#include "race/scoring/StandInLog.h"
#include "race/scoring/TwinDrift.h"

#include <algorithm>
#include <utility>

namespace zephrin {

namespace {

struct Logged {
    bool slipstreamRegistry = false;
    bool driftPoints = false;
    bool twinDrift = false;
    bool risk = false;
    bool speed = false;
    bool slipstream = false;
};

Logged logged;

}  // namespace

void SlipstreamRegistry::Initialize(const SlipstreamSettings&) {
    LogStandIn(logged.slipstreamRegistry, "SlipstreamRegistry", "no car gives a slipstream yet");
}

void SlipstreamRegistry::Attach(int32_t, engine::Transform&) {}
void SlipstreamRegistry::Release(int32_t) {}
void SlipstreamRegistry::Reset() {}
void SlipstreamRegistry::ResetForTests() {
    logged.slipstreamRegistry = false;
}

void DriftPointsCalculator::Awake() {
    LogStandIn(logged.driftPoints, "DriftPointsCalculator",
               "drift scoring is not built yet; the total stays 0");
}

void DriftPointsCalculator::Configure(std::shared_ptr<const DPCalculatorConfigData> config,
                                      const engine::AnimationCurve& speedCurve, float collisionMinNormalSpeed,
                                      float collisionTimeout, bool useEventPoints, bool forwardOnly) {
    config_ = std::move(config);
    speedCurve_ = speedCurve;
    collisionMinNormalSpeed_ = std::max(collisionMinNormalSpeed, 0.0f);
    collisionTimeout_ = std::max(collisionTimeout, 0.0f);
    useEventPoints_ = useEventPoints;
    forwardOnly_ = forwardOnly;
}

void DriftPointsCalculator::ResetForTests() {
    logged.driftPoints = false;
}

void TwinDrift::Awake() {
    LogStandIn(logged.twinDrift, "TwinDrift", "tandem drift scoring is not built yet");
}

void TwinDrift::SetLeader(engine::Transform& leader) {
    leader_ = engine::Ref<engine::Transform>(leader);
}

void TwinDrift::ResetForTests() {
    logged.twinDrift = false;
}

void RiskDetector::Setup(int32_t riskValue, GameContext& context) {
    LogStandIn(logged.risk, "RiskDetector", "near-miss risk scoring is not built yet");
    riskValue_ = riskValue;
    context_ = &context;
}

void RiskDetector::ResetForTests() {
    logged.risk = false;
}

void SpeedDetector::Setup(CarController& car, GameContext& context) {
    LogStandIn(logged.speed, "SpeedDetector", "the speed bonus is not built yet");
    car_ = &car;
    context_ = &context;
}

void SpeedDetector::ResetForTests() {
    logged.speed = false;
}

void Slipstream::Setup(GameContext& context, const SlipstreamSettings& settings, engine::Rigidbody& body,
                       bool givesBonus) {
    LogStandIn(logged.slipstream, "Slipstream", "the draught behind leading cars is not built yet");
    context_ = &context;
    settings_ = settings;
    body_ = &body;
    givesBonus_ = givesBonus;
}

void Slipstream::ResetForTests() {
    logged.slipstream = false;
}

}  // namespace zephrin
