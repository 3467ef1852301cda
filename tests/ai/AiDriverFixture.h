#pragma once

#include "ai/AICarController.h"
#include "car/CarController.h"
#include "car/templates/CarTemplate.h"
#include "car/templates/CarTemplateBuilder.h"
#include "car/testing/FlatTestGround.h"
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "core/services/GameLayers.h"
#include "data/settings_records/DesignerSettings.h"
#include "data/settings_records/StatesSettings.h"
#include "engine/level/ArcPathGenerator.h"
#include "engine/level/LevelGenerator.h"
#include "engine/level/LevelSegment.h"
#include "engine/level/SplineSample.h"
#include "engine/log/Log.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/random/Random.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "engine/storage/Resources.h"
#include "engine/time/Time.h"
#include "world/roads/RoadProjection.h"
#include "world/traffic/TrafficLaneRunner.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zephrin::testing {

/// Wipes the hub before the world and the cars exist and after they are gone.
struct AiDriverHubReset {
    AiDriverHubReset() {
        DataRouter::ResetForTests();
        engine::Random::InitState(0);
        engine::Resources::SetRoot(ZEPHRIN_SOURCE_DIR "/assets");
        engine::Time::SetFixedDeltaTime(0.02f);
    }
    ~AiDriverHubReset() { DataRouter::ResetForTests(); }
};

/// A stretch of the test road: `segments` segments (0: the rest of the road) that each turn by
/// `turnDegrees` (positive to the right).
struct AiRoadPiece {
    int32_t segments = 0;
    float turnDegrees = 0.0f;
};

/// A generated road of 100 m segments along +Z from the origin (straight unless given a shape), on a
/// flat asphalt ground:
/// one oncoming lane (-1.8 m) and two passing lanes (1.8 m, 5.4 m). The context carries the road
/// and the packaged race settings (assets/Settings/StatesSettings.json). Cars are packaged cars
/// (Kestrel unless told), placed by road metres and lane offset; the AI car's driver is configured
/// with the shared set-up on the passing lanes. Frames are 0.02 s with one physics step each.
class AiDriverWorld {
public:
    static constexpr float kSegmentLength = 100.0f;
    static constexpr float kKmh = 1.0f / 3.6f;
    /// The road's lane offsets, left to right.
    static constexpr std::array<float, 3> kRoadLanes{-1.8f, 1.8f, 5.4f};

    /// One asphalt strip, 400 m wide, 6 km long, centred on the origin.
    static FlatTestGroundSpec DefaultGround() {
        FlatTestGroundSpec ground;
        ground.stripWidth = 400.0f;
        ground.length = 6000.0f;
        return ground;
    }

    using RoadPiece = AiRoadPiece;

    explicit AiDriverWorld(const FlatTestGroundSpec& ground = DefaultGround(),
                           std::vector<RoadPiece> shape = {RoadPiece{}})
        : shape_(std::move(shape)) {
        FlatTestGround::Create(ground);
        GameLayers::Init();
        context.RaceSettings = StatesSettings::Load().RaceSettings;
        if (!context.RaceSettings) {
            ADD_FAILURE() << "no packaged race settings";
            context.RaceSettings = std::make_shared<RaceSettings>();
        }
        context.PassingLanesOffsets = lanes;
        BuildRoad();
        BuildTrafficTemplate();
    }
    virtual ~AiDriverWorld() = default;
    AiDriverWorld(const AiDriverWorld&) = delete;
    AiDriverWorld& operator=(const AiDriverWorld&) = delete;

    /// The road `metres` from its start, moved `laneOffset` m to the right.
    engine::SplineSample RoadAt(float metres, float laneOffset = 0.0f) const {
        const auto index = static_cast<int32_t>(metres / kSegmentLength);
        engine::SplineSample sample = generator->GetSegment(index)->Evaluate(
            (metres - kSegmentLength * static_cast<float>(index)) / kSegmentLength);
        sample.position = sample.position + sample.right() * laneOffset;
        return sample;
    }

    /// A car of that package standing on the road, settled (its engine started), not yet driven.
    CarController& SpawnCar(float metres, float laneOffset, const std::string& name = "Kestrel") {
        auto found = templates_.find(name);
        if (found == templates_.end()) {
            auto data = CarTemplate::Load(name);
            EXPECT_TRUE(data.has_value()) << name;
            found = templates_.emplace(name, &CarTemplateBuilder::BuildTemplate(data.value_or(CarTemplate{})))
                        .first;
        }
        const engine::SplineSample at = RoadAt(metres, laneOffset);
        return CarTemplateBuilder::Spawn(*found->second, at.position + engine::Vector3::up * 0.2f,
                                         at.rotation());
    }

    /// The AI car with its driver configured by the shared set-up (the player, when there is one,
    /// is handed to it). `settle` frames let it sit on its springs before the test drives it.
    AICarController& SpawnAiCar(float metres, float laneOffset, int settle = 50) {
        return SpawnAiCar(metres, laneOffset, settle, lanes);
    }

