/*
 * Turns the preference entries into JSON text and back so that every value survives exactly,
 * including NaN payloads and bytes that are not UTF-8. Writing uses ordered_json to fix the order
 * of members, and wraps whatever JSON cannot hold as it is. Reading parses under size limits,
 * checks the header, then decodes entry by entry; the first problem ends it with a message and no
 * entries. The encoding and decoding helpers come in pairs, so a change to one side needs the same
 * change to the other.
 */
#include "engine/storage/PlayerPrefsFormat.h"

#include "engine/log/Format.h"
#include "engine/storage/BoundedJson.h"

#include <nlohmann/json.hpp>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

namespace engine {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// Encode writes this and CheckHeader demands it, so changing it makes existing files count as
// damaged.
constexpr std::string_view kFormatName = "zephrin.playerprefs";
// Compared for equality: both older and newer versions are refused.
constexpr int kVersion = 1;
constexpr std::string_view kNanPrefix = "nan:";
// The position of a character is its 6-bit value, so the order matters: A is 0, a is 26, 0 is 52
// and / is 63.
constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The library's dump throws on text that is not valid UTF-8, so such text must not reach it as a
// string. A lone byte 0xFF becomes an object with "/w==" under "base64".
ordered_json EncodeText(std::string_view text) {
    if (PlayerPrefsFormat::IsValidUtf8(text)) {
        return std::string(text);
    }
    // The double braces make an object with one member; single braces would make a list of two
    // texts.
    return ordered_json{{"base64", PlayerPrefsFormat::Base64Encode(text)}};
}

std::optional<std::string> DecodeText(const json& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    // Exactly one member is allowed. The key's presence is tested before it is indexed, which a
    // const JSON value requires.
    if (value.is_object() && value.size() == 1 && value.contains("base64") && value["base64"].is_string()) {
        return PlayerPrefsFormat::Base64Decode(value["base64"].get<std::string>());
    }
    return std::nullopt;
}

ordered_json EncodeEntry(const std::string& key, const PlayerPrefsFormat::Value& value) {
    ordered_json entry;
    // Members are written in the order they are added: key, type, value.
    entry["key"] = EncodeText(key);
    if (const auto* i = std::get_if<int32_t>(&value)) {
        entry["type"] = "int";
        entry["value"] = *i;
    } else if (const auto* f = std::get_if<float>(&value)) {
        entry["type"] = "float";
        // Stored as text because JSON has no number for infinity or NaN; the library would write
        // them as null.
        entry["value"] = PlayerPrefsFormat::FloatToText(*f);
    } else {
        entry["type"] = "string";
        // The last branch assumes a text. A new alternative in Value needs its own branch, or
        // std::get throws here.
        entry["value"] = EncodeText(std::get<std::string>(value));
    }
    return entry;
}

// Accepts only whole JSON numbers that fit: 2147483647 passes, while 2147483648, 120.0 and the
// text "120" give nothing.
std::optional<int32_t> DecodeInt(const json& value) {
    // Must precede the signed test, which is also true for unsigned values.
    if (value.is_number_unsigned()) {
        auto number = value.get<uint64_t>();
        return number <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                   ? std::optional<int32_t>(static_cast<int32_t>(number))
                   : std::nullopt;
    }
    if (value.is_number_integer()) {
        auto number = value.get<int64_t>();
        bool fits =
            number >= std::numeric_limits<int32_t>::min() && number <= std::numeric_limits<int32_t>::max();
        return fits ? std::optional<int32_t>(static_cast<int32_t>(number)) : std::nullopt;
    }
    return std::nullopt;
}

// A known type with an unreadable value falls through to the same empty result as an unknown type.
// The type is compared as a JSON value, so one that is not a text matches no branch.
std::optional<PlayerPrefsFormat::Value> DecodeValue(const json& type, const json& value) {
    if (type == "int") {
        if (auto i = DecodeInt(value)) {
            return *i;
        }
    } else if (type == "float") {
        // A bare JSON number is refused, since floats are written only as text.
        if (value.is_string()) {
            if (auto f = PlayerPrefsFormat::FloatFromText(value.get<std::string>())) {
                return *f;
            }
        }
    } else if (type == "string") {
        if (auto s = DecodeText(value)) {
            return *std::move(s);
        }
    }
    return std::nullopt;
}

// Each false return sets the problem. The index counts from 0, so the third entry is reported as
// entry 2.
bool DecodeEntry(const json& entry, std::size_t index, PlayerPrefsFormat::Entries& entries,
                 std::string& problem) {
    std::optional<std::string> key;
    if (entry.is_object() && entry.contains("key")) {
        key = DecodeText(entry["key"]);
    }
    if (!key) {
        problem = Format("entry {0} has no readable key", index);
        return false;
    }
    std::optional<PlayerPrefsFormat::Value> value;
    // A key was found, so the entry is known to be an object and can be indexed.
    if (entry.contains("type") && entry.contains("value")) {
        value = DecodeValue(entry["type"], entry["value"]);
    }
    if (!value) {
        problem = Format("the entry '{0}' has no value of a known type", *key);
        return false;
    }
    // emplace does not overwrite, so a repeated key is noticed. Keys are compared after decoding,
    // so a plain key and the same key in base64 clash too. The key is copied, not moved, because
    // the message below still needs it.
    if (!entries.emplace(*key, *std::move(value)).second) {
        problem = Format("the key '{0}' appears twice", *key);
        return false;
    }
    return true;
}

bool CheckHeader(const json& document, std::string& problem) {
    // The tests run left to right, each making the next one valid. Additional members in the
    // document are ignored.
    if (!document.is_object() || !document.contains("format") || document["format"] != kFormatName) {
        problem = "it is not a preferences file";
        return false;
    }
    if (!document.contains("version") || document["version"] != kVersion) {
        problem = "its version is not one this game reads";
        return false;
    }
    if (!document.contains("entries") || !document["entries"].is_array()) {
        problem = "it has no list of entries";
        return false;
    }
    return true;
}

/// Bytes in the sequence a UTF-8 lead byte starts; 0 for a byte that cannot lead.
std::size_t Utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    // 0x80 to 0xBF only continue a sequence, and 0xC0 and 0xC1 could start only overlong two-byte
    // forms. Both end up as 0, which is why IsValidUtf8 tests overlong forms only for lengths 3
    // and 4.
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    // Leads from 0xF5 up would pass U+10FFFF, so they give 0.
    return lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
}

