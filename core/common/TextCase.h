#pragma once

#include <string>
#include <string_view>

namespace zephrin {

/// UTF-8 text folded to lower case for lookups that ignore letter case: Latin (ASCII and
/// Latin-1), Greek and Cyrillic capitals become their small letters; every other character and
/// any byte that is not valid UTF-8 stays as it is. Two keys that differ only in letter case of
/// those alphabets fold to the same text.
std::string FoldCase(std::string_view text);

}  // namespace zephrin