    /// The same with its own lane offsets for the set-up (see LanesStartingOn).
    AICarController& SpawnAiCar(float metres, float laneOffset, int settle, const std::vector<float>& driverLanes) {
        aiCar = &SpawnCar(metres, laneOffset);
        aiCar->AIController = true;
        aiCar->NotPlayer = true;
        aiCar->automaticGear = true;
        driver = aiCar->GetComponent<AICarController>();
        if (driver == nullptr) {
            driver = &aiCar->gameObject().AddComponent<AICarController>();
        }
        driver->context = &context;
        if (player != nullptr) {
            driver->playerCC = engine::Ref<CarController>(*player);
            driver->projectedPlayer = engine::Ref<RoadProjection>(*playerProjection);
            driver->playerRigidbody = player->Rigid;
        }
        driver->Configure(AiDriverSetup::Shared(context, driverLanes));
        Frames(settle);
        return *driver;
    }

    /// Lane offsets on which the navigator (it starts on the second offset) keeps a car on the road
    /// lane nearest to `laneOffset`: the lane to its left and the lanes from it rightward. A car
    /// spawned there holds its lane whatever the packaged steering gains, instead of heading for
    /// another one. The oncoming lane has none to its left: asking for it fails the test.
    static std::vector<float> LanesStartingOn(float laneOffset) {
        std::size_t nearest = 1;
        for (std::size_t i = 2; i < kRoadLanes.size(); ++i) {
            if (std::abs(kRoadLanes[i] - laneOffset) < std::abs(kRoadLanes[nearest] - laneOffset)) {
                nearest = i;
            }
        }
        EXPECT_LT(std::abs(kRoadLanes[nearest] - laneOffset), 1.8f) << "no road lane with one to its left at "
                                                                    << laneOffset;
        return {kRoadLanes.begin() + static_cast<std::ptrdiff_t>(nearest - 1), kRoadLanes.end()};
    }

    /// The player's car with its road projection, set on the context. Call before SpawnAiCar so
    /// the driver gets it. The test drives its inputs (it has no input source).
    CarController& SpawnPlayer(float metres, float laneOffset) {
        player = &SpawnCar(metres, laneOffset);
        player->AIController = true;  // no device input: the test writes its pedals
        player->NotPlayer = false;
        playerProjection = player->GetComponent<RoadProjection>();
        if (playerProjection == nullptr) {
            playerProjection = &player->gameObject().AddComponent<RoadProjection>();
        }
        playerProjection->levelGenerator = engine::Ref<engine::LevelGenerator>(generator);
        playerProjection->SetTarget(&player->transform());
        playerProjection->ForceProject();
        context.PlayerCar = engine::Ref<CarController>(*player);
        context.ProjectedPlayer = engine::Ref<RoadProjection>(*playerProjection);
        return *player;
    }

    /// Puts a car on the road (body and transform), facing along it, or `yawDeg` right of that, at
    /// `speedKmh`.
    void PlaceCar(CarController& car, float metres, float laneOffset, float speedKmh = 0.0f,
                  float yawDeg = 0.0f) {
        const engine::SplineSample at = RoadAt(metres, laneOffset);
        const engine::Vector3 position = at.position + engine::Vector3::up * 0.2f;
        const engine::Quaternion rotation =
            at.rotation() * engine::Quaternion::AngleAxis(yawDeg, engine::Vector3::up);
        const engine::Vector3 heading = yawDeg == 0.0f ? at.forward : rotation * engine::Vector3::forward;
        car.transform().SetPositionAndRotation(position, rotation);
        if (engine::Rigidbody* body = car.Rigid.Get()) {
            body->SetPosition(position);
            body->SetRotation(rotation);
            body->SetVelocity(heading * (speedKmh * kKmh));
            body->SetAngularVelocity(engine::Vector3::zero);
        }
    }

    /// A floating traffic vehicle (no gravity; its runner drives it) on the passing lane at that
    /// offset, `metres` from the road start, at `speedKmh`.
    TrafficLaneRunner& SpawnTraffic(float metres, float laneOffset, float speedKmh) {
        const auto index = static_cast<int32_t>(metres / kSegmentLength);
        engine::LevelSegment& segment = *generator->GetSegment(index);
        const float percent = (metres - kSegmentLength * static_cast<float>(index)) / kSegmentLength;
        engine::GameObject& copy =
            engine::Instantiate(*trafficTemplate, engine::Vector3::zero, engine::Quaternion::identity);
        auto& runner = *copy.GetComponent<TrafficLaneRunner>();
        copy.SetActive(false);
        const int32_t lane = laneOffset < 0.0f ? 0 : (laneOffset < 3.6f ? 1 : 2);
        runner.Setup(segment, percent, static_cast<int32_t>(std::lround(speedKmh * kKmh)), "Sedan", traffic,
                     laneOffset, lane, 0.0f);
        copy.SetActive(true);
        return runner;
    }

