#include "car/wheels/Skidmarks.h"

#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"

#include <gtest/gtest.h>

namespace zephrin {
namespace {

using engine::Vector3;

class SkidmarksTest : public ::testing::Test {
protected:
    Skidmarks& MakeMarks(int32_t ring) {
        engine::GameObject& object = engine::GameObject::Create("Skidmarks");
        Skidmarks& marks = object.AddComponent<Skidmarks>();
        marks.maxMarks = ring;
        return marks;
    }

    engine::TestWorld world;
};

TEST_F(SkidmarksTest, ClampsIntensityAndRejectsNegativeMarksWithoutAdvancing) {
    Skidmarks& marks = MakeMarks(8);
    EXPECT_EQ(marks.AddSkidMark(Vector3::zero, Vector3::up, 1.5f, -1), 0);
    EXPECT_FLOAT_EQ(marks.MarkAt(0).intensity, 1.0f);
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
    EXPECT_EQ(marks.AddSkidMark({9, 0, 0}, Vector3::up, 0.7f, 3), 4);
    EXPECT_FLOAT_EQ(marks.MarkAt(0).position.x, 9.0f);
    EXPECT_FLOAT_EQ(marks.MarkAt(0).intensity, 0.7f);
    EXPECT_FLOAT_EQ(marks.MarkAt(1).position.x, 1.0f);
}

}  // namespace
}  // namespace zephrin
