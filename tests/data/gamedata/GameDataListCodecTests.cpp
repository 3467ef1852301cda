/*
 * Checks how GameDataListCodec turns lists into text and back. Number, flag and vector lists
 * become Base64 of a type byte followed by 32-bit words, with counts in front of the elements for
 * lists of lists, while string lists become JSON arrays. Round trips cover the accepted values,
 * exact bytes fix the layout, and blocks built by hand from small helpers show that malformed
 * input gives no list at all.
 */
#include "data/gamedata/GameDataListCodec.h"
#include "tests/engine/storage/JsonDamage.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>

namespace zephrin {
namespace {

using engine::Color;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

// A failed decode is reported together with its text and then yields no bytes, so the caller never
// reads from an empty optional.
std::vector<uint8_t> Bytes(const std::string& base64) {
    auto bytes = GameDataListCodec::Base64Decode(base64);
    EXPECT_TRUE(bytes.has_value()) << base64;
    return bytes.value_or(std::vector<uint8_t>{});
}

template <typename T>
void ExpectRoundTrip(const std::vector<T>& list, GameDataListType code) {
    const std::string text = GameDataListCodec::Encode(list);
    const auto bytes = Bytes(text);
    // One type byte, then four bytes for each word: two int32 values take 1 + 4 * 1 * 2 = 9 bytes.
    // This has to be an ASSERT, since the next line reads the first byte.
    ASSERT_EQ(bytes.size(), 1 + 4 * GameDataListElement<T>::words * list.size());
    EXPECT_EQ(bytes[0], static_cast<uint8_t>(code));
    EXPECT_EQ(GameDataListCodec::Decode<T>(text), list);
}

// Checks the type byte and the round trip but not the size, which also depends on the outer count
// and one count for each inner list. Reading with at() makes an empty block throw instead of
// reading out of bounds.
template <typename T>
void ExpectRoundTrip2D(const std::vector<std::vector<T>>& lists, GameDataListType code) {
    const std::string text = GameDataListCodec::Encode2D(lists);
    EXPECT_EQ(Bytes(text).at(0), static_cast<uint8_t>(code));
    EXPECT_EQ(GameDataListCodec::Decode2D<T>(text), lists);
}

TEST(GameDataListCodec, EveryBlockTypeCodeRoundTrips) {
    const float big = std::numeric_limits<float>::max();
    // The largest and the smallest positive float survive only if the bits are stored as they are,
    // without rounding.
    ExpectRoundTrip<float>({0.0f, -1.5f, big, std::numeric_limits<float>::denorm_min()}, GameDataListType::Float);
    ExpectRoundTrip<int32_t>({0, -1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()},
                             GameDataListType::Int32);
    ExpectRoundTrip<bool>({true, false, true}, GameDataListType::Bool);
    ExpectRoundTrip<Vector2>({{1, 2}, {-3, 4.25f}}, GameDataListType::Vector2);
    ExpectRoundTrip<Vector3>({{1, 2, 3}}, GameDataListType::Vector3);
    ExpectRoundTrip<Quaternion>({{0, 0, 0, 1}, {0.5f, 0.5f, 0.5f, 0.5f}}, GameDataListType::Quaternion);
    ExpectRoundTrip<Color>({{1, 0.5f, 0.25f, 1}}, GameDataListType::Color);
    ExpectRoundTrip<Vector4>({{1, 2, 3, 4}}, GameDataListType::Vector4);

    // The empty list in the middle must come back in its place, so the inner counts have to be
    // kept even when they are 0.
    ExpectRoundTrip2D<float>({{1.0f}, {}, {2.0f, 3.0f}}, GameDataListType::Float_2D);
    ExpectRoundTrip2D<int32_t>({{1, 2}, {3}}, GameDataListType::Int32_2D);
    ExpectRoundTrip2D<bool>({{true}, {false, true}}, GameDataListType::Bool_2D);
    ExpectRoundTrip2D<Vector2>({{{1, 2}}}, GameDataListType::Vector2_2D);
    ExpectRoundTrip2D<Vector3>({{{1, 2, 3}}, {}}, GameDataListType::Vector3_2D);
    ExpectRoundTrip2D<Vector4>({{{1, 2, 3, 4}}}, GameDataListType::Vector4_2D);
    ExpectRoundTrip2D<Quaternion>({{{0, 0, 0, 1}}}, GameDataListType::Quaternion_2D);
    ExpectRoundTrip2D<Color>({{{0, 0, 0, 1}}}, GameDataListType::Color_2D);
}

TEST(GameDataListCodec, TextListsRoundTripAsJsonArrays) {
    // An empty string, quotes and non-ASCII letters all have to survive JSON escaping.
    const std::vector<std::string> list = {"Slot0", "", "Точка \"A\""};
    EXPECT_EQ(GameDataListCodec::EncodeStrings({"a", "b"}), R"(["a","b"])");
    EXPECT_EQ(GameDataListCodec::DecodeStrings(GameDataListCodec::EncodeStrings(list)), list);
    const std::vector<std::vector<std::string>> lists = {{"x"}, {}};
    EXPECT_EQ(GameDataListCodec::DecodeStrings2D(GameDataListCodec::EncodeStrings2D(lists)), lists);
}

TEST(GameDataListCodec, MalformedTextListsAreRefused) {
    // The depth must match exactly: a list of lists is refused here, and a flat list is refused by
    // the nested decoder below. One wrong element refuses the whole text instead of being dropped.
    const char* const flat[] = {"", "not JSON", "{}", R"("a")", R"(["a",1])", R"([["a"]])"};
    for (const char* text : flat) {
        EXPECT_FALSE(GameDataListCodec::DecodeStrings(text).has_value()) << text;
    }
    const char* const nested[] = {"", "{}", R"(["a"])", R"([null])", R"([["a"],{}])", R"([["a",1]])"};
    for (const char* text : nested) {
        EXPECT_FALSE(GameDataListCodec::DecodeStrings2D(text).has_value()) << text;
    }
}

TEST(GameDataListCodec, DamagedOrHugeTextListsAreRefused) {
    std::vector<engine::testing::JsonDamage> damages =
        engine::testing::DamagesOf(R"([["Slot0", "Slot1"], []])");
    // The brackets balance, so this text is refused for its depth or shape and not for a missing
    // end.
    damages.push_back({"nested too deep", std::string(65, '[') + std::string(65, ']')});
    for (engine::testing::JsonDamage& huge : engine::testing::HugeDamages()) {
        damages.push_back(std::move(huge));
    }
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.name);
        EXPECT_FALSE(GameDataListCodec::DecodeStrings(damage.text).has_value());
        EXPECT_FALSE(GameDataListCodec::DecodeStrings2D(damage.text).has_value());
    }
}