    /// A car-sized box held still on the road `metres` along it, `laneOffset` right of its middle, on
    /// `layer`: a knocked-out vehicle, without a drive model to move it.
    engine::GameObject& StandingVehicle(float metres, float laneOffset, const char* layer = "Traffic") {
        const engine::SplineSample at = RoadAt(metres, laneOffset);
        engine::GameObject& vehicle = engine::GameObject::Create("TrafficCar");
        vehicle.SetLayer(engine::LayerMask::NameToLayer(layer));
        vehicle.transform().SetPositionAndRotation(at.position, at.rotation());
        auto& body = vehicle.AddComponent<engine::Rigidbody>();
        body.SetUseGravity(false);
        body.SetIsKinematic(true);
        auto& collider = vehicle.AddComponent<engine::BoxCollider>();
        collider.SetSize({1.8f, 1.4f, 4.2f});
        collider.SetCenter({0.0f, 0.9f, 0.0f});
        return vehicle;
    }

    /// Physics steps (one frame each).
    void Frames(int count) { world.Frame(count); }
    void Seconds(float seconds) { world.Frame(static_cast<int>(seconds * 50.0f + 0.5f)); }

    /// Road metres of a position along the straight road.
    float MetresAt(engine::Vector3 position) const {
        const engine::SplineSample start = RoadAt(0.0f);
        return engine::Vector3::Dot(position - start.position, start.forward);
    }
    /// Signed distance, m, of a position to the right of the road's centre line.
    float LateralAt(engine::Vector3 position) const {
        engine::SplineSample sample;
        if (!generator->Project(position, sample)) {
            return 0.0f;
        }
        return engine::Vector3::Dot(position - sample.position, sample.right());
    }
    float SpeedKmh(const CarController& car) const {
        return car.Rigid ? car.Rigid->velocity().magnitude() * 3.6f : 0.0f;
    }

    AiDriverHubReset hubReset;
    engine::TestWorld world{0.02};
    engine::LogCapture log;
    GameContext context;
    std::vector<float> lanes{1.8f, 5.4f};
    Traffic traffic;
    engine::LevelGenerator* generator = nullptr;
    engine::GameObject* trafficTemplate = nullptr;
    CarController* aiCar = nullptr;
    AICarController* driver = nullptr;
    CarController* player = nullptr;
    RoadProjection* playerProjection = nullptr;

private:
    void BuildRoad() {
        generator = &engine::GameObject::Create("Level").AddComponent<engine::LevelGenerator>();
        generator->generateAhead = 20;
        generator->activeAhead = 20;
        generator->maxSegments = 40;
        generator->emergencyTriggerAhead = 0;
        generator->buildsPerFrame = 4;
        generator->SetSharedPathGenerator(std::make_shared<engine::ArcPathGenerator>());
        engine::SegmentTemplate segment;
        segment.length = kSegmentLength;
        segment.width = 14.0f;
        segment.lanes = {{kRoadLanes[0], -1}, {kRoadLanes[1], 1}, {kRoadLanes[2], 1}};
        for (const RoadPiece& piece : shape_) {
            engine::LevelSequence sequence;
            sequence.templates.push_back(segment);
            sequence.segmentCount = piece.segments;
            if (piece.turnDegrees != 0.0f) {
                auto arc = std::make_shared<engine::ArcPathGenerator>();
                arc->turnDegrees = piece.turnDegrees;
                sequence.pathGenerator = arc;
            }
            generator->sequences.push_back(sequence);
        }
        context.LevelGenerator = engine::Ref<engine::LevelGenerator>(generator);
        generator->StartGeneration();
        for (int i = 0; i < 200 && !generator->ready(); ++i) {
            world.Frame();
        }
        EXPECT_TRUE(generator->ready());
        traffic.laneOffsetOffsetMin = 0.0f;
        traffic.laneOffsetOffsetMax = 0.0f;
    }

    void BuildTrafficTemplate() {
        engine::GameObject& root = engine::GameObject::CreateTemplate("Sedan");
        root.SetLayer(engine::LayerMask::NameToLayer("Traffic"));
        auto& body = root.AddComponent<engine::Rigidbody>();
        body.SetMass(1200.0f);
        body.SetUseGravity(false);
        body.SetNeverSleep(true);
        auto& box = root.AddComponent<engine::BoxCollider>();
        box.SetSize({1.8f, 1.4f, 4.2f});
        box.SetCenter({0.0f, 0.9f, 0.0f});
        engine::GameObject::Create("Model", root.transform()).AddComponent<engine::MeshRenderer>();
        auto& runner = root.AddComponent<TrafficLaneRunner>();
        runner.layer = engine::LayerMask(engine::LayerMask::GetMask("Traffic"));
        runner.brakeZoneBoxHalf = {0.8f, 0.5f, 2.1f};
        runner.clampMax = 20000.0f;
        trafficTemplate = &root;
    }

    std::vector<RoadPiece> shape_;
    std::map<std::string, engine::GameObject*> templates_;
};

/// The world as a GoogleTest fixture.
class AiDriverFixture : public ::testing::Test, public AiDriverWorld {};

}  // namespace zephrin::testing
