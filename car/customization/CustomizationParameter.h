#pragma once

#include "engine/math/Color.h"

#include <optional>
#include <string>
#include <string_view>

namespace zephrin {

/// One parameter of a customization item: a number for rims and plates ("2"), or a named material
/// property for the other categories ("Tint:Color:FF000080", "_Gloss:Float:0.8").
struct CustomizationParameter {
    enum class ParamType : int32_t { Float = 0, Color = 1 };

    std::string name;
    ParamType type = ParamType::Float;
    float value = 0.0f;
    engine::Color color = engine::Color(1, 1, 1, 1);

    /// A rim or plate parameter: exactly one number. Nothing, with the error logged, otherwise.
    static std::optional<CustomizationParameter> CreateDiskParameter(std::string_view source);
    /// "name:Type:value" with Type Float or Color (eight hex digits RRGGBBAA). Nothing, with the
    /// error logged, otherwise.
    static std::optional<CustomizationParameter> CreateMaterialParameter(std::string_view source);
};

}  // namespace zephrin
