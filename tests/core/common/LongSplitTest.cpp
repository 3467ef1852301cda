/*
 * Tests saving a 64-bit integer as two 32-bit ints under two keys and joining them again.
 * CommonUtils goes through ProgressIntStore, which the fixture connects to CryptoPlayerPrefs, so
 * the stored halves can also be read directly.
 */
#include "core/common/CommonUtils.h"

#include "core/common/ProgressIntStore.h"
#include "data/prefs/CryptoPlayerPrefs.h"
#include "engine/storage/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <limits>

namespace zephrin {
namespace {

class LongSplitTest : public ::testing::TestWithParam<int64_t> {
protected:
    void SetUp() override {
        engine::PlayerPrefs::DeleteAll();
        // The store is a pair of function pointers shared by the whole process, so TearDown must
        // take them out again or later tests would keep writing to the preferences.
        ProgressIntStore::Install(&CryptoPlayerPrefs::SetInt, &CryptoPlayerPrefs::GetInt);
    }
    void TearDown() override {
        ProgressIntStore::Install(nullptr, nullptr);
        engine::PlayerPrefs::DeleteAll();
    }
};

TEST_P(LongSplitTest, RoundTripsThroughTheProgressStore) {
    CommonUtils::SaveLongSplit(GetParam(), "E_low", "E_high");
    EXPECT_EQ(CommonUtils::LoadLongSplit("E_low", "E_high"), GetParam());
}

// 2^31 and 0xFFFFFFFF have the top bit of the low half set. Joined with sign extension, that half
// would spoil the high one.
INSTANTIATE_TEST_SUITE_P(Table, LongSplitTest,
                         ::testing::Values(int64_t{-1}, int64_t{0}, int64_t{1} << 31, (int64_t{1} << 40) + 5,
                                           int64_t{0xFFFFFFFF}, std::numeric_limits<int64_t>::min(),
                                           std::numeric_limits<int64_t>::max()));

TEST_F(LongSplitTest, StoresTheLowHalfAsItsBitsAndTheHighHalfShiftedArithmetically) {
    // The value is -2.5 times 2^32. Its low 32 bits are 0x80000000, the smallest int32, and the
    // high half rounds down to -3, where a division would give -2.
    CommonUtils::SaveLongSplit((int64_t{1} << 31) - (int64_t{3} << 32), "E_low", "E_high");
    EXPECT_EQ(CryptoPlayerPrefs::GetInt("E_low"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(CryptoPlayerPrefs::GetInt("E_high"), -3);
}

TEST_F(LongSplitTest, KeysNeverWrittenGiveZero) { EXPECT_EQ(CommonUtils::LoadLongSplit("E_none_low", "E_none_high"), 0); }

TEST_F(LongSplitTest, WithoutAStoreNothingIsKeptAndReadsGiveZero) {
    // Undoes what SetUp installed. Saving then does nothing and reports no error, and the empty
    // key list shows that nothing reached the preferences by another way.
    ProgressIntStore::Install(nullptr, nullptr);
    EXPECT_FALSE(ProgressIntStore::IsInstalled());
    CommonUtils::SaveLongSplit(int64_t{1} << 40, "E_low", "E_high");
    EXPECT_EQ(CommonUtils::LoadLongSplit("E_low", "E_high"), 0);
    EXPECT_TRUE(engine::PlayerPrefs::Keys().empty());
}

}  // namespace
}  // namespace zephrin
