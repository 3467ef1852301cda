// The catalogue's list block form: the selector picks the element type, the one- or two-level
// form, and whether the bytes are the stored text or the block behind it (Base64-encoded here, so
// the fuzzer can shape the block itself). A text that decodes must encode to a text that decodes to the same list.
#include "data/gamedata/GameDataListCodec.h"
#include "fuzz/FuzzInput.h"

#include <cstdlib>
#include <cstring>

namespace {

using zephrin::GameDataListCodec;

// Compares bytes because == would fail on a list holding NaN, which never equals itself, and would
// accept 0.0 for -0.0. The bool case uses == since std::vector<bool> is packed and has no data()
// to compare. Empty lists skip memcmp, as their data() may be null.
template <typename T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
    if constexpr (std::is_same_v<T, bool>) {
        return a == b;
    } else {
        return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
    }
}

// Text refused by the first decode is an ordinary outcome and returns quietly; from there on any
// difference aborts, which the fuzzer records as a crash.
template <typename T>
void RoundTrip(std::string_view text, bool twoLevels) {
    if (twoLevels) {
        auto lists = GameDataListCodec::Decode2D<T>(text);
        if (!lists)
            return;
        auto again = GameDataListCodec::Decode2D<T>(GameDataListCodec::Encode2D(*lists));
        // The outer sizes must match before the loop, which uses one index for both lists.
        if (!again || again->size() != lists->size())
            std::abort();
        for (std::size_t i = 0; i < lists->size(); ++i)
            if (!SameBits((*lists)[i], (*again)[i]))
                std::abort();
    } else {
        auto list = GameDataListCodec::Decode<T>(text);
        if (!list)
            return;
        auto again = GameDataListCodec::Decode<T>(GameDataListCodec::Encode(*list));
        if (!again || !SameBits(*list, *again))
            std::abort();
    }
}

// Strings own their characters elsewhere, so the lists are compared by value rather than through
// SameBits. The whole results are compared, so a second decode that fails also differs from the
// first and aborts.
void Strings(std::string_view text, bool twoLevels) {
    if (twoLevels) {
        auto lists = GameDataListCodec::DecodeStrings2D(text);
        if (lists && GameDataListCodec::DecodeStrings2D(GameDataListCodec::EncodeStrings2D(*lists)) != lists)
            std::abort();
    } else {
        auto list = GameDataListCodec::DecodeStrings(text);
        if (list && GameDataListCodec::DecodeStrings(GameDataListCodec::EncodeStrings(*list)) != list)
            std::abort();
    }
}

}  // namespace

// An empty input leaves the selector at 0 and the text empty, which runs the one-level float case.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzing::QuietLog quiet;
    fuzzing::FuzzInput input(data, size, true);
    // The selector is split by bits: 0x80 for two levels, 0x40 for encoding the block, the low
    // four for the type. For example, 0xC1 encodes the bytes and reads them as a two-level int32_t
    // list.
    const bool twoLevels = (input.selector & 0x80) != 0;
    // Declared outside the if because input.text becomes a view into it and is still read in the
    // switch.
    std::string block;
    if ((input.selector & 0x40) != 0) {
        block = GameDataListCodec::Base64Encode(
            std::span(reinterpret_cast<const uint8_t*>(input.text.data()), input.text.size()));
        input.text = block;
    }
    switch (input.selector & 0x0f) {
        case 0: RoundTrip<float>(input.text, twoLevels); break;
        case 1: RoundTrip<int32_t>(input.text, twoLevels); break;
        case 2: RoundTrip<bool>(input.text, twoLevels); break;
        case 3: RoundTrip<engine::Vector2>(input.text, twoLevels); break;
        case 4: RoundTrip<engine::Vector3>(input.text, twoLevels); break;
        case 5: RoundTrip<engine::Quaternion>(input.text, twoLevels); break;
        case 6: RoundTrip<engine::Color>(input.text, twoLevels); break;
        case 7: RoundTrip<engine::Vector4>(input.text, twoLevels); break;
        case 8: Strings(input.text, twoLevels); break;
        // Values 9 to 15 exercise the Base64 decoder alone, where the two-level bit has no effect.
        default: (void)GameDataListCodec::Base64Decode(input.text); break;
    }
    return 0;
}
