/*
 * Turns lists into the text stored for them and back. Numeric lists become a byte block through
 * the `PutElement` overloads and then Base64; decoding reverses this, checking type and lengths
 * before `GetElement` reads any word. Text lists travel as JSON instead. The decoders return
 * nothing for a bad input as a whole, never a partly read list, while an empty list is a valid
 * result of its own.
 */
#include "data/gamedata/GameDataListCodec.h"

#include "engine/storage/BoundedJson.h"
#include "engine/storage/PlayerPrefsFormat.h"

#include <nlohmann/json.hpp>

#include <array>
#include <bit>
#include <cmath>
#include <cstring>

namespace zephrin {

namespace {

// Lowest byte first whatever the machine's byte order: 0x01020304 is stored as 04 03 02 01.
void PutWord(std::vector<uint8_t>& out, uint32_t word) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(word >> (8 * i)));
}

// Does no bounds check, so the caller must make sure that four bytes exist at `offset`.
uint32_t GetWord(const std::vector<uint8_t>& bytes, size_t offset) {
    uint32_t word = 0;
    // Widened before the shift, because a byte of 0x80 or more shifted by 24 would not fit a
    // signed int.
    for (int i = 0; i < 4; ++i) word |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
    return word;
}

// Stores the bit pattern, so the value comes back exactly: 1.0f is 0x3F800000, written as 00 00 80
// 3F.
void PutFloat(std::vector<uint8_t>& out, float value) { PutWord(out, std::bit_cast<uint32_t>(value)); }

// `value` is written even when the result is false, so callers must drop it then.
bool GetFloat(const std::vector<uint8_t>& bytes, size_t offset, float& value) {
    value = std::bit_cast<float>(GetWord(bytes, offset));
    return std::isfinite(value);
}

// One overload per element kind. The words each one writes must match
// `GameDataListElement<T>::words` and the order in which its `GetElement` partner reads them.
void PutElement(std::vector<uint8_t>& out, float v) { PutFloat(out, v); }
void PutElement(std::vector<uint8_t>& out, int32_t v) { PutWord(out, static_cast<uint32_t>(v)); }
void PutElement(std::vector<uint8_t>& out, bool v) { PutWord(out, v ? 1u : 0u); }
void PutElement(std::vector<uint8_t>& out, engine::Vector2 v) {
    PutFloat(out, v.x);
    PutFloat(out, v.y);
}
void PutElement(std::vector<uint8_t>& out, engine::Vector3 v) {
    PutFloat(out, v.x);
    PutFloat(out, v.y);
    PutFloat(out, v.z);
}
void PutElement(std::vector<uint8_t>& out, engine::Vector4 v) {
    for (float f : {v.x, v.y, v.z, v.w}) PutFloat(out, f);
}
void PutElement(std::vector<uint8_t>& out, engine::Quaternion v) {
    for (float f : {v.x, v.y, v.z, v.w}) PutFloat(out, f);
}
void PutElement(std::vector<uint8_t>& out, engine::Color v) {
    for (float f : {v.r, v.g, v.b, v.a}) PutFloat(out, f);
}

/// Reads `count` floats from offset; false when one is not finite.
template <size_t N>
bool GetFloats(const std::vector<uint8_t>& bytes, size_t offset, std::array<float, N>& out) {
    for (size_t i = 0; i < N; ++i) {
        if (!GetFloat(bytes, offset + 4 * i, out[i])) return false;
    }
    return true;
}

bool GetElement(const std::vector<uint8_t>& bytes, size_t offset, float& v) { return GetFloat(bytes, offset, v); }
bool GetElement(const std::vector<uint8_t>& bytes, size_t offset, int32_t& v) {
    v = static_cast<int32_t>(GetWord(bytes, offset));
    return true;
}
bool GetElement(const std::vector<uint8_t>& bytes, size_t offset, bool& v) {
    const uint32_t word = GetWord(bytes, offset);
    v = word != 0;
    // The encoder writes just 0 or 1, so a word such as 2 marks the block as damaged.
    return word <= 1;
}
bool GetElement(const std::vector<uint8_t>& bytes, size_t offset, engine::Vector2& v) {
    std::array<float, 2> f{};
    if (!GetFloats(bytes, offset, f)) return false;
    v = engine::Vector2(f[0], f[1]);
    return true;
}
bool GetElement(const std::vector<uint8_t>& bytes, size_t offset, engine::Vector3& v) {
    std::array<float, 3> f{};
    if (!GetFloats(bytes, offset, f)) return false;
    v = engine::Vector3(f[0], f[1], f[2]);
    return true;
}
bool GetElement(const std::vector<uint8_t>& bytes, size_t offset, engine::Vector4& v) {
    std::array<float, 4> f{};
    if (!GetFloats(bytes, offset, f)) return false;
    v = engine::Vector4(f[0], f[1], f[2], f[3]);
    return true;
}
bool GetElement(const std::vector<uint8_t>& bytes, size_t offset, engine::Quaternion& v) {
    std::array<float, 4> f{};
    if (!GetFloats(bytes, offset, f)) return false;
    v = engine::Quaternion(f[0], f[1], f[2], f[3]);
    return true;
}
bool GetElement(const std::vector<uint8_t>& bytes, size_t offset, engine::Color& v) {
    std::array<float, 4> f{};
    if (!GetFloats(bytes, offset, f)) return false;
    v = engine::Color(f[0], f[1], f[2], f[3]);
    return true;
}

