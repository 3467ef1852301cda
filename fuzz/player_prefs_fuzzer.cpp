// The preference file as the device may hold it: any bytes. A text that decodes must encode to a
// text that decodes to the same entries, or a save would change what the player has.
#include "engine/storage/PlayerPrefsFormat.h"
#include "fuzz/FuzzInput.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzing::QuietLog quiet;
    fuzzing::FuzzInput input(data, size, false);
    std::string problem;
    auto entries = engine::PlayerPrefsFormat::Decode(input.text, problem);
    if (!entries) {
        if (problem.empty())
            std::abort();  // a refusal always says why
        return 0;
    }
    const std::string encoded = engine::PlayerPrefsFormat::Encode(*entries);
    auto again = engine::PlayerPrefsFormat::Decode(encoded, problem);
    if (!again || engine::PlayerPrefsFormat::Encode(*again) != encoded)
        std::abort();
    // The value codecs on their own, on the same bytes.
    if (auto bytes = engine::PlayerPrefsFormat::Base64Decode(input.text)) {
        if (engine::PlayerPrefsFormat::Base64Decode(engine::PlayerPrefsFormat::Base64Encode(*bytes)) != *bytes)
            std::abort();
    }
    if (auto value = engine::PlayerPrefsFormat::FloatFromText(input.text)) {
        auto back = engine::PlayerPrefsFormat::FloatFromText(engine::PlayerPrefsFormat::FloatToText(*value));
        if (!back || std::memcmp(&*back, &*value, sizeof(float)) != 0)
            std::abort();
    }
    return 0;
}
