/*
 * Sets up a level with one sequence and one template, whose segments come from a shared
 * NaturalRoadGenerator. Tests adjust the road or the generator after construction and then call
 * StartAndWait, which builds the road.
 */
#pragma once

#include "engine/level/LevelGenerator.h"
#include "engine/level/LevelSegment.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "world/roads/NaturalRoadGenerator.h"

#include <memory>

namespace zephrin::testing {

/// A level of 100 m segments on the natural road, built ten segments a frame.
struct NaturalRoadTestLevel {
    // Declared first so that the world exists before the level object is created in it, and is the
    // last member destroyed.
    engine::TestWorld world;
    engine::LevelGenerator* generator = nullptr;
    std::shared_ptr<NaturalRoadGenerator> road = std::make_shared<NaturalRoadGenerator>();

    // generateAhead counts segments beyond the first one: the default of 3 leaves four built.
    explicit NaturalRoadTestLevel(float segmentLength = 100.0f, int generateAhead = 3, int maxSegments = 6) {
        generator = &engine::GameObject::Create("Level").AddComponent<engine::LevelGenerator>();
        generator->generateAhead = generateAhead;
        generator->activeAhead = generateAhead;
        generator->maxSegments = maxSegments;
        generator->buildsPerFrame = 10;
        generator->emergencyTriggerAhead = 0;
        generator->SetSharedPathGenerator(road);
        engine::LevelSequence sequence;
        engine::SegmentTemplate segment;
        segment.length = segmentLength;
        segment.lanes = {{-1.75f, 1}, {1.75f, 1}};
        sequence.templates.push_back(segment);
        generator->sequences.push_back(sequence);
    }

    // Gives up after 50 frames, so a level whose segments are refused still returns; ready() tells
    // the two outcomes apart.
    void StartAndWait() {
        generator->StartGeneration();
        for (int i = 0; i < 50 && !generator->ready(); ++i) {
            world.Frame();
        }
    }
};

}  // namespace zephrin::testing
