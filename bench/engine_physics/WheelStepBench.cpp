// Cost of one fixed step of a 1,500 kg body on four wheels over a triangle-mesh road: our wheel
// collider through the engine, and Bullet's own raycast vehicle as a reference for the ratio.

#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Mesh.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <memory>
#include <vector>

namespace {

// 64 quads of 2 m make a road 128 m square.
constexpr int kGrid = 64;      // road quads per side
constexpr float kCell = 2.0f;  // m

// Appends a flat grid centred on the origin: 65 x 65 = 4225 vertices of three floats each, row by
// row along x, and 64 x 64 x 2 = 8192 triangles. Both vectors must come in empty, because the
// indices count from vertex 0.
void RoadArrays(std::vector<float>& vertices, std::vector<int>& indices) {
    for (int z = 0; z <= kGrid; ++z) {
        for (int x = 0; x <= kGrid; ++x) {
            // Column 0 lies at (0 - 32) * 2 = -64 m and column 64 at +64 m; the integer half is
            // exact because kGrid is even.
            vertices.insert(vertices.end(), {(static_cast<float>(x) - kGrid / 2) * kCell, 0.0f,
                                             (static_cast<float>(z) - kGrid / 2) * kCell});
        }
    }
    for (int z = 0; z < kGrid; ++z) {
        for (int x = 0; x < kGrid; ++x) {
            // The quad's corner with the lowest x and z; adding kGrid + 1 gives the same column in
            // the next row. For x = 1, z = 2 it is 131, and the triangles are 131, 196, 132 and
            // 132, 196, 197, both wound the same way.
            const int i = z * (kGrid + 1) + x;
            indices.insert(indices.end(), {i, i + kGrid + 1, i + 1, i + 1, i + kGrid + 1, i + kGrid + 2});
        }
    }
}

// Shared by both benchmarks, so the wheels sit in the same places. The front pair must stay first:
// the Bullet set-up takes i < 2 as the front wheels.
const std::array<engine::Vector3, 4> kCorners{engine::Vector3{-0.8f, 0, 1.3f}, engine::Vector3{0.8f, 0, 1.3f},
                                              engine::Vector3{-0.8f, 0, -1.3f}, engine::Vector3{0.8f, 0, -1.3f}};

void BM_OurWheelColliders(benchmark::State& state) {
    using namespace engine;
    TestWorld world(0.02);
    std::vector<float> flat;
    std::vector<int> indices;
    RoadArrays(flat, indices);
    auto mesh = std::make_shared<Mesh>("Road");
    std::vector<Vector3> vertices;
    // Regroups the floats in threes without reordering them, so the indices still fit.
    for (std::size_t i = 0; i < flat.size(); i += 3) {
        vertices.emplace_back(flat[i], flat[i + 1], flat[i + 2]);
    }
    mesh->SetVertices(std::move(vertices));
    mesh->SetTriangles(std::vector<int32_t>(indices.begin(), indices.end()));
    GameObject::Create("Road").AddComponent<MeshCollider>().SetSharedMesh(mesh);
    GameObject& car = GameObject::Create("Car");
    car.transform().SetPosition({0, 0.8f, 0});
    car.AddComponent<BoxCollider>().SetSize({1.7f, 0.5f, 4.2f});
    Rigidbody& body = car.AddComponent<Rigidbody>();
    body.SetMass(1500.0f);
    // A sleeping body would be cheaper to step and spoil the figure; the Bullet chassis has
    // deactivation disabled for the same comparison.
    body.SetNeverSleep(true);
    for (const Vector3& corner : kCorners) {
        GameObject& w = GameObject::Create("Wheel", car.transform());
        w.transform().SetLocalPosition(corner);
        WheelCollider& wheel = w.AddComponent<WheelCollider>();
        wheel.radius = 0.34f;
        // 200 N m at a radius of 0.34 m is about 588 N at the tread, close to the 600 N per wheel
        // given to Bullet's vehicle.
        wheel.motorTorque = 200.0f;
    }
    for (auto _ : state) {
        world.FixedStep();
    }
    benchmark::DoNotOptimize(body.position());
}
BENCHMARK(BM_OurWheelColliders);

void BM_BulletRaycastVehicle(benchmark::State& state) {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity({0, -9.81f, 0});
    std::vector<float> vertices;
    std::vector<int> indices;
    RoadArrays(vertices, indices);
    // Keeps pointers into both vectors instead of copying them, so they must not be resized while
    // the road shape is in use.
    btTriangleIndexVertexArray arrays(static_cast<int>(indices.size() / 3), indices.data(), 3 * sizeof(int),
                                      static_cast<int>(vertices.size() / 3), vertices.data(), 3 * sizeof(float));
    btBvhTriangleMeshShape roadShape(&arrays, true);
    btCollisionObject road;
    road.setCollisionShape(&roadShape);
    world.addCollisionObject(&road);
    // Bullet takes half extents: this is the same 1.7 x 0.5 x 4.2 m box as above.
    btBoxShape chassisShape({0.85f, 0.25f, 2.1f});
    btVector3 inertia;
    chassisShape.calculateLocalInertia(1500.0f, inertia);
    btRigidBody chassis(1500.0f, nullptr, &chassisShape, inertia);
    chassis.setWorldTransform(btTransform(btQuaternion::getIdentity(), {0, 0.8f, 0}));
    chassis.setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(&chassis);
    btDefaultVehicleRaycaster raycaster(&world);
    btRaycastVehicle::btVehicleTuning tuning;
    btRaycastVehicle vehicle(tuning, &chassis, &raycaster);
    // Right, up and forward are the x, y and z axes, matching the corners.
    vehicle.setCoordinateSystem(0, 1, 2);
    // Has the world update the vehicle inside each step; without it the wheels would cast no rays
    // and push nothing.
    world.addAction(&vehicle);
    for (std::size_t i = 0; i < kCorners.size(); ++i) {
        const auto& c = kCorners[i];
        vehicle.addWheel({c.x, c.y, c.z}, {0, -1, 0}, {-1, 0, 0}, 0.3f, 0.34f, tuning, i < 2);
        vehicle.applyEngineForce(600.0f, static_cast<int>(i));
    }
    for (auto _ : state) {
        // With zero substeps allowed, Bullet takes exactly one step of the given length, with no
        // time carried over, so one pass matches one FixedStep.
        world.stepSimulation(0.02f, 0, 0.02f);
    }
    benchmark::DoNotOptimize(chassis.getWorldTransform());
}
BENCHMARK(BM_BulletRaycastVehicle);

}  // namespace