/// The strings of a JSON array of strings; nothing for any other JSON.
/// The saved text as JSON under a player file's limits; the caller logs the entry as malformed.
std::optional<nlohmann::json> ParseSaved(std::string_view text) {
    // The parser's description of the fault is dropped here; callers see nothing but the empty
    // result.
    std::string problem;
    return engine::BoundedJson::Parse(text, engine::BoundedJson::LimitsOf(engine::JsonFileKind::PlayerFile),
                                      problem);
}

std::optional<std::vector<std::string>> StringsOf(const nlohmann::json& json) {
    if (!json.is_array()) return std::nullopt;
    std::vector<std::string> out;
    for (const auto& element : json) {
        // One element that is not text rejects the entire array, so no entry goes missing
        // unnoticed.
        if (!element.is_string()) return std::nullopt;
        out.push_back(element.get<std::string>());
    }
    return out;
}

/// Reads `count` elements of T starting at offset into out; the caller has checked the length.
template <typename T>
bool GetElements(const std::vector<uint8_t>& bytes, size_t offset, size_t count, std::vector<T>& out) {
    constexpr size_t size = 4 * GameDataListElement<T>::words;
    // `count` has been checked against the block's real length, so a damaged count cannot ask for
    // a huge allocation.
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        // Read into a local, since an element of `std::vector<bool>` cannot bind to a `bool&`.
        T element{};
        if (!GetElement(bytes, offset + i * size, element)) return false;
        out.push_back(element);
    }
    return true;
}

}  // namespace

