/*
 * Checks a static store of axis and button values, where unset entries read as zero or false. The
 * store is shared by the whole process, so the fixture resets it before and after each test.
 */
#include "core/utils/VirtualAxes.h"

#include <gtest/gtest.h>

namespace zephrin {
namespace {

class VirtualAxesTest : public ::testing::Test {
protected:
    void SetUp() override { VirtualAxes::Reset(); }
    void TearDown() override { VirtualAxes::Reset(); }
};

TEST_F(VirtualAxesTest, UnsetValuesReadZeroAndSetOnesKeepTheirSlot) {
    EXPECT_EQ(VirtualAxes::GetAxis(VirtualAxes::Axis::Vertical), 0.0f);
    EXPECT_FALSE(VirtualAxes::GetButton(VirtualAxes::Button::GearUp));

    VirtualAxes::SetAxis(VirtualAxes::Axis::Vertical, 1.0f);
    VirtualAxes::SetButton(VirtualAxes::Button::GearDown, true);
    EXPECT_EQ(VirtualAxes::GetAxis(VirtualAxes::Axis::Vertical), 1.0f);
    // Reading the neighbours as well shows that a write reaches its own slot only.
    EXPECT_EQ(VirtualAxes::GetAxis(VirtualAxes::Axis::Horizontal), 0.0f);
    EXPECT_TRUE(VirtualAxes::GetButton(VirtualAxes::Button::GearDown));
    EXPECT_FALSE(VirtualAxes::GetButton(VirtualAxes::Button::GearUp));
}

TEST_F(VirtualAxesTest, DisabledStoreReadsZeroAxesUntilEnabledAgain) {
    VirtualAxes::SetAxis(VirtualAxes::Axis::Horizontal, -0.5f);
    VirtualAxes::SetEnabled(false);
    EXPECT_EQ(VirtualAxes::GetAxis(VirtualAxes::Axis::Horizontal), 0.0f);
    VirtualAxes::SetEnabled(true);
    // Nothing was set again in between, so disabling hides the stored value and does not erase it.
    EXPECT_EQ(VirtualAxes::GetAxis(VirtualAxes::Axis::Horizontal), -0.5f);
}

TEST_F(VirtualAxesTest, NumbersOutsideTheEnumerationsAreIgnored) {
    // The numbers 5 and -1 try both ends of the range. The write is dropped, and reading the same
    // number gives the unset value.
    VirtualAxes::SetAxis(static_cast<VirtualAxes::Axis>(5), 1.0f);
    VirtualAxes::SetButton(static_cast<VirtualAxes::Button>(-1), true);
    EXPECT_EQ(VirtualAxes::GetAxis(static_cast<VirtualAxes::Axis>(5)), 0.0f);
    EXPECT_FALSE(VirtualAxes::GetButton(static_cast<VirtualAxes::Button>(-1)));
}

}  // namespace
}  // namespace zephrin