// The padding sign is not in the alphabet and gives -1, so Base64Decode refuses it wherever it is
// not counted as padding.
int Base64Index(char c) {
    std::size_t at = kBase64Alphabet.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

}  // namespace

std::string PlayerPrefsFormat::Encode(const Entries& entries) {
    ordered_json document;
    document["format"] = kFormatName;
    document["version"] = kVersion;
    ordered_json list = ordered_json::array();
    // The map is sorted by key, so the order in which preferences were set does not show in the
    // file.
    for (const auto& [key, value] : entries) {
        list.push_back(EncodeEntry(key, value));
    }
    document["entries"] = std::move(list);
    return document.dump(2) + "\n";
}

std::optional<PlayerPrefsFormat::Entries> PlayerPrefsFormat::Decode(std::string_view text,
                                                                    std::string& problem) {
    std::string parseProblem;
    // The size limit comes from the same source that Save checks before writing.
    std::optional<json> parsed =
        BoundedJson::Parse(text, BoundedJson::LimitsOf(JsonFileKind::PlayerFile), parseProblem);
    if (!parsed) {
        // Worded to follow "is damaged (" in the log line of PlayerPrefs.
        problem = "it " + parseProblem;
        return std::nullopt;
    }
    const json& document = *parsed;
    if (!CheckHeader(document, problem)) {
        return std::nullopt;
    }
    Entries entries;
    const json& list = document["entries"];
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!DecodeEntry(list[i], i, entries, problem)) {
            return std::nullopt;
        }
    }
    return entries;
}

std::string PlayerPrefsFormat::FloatToText(float value) {
    if (std::isnan(value)) {
        std::array<char, 8> digits{};
        auto bits = std::bit_cast<uint32_t>(value);
        // Fills the digits from the right, taking the lowest four bits each time; leading zeros
        // stay, so there are always eight. The bits 0x7fc00000 give "nan:7fc00000".
        for (int i = 7; i >= 0; --i, bits >>= 4) {
            digits[static_cast<std::size_t>(i)] = "0123456789abcdef"[bits & 0xF];
        }
        return std::string(kNanPrefix) + std::string(digits.data(), digits.size());
    }
    return ToText(value);
}

