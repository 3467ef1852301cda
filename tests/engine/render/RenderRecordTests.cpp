/*
 * Checks the data that meshes, materials, property blocks and particle systems hold, without
 * drawing anything. The mesh tests set vertices before triangles, because a triangle list is
 * checked against the vertices present, and they count logged errors to see refusals. The renderer
 * test follows one shared material through the private copy that material() makes, a cloned object
 * and a replacement. A TestWorld is built only where GameObjects are needed.
 */
#include "engine/log/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Instantiate.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace engine {
namespace {

TEST(Mesh, KeepsOnlyValidTrianglesAndRecomputesBoundsAndNormals) {
    Mesh mesh("Quad");
    mesh.SetVertices({{0, 0, 0}, {0, 0, 2}, {3, 0, 0}});
    EXPECT_EQ(mesh.bounds().min(), Vector3(0, 0, 0));
    EXPECT_EQ(mesh.bounds().max(), Vector3(3, 0, 2));
    // Taken after the vertices were set, so that only the triangle calls can move it: a refused
    // list must leave it alone, an accepted one must raise it.
    const uint32_t before = mesh.version();
    {
        LogCapture log;
        // Two indexes make no whole triangle. The next list has three, but index 3 is past the
        // last of the vertices 0 to 2.
        EXPECT_FALSE(mesh.SetTriangles({0, 1}));
        EXPECT_FALSE(mesh.SetTriangles({0, 1, 3}));
        EXPECT_EQ(log.Count(LogLevel::Error), 2);
    }
    EXPECT_EQ(mesh.version(), before);
    ASSERT_TRUE(mesh.SetTriangles({0, 1, 2}));
    // The edges from vertex 0 are (0,0,2) and (3,0,0); their cross product is (0,6,0), which
    // normalises to (0,1,0).
    mesh.RecalculateNormals();
    // Clockwise seen from above in a left-handed frame: the normal points up.
    EXPECT_NEAR(mesh.normals()[0].y, 1.0f, 1e-6f);
    EXPECT_GT(mesh.version(), before);
}

TEST(Mesh, RefusesATriangleListWithAnyIndexOutsideTheVertices) {
    struct Case {
        std::vector<int32_t> triangles;
        bool accepted;
    };
    // With three vertices the valid indexes are 0 to 2. The bad ones lie just outside and at the
    // ends of the integer range, some in the second triangle, so a check of the first triangle
    // alone would not do. An empty list is valid.
    const Case cases[] = {
        {{0, 1, 2, 2, 1, 0}, true},
        {{0, 1, 2, 2, 1, 3}, false},  // one past the last vertex, at the end
        {{-1, 1, 2}, false},
        {{0, 1, 2, 0, 1, INT32_MIN}, false},
        {{0, 1, 2, INT32_MAX, 1, 0}, false},
        {{}, true},
    };
    for (const Case& c : cases) {
        // A new mesh for each case, so a refused list must leave zero triangles rather than those
        // of the case before.
        Mesh mesh("Tri");
        mesh.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}});
        LogCapture log;
        EXPECT_EQ(mesh.SetTriangles(c.triangles), c.accepted) << c.triangles.size() << " indexes";
        // A refusal logs one error for the whole list, not one for each bad index.
        EXPECT_EQ(log.Count(LogLevel::Error), c.accepted ? 0 : 1);
        EXPECT_EQ(mesh.triangles().size(), c.accepted ? c.triangles.size() : 0u);
    }
}

// The box is worked out when asked for: every way the vertices change must show in the next read.
TEST(Mesh, BoundsAreThoseOfTheVerticesAtEveryRead) {
    Mesh mesh("Marks");
    mesh.SetVertices({{0, 0, 0}, {1, 1, 1}});
    // The box must cover the last vertices alone: a union with the first set would give a maximum
    // y of 1 instead of 0.
    mesh.SetVertices({{-2, 0, 5}, {4, -1, 6}});  // written over before any read
    EXPECT_EQ(mesh.bounds().min(), Vector3(-2, -1, 5));
    EXPECT_EQ(mesh.bounds().max(), Vector3(4, 0, 6));
    mesh.SetVertices({{7, 7, 7}});
    // The copy has to work out its own box or take over the fact that none is known yet; either
    // way it must not show the box of the older vertices.
    const Mesh copy = mesh;  // copied before its box was read
    EXPECT_EQ(copy.bounds().min(), Vector3(7, 7, 7));
    EXPECT_EQ(copy.bounds().max(), Vector3(7, 7, 7));
    EXPECT_EQ(mesh.bounds().center(), Vector3(7, 7, 7));
    Mesh assigned("Other");
    assigned.SetVertices({{1, 2, 3}});
    // This read makes the box of assigned known, so the assignment below must replace it along
    // with the vertices.
    EXPECT_EQ(assigned.bounds().center(), Vector3(1, 2, 3));
    mesh.SetVertices({{0, 0, 0}, {0, 3, 0}});
    assigned = mesh;  // over a mesh whose box was read
    EXPECT_EQ(assigned.bounds().max(), Vector3(0, 3, 0));
    mesh.SetVertices({{9, 9, 9}});
    mesh.Clear();
    EXPECT_EQ(mesh.bounds().size(), Vector3::zero);
    EXPECT_EQ(mesh.bounds().center(), Vector3::zero);
    // A box left over from these vertices would be centred at 1.5, which the check after emptying
    // the list would notice.
    mesh.SetVertices({{1, 1, 1}, {2, 2, 2}});
    mesh.SetVertices({});
    EXPECT_EQ(mesh.bounds().center(), Vector3::zero) << "no vertices, empty box";
    mesh.SetVertices({{5, 0, 0}, {6, 0, 0}});
    // Asking for the box explicitly must give the same result as leaving it to the next read.
    mesh.RecalculateBounds();
    EXPECT_EQ(mesh.bounds().max(), Vector3(6, 0, 0));
}

