#pragma once

#include <cstddef>
#include <string_view>

namespace zephrin::detail {

/// The text that follows "<parameter> = " in a compiler signature, up to the next ';' or ']' outside
/// brackets: "float" from "... [with T = float]", "&ns::Car::OnSpeed" from "... [with auto F =
/// &ns::Car::OnSpeed; ...]".
constexpr std::string_view TemplateArgumentText(std::string_view signature, std::string_view parameter) {
    std::size_t start = signature.find(parameter);
    if (start == std::string_view::npos) {
        return signature;
    }
    start += parameter.size();
    int depth = 0;
    for (std::size_t i = start; i < signature.size(); ++i) {
        char c = signature[i];
        if (c == '<' || c == '(' || c == '[' || c == '{') {
            ++depth;
        } else if ((c == '>' || c == ')' || c == '}') || (c == ']' && depth > 0)) {
            --depth;
        } else if (depth == 0 && (c == ';' || c == ']')) {
            return signature.substr(start, i - start);
        }
    }
    return signature.substr(start);
}

/// The last two components of a qualified name at bracket depth 0: "Car::OnSpeed" from "&ns::Car::OnSpeed".
constexpr std::string_view LastTwoComponents(std::string_view name) {
    if (!name.empty() && name.front() == '&') {
        name.remove_prefix(1);
    }
    std::size_t last = std::string_view::npos;
    std::size_t beforeLast = std::string_view::npos;
    int depth = 0;
    for (std::size_t i = 0; i + 1 < name.size(); ++i) {
        char c = name[i];
        if (c == '<' || c == '(' || c == '{') {
            ++depth;
        } else if (c == '>' || c == ')' || c == '}') {
            --depth;
        } else if (depth == 0 && c == ':' && name[i + 1] == ':') {
            beforeLast = last;
            last = i;
            ++i;
        }
    }
    return beforeLast == std::string_view::npos ? name : name.substr(beforeLast + 2);
}

/// Readable name of a type, as the compiler spells it ("float", "std::shared_ptr<zephrin::Car>").
template <typename T>
constexpr std::string_view TypeName() {
    return TemplateArgumentText(__PRETTY_FUNCTION__, "T = ");
}

/// Readable name of a function or member function given as a template argument ("Car::OnSpeed").
template <auto Callable>
constexpr std::string_view CallableName() {
    return LastTwoComponents(TemplateArgumentText(__PRETTY_FUNCTION__, "Callable = "));
}

}  // namespace zephrin::detail
