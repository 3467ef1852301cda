/*
 * Checks the ring of skid marks and the mesh built from it. Adding a mark returns a running index,
 * and passing that index to the next call joins the two into a strip; a mark contributes a quad as
 * long as the mark it joined is still in the ring. The mesh changes when it is rebuilt, either
 * directly or after a frame in which marks were added. Since a mesh is rebuilt again and again
 * over the same buffers, several tests compare it with the mesh a single rebuild gives for the
 * same marks.
 */
#include "car/wheels/Skidmarks.h"

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zephrin {
namespace {

using engine::Vector3;

class SkidmarksTest : public ::testing::Test {
protected:
    // The ring size is set before the first mark is added. Every call makes its own object, so two
    // rings in one test share nothing.
    Skidmarks& MakeMarks(int32_t ring) {
        engine::GameObject& object = engine::GameObject::Create("Skidmarks");
        Skidmarks& marks = object.AddComponent<Skidmarks>();
        marks.maxMarks = ring;
        return marks;
    }

    // The mesh of `marks` against that of a copy of `replica` rebuilt once.
    static void ExpectMeshOfOneRebuild(const Skidmarks& marks, const Skidmarks& replica) {
        // Rebuilding a copy leaves the replica itself without any rebuild, so nothing from an
        // earlier mesh can hide a mistake in the comparison.
        Skidmarks once(replica);
        once.RebuildMesh();
        const engine::Mesh& a = *marks.mesh();
        const engine::Mesh& b = *once.mesh();
        ASSERT_EQ(a.vertices(), b.vertices());
        ASSERT_EQ(a.normals(), b.normals());
        ASSERT_EQ(a.tangents(), b.tangents());
        ASSERT_EQ(a.colors(), b.colors());
        ASSERT_EQ(a.uv(), b.uv());
        ASSERT_EQ(a.triangles(), b.triangles());
    }

    engine::TestWorld world;
};

TEST_F(SkidmarksTest, ClampsIntensityAndRejectsNegativeMarksWithoutAdvancing) {
    Skidmarks& marks = MakeMarks(8);
    EXPECT_EQ(marks.AddSkidMark(Vector3::zero, Vector3::up, 1.5f, -1), 0);
    EXPECT_FLOAT_EQ(marks.MarkAt(0).intensity, 1.0f);
    // A rejected mark returns -1 and takes no slot. The zero intensity after it is accepted and
    // gets index 1, which shows that the counter stood still.
    EXPECT_EQ(marks.AddSkidMark(Vector3::zero, Vector3::up, -0.1f, 0), -1);
    EXPECT_EQ(marks.markCount(), 1);
    EXPECT_EQ(marks.AddSkidMark(Vector3::zero, Vector3::up, 0.0f, 0), 1);
}

TEST_F(SkidmarksTest, ContinuedMarkGivesBothEndsOfTheStripTheirEdges) {
    Skidmarks& marks = MakeMarks(8);
    const int32_t first = marks.AddSkidMark({0, 0, 0}, Vector3::up, 0.5f, -1);
    const int32_t second = marks.AddSkidMark({0, 0, 2}, Vector3::up, 0.5f, first);
    const auto& a = marks.MarkAt(first);
    const auto& b = marks.MarkAt(second);
    EXPECT_FLOAT_EQ(b.position.y, marks.groundOffset);
    EXPECT_EQ(b.previousIndex, first);
    // Moving along +Z on flat ground, the strip's side is the X axis and its width is markWidth.
    EXPECT_NEAR(std::abs(b.leftPoint.x - b.rightPoint.x), marks.markWidth, 1e-5f);
    // The first mark had no direction when it was added; its edges and tangent come from the
    // second mark joining it.
    EXPECT_NEAR(std::abs(a.leftPoint.x - a.rightPoint.x), marks.markWidth, 1e-5f);
    EXPECT_FLOAT_EQ(a.tangent.w, 1.0f);
    EXPECT_FLOAT_EQ(a.tangent.x, b.tangent.x);
    EXPECT_TRUE(marks.dirty());
}

TEST_F(SkidmarksTest, RingOverwritesItsOldestSlot) {
    Skidmarks& marks = MakeMarks(4);
    for (int i = 0; i < 4; ++i) {
        marks.AddSkidMark({static_cast<float>(i), 0, 0}, Vector3::up, 0.2f, -1);
    }
    // The index goes on counting past the ring: the fifth mark is 4 and is stored in slot 4 % 4 =
    // 0, where MarkAt(0) now finds it.
    EXPECT_EQ(marks.AddSkidMark({9, 0, 0}, Vector3::up, 0.7f, 3), 4);
    EXPECT_FLOAT_EQ(marks.MarkAt(0).position.x, 9.0f);
    EXPECT_FLOAT_EQ(marks.MarkAt(0).intensity, 0.7f);
    EXPECT_FLOAT_EQ(marks.MarkAt(1).position.x, 1.0f);
}

// Ring of 4 holding marks 2..5 of one strip 0..5 along +Z: mark 2 joined mark 1, which is gone;
// mark 3 joins mark 2, the oldest still in the ring. The quads come in slot order: 4, 5, then 3.
TEST_F(SkidmarksTest, StripAcrossTheRingsWrapKeepsEveryQuadWhosePreviousMarkRemains) {
    Skidmarks& marks = MakeMarks(4);
    int32_t previous = -1;
    for (int i = 0; i < 6; ++i) {
        previous = marks.AddSkidMark({0, 0, static_cast<float>(i)}, Vector3::up, 0.1f * static_cast<float>(i + 1),
                                     previous);
    }
    marks.RebuildMesh();
    const engine::Mesh& mesh = *marks.mesh();
    // Three quads with four vertices and two triangles each make 12 vertices and 18 triangle
    // indices.
    ASSERT_EQ(mesh.vertexCount(), 12u);
    ASSERT_EQ(mesh.triangles().size(), 18u);
    // Where each quad begins: slot 0 holds mark 4, coming from 3, slot 1 holds mark 5, coming from
    // 4, and slot 3 holds mark 3, coming from 2. Slot 2 holds mark 2 and gives no quad.
    const float fromZ[] = {3.0f, 4.0f, 2.0f};
    for (int quad = 0; quad < 3; ++quad) {
        const auto v = static_cast<std::size_t>(quad * 4);
        SCOPED_TRACE(quad);
        EXPECT_FLOAT_EQ(mesh.vertices()[v].z, fromZ[quad]);
        EXPECT_FLOAT_EQ(mesh.vertices()[v + 1].z, fromZ[quad]);
        EXPECT_FLOAT_EQ(mesh.vertices()[v + 2].z, fromZ[quad] + 1.0f);
        EXPECT_NEAR(std::abs(mesh.vertices()[v].x - mesh.vertices()[v + 1].x), marks.markWidth, 1e-5f);
        // Each end of a quad takes the intensity of its own mark as alpha, so the strip fades
        // along its length: the first quad runs from 0.4 to 0.5.
        EXPECT_NEAR(mesh.colors()[v].a, 0.1f * (fromZ[quad] + 1.0f), 1e-5f);
        EXPECT_NEAR(mesh.colors()[v + 3].a, 0.1f * (fromZ[quad] + 2.0f), 1e-5f);
        EXPECT_FLOAT_EQ(mesh.tangents()[v].w, 1.0f);
        const auto t = static_cast<std::size_t>(quad * 6);
        const auto b = static_cast<int32_t>(v);
        // Vertices b and b + 1 are the earlier mark's edges, b + 2 and b + 3 the later one's. Both
        // triangles wind the same way, so they face the same side.
        EXPECT_EQ(std::vector<int32_t>(mesh.triangles().begin() + static_cast<std::ptrdiff_t>(t),
                                       mesh.triangles().begin() + static_cast<std::ptrdiff_t>(t + 6)),
                  (std::vector<int32_t>{b, b + 2, b + 1, b + 2, b + 3, b + 1}));
    }
    EXPECT_EQ(mesh.uv()[3], engine::Vector2(1, 1));
    EXPECT_EQ(mesh.normals().size(), 12u);
}

// Rebuilds keep their uv and triangle buffers: as the quad count grows, falls (a new strip overwrites
// joined marks) and grows again, every quad still gets its own corners.
TEST_F(SkidmarksTest, EveryRebuildGivesEachQuadItsCornersWhileTheQuadCountRisesAndFalls) {
    Skidmarks& marks = MakeMarks(4);
    // True starts a new strip. At step 4 mark 4 overwrites mark 0, so mark 1 loses its quad while
    // the new mark brings none, and the count falls from 3 to 2.
    const bool newStrip[] = {true, false, false, false, true, true, false, false, false, true, false};
    int32_t previous = -1;
    std::vector<std::size_t> counts;
    for (int i = 0; i < 11; ++i) {
        previous = marks.AddSkidMark({0, 0, static_cast<float>(i)}, Vector3::up, 0.5f, newStrip[i] ? -1 : previous);
        marks.RebuildMesh();
        const engine::Mesh& mesh = *marks.mesh();
        const std::size_t quads = mesh.vertexCount() / 4;
        counts.push_back(quads);
        SCOPED_TRACE(i);
        ASSERT_EQ(mesh.vertexCount(), quads * 4);
        ASSERT_EQ(mesh.uv().size(), quads * 4);
        ASSERT_EQ(mesh.triangles().size(), quads * 6);
        for (std::size_t q = 0; q < quads; ++q) {
            const auto b = static_cast<int32_t>(q * 4);
            EXPECT_EQ(std::vector<int32_t>(mesh.triangles().begin() + static_cast<std::ptrdiff_t>(q * 6),
                                           mesh.triangles().begin() + static_cast<std::ptrdiff_t>(q * 6 + 6)),
                      (std::vector<int32_t>{b, b + 2, b + 1, b + 2, b + 3, b + 1}));
            EXPECT_EQ(mesh.uv()[q * 4], engine::Vector2(0, 0));
            EXPECT_EQ(mesh.uv()[q * 4 + 1], engine::Vector2(1, 0));
            EXPECT_EQ(mesh.uv()[q * 4 + 2], engine::Vector2(0, 1));
            EXPECT_EQ(mesh.uv()[q * 4 + 3], engine::Vector2(1, 1));
        }
    }
    // The last 2 are marks 8 and 10: mark 9 starts a strip, and mark 7 joined mark 6, which has
    // just been overwritten.
    EXPECT_EQ(counts, (std::vector<std::size_t>{0, 1, 2, 3, 2, 1, 1, 2, 3, 2, 2}));
}

// Rebuilds one after another give the mesh a single rebuild of the same marks gives: several strips written in an uneven interleave, strips ending and starting, the ring
// wrapping many times, rebuilt after every mark, every few, or after more marks than the ring holds.
TEST_F(SkidmarksTest, RepeatedRebuildsGiveTheMeshOfOneRebuildOfTheSameMarks) {
    struct Case {
        int32_t ring;
        int strips;
        int marksTotal;
        int rebuildEvery;
        int stripLength;
    };
    // A strip length of 1000 is more than the marks of any case, so those strips never end.
    // Rebuilding every 11 marks in a ring of 8 replaces the whole ring between two rebuilds.
    const Case cases[] = {
        {4, 1, 30, 1, 1000}, {8, 3, 60, 1, 5}, {16, 4, 200, 1, 7}, {16, 4, 200, 3, 7},
        {32, 6, 400, 1, 11}, {32, 2, 400, 5, 3}, {64, 4, 300, 2, 1000}, {5, 2, 50, 1, 2},
        {16, 3, 300, 4, 9}, {16, 5, 300, 7, 6}, {8, 2, 100, 11, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ring " << c.ring << " strips " << c.strips << " every "
                                        << c.rebuildEvery << " length " << c.stripLength);
        // Both rings receive the same marks, but only this one is rebuilt along the way; the other
        // serves as the source of copies.
        Skidmarks& rebuilt = MakeMarks(c.ring);
        Skidmarks& fresh = MakeMarks(c.ring);
        std::vector<int32_t> previous(static_cast<std::size_t>(c.strips), -1);
        std::vector<int> length(static_cast<std::size_t>(c.strips), 0);
        uint32_t random = 12345u;
        for (int i = 0; i < c.marksTotal; ++i) {
            // Unsigned arithmetic wraps by definition, so the sequence is the same everywhere. The
            // strip is picked from the upper bits because the low bits of such a generator repeat
            // after short periods.
            random = random * 1664525u + 1013904223u;
            const auto strip = static_cast<std::size_t>((random >> 16) % static_cast<uint32_t>(c.strips));
            // The strip's number is added to its length so that the strips don't all end at the
            // same count: with length 5 they run to 5, 6 and 7 marks.
            if (length[strip] >= c.stripLength + static_cast<int>(strip)) {
                previous[strip] = -1;
                length[strip] = 0;
            }
            const float along = static_cast<float>(i);
            // Strips lie 2 apart, and the sine shifts each mark sideways, so the direction and
            // with it the edges change from mark to mark.
            const Vector3 position{static_cast<float>(strip) * 2.0f + 0.1f * std::sin(along), 0.0f, along};
            // Runs from 0 to 0.95 and is never negative, so every mark is accepted and the
            // returned index can be passed on.
            const float intensity = 0.05f * static_cast<float>(i % 20);
            const int32_t added = rebuilt.AddSkidMark(position, Vector3::up, intensity, previous[strip]);
            fresh.AddSkidMark(position, Vector3::up, intensity, previous[strip]);
            previous[strip] = added;
            ++length[strip];
            if (i % c.rebuildEvery != 0) {
                continue;
            }
            rebuilt.RebuildMesh();
            SCOPED_TRACE(i);
            ExpectMeshOfOneRebuild(rebuilt, fresh);
            // A failed assertion in the helper leaves just the helper, so the test has to stop
            // itself here; otherwise one mismatch would be reported again for the marks that
            // follow.
            if (HasFatalFailure()) {
                return;
            }
        }
    }
}

// Ring of 4: the rebuild after marks 0..3 has quads 1-0 and 2-1. Mark 5 then takes slot 1 (whose
// quad was 1-0) and continues mark 2, untouched since: its quad must be 5-2, not the earlier 1-0.
TEST_F(SkidmarksTest, MarkTakingTheSlotOfAnEarlierQuadGetsItsOwnQuad) {
    Skidmarks& rebuilt = MakeMarks(4);
    Skidmarks& fresh = MakeMarks(4);
    // Adds the same mark to both rings, so their indices stay equal and one returned index serves
    // for both.
    const auto add = [&](float z, int32_t previous) {
        fresh.AddSkidMark({0, 0, z}, Vector3::up, 0.1f * z, previous);
        return rebuilt.AddSkidMark({0, 0, z}, Vector3::up, 0.1f * z, previous);
    };
    add(0, -1);
    add(1, 0);
    add(2, 1);
    add(3, -1);
    rebuilt.RebuildMesh();
    add(4, -1);
    add(5, 2);
    rebuilt.RebuildMesh();
    ExpectMeshOfOneRebuild(rebuilt, fresh);
    // Marks 2 to 5 remain. Mark 2 joined mark 1, now overwritten, and 3 and 4 start strips, which
    // leaves the quad of mark 5 alone; its far end lies at z = 5.
    ASSERT_EQ(rebuilt.mesh()->vertexCount(), 4u);
    EXPECT_FLOAT_EQ(rebuilt.mesh()->vertices()[2].z, 5.0f);
}

// A second mark continuing a strip's first mark gives that mark new edges, which the quad of the
// first mark continuing it, built by the last rebuild, must show at the next.
TEST_F(SkidmarksTest, SecondMarkContinuingAStripStartRedrawsTheQuadOfTheFirst) {
    Skidmarks& rebuilt = MakeMarks(8);
    Skidmarks& fresh = MakeMarks(8);
    const auto add = [&](Vector3 position, int32_t previous) {
        fresh.AddSkidMark(position, Vector3::up, 0.5f, previous);
        return rebuilt.AddSkidMark(position, Vector3::up, 0.5f, previous);
    };
    const int32_t start = add({0, 0, 0}, -1);
    add({0, 0, 1}, start);
    rebuilt.RebuildMesh();
    // This mark leaves the start towards +X where the first left towards +Z, so the start's edges
    // turn and the quad already built from them is out of date.
    add({1, 0, 0}, start);
    rebuilt.RebuildMesh();
    ExpectMeshOfOneRebuild(rebuilt, fresh);
    ASSERT_EQ(rebuilt.mesh()->vertexCount(), 8u);
}

TEST_F(SkidmarksTest, MeshIsRebuiltAfterTheFrameOnlyWhenAMarkWasAdded) {
    engine::GameObject& object = engine::GameObject::Create("Skidmarks");
    // Marks are given in world positions, so the object has to return to the origin, or the mesh
    // would be drawn shifted by its offset.
    object.transform().SetPosition({5, 0, 5});
    auto& filter = object.AddComponent<engine::MeshFilter>();
    Skidmarks& marks = object.AddComponent<Skidmarks>();
    // Set before the first frame, in which the marks put their mesh into the filter.
    marks.meshFilter = engine::Ref<engine::MeshFilter>(filter);
    world.Frame();
    EXPECT_EQ(object.transform().position(), Vector3::zero);
    ASSERT_TRUE(filter.sharedMesh);
    EXPECT_EQ(filter.sharedMesh, marks.mesh());

    const int32_t first = marks.AddSkidMark({0, 0, 0}, Vector3::up, 0.5f, -1);
    marks.AddSkidMark({0, 0, 1}, Vector3::up, 0.5f, first);
    marks.AddSkidMark({3, 0, 0}, Vector3::up, 0.5f, -1);  // a new strip: no quad yet
    world.Frame();
    EXPECT_FALSE(marks.dirty());
    EXPECT_EQ(filter.sharedMesh->vertexCount(), 4u);
    // An unchanged version after a frame without new marks shows that the mesh was not written
    // again, which equal contents alone could not tell.
    const uint32_t version = filter.sharedMesh->version();
    world.Frame();
    EXPECT_EQ(filter.sharedMesh->version(), version);
}

}  // namespace
}  // namespace zephrin
