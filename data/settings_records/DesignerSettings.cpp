/*
 * Supplies the default mass curve and picks the opponent torque curve for a race type.
 */
#include "data/settings_records/DesignerSettings.h"

namespace zephrin {

// Facing tangents equal the slope between their keys, as in (1.12 - 1.2) / 500 = -0.00016, so a
// changed value needs new tangents on both sides.
AnimationCurve DefaultMassTurnSpeedMultiplier() {
    return AnimationCurve({
        {500, 1.2f, 0, -0.00016f},
        {1000, 1.12f, -0.00016f, -0.00024f},
        {1500, 1.0f, -0.00024f, -0.0002f},
        {2000, 0.9f, -0.0002f, -0.00016f},
        {2500, 0.82f, -0.00016f, -0.00012f},
        {3000, 0.76f, -0.00012f, -0.00008f},
        {4000, 0.68f, -0.00008f, 0},
    });
}

// The reference points into this object, which must outlive it.
const AnimationCurve& RaceSettings::GetOpponentTorqueMultiplierCurve(RaceType raceType) const {
    const bool freeRide = raceType == RaceType::FreeRide || raceType == RaceType::FreeRideGM ||
                          raceType == RaceType::FreeRideNew || raceType == RaceType::FreeRideGMTest;
    return freeRide ? OpponentTorqueMultiplierByPlayerPowerFreeRide : OpponentTorqueMultiplierByPlayerPowerRaceEvents;
}

}  // namespace zephrin