// Exact bytes are needed besides the round trips, which would still pass if encoder and decoder
// changed together and could no longer read text encoded before.
TEST(GameDataListCodec, BlocksHaveTheirExactLayout) {
    // An empty list is the type byte alone.
    EXPECT_EQ(GameDataListCodec::Encode(std::vector<float>{}), "AA==");
    // Two empty inner lists: type byte, count 2, then the two counts 0.
    EXPECT_EQ(Bytes(GameDataListCodec::Encode2D(std::vector<std::vector<int32_t>>{{}, {}})),
              (std::vector<uint8_t>{10, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Elements are little-endian words after the type byte.
    EXPECT_EQ(Bytes(GameDataListCodec::Encode(std::vector<int32_t>{0x01020304, -1})),
              (std::vector<uint8_t>{1, 4, 3, 2, 1, 0xff, 0xff, 0xff, 0xff}));
    // 1.0f has the bits 0x3f800000, so the bytes after the type byte are 0, 0, 128 and 63.
    // Shifting the bits out gives this order whatever the byte order of the machine.
    const uint32_t bits = std::bit_cast<uint32_t>(1.0f);
    EXPECT_EQ(Bytes(GameDataListCodec::Encode(std::vector<float>{1.0f})),
              (std::vector<uint8_t>{0, static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                                    static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)}));
}

// Encodes the bytes as they are, without checking them, so that a test can get a malformed block
// past the Base64 step.
std::string Block(std::vector<uint8_t> bytes) { return GameDataListCodec::Base64Encode(bytes); }

// Puts the low byte first, as the codec does: 1000 becomes 232, 3, 0, 0.
std::vector<uint8_t> Word(uint32_t w) {
    return {static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w >> 16),
            static_cast<uint8_t>(w >> 24)};
}

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

TEST(GameDataListCodec, MalformedBlocksAreRefused) {
    const uint32_t nan = std::bit_cast<uint32_t>(std::numeric_limits<float>::quiet_NaN());
    const uint32_t inf = std::bit_cast<uint32_t>(std::numeric_limits<float>::infinity());
    struct Case {
        const char* what;
        std::string text;
    };
    // Each text has one fault. The block with another type code is a well-formed float list, so
    // only its first byte can refuse it, and the partial element has three bytes where a word
    // needs four.
    const Case intCases[] = {
        {"empty text", ""},
        {"not Base64", "@@@@"},
        {"missing padding", "AQ"},
        {"padding inside", "AQ==AQ=="},
        {"another type code", Block({0, 1, 0, 0, 0})},
        {"a partial element", Block({1, 1, 0, 0})},
    };
    for (const auto& c : intCases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(GameDataListCodec::Decode<int32_t>(c.text).has_value());
    }
    EXPECT_FALSE(GameDataListCodec::Decode<float>(Block(Concat({{0}, Word(nan)}))).has_value());
    // The infinity sits in the second component, so a check of the first one alone would miss it.
    EXPECT_FALSE(GameDataListCodec::Decode<engine::Vector2>(Block(Concat({{4}, Word(0), Word(inf)}))).has_value());
    EXPECT_FALSE(GameDataListCodec::Decode<bool>(Block({2, 7, 0, 0, 0})).has_value()) << "a flag other than 0 or 1";
}

TEST(GameDataListCodec, MalformedListsOfListsAreRefused) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Counts must be checked against the bytes that follow before they are used: 1000 inner counts
    // would need 4000 bytes, and none are there. The two overflowing counts add up to 8589934590,
    // more than 32 bits can hold, so a wrapped sum must not be trusted. A single byte left over is
    // refused as well.
    const Case cases[] = {
        {"no outer count", {10, 1, 0}},
        {"another type code", Concat({{1}, Word(0)})},
        {"more inner counts than bytes", Concat({{10}, Word(1000)})},
        {"inner count beyond the bytes", Concat({{10}, Word(1), Word(2), Word(7)})},
        {"inner counts that overflow", Concat({{10}, Word(2), Word(0xffffffffu), Word(0xffffffffu), Word(1)})},
        {"bytes left over", Concat({{10}, Word(1), Word(1), Word(7), {0}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(GameDataListCodec::Decode2D<int32_t>(Block(c.bytes)).has_value());
    }
    // The last case without its extra byte: one inner list with one element, 7. That it decodes
    // shows the refusals above come from the damage and not from the way the blocks are built.
    EXPECT_EQ(GameDataListCodec::Decode2D<int32_t>(Block(Concat({{10}, Word(1), Word(1), Word(7)}))),
              (std::vector<std::vector<int32_t>>{{7}}));
}

}  // namespace
}  // namespace zephrin
