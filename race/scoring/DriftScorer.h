#pragma once

#include "core/messages/DataType.h"
#include "data/gamedata/GameDataRecord.h"
#include "engine/curve/AnimationCurve.h"
#include "race/scoring/DriftStates.h"
#include "race/scoring/DriftTelemetry.h"
#include "race/scoring/IDriftStateHost.h"

#include <cstdint>
#include <memory>

namespace engine {
class Collision;
}

namespace zephrin {

class DPBonusBigAngleData;
class DPBonusBigDriftData;
class DPBonusCloseToWallData;
class DPBonusCollisionData;
class DPBonusJumpData;
class DPCalculatorConfigData;

/// The five drift bonus records; a missing one pays nothing.
struct DriftBonusRecords {
    std::shared_ptr<DPBonusBigAngleData> bigAngle;
    std::shared_ptr<DPBonusBigDriftData> bigDrift;
    std::shared_ptr<DPBonusJumpData> jump;
    std::shared_ptr<DPBonusCloseToWallData> closeToWall;
    std::shared_ptr<DPBonusCollisionData> collision;

    /// Reads them by item key; each missing one is logged.
    static DriftBonusRecords Load(const GameDataDictionary& data);
};

enum class DriftPhase { Idle, Active, Timeout };

/// The drift scoring rule, fed one telemetry sample per physics step. Decides when a drift starts
/// and stops, adds points per step from the angle and the speed, pays the bonuses, pauses after hard
/// hits, and publishes the running total and its events on the hub.
class DriftScorer final : public IDriftStateHost {
public:
    DriftScorer();
    DriftScorer(const DriftScorer&) = delete;
    DriftScorer& operator=(const DriftScorer&) = delete;

    void SetBonuses(DriftBonusRecords bonuses);
    /// Keeps the records, prepares their derived values for a physics step of `fixedDeltaTime` s,
    /// and clamps the two collision values to at least 0. Without a configuration nothing scores.
    void Configure(std::shared_ptr<DPCalculatorConfigData> config, const engine::AnimationCurve& speedCurve,
                   float collisionMinNormalSpeed, float collisionTimeout, bool useEventPoints, bool forwardOnly,
                   float fixedDeltaTime);

    /// Idle with nothing scored (published as 0); the car's present state is both steps' sample,
    /// at road distance 0.
    void Reset(const DriftSample& present);
    /// Play (re)starts: the last step becomes the present pose, so a pause breaks no drift.
    void Resume(const DriftSample& present);
    /// One physics step of `seconds`.
    void Step(const DriftSample& sample, float seconds);

    /// Entered or left a "CloseToWall" trigger with that instance id.
    void EnterWall(int32_t wallId);
    void LeaveWall(int32_t wallId);
    /// A contact of the car; a hard one (fast along a contact normal) pauses scoring.
    void Collide(const engine::Collision& collision);
    /// Largest |relative velocity · normal| over the contacts, m/s; 0 without contacts.
    static float LargestNormalSpeed(const engine::Collision& collision);
    /// A bonus trigger was hit; pays only during a drift.
    void AwardCollisionBonus();
    void SetExternalKoeff(float koeff) { externalKoeff_ = koeff; }

    /// Pauses scoring for `seconds` from any phase.
    void EnterTimeout(float seconds);

    void EnterIdle() override;
    void EnterDrift() override;
    void AddStepPoints() override;
    void AwardBigAngleBonus() override;
    void AwardJumpBonus() override;
    void StopDrift() override;

    float TotalPoints() const { return totalPoints_; }
    DriftPhase Phase() const;
    bool HasConfig() const { return config_ != nullptr; }
    float ExternalKoeff() const { return externalKoeff_; }
    double FurthestDistance() const { return furthestDistance_; }
    int32_t CurrentWall() const { return currentWall_; }
    const DriftTelemetry& Telemetry() const { return telemetry_; }
    const DriftTimeoutState& TimeoutState() const { return timeout_; }

    /// Step points before the external coefficient, per second: the counted angle times the
    /// angle coefficient times the speed factor.
    static float PointsPerSecond(float driftAngleDeg, float speedKmh, float koeffAngle, float maxDriftAngle,
                                 const engine::AnimationCurve& speedCurve);
    /// Degrees that count: up to 45 in full, beyond that one fifth.
    static float CountedAngle(float driftAngleDeg, float maxDriftAngle);

private:
    bool BehindFurthest() const;
    void TrackFurthest();
    void ClearWindows();
    void Award(int32_t points, int32_t eventPoints, DataType message);
    void StepBigDrift(float points);
    void StepCloseToWall();
    void Enter(IDriftState& state);
    void ConfigureStates();

    DriftTelemetry telemetry_;
    DriftIdleState idle_;
    DriftActiveState active_;
    DriftTimeoutState timeout_;
    IDriftState* current_ = nullptr;

    std::shared_ptr<DPCalculatorConfigData> config_;
    DriftBonusRecords bonuses_;
    engine::AnimationCurve speedCurve_;
    float koeffAngle_ = 1.0f;
    float collisionMinNormalSpeed_ = 5.0f;
    float collisionTimeout_ = 5.0f;
    bool useEventPoints_ = false;
    bool forwardOnly_ = false;

    float stepSeconds_ = 0.0f;
    float totalPoints_ = 0.0f;
    float bigDriftTime_ = 0.0f;
    float bigDriftPoints_ = 0.0f;
    int32_t currentWall_ = -1;
    float wallTime_ = 0.0f;
    float wallCooldown_ = 0.0f;
    float externalKoeff_ = 1.0f;
    double furthestDistance_ = 0.0;
};

}  // namespace zephrin
