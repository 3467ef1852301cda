/*
 * Generates a plane of strips laid side by side along X, optionally sloped along Z, and registers
 * which ground each strip stands for. The mesh and the detector are tied together only by triangle
 * order: strip i owns triangles 2i and 2i + 1, so the strip loops in BuildStripMesh and Create
 * must change together.
 */
#include "car/testing/FlatTestGround.h"

#include "car/wheels/MaterialsDetector.h"
#include "core/services/GameLayers.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Mesh.h"
#include "engine/scene/GameObject.h"

#include <cmath>
#include <memory>

namespace zephrin {

namespace {

// A negative unmappedStrips counts as zero, so it can't cancel mapped strips.
int StripCount(const FlatTestGroundSpec& spec) {
    return static_cast<int>(spec.strips.size()) + std::max(spec.unmappedStrips, 0);
}

std::shared_ptr<engine::Mesh> BuildStripMesh(const FlatTestGroundSpec& spec) {
    const int strips = StripCount(spec);
    const float halfLength = spec.length * 0.5f;
    std::vector<engine::Vector3> vertices;
    std::vector<int32_t> triangles;
    for (int i = 0; i < strips; ++i) {
        const float x0 = FlatTestGround::StripStartX(spec, i);
        const float x1 = x0 + spec.stripWidth;
        // Strips don't share vertices, even along a common edge. Each adds four, so strip 2 starts
        // at vertex 8 and its triangles index from there.
        const auto base = static_cast<int32_t>(vertices.size());
        const float back = FlatTestGround::HeightAt(spec, -halfLength);
        const float front = FlatTestGround::HeightAt(spec, halfLength);
        vertices.insert(vertices.end(),
                        {{x0, back, -halfLength}, {x0, front, halfLength}, {x1, front, halfLength}, {x1, back, -halfLength}});
        // Clockwise seen from above: the faces look up in the left-handed frame.
        triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    auto mesh = std::make_shared<engine::Mesh>("FlatTestGround");
    mesh->SetVertices(std::move(vertices));
    mesh->SetTriangles(std::move(triangles));
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace

float FlatTestGround::StripStartX(const FlatTestGroundSpec& spec, int index) {
    // Centres the whole set on X = 0. Three strips 10 m wide start at -15, -5 and 5.
    return (static_cast<float>(index) - static_cast<float>(StripCount(spec)) * 0.5f) * spec.stripWidth;
}

float FlatTestGround::HeightAt(const FlatTestGroundSpec& spec, float z) {
    // Z = 0 keeps the plain height and negative Z lies lower on a rising slope. At 5 degrees, Z =
    // 100 is about 8.75 m higher.
    return spec.height + z * std::tan(spec.slopeDegrees * engine::Mathf::Deg2Rad);
}

engine::GameObject& FlatTestGround::Create(const FlatTestGroundSpec& spec) {
    // A negative road layer means the layers haven't been resolved yet; the call is skipped
    // otherwise.
    if (GameLayers::Road() < 0) {
        GameLayers::Init();
    }
    engine::GameObject& ground = engine::GameObject::Create("FlatTestGround");
    ground.SetLayer(GameLayers::Road());
    auto& collider = ground.AddComponent<engine::MeshCollider>();
    collider.SetSharedMesh(BuildStripMesh(spec));
    auto& detector = ground.AddComponent<MaterialsDetector>();
    detector.collider = engine::Ref<engine::MeshCollider>(&collider);
    for (std::size_t i = 0; i < spec.strips.size(); ++i) {
        // Each range ends where the next begins: strip 0 gets {0, 2} and strip 1 gets {2, 4}.
        // Unmapped strips come last in the mesh, so leaving them out doesn't shift these numbers.
        const auto first = static_cast<int32_t>(2 * i);
        detector.grounds.push_back(spec.strips[i]);
        detector.materials.push_back({first, first + 2});
    }
    return ground;
}

MaterialsDetector& FlatTestGround::Detector(engine::GameObject& ground) {
    // Only valid for an object that carries a MaterialsDetector, such as one returned by Create.
    return *ground.GetComponent<MaterialsDetector>();
}

}  // namespace zephrin
