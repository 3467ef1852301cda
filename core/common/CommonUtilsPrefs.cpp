#include "core/common/CommonUtils.h"

#include "data/prefs/CryptoPlayerPrefs.h"

namespace zephrin {

void CommonUtils::SaveLongSplit(int64_t value, std::string_view lowKey, std::string_view highKey) {
    auto [low, high] = SplitLong(value);
    CryptoPlayerPrefs::SetInt(lowKey, low);
    CryptoPlayerPrefs::SetInt(highKey, high);
}

int64_t CommonUtils::LoadLongSplit(std::string_view lowKey, std::string_view highKey) {
    return JoinLong(CryptoPlayerPrefs::GetInt(lowKey, 0), CryptoPlayerPrefs::GetInt(highKey, 0));
}

}  // namespace zephrin
