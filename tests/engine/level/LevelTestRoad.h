#pragma once

#include "engine/level/ArcPathGenerator.h"
#include "engine/level/LevelGenerator.h"
#include "engine/level/LevelSegment.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"

#include <memory>

namespace engine::testing {

/// A level of 50 m segments that each turn 30 degrees, two lanes, built one segment per frame.
struct LevelTestRoad {
    TestWorld world;
    LevelGenerator* generator = nullptr;
    std::shared_ptr<ArcPathGenerator> path = std::make_shared<ArcPathGenerator>();

    explicit LevelTestRoad(int generateAhead = 3, int maxSegments = 6) {
        generator = &GameObject::Create("Level").AddComponent<LevelGenerator>();
        generator->generateAhead = generateAhead;
        generator->activeAhead = 2;
        generator->maxSegments = maxSegments;
        generator->emergencyTriggerAhead = 0;
        path->turnDegrees = 30.0f;
        generator->SetSharedPathGenerator(path);
        LevelSequence sequence;
        SegmentTemplate segment;
        segment.length = 50.0f;
        segment.width = 8.0f;
        segment.lanes = {{-2.0f, 1}, {2.0f, 1}};
        sequence.templates.push_back(segment);
        generator->sequences.push_back(sequence);
    }

    /// Starts the level and runs frames until it is ready (at most 100).
    void StartAndWait() {
        generator->StartGeneration();
        for (int i = 0; i < 100 && !generator->ready(); ++i) {
            world.Frame();
        }
    }
};

}  // namespace engine::testing
