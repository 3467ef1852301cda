/*
 * Supplies the default hooks of a path generator, which keep its frame and per-segment state in
 * step with the level.
 */
#include "engine/level/PathGenerator.h"

#include "engine/level/LevelGenerator.h"

namespace engine {

void PathGenerator::Initialize(LevelGenerator& generator) {
    transform = &generator.transform();
    currentSegment = nullptr;
    pointStartIndex = 0;
}

void PathGenerator::ContinueFrom(PathGenerator* previous) {
    // Fills in only a missing frame; after Initialize the transform is already set and stays.
    if (previous != nullptr && previous != this && transform == nullptr) {
        transform = previous->transform;
    }
}

void PathGenerator::RestartAt(LevelSegment& /*segment*/) {
    currentSegment = nullptr;
}

void PathGenerator::Reset() {
    // The transform, sample rate and custom rules survive a reset.
    currentSegment = nullptr;
    pointStartIndex = 0;
    controlPointsPerSegment = 0;
}

void PathGenerator::OnOriginShift(Vector3 /*shift*/) {}

void PathGenerator::NotifyRules(const SplinePoint& point, const SplinePoint& previous, int32_t index) const {
    for (const auto& rule : customRules) {
        if (rule) {
            rule->OnPoint(point, previous, index, controlPointsPerSegment);
        }
    }
}

}  // namespace engine
