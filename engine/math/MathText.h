/*
 * Builds a parenthesised, comma-separated text from a list of numbers using std::to_chars.
 */
#pragma once

#include <charconv>
#include <initializer_list>
#include <string>

namespace engine::detail {

/// "(1.00, 2.00)": fixed two decimals, invariant of the locale, for log lines.
template <typename T>
std::string TupleText(std::initializer_list<T> values) {
    std::string out = "(";
    bool first = true;
    for (T v : values) {
        if (!first)
            out += ", ";
        first = false;
        // The longest finite float in this format takes 43 characters: sign, 39 digits, point and
        // two decimals.
        char buffer[64];
        std::to_chars_result r{};
        if constexpr (std::is_floating_point_v<T>) {
            r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 2);
        } else {
            r = std::to_chars(buffer, buffer + sizeof buffer, v);
        }
        // to_chars writes no terminating null, so the end pointer delimits the text.
        out.append(buffer, r.ptr);
    }
    return out + ")";
}

}  // namespace engine::detail
