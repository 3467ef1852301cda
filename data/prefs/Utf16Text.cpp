/*
 * Converts text between UTF-8, 16-bit units and little-endian bytes, with no shared state.
 * FromUtf8 reads a lead byte, gathers its continuation bytes, checks the result and appends one or
 * two units; ToUtf8 joins surrogate pairs and writes each code in one to four bytes. A lone
 * surrogate survives both directions, whereas malformed UTF-8 turns into U+FFFD and can't be
 * recovered.
 */
#include "data/prefs/Utf16Text.h"

#include <cstdint>

namespace zephrin {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

/// Length of the sequence a lead byte starts and the bits it carries; 0 for a byte that starts none.
int SequenceLength(unsigned char lead, uint32_t& bits) {
    if (lead < 0x80) { bits = lead; return 1; }
    if ((lead & 0xE0) == 0xC0) { bits = lead & 0x1F; return 2; }
    if ((lead & 0xF0) == 0xE0) { bits = lead & 0x0F; return 3; }
    if ((lead & 0xF8) == 0xF0) { bits = lead & 0x07; return 4; }
    return 0;
}

// Rejects overlong forms and codes past the Unicode limit: C0 80 decodes to 0, below the two-byte
// minimum of 0x80. Surrogate codes pass. The caller rules out length 0 first, so entry 0 only pads
// the index.
bool IsShortest(uint32_t code, int length) {
    static constexpr uint32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    return code >= kMinimum[length] && code <= 0x10FFFF;
}

void AppendCode(std::u16string& out, uint32_t code) {
    if (code < 0x10000) {
        out += static_cast<char16_t>(code);
        return;
    }
    // U+1F600 leaves 0xF600, whose upper ten bits give D83D and lower ten give DE00.
    code -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (code >> 10));
    out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
}

void AppendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        // Lone surrogates land here too: D800 becomes ED A0 80, which FromUtf8 reads back as D800.
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::u16string Utf16Text::FromUtf8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        uint32_t code = 0;
        int length = SequenceLength(static_cast<unsigned char>(text[i]), code);
        // Checked before the loop reads ahead, so a sequence cut off by the end of the text is
        // invalid.
        bool valid = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
        for (int n = 1; valid && n < length; ++n) {
            unsigned char byte = static_cast<unsigned char>(text[i + static_cast<std::size_t>(n)]);
            valid = IsContinuation(byte);
            code = (code << 6) | (byte & 0x3F);
        }
        if (!valid || !IsShortest(code, length)) {
            out += kReplacement;
            // Skips one byte, not the whole length, so text after a broken sequence survives: E2
            // 82 41 gives two U+FFFD and then A.
            ++i;
            continue;
        }
        AppendCode(out, code);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

std::string Utf16Text::ToUtf8(std::u16string_view units) {
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        char16_t unit = units[i];
        // The bound check keeps a high surrogate in last place from reading past the end; it is
        // then encoded alone.
        if (IsHighSurrogate(unit) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
            uint32_t code = 0x10000 + ((static_cast<uint32_t>(unit) - 0xD800) << 10) +
                            (static_cast<uint32_t>(units[i + 1]) - 0xDC00);
            AppendUtf8(out, code);
            ++i;
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

std::string Utf16Text::ToLittleEndianBytes(std::u16string_view units) {
    std::string bytes;
    bytes.reserve(units.size() * 2);
    for (char16_t unit : units) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

std::optional<std::u16string> Utf16Text::FromLittleEndianBytes(std::string_view bytes) {
    // Guards the i + 1 read below. Empty input is even and yields an empty string, not nullopt.
    if (bytes.size() % 2 != 0) {
        return std::nullopt;
    }
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        // Without the unsigned cast, a byte such as 0xAC could sign-extend and overwrite the high
        // half.
        auto low = static_cast<unsigned char>(bytes[i]);
        auto high = static_cast<unsigned char>(bytes[i + 1]);
        units += static_cast<char16_t>(low | (high << 8));
    }
    return units;
}

}  // namespace zephrin
