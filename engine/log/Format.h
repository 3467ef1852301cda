#pragma once

#include <charconv>
#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

/// Invariant text of a value: integers in decimal, floating point in the shortest form that
/// reads back to the same value ("0.1", "1E+20" is never produced: "1e+20"), whatever the locale.
template <typename T>
std::string ToText(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value ? "True" : "False";
    } else if constexpr (std::is_enum_v<T>) {
        return ToText(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_arithmetic_v<T>) {
        char buffer[64];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        return std::string(buffer, result.ptr);
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(value));
    } else {
        return ToText(value.ToString());
    }
}

namespace detail {
inline void AppendArg(std::string&, int) {}
template <typename First, typename... Rest>
void AppendArg(std::string& out, int index, const First& first, const Rest&... rest) {
    if (index == 0) {
        out += ToText(first);
    } else {
        AppendArg(out, index - 1, rest...);
    }
}
}  // namespace detail

/// Fills "{0}", "{1}", ... with the arguments' invariant texts, as the game's log lines are written.
/// "{{" and "}}" stand for braces; a placeholder without an argument is kept as it stands.
template <typename... Args>
std::string Format(std::string_view pattern, const Args&... args) {
    std::string out;
    out.reserve(pattern.size() + 16 * sizeof...(Args));
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if ((c == '{' || c == '}') && i + 1 < pattern.size() && pattern[i + 1] == c) {
            out += c;
            ++i;
            continue;
        }
        if (c == '{') {
            std::size_t close = pattern.find('}', i);
            int index = 0;
            std::string_view digits = close == std::string_view::npos ? std::string_view{}
                                                                      : pattern.substr(i + 1, close - i - 1);
            auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
            if (!digits.empty() && ec == std::errc{} && ptr == digits.data() + digits.size() && index >= 0 &&
                index < static_cast<int>(sizeof...(Args))) {
                detail::AppendArg(out, index, args...);
                i = close;
                continue;
            }
        }
        out += c;
    }
    return out;
}

}  // namespace engine
