#pragma once

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zephrin {

/// The type byte that opens a stored list block. Texts have codes too, but text lists are stored
/// as JSON arrays, never as blocks.
enum class GameDataListType : uint8_t {
    Float = 0,
    Int32 = 1,
    Bool = 2,
    String = 3,
    Vector2 = 4,
    Vector3 = 5,
    Quaternion = 6,
    Color = 7,
    Vector4 = 8,
    Float_2D = 9,
    Int32_2D = 10,
    Bool_2D = 11,
    String_2D = 12,
    Vector2_2D = 13,
    Vector3_2D = 14,
    Vector4_2D = 15,
    Quaternion_2D = 16,
    Color_2D = 17,
};

/// How one element kind is laid out in a block: its type codes and its 4-byte words.
template <typename T>
struct GameDataListElement;

template <>
struct GameDataListElement<float> {
    static constexpr GameDataListType code = GameDataListType::Float;
    static constexpr GameDataListType code2D = GameDataListType::Float_2D;
    static constexpr int words = 1;
};
template <>
struct GameDataListElement<int32_t> {
    static constexpr GameDataListType code = GameDataListType::Int32;
    static constexpr GameDataListType code2D = GameDataListType::Int32_2D;
    static constexpr int words = 1;
};
template <>
struct GameDataListElement<bool> {
    static constexpr GameDataListType code = GameDataListType::Bool;
    static constexpr GameDataListType code2D = GameDataListType::Bool_2D;
    static constexpr int words = 1;
};
template <>
struct GameDataListElement<engine::Vector2> {
    static constexpr GameDataListType code = GameDataListType::Vector2;
    static constexpr GameDataListType code2D = GameDataListType::Vector2_2D;
    static constexpr int words = 2;
};
template <>
struct GameDataListElement<engine::Vector3> {
    static constexpr GameDataListType code = GameDataListType::Vector3;
    static constexpr GameDataListType code2D = GameDataListType::Vector3_2D;
    static constexpr int words = 3;
};
template <>
struct GameDataListElement<engine::Quaternion> {
    static constexpr GameDataListType code = GameDataListType::Quaternion;
    static constexpr GameDataListType code2D = GameDataListType::Quaternion_2D;
    static constexpr int words = 4;
};
template <>
struct GameDataListElement<engine::Color> {
    static constexpr GameDataListType code = GameDataListType::Color;
    static constexpr GameDataListType code2D = GameDataListType::Color_2D;
    static constexpr int words = 4;
};
template <>
struct GameDataListElement<engine::Vector4> {
    static constexpr GameDataListType code = GameDataListType::Vector4;
    static constexpr GameDataListType code2D = GameDataListType::Vector4_2D;
    static constexpr int words = 4;
};

template <typename T>
concept GameDataBlockElement = requires { GameDataListElement<T>::words; };

/// The stored text forms of list fields: a block of the type byte and little-endian 4-byte words,
/// as standard Base64 with padding. A list of lists adds the inner-list count and each inner
/// list's count, as 32-bit little-endian words, before the elements. Decoding checks the type byte,
/// every count against the bytes that remain, and refuses NaN or infinite floats.
class GameDataListCodec {
public:
    static std::string Base64Encode(std::span<const uint8_t> bytes);
    /// Nothing when the text is not padded standard Base64.
    static std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text);

    template <GameDataBlockElement T>
    static std::string Encode(const std::vector<T>& list);
    template <GameDataBlockElement T>
    static std::optional<std::vector<T>> Decode(std::string_view text);
    template <GameDataBlockElement T>
    static std::string Encode2D(const std::vector<std::vector<T>>& lists);
    template <GameDataBlockElement T>
    static std::optional<std::vector<std::vector<T>>> Decode2D(std::string_view text);

    /// Text lists: a JSON array of strings.
    static std::string EncodeStrings(const std::vector<std::string>& list);
    static std::optional<std::vector<std::string>> DecodeStrings(std::string_view text);
    static std::string EncodeStrings2D(const std::vector<std::vector<std::string>>& lists);
    static std::optional<std::vector<std::vector<std::string>>> DecodeStrings2D(std::string_view text);
};

}  // namespace zephrin
