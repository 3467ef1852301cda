/*
 * Stores a 64-bit value as two 32-bit entries, since the progress store holds only ints. Loading
 * needs the same two keys in the same order.
 */
#include "core/common/CommonUtils.h"

#include "core/common/ProgressIntStore.h"

namespace zephrin {

void CommonUtils::SaveLongSplit(int64_t value, std::string_view lowKey, std::string_view highKey) {
    auto [low, high] = SplitLong(value);
    ProgressIntStore::SetInt(lowKey, low);
    ProgressIntStore::SetInt(highKey, high);
}

int64_t CommonUtils::LoadLongSplit(std::string_view lowKey, std::string_view highKey) {
    // Without a getter installed both halves read as 0.
    return JoinLong(ProgressIntStore::GetInt(lowKey, 0), ProgressIntStore::GetInt(highKey, 0));
}

}  // namespace zephrin
