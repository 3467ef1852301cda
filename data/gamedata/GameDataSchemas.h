#pragma once

#include "data/gamedata/GameDataRecord.h"

#include <string>
#include <string_view>
#include <vector>

namespace zephrin {

/// Checks catalogue items against the field lists of their record classes.
class GameDataSchemas {
public:
    struct Problems {
        /// Reasons to leave the item out: an ill-typed field or a reference to a missing item.
        std::vector<std::string> errors;
        /// Fields no record class knows (kept, but likely a typing mistake in the data).
        std::vector<std::string> unknownFields;
    };

    static bool IsKnown(std::string_view schema);
    /// The problems of one item of `schema`, including items written inline in it.
    static Problems Check(std::string_view schema, const nlohmann::ordered_json& item,
                          const GameDataDictionary& dictionary);
};

}  // namespace zephrin
