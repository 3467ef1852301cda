#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zephrin {

/// Conversions between the UTF-8 texts the game holds and the 16-bit units the store scrambles.
/// Scrambled units need not be valid Unicode, so nothing here validates them.
class Utf16Text {
public:
    /// Decodes UTF-8 leniently: encoded surrogates are kept as units, an invalid byte becomes U+FFFD.
    static std::u16string FromUtf8(std::string_view text);
    /// Encodes units as UTF-8; a lone surrogate is written as its own three-byte form.
    static std::string ToUtf8(std::u16string_view units);
    /// Little-endian bytes of the units, no byte-order mark.
    static std::string ToLittleEndianBytes(std::u16string_view units);
    /// The units of little-endian bytes; empty when the byte count is odd.
    static std::optional<std::u16string> FromLittleEndianBytes(std::string_view bytes);
};

}  // namespace zephrin
