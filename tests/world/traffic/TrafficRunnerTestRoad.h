#pragma once

#include "core/messages/DataRouter.h"
#include "core/services/GameLayers.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/level/ArcPathGenerator.h"
#include "engine/level/LevelGenerator.h"
#include "engine/level/LevelSegment.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "world/traffic/TrafficLaneRunner.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zephrin::testing {

/// A level generator of straight 50 m segments, 14 m wide, with one lane each way 1.8 m off the
/// middle; StartGeneration builds it. A turn bends every segment into an arc of that many degrees.
inline engine::LevelGenerator& CreateStraightRoad(int32_t generateAhead, float turnDegrees = 0.0f) {
    auto& generator = engine::GameObject::Create("Level").AddComponent<engine::LevelGenerator>();
    generator.generateAhead = generateAhead;
    generator.activeAhead = 8;
    generator.maxSegments = 40;
    generator.emergencyTriggerAhead = 0;
    auto path = std::make_shared<engine::ArcPathGenerator>();
    path->turnDegrees = turnDegrees;
    generator.SetSharedPathGenerator(std::move(path));
    engine::LevelSequence sequence;
    engine::SegmentTemplate segment;
    segment.length = 50.0f;
    segment.width = 14.0f;
    segment.lanes = {{-1.8f, 1}, {1.8f, 1}};
    sequence.templates.push_back(segment);
    generator.sequences.push_back(sequence);
    return generator;
}

/// A straight road of four 50 m segments and one floating traffic car template (no gravity, so
/// that only the runner's own pushes move it): a box body with a renderer and a light-block collider.
class TrafficRunnerTestRoad : public ::testing::Test {
protected:
    struct SegmentChange {
        engine::LevelSegment* entered;
        engine::LevelSegment* left;
    };

    explicit TrafficRunnerTestRoad(float turnDegrees = 0.0f) {
        DataRouter::ResetForTests();
        GameLayers::Init();
        traffic.laneOffsetOffsetMin = 0.0f;
        traffic.laneOffsetOffsetMax = 0.0f;
        BuildGenerator(turnDegrees);
        BuildTemplate();
    }
    ~TrafficRunnerTestRoad() override { DataRouter::ResetForTests(); }

    void BuildGenerator(float turnDegrees) {
        generator = &CreateStraightRoad(3, turnDegrees);
        generator->StartGeneration();
        for (int i = 0; i < 100 && !generator->ready(); ++i) {
            world.Frame();
        }
    }

    void BuildTemplate() {
        engine::GameObject& root = engine::GameObject::CreateTemplate("Sedan");
        auto& body = root.AddComponent<engine::Rigidbody>();
        body.SetMass(1200.0f);
        body.SetUseGravity(false);
        body.SetNeverSleep(true);
        auto& box = root.AddComponent<engine::BoxCollider>();
        box.SetSize({1.8f, 1.4f, 4.2f});
        box.SetCenter({0.0f, 0.9f, 0.0f});  // clear of the road while it floats 0.5 m up
        engine::GameObject::Create("Model", root.transform()).AddComponent<engine::MeshRenderer>();
        engine::GameObject& light = engine::GameObject::Create("LightBlock", root.transform());
        light.SetLayer(GameLayers::LightBlock());
        light.AddComponent<engine::BoxCollider>().SetSize({1.0f, 0.5f, 1.0f});
        auto& runner = root.AddComponent<TrafficLaneRunner>();
        runner.layer = engine::LayerMask(engine::LayerMask::GetMask("Traffic"));
        runner.brakeZoneBoxHalf = {0.8f, 0.5f, 2.1f};  // the cast measures from the nose
        runner.clampMax = 20000.0f;
        carTemplate = &root;
    }

    /// The live segment at a position of the generator's list.
    engine::LevelSegment& Segment(int32_t position) const { return *generator->GetSegment(position); }
    engine::LevelSegment& LastSegment() const { return Segment(generator->segmentCount() - 1); }

    /// What the traffic controller does: a copy of the template, deactivated, set up, activated.
    TrafficLaneRunner& Spawn(engine::LevelSegment& segment, float percent, int32_t speed, int32_t lane = 1,
                             float laneOffset = 1.8f) {
        engine::GameObject& copy = engine::Instantiate(*carTemplate, engine::Vector3::zero, engine::Quaternion::identity);
        auto& runner = *copy.GetComponent<TrafficLaneRunner>();
        copy.SetActive(false);
        runner.Setup(segment, percent, speed, "Sedan", traffic, laneOffset, lane, 0.0f);
        runner.onChangedSegment.Add([this](engine::LevelSegment* entered, engine::LevelSegment* left,
                                           TrafficLaneRunner&) { changes.push_back({entered, left}); });
        runner.onFree.Add([this](TrafficLaneRunner& freed) { this->freed.push_back(&freed); });
        copy.SetActive(true);
        return runner;
    }

    /// Frames until the vehicle is driving (its launch done), at most 20.
    void UntilDriving(const TrafficLaneRunner& runner) {
        for (int i = 0; i < 20 && runner.drivePhase() < 3; ++i) {
            world.Frame();
        }
        ASSERT_EQ(runner.drivePhase(), 3);
    }

    static engine::Rigidbody& Body(const TrafficLaneRunner& runner) { return *runner.GetComponent<engine::Rigidbody>(); }

    engine::TestWorld world;
    engine::LogCapture log;
    Traffic traffic;
    engine::LevelGenerator* generator = nullptr;
    engine::GameObject* carTemplate = nullptr;
    std::vector<SegmentChange> changes;
    std::vector<TrafficLaneRunner*> freed;
};

}  // namespace zephrin::testing
