/*
 * Folds UTF-8 text in one pass: ASCII bytes and well-formed two-byte sequences are decoded, folded
 * and written back, and other bytes are copied. A folded letter keeps its encoded length, so the
 * result is as long as the input.
 */
#include "core/common/TextCase.h"

#include <cstdint>

namespace zephrin {

namespace {

char32_t FoldCodePoint(char32_t c) {
    // In these ranges the small letter lies 0x20 higher. 0xD7 is the multiplication sign and 0x3A2
    // is unassigned, so both are left out.
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB && c != 0x3A2) ||
        (c >= 0x410 && c <= 0x42F)) {
        return c + 0x20;
    }
    // This Cyrillic row has its small letters 0x50 higher: U+0401 becomes U+0451.
    if (c >= 0x400 && c <= 0x40F) {
        return c + 0x50;
    }
    return c;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string FoldCase(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto b0 = static_cast<uint8_t>(text[i]);
        if (b0 < 0x80) {
            out += static_cast<char>(FoldCodePoint(b0));
            continue;
        }
        // Only two-byte sequences hold letters that fold; the rest are copied byte for byte.
        if ((b0 & 0xE0) == 0xC0 && i + 1 < text.size() && (static_cast<uint8_t>(text[i + 1]) & 0xC0) == 0x80) {
            char32_t c = (char32_t{b0 & 0x1Fu} << 6) | (static_cast<uint8_t>(text[i + 1]) & 0x3Fu);
            // Below 0x80 the sequence is overlong: C1 81 would decode to "A", so its bytes are
            // copied instead.
            if (c >= 0x80) {
                AppendUtf8(out, FoldCodePoint(c));
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

}  // namespace zephrin