std::string GameDataListCodec::Base64Encode(std::span<const uint8_t> bytes) {
    return engine::PlayerPrefsFormat::Base64Encode(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::optional<std::vector<uint8_t>> GameDataListCodec::Base64Decode(std::string_view text) {
    const std::optional<std::string> bytes = engine::PlayerPrefsFormat::Base64Decode(text);
    if (!bytes) return std::nullopt;
    return std::vector<uint8_t>(bytes->begin(), bytes->end());
}

template <GameDataBlockElement T>
std::string GameDataListCodec::Encode(const std::vector<T>& list) {
    std::vector<uint8_t> bytes;
    // The type byte plus the words: three Vector2 values take 1 + 4 * 2 * 3 = 25 bytes. An empty
    // list is the type byte alone, for floats "AA==".
    bytes.reserve(1 + 4 * GameDataListElement<T>::words * list.size());
    bytes.push_back(static_cast<uint8_t>(GameDataListElement<T>::code));
    for (const T& element : list) PutElement(bytes, element);
    return Base64Encode(bytes);
}

template <GameDataBlockElement T>
std::optional<std::vector<T>> GameDataListCodec::Decode(std::string_view text) {
    constexpr size_t size = 4 * GameDataListElement<T>::words;
    auto bytes = Base64Decode(text);
    // The empty test comes first, as the later tests read byte 0 and subtract 1 from the size. The
    // type byte tells apart kinds of equal width, such as Quaternion and Color. For Vector3, 25
    // bytes give 24 / 12 = 2 elements, while 20 bytes leave a remainder and are refused.
    if (!bytes || bytes->empty() || (*bytes)[0] != static_cast<uint8_t>(GameDataListElement<T>::code) ||
        (bytes->size() - 1) % size != 0) {
        return std::nullopt;
    }
    std::vector<T> out;
    if (!GetElements(*bytes, 1, (bytes->size() - 1) / size, out)) return std::nullopt;
    return out;
}

template <GameDataBlockElement T>
std::string GameDataListCodec::Encode2D(const std::vector<std::vector<T>>& lists) {
    std::vector<uint8_t> bytes;
    bytes.push_back(static_cast<uint8_t>(GameDataListElement<T>::code2D));
    PutWord(bytes, static_cast<uint32_t>(lists.size()));
    // All the counts precede the elements, so a decoder can check the total before reading one.
    // The int32 lists {1, 2} and {3} take 1 + 4 + 8 + 12 = 25 bytes.
    for (const auto& inner : lists) PutWord(bytes, static_cast<uint32_t>(inner.size()));
    for (const auto& inner : lists) {
        for (const T& element : inner) PutElement(bytes, element);
    }
    return Base64Encode(bytes);
}

template <GameDataBlockElement T>
std::optional<std::vector<std::vector<T>>> GameDataListCodec::Decode2D(std::string_view text) {
    constexpr uint64_t size = 4 * GameDataListElement<T>::words;
    auto bytes = Base64Decode(text);
    // Five bytes are the smallest block: the type byte and an outer count of zero.
    if (!bytes || bytes->size() < 5 || (*bytes)[0] != static_cast<uint8_t>(GameDataListElement<T>::code2D)) {
        return std::nullopt;
    }
    const uint64_t outerCount = GetWord(*bytes, 1);
    // Checked before `counts` is allocated. It also keeps `offset` within the block, so the
    // unsigned subtractions below cannot wrap. With 25 bytes and two inner lists, 2 is within (25
    // - 5) / 4 = 5 and the elements start at 13.
    if (outerCount > (bytes->size() - 5) / 4) return std::nullopt;
    size_t offset = 5 + 4 * outerCount;
    std::vector<uint64_t> counts(outerCount);
    uint64_t elementBytes = 0;
    for (uint64_t i = 0; i < outerCount; ++i) {
        counts[i] = GetWord(*bytes, 5 + 4 * i);
        elementBytes += counts[i] * size;
        // Tested after every addition, so the 64-bit sum stays small and cannot overflow, whatever
        // the counts say.
        if (elementBytes > bytes->size() - offset) return std::nullopt;
    }
    // Bytes left over after the last element are refused too. In the example, counts 2 and 1 need
    // 8 + 4 = 12 bytes, exactly 25 - 13.
    if (elementBytes != bytes->size() - offset) return std::nullopt;
    std::vector<std::vector<T>> out(outerCount);
    for (uint64_t i = 0; i < outerCount; ++i) {
        if (!GetElements(*bytes, offset, counts[i], out[i])) return std::nullopt;
        offset += counts[i] * size;
    }
    return out;
}

std::string GameDataListCodec::EncodeStrings(const std::vector<std::string>& list) {
    // Compact output with non-ASCII characters kept as they are. Invalid UTF-8 is replaced by
    // U+FFFD, where the default handler would throw, so such bytes do not come back unchanged.
    return nlohmann::json(list).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<std::vector<std::string>> GameDataListCodec::DecodeStrings(std::string_view text) {
    const std::optional<nlohmann::json> json = ParseSaved(text);
    // Text that is not JSON and JSON of another shape both give nothing.
    return json ? StringsOf(*json) : std::nullopt;
}

std::string GameDataListCodec::EncodeStrings2D(const std::vector<std::vector<std::string>>& lists) {
    return nlohmann::json(lists).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<std::vector<std::vector<std::string>>> GameDataListCodec::DecodeStrings2D(std::string_view text) {
    const std::optional<nlohmann::json> json = ParseSaved(text);
    if (!json || !json->is_array()) return std::nullopt;
    std::vector<std::vector<std::string>> out;
    for (const auto& inner : *json) {
        auto list = StringsOf(inner);
        // One bad inner list rejects the whole value.
        if (!list) return std::nullopt;
        out.push_back(std::move(*list));
    }
    return out;
}

// The template bodies live in this source file, so other files can link to just the element types
// instantiated here. A new type needs a `GameDataListElement` specialisation, a `PutElement` and
// `GetElement` pair, and a line below.
#define ZEPHRIN_LIST_CODEC_INSTANTIATE(T)                                                          \
    template std::string GameDataListCodec::Encode<T>(const std::vector<T>&);                     \
    template std::optional<std::vector<T>> GameDataListCodec::Decode<T>(std::string_view);         \
    template std::string GameDataListCodec::Encode2D<T>(const std::vector<std::vector<T>>&);      \
    template std::optional<std::vector<std::vector<T>>> GameDataListCodec::Decode2D<T>(std::string_view);

ZEPHRIN_LIST_CODEC_INSTANTIATE(float)
ZEPHRIN_LIST_CODEC_INSTANTIATE(int32_t)
ZEPHRIN_LIST_CODEC_INSTANTIATE(bool)
ZEPHRIN_LIST_CODEC_INSTANTIATE(engine::Vector2)
ZEPHRIN_LIST_CODEC_INSTANTIATE(engine::Vector3)
ZEPHRIN_LIST_CODEC_INSTANTIATE(engine::Vector4)
ZEPHRIN_LIST_CODEC_INSTANTIATE(engine::Quaternion)
ZEPHRIN_LIST_CODEC_INSTANTIATE(engine::Color)

#undef ZEPHRIN_LIST_CODEC_INSTANTIATE

}  // namespace zephrin
