/*
 * Checks which vertices of separate meshes are tied together because they lie at the same place on
 * a car. Each mesh comes with its transform, its vertices and a projector, whose border search
 * picks the candidates; the groups are then read back by mesh and vertex index. Small strips with
 * one common edge supply most of the cases.
 */
#include "car/damage/MeshHullProjector.h"
#include "car/damage/SharedVertexGroups.h"

#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zephrin {
namespace {

using engine::Vector3;

/// An open strip of two triangles in the xz plane, from x0 to x0 + 1, placed under the root.
struct Strip {
    // Both triangles are used once along the outline, so all four vertices are border. The
    // projector takes the vertices, so that member has to stay declared first.
    Strip(engine::Transform& root, float x0, Vector3 offset = Vector3::zero)
        : vertices(std::make_shared<const std::vector<Vector3>>(
              std::vector<Vector3>{{x0, 0, 0}, {x0 + 1, 0, 0}, {x0 + 1, 0, 1}, {x0, 0, 1}})),
          projector(vertices, {0, 1, 2, 3}, {0, 2, 1, 0, 3, 2}),
          object(&engine::GameObject::Create("Strip", root)) {
        object->transform().SetLocalPosition(offset);
    }
    // The result points into this strip, which must therefore outlive it. The indices passed to
    // GroupOf follow the order of the inputs in the list.
    SharedVertexGroups::MeshInput Input() const { return {&object->transform(), vertices.get(), &projector}; }

    std::shared_ptr<const std::vector<Vector3>> vertices;
    MeshHullProjector projector;
    engine::GameObject* object;
};

class SharedVertexGroupsTest : public ::testing::Test {
protected:
    engine::TestWorld world;
    // Created by its initialiser, so it has to stay declared after the world it lives in.
    engine::Transform& root = engine::GameObject::Create("Car").transform();
};

TEST_F(SharedVertexGroupsTest, BordersThatTouchAreGroupedVertexByVertex) {
    const Strip left(root, 0.0f);
    const Strip right(root, 1.0f, {0.0005f, 0, 0});  // within the weld distance of 0.001
    const SharedVertexGroups groups({left.Input(), right.Input()}, root, 0.001f);
    ASSERT_EQ(groups.GroupCount(), 2);
    // The left strip's vertices 1 and 2 lie at x 1, where the right strip has its vertices 0 and
    // 3. Each pair makes a group of its own.
    EXPECT_EQ(groups.GroupOf(0, 1), groups.GroupOf(1, 0));
    EXPECT_EQ(groups.GroupOf(0, 2), groups.GroupOf(1, 3));
    EXPECT_NE(groups.GroupOf(0, 1), groups.GroupOf(0, 2));
    EXPECT_EQ(groups.GroupOf(0, 0), -1) << "the far border touches nothing";
    for (int32_t g = 0; g < groups.GroupCount(); ++g) {
        EXPECT_EQ(groups.GroupEnd(g) - groups.GroupBegin(g), 2);
    }
    // The starts are offsets into one member list: two groups of two give 0, 2 and 4, the last
    // being the total.
    EXPECT_EQ(groups.groupStarts().back(), 4);
}

TEST_F(SharedVertexGroupsTest, NoGroupsFarApartWithOneMeshOrWithoutAWeldDistance) {
    const Strip left(root, 0.0f);
    const Strip apart(root, 1.0f, {0.01f, 0, 0});
    // The gap of 0.01 is ten times the weld distance.
    const struct {
        std::vector<SharedVertexGroups::MeshInput> meshes;
        float weld;
        const char* why;
    } cases[] = {
        {{left.Input(), apart.Input()}, 0.001f, "1 cm apart"},
        {{left.Input()}, 0.001f, "one mesh"},
        {{left.Input(), apart.Input()}, 0.0f, "weld distance 0"},
    };
    for (const auto& c : cases) {
        const SharedVertexGroups groups(c.meshes, root, c.weld);
        EXPECT_EQ(groups.GroupCount(), 0) << c.why;
        EXPECT_EQ(groups.GroupOf(0, 1), -1) << c.why;
        // With a single mesh in the list, index 1 names a mesh that was not given, and the answer
        // must still be -1.
        EXPECT_EQ(groups.GroupOf(1, 0), -1) << c.why;
    }
}

TEST_F(SharedVertexGroupsTest, VerticesOfOneMeshNeverShareAGroupAndClosedMeshesTakeNoPart) {
    // A mesh of two separate triangles with a coinciding corner (no weld between them).
    auto pair = std::make_shared<const std::vector<Vector3>>(
        std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, 0}, {-1, 0, 0}, {0, 0, -1}});
    // Vertices 0 and 3 coincide but keep separate sources, so they are two border vertices of one
    // mesh at one place.
    const MeshHullProjector pairLimits(pair, {0, 1, 2, 3, 4, 5}, {0, 2, 1, 3, 5, 4});
    engine::GameObject& pairObject = engine::GameObject::Create("Pair", root);
    auto tetra = std::make_shared<const std::vector<Vector3>>(
        std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    const MeshHullProjector closed(tetra, {0, 1, 2, 3}, {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3});
    engine::GameObject& closedObject = engine::GameObject::Create("Closed", root);
    // The tetrahedron has corners at the origin, (1, 0, 0) and (0, 0, 1), right on corners of the
    // pair. They would group if it had any border, so zero groups proves both rules together.
    const SharedVertexGroups groups({{&pairObject.transform(), pair.get(), &pairLimits},
                                     {&closedObject.transform(), tetra.get(), &closed}},
                                    root, 0.001f);
    EXPECT_EQ(groups.GroupCount(), 0);
    EXPECT_EQ(groups.GroupOf(0, 0), -1);
    EXPECT_EQ(groups.GroupOf(1, 0), -1);
}

TEST_F(SharedVertexGroupsTest, PlacesAreComparedInTheCarsFrame) {
    // The strips hang under the moved and turned root, so within its frame their edges still meet
    // at x 1 and give the same two groups as at the origin.
    root.SetPosition({100, 5, -40});
    root.SetRotation(engine::Quaternion::Euler(0, 90, 0));
    const Strip left(root, 0.0f);
    const Strip right(root, 1.0f);
    const SharedVertexGroups groups({left.Input(), right.Input()}, root, 0.001f);
    EXPECT_EQ(groups.GroupCount(), 2);
}

}  // namespace
}  // namespace zephrin
