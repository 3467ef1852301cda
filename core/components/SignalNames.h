#pragma once

#include "core/messages/DataType.h"

#include <string>
#include <string_view>
#include <vector>

namespace zephrin {

/// The hub keys named by scene data, in order. A name that is not exactly a key's name is skipped and
/// logged at error level as the prefix followed by the name; the other names still count.
std::vector<DataType> ResolveSignalNames(const std::vector<std::string>& names, std::string_view logPrefix);

}  // namespace zephrin
