#pragma once

#include "core/messages/CarResetPlace.h"
#include "engine/math/Bounds.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Ref.h"
#include "engine/tasks/Task.h"

#include <cstdint>
#include <vector>

namespace engine {
class LevelGenerator;
class LevelSegment;
}  // namespace engine

namespace zephrin {

class CarController;

/// Puts the player's car back on the road during a race, with time frozen: where it is, keeping
/// half its speed (the reset button), or on the segment and at the percent where it left the road,
/// from standstill (the fall watchdog). It searches the segment for a free pose on the player's
/// lane, repairs and moves the car there, in an event opponent race also puts wrecked opponents
/// back, and returns to play. Entered from play only.
class StateRaceResetCar {
public:
    StateRaceResetCar() = delete;

    /// Percent window of a segment that candidates other than the first must lie in.
    static constexpr double kWindowLow = 0.3;
    static constexpr double kWindowHigh = 0.7;
    static constexpr int kCandidateCount = 141;
    static constexpr double kCandidateStep = 0.01;
    /// Candidates are lifted this far above the road, m.
    static constexpr float kLift = 1.0f;
    /// Each footprint side grows by half of this, m.
    static constexpr float kFootprintGrowth = 0.5f;
    /// The footprint reaches this far down, m.
    static constexpr float kFootprintDrop = 1.0f;
    /// Share of its speed a car keeps after a button reset.
    static constexpr float kKeptSpeedFactor = 0.5f;
    /// A car put back this close (m, centre to centre) behind a standing car on its lane is too close
    /// to steer round it from standstill: one stuck against a parked car would be put back against
    /// it again, reset after reset.
    static constexpr float kClearAheadM = 15.0f;
    /// Centres nearer the lane's line than this (m) count as on it.
    static constexpr float kClearAheadSideM = 2.2f;
    /// Cars slower than this (m/s) count as standing; one driving on leaves the place free.
    static constexpr float kStandingSpeed = 2.0f;

    /// A found (or last tried) pose on a segment; `lane` is the player's start lane index.
    struct Pose {
        bool found = false;
        int32_t lane = 0;
        engine::Vector3 position;
        engine::Quaternion rotation;
        engine::Ref<engine::LevelSegment> segment;
    };

    /// `recoverySegment` may be null; `recoveryPercent` is then not used. Freezes time, publishes
    /// "StateRaceResetCar_Activated" and starts the reset routine.
    static void Activate(engine::LevelSegment* recoverySegment, double recoveryPercent);
    static bool IsActive();

    /// The percents tried on a segment for a start percent, in order (window rule applied).
    static std::vector<double> CandidatePercents(double percent);
    /// The world box the car would fill if moved, as a rigid whole, to the pose.
    static engine::Bounds CarFootprint(const CarController& car, engine::Vector3 position, engine::Quaternion rotation);
    /// True when a car of the list other than `car` (active ones only) overlaps or touches the box.
    static bool IsOccupied(const engine::Bounds& footprint, const CarController& car,
                           const std::vector<CarController*>& cars);
    /// True when no other active car of the list stands with its centre on the lane within
    /// kClearAheadM ahead of the pose.
    static bool IsLaneAheadClear(engine::Vector3 position, engine::Quaternion rotation, const CarController& car,
                                 const std::vector<CarController*>& cars);
    /// The first candidate that is unoccupied with its lane clear ahead; without one, the first
    /// that is only unoccupied.
    static Pose FindFreePose(const CarController& car, const std::vector<CarController*>& cars,
                             engine::LevelSegment& segment, double percent);
    /// As FindFreePose on the segment that holds the whole-road percent.
    static Pose FindFreePoseOnRoad(const CarController& car, const std::vector<CarController*>& cars,
                                   const engine::LevelGenerator& generator, double roadPercent);
    static void RecoverWreckedOpponents(const std::vector<CarController*>& cars);

    static void ResetForTests();

private:
    static engine::Task ResetCarRoutine(engine::Ref<engine::LevelSegment> recoverySegment, bool hasSegment,
                                        double recoveryPercent);
    static void Leave();
};

}  // namespace zephrin
