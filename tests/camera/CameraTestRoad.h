#pragma once

#include "engine/level/ArcPathGenerator.h"
#include "engine/level/LevelGenerator.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"

#include <memory>

namespace zephrin::testing {

/// A straight road along +Z of 100 m segments, 12 m wide with a lane 2 m either side of the centre,
/// built seven segments ahead; runs frames until it is ready (at most 100).
inline engine::LevelGenerator& BuildStraightCameraRoad(engine::TestWorld& world) {
    auto& road = engine::GameObject::Create("Level").AddComponent<engine::LevelGenerator>();
    road.generateAhead = 7;
    road.activeAhead = 7;
    road.maxSegments = 12;
    road.emergencyTriggerAhead = 0;
    road.buildsPerFrame = 8;
    road.SetSharedPathGenerator(std::make_shared<engine::ArcPathGenerator>());
    engine::LevelSequence sequence;
    engine::SegmentTemplate segment;
    segment.length = 100.0f;
    segment.width = 12.0f;
    segment.lanes = {{-2.0f, 1}, {2.0f, 1}};
    sequence.templates.push_back(segment);
    road.sequences.push_back(sequence);
    road.StartGeneration();
    for (int i = 0; i < 100 && !road.ready(); ++i) {
        world.Frame();
    }
    return road;
}

}  // namespace zephrin::testing
