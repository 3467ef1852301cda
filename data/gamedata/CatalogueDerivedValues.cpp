/*
 * Computes values that follow from the loaded catalogue records once and keeps them in the
 * records. A flag in each record turns later calls into no-ops, so inputs changed after the first
 * call have no effect.
 */
#include "data/gamedata/CustomizationRecords.h"
#include "data/gamedata/DriftPointsRecords.h"
#include "data/gamedata/GlobalMapRecords.h"
#include "engine/math/MathUtil.h"

#include <algorithm>

namespace zephrin {

namespace {

// The cosine falls as the angle grows from 0 to 180 degrees, so comparisons with these scalars run
// the other way round: 60 degrees gives 0.5, 90 gives 0.
float CosDegrees(float degrees) { return engine::Mathf::Cos(degrees * engine::Mathf::Deg2Rad); }

// Null entries are dropped first because the comparison dereferences both sides. Records with
// equal Sort may end up in any order.
template <typename T>
RecordList<T> SortedBySort(const RecordList<T>& list) {
    RecordList<T> sorted;
    std::copy_if(list.begin(), list.end(), std::back_inserter(sorted), [](const auto& r) { return r != nullptr; });
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a->Sort < b->Sort; });
    return sorted;
}

}  // namespace

void DPBonusBigAngleData::PrepareDerivedValues() {
    if (prepared_) return;
    prepared_ = true;
    StartAngleScalar = CosDegrees(StartAngle);
    StopAngleScalar = CosDegrees(StopAngle);
}

void DPCalculatorConfigData::PrepareDerivedValues(float fixedDeltaTime) {
    if (prepared_) return;
    prepared_ = true;
    StartAngleScalar = CosDegrees(StartAngle);
    StartAngleScalar2 = CosDegrees(StartAngle2);
    StopAngleScalar = CosDegrees(StopAngle);
    MaxDriftAngleScalar = CosDegrees(MaxDriftAngle);
    // The limit for one fixed step: 720 degrees per second at 0.02 s gives 14.4. The step length
    // of the first call stays in force.
    MaxAnglePerUpdate = MaxAnglePerSecond * fixedDeltaTime;
    StartVelocityValue = StartVelocity;
    StopVelocityValue = StopVelocity;
    StopDurationValue = StopDuration;
    NoDriftTimeoutDurationValue = NoDriftTimeoutDuration;
}

void GlobalMapEventGroupData::PrepareDerivedValues() {
    if (prepared_) return;
    prepared_ = true;
    // A DurationMin of 5 becomes 300.
    durationMinSecs = DurationMin * 60;
    durationMaxSecs = DurationMax * 60;
}

const RecordList<CustomizationItemData>& CustomizationItemsData::GetSortedItems() {
    if (!sorted_) {
        ListSorted = SortedBySort(List);
        // A flag instead of a test for emptiness, so an empty list is not sorted again on each
        // call.
        sorted_ = true;
    }
    return ListSorted;
}

const RecordList<CustomizationCategoryData>& CustomizationSetData::GetSortedCategories() {
    if (!sorted_) {
        CategoriesSorted = SortedBySort(Categories);
        sorted_ = true;
    }
    return CategoriesSorted;
}

}  // namespace zephrin