TEST(Renderer, MakesItsOwnMaterialOnceAndAgainAfterTheSharedOneChanged) {
    TestWorld world;
    auto shared = std::make_shared<Material>("Paint");
    shared->SetFloat("_Gloss", 0.5f);
    auto& renderer = GameObject::Create("Body").AddComponent<MeshRenderer>();
    renderer.sharedMaterials = {shared};
    // The first call clones the shared material and puts the clone in its place, which is why
    // sharedMaterial() returns own afterwards.
    const std::shared_ptr<Material> own = renderer.material();
    ASSERT_NE(own, shared);
    EXPECT_EQ(own->GetFloat("_Gloss"), 0.5f);
    EXPECT_EQ(renderer.sharedMaterial(), own);
    EXPECT_EQ(renderer.material(), own) << "made once";
    // Changing the clone must not reach the shared material, which other renderers may be using.
    own->EnableKeyword("DENTS");
    EXPECT_FALSE(shared->IsKeywordEnabled("DENTS"));
    // The clone of the object must not count the original's private material as its own, or
    // editing one body would change both.
    MeshRenderer& copy = *Instantiate(renderer.gameObject()).GetComponent<MeshRenderer>();
    EXPECT_NE(copy.material(), own) << "a copy makes its own";
    // Setting a shared material drops the private one, so the next call to material() has to clone
    // again.
    renderer.SetSharedMaterial(shared);
    EXPECT_NE(renderer.material(), own) << "the shared material was replaced";
    auto& bare = GameObject::Create("Bare").AddComponent<MeshRenderer>();
    // With no shared material there is nothing to clone, so callers must be ready for null.
    EXPECT_EQ(bare.material(), nullptr);
}

TEST(MaterialPropertyBlock, HoldsTexturesAndVectorArraysBesideTheValues) {
    MaterialPropertyBlock block;
    block.SetTexture("_Scuff", "scuff");
    block.SetVectorArray("_Centers", {Vector4(1, 2, 3, 4), Vector4(5, 6, 7, 8)});
    EXPECT_FALSE(block.isEmpty());
    MaterialPropertyBlock copy;
    copy.CopyFrom(block);
    EXPECT_EQ(copy.GetTexture("_Scuff"), "scuff");
    ASSERT_EQ(copy.GetVectorArray("_Centers").size(), 2u);
    // The last component of the second vector shows that the array was copied whole and in order.
    EXPECT_EQ(copy.GetVectorArray("_Centers")[1].w, 8.0f);
    EXPECT_TRUE(copy.HasProperty("_Centers"));
    // A missing name reads as an empty array, so a caller can loop over the result without asking
    // first.
    EXPECT_TRUE(copy.GetVectorArray("_Missing").empty());
    copy.Clear();
    EXPECT_TRUE(copy.isEmpty());
}

TEST(Material, RemembersPropertiesAndKeywords) {
    Material material("Body");
    material.SetFloat("_Glossiness", 0.7f);
    material.EnableKeyword("_EMISSION");
    EXPECT_FLOAT_EQ(material.GetFloat("_Glossiness"), 0.7f);
    // An unset float reads as 0, so the value alone does not tell whether the property was set.
    EXPECT_FLOAT_EQ(material.GetFloat("_Missing"), 0.0f);
    EXPECT_TRUE(material.IsKeywordEnabled("_EMISSION"));
    material.DisableKeyword("_EMISSION");
    EXPECT_FALSE(material.IsKeywordEnabled("_EMISSION"));
    EXPECT_TRUE(material.HasProperty("_Glossiness"));
}

TEST(ParticleSystem, CountsEmittedParticlesAndPlayState) {
    TestWorld world;
    ParticleSystem& smoke = GameObject::Create("Smoke").AddComponent<ParticleSystem>();
    // No Play was called: by default a system starts playing when it wakes, here inside
    // AddComponent.
    EXPECT_TRUE(smoke.isPlaying());
    smoke.Emit(3);
    // A negative count is ignored rather than subtracted, so the total stays at 3.
    smoke.Emit(-2);
    // Clearing removes the live particles but not the running total, hence 3 emitted and 0
    // present.
    smoke.Stop(true);
    EXPECT_FALSE(smoke.isPlaying());
    EXPECT_EQ(smoke.emittedCount(), 3);
    EXPECT_EQ(smoke.particleCount(), 0);
}

}  // namespace
}  // namespace engine