std::optional<float> PlayerPrefsFormat::FloatFromText(std::string_view text) {
    if (text.starts_with(kNanPrefix)) {
        std::string_view digits = text.substr(kNanPrefix.size());
        uint32_t bits = 0;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), bits, 16);
        float value = std::bit_cast<float>(bits);
        // from_chars stops quietly at the first character it cannot use, so the end is checked as
        // well as the error; "7fc0000g" would otherwise pass as seven digits.
        bool exact = digits.size() == 8 && error == std::errc{} && end == digits.data() + digits.size();
        // The bits must really be a NaN: "nan:3f800000" holds the bits of 1.0 and is refused.
        return exact && std::isnan(value) ? std::optional<float>(value) : std::nullopt;
    }
    float value = 0.0f;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing characters ("0.8x") and values out of range ("1e99") are refused.
    bool whole = !text.empty() && error == std::errc{} && end == text.data() + text.size();
    // from_chars also reads a plain "nan", which is refused here because it does not carry the
    // bits.
    return whole && !std::isnan(value) ? std::optional<float>(value) : std::nullopt;
}

bool PlayerPrefsFormat::IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = Utf8SequenceLength(lead);
        // A sequence cut off by the end of the text is invalid; this check also keeps the reads of
        // text[i + k] in range.
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        // Keeps the payload bits of the lead: the mask is 0x1F for length 2, 0x0F for 3 and 0x07
        // for 4. The bytes C3 A9 give 3, then (3 << 6) | 0x29 = 0xE9.
        uint32_t code = length == 1 ? lead : lead & (0xFFu >> (length + 1));
        for (std::size_t k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            // A continuation byte must have 10 as its top two bits.
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3Fu);
        }
        // Overlong forms, UTF-16 surrogates and code points past U+10FFFF are not UTF-8.
        bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
        // E0 80 80 gives 0 and is overlong, ED A0 80 gives the surrogate 0xD800, and F4 90 80 80
        // gives 0x110000.
        if (overlong || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
            return false;
        }
        i += length;
    }
    return true;
}

std::string PlayerPrefsFormat::Base64Encode(std::string_view bytes) {
    std::string out;
    // Four characters for every three bytes, rounded up: 4 bytes need 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // The cast to unsigned char stops a byte above 0x7F from spreading its sign over the
        // higher bits.
        uint32_t chunk = static_cast<unsigned char>(bytes[i]) << 16;
        std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
        if (count > 1) {
            chunk |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        }
        if (count > 2) {
            chunk |= static_cast<unsigned char>(bytes[i + 2]);
        }
        for (std::size_t k = 0; k < 4; ++k) {
            // A group of count bytes fills count + 1 characters and the rest are padding. The
            // single byte 0x41 gives the chunk 0x410000, so 16, 16 and two signs: "QQ==".
            out += k <= count ? kBase64Alphabet[(chunk >> (18 - 6 * k)) & 0x3F] : '=';
        }
    }
    return out;
}

std::optional<std::string> PlayerPrefsFormat::Base64Decode(std::string_view text) {
    // An empty text passes and decodes to an empty string, which is not the same as nothing.
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::string out;
    for (std::size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        // Padding counts only at the end of the last group, at most two signs. In "QQ=A" none is
        // counted, so the sign is looked up as a character and refused.
        std::size_t padding = last ? (text[i + 3] == '=') + (text[i + 2] == '=' && text[i + 3] == '=') : 0;
        uint32_t chunk = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            // Padding adds zero bits, so the chunk still has its full 24 bits and the shifts below
            // hold.
            int index = k < 4 - padding ? Base64Index(text[i + k]) : 0;
            if (index < 0) {
                return std::nullopt;
            }
            chunk = (chunk << 6) | static_cast<uint32_t>(index);
        }
        // Each padding sign drops one byte: "QQ==" gives the chunk 0x410000 and only its top byte,
        // 0x41, is kept.
        for (std::size_t k = 0; k < 3 - padding; ++k) {
            out += static_cast<char>((chunk >> (16 - 8 * k)) & 0xFF);
        }
    }
    return out;
}

}  // namespace engine
