/*
 * Holds the set-up side of the two drift scorers: Awake logs a notice, and the setters store what
 * they are given without computing any points. The log flags belong to the file and not to the
 * objects, so many instances share one notice per class.
 */
#include "race/scoring/DriftPointsCalculator.h"
#include "race/scoring/StandInLog.h"
#include "race/scoring/TwinDrift.h"

#include <algorithm>
#include <utility>

namespace zephrin {

namespace {

struct Logged {
    bool driftPoints = false;
    bool twinDrift = false;
};

// LogStandIn sets these to true through a reference; the ResetForTests methods set them back so
// that the next Awake logs again.
Logged logged;

}  // namespace

void DriftPointsCalculator::Awake() {
    LogStandIn(logged.driftPoints, "DriftPointsCalculator",
               "drift scoring is not built yet; the total stays 0");
}

void DriftPointsCalculator::Configure(std::shared_ptr<const DPCalculatorConfigData> config,
                                      const engine::AnimationCurve& speedCurve, float collisionMinNormalSpeed,
                                      float collisionTimeout, bool useEventPoints, bool forwardOnly) {
    config_ = std::move(config);
    speedCurve_ = speedCurve;
    // A negative limit or timeout becomes 0.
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

}  // namespace zephrin
