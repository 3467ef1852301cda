/*
 * Checks that ints and floats survive a set followed by a get, with cipher and scrambling each on
 * and off. It works on the live store through the public calls, so listeners hear of the test keys
 * and the entries exist until SelfTest deletes them. The flags are read first and put back last.
 */
#include "data/prefs/CryptoPlayerPrefs.h"

#include "engine/log/Format.h"
#include "engine/log/Log.h"

#include <bit>
#include <limits>
#include <random>
#include <vector>

namespace zephrin {

namespace {

constexpr int kRandomValues = 100;

bool CheckInt(const std::string& key, int32_t value) {
    CryptoPlayerPrefs::SetInt(key, value);
    bool ok = CryptoPlayerPrefs::GetInt(key) == value;
    engine::Log::Info(engine::Format("CryptoPlayerPrefs.SelfTest: int {0} {1}", value, ok ? "ok" : "fail"));
    return ok;
}

// Compared as text because the store keeps a float as decimal text; the check asks for the same
// printed digits, not the same bits.
bool CheckFloat(const std::string& key, float value) {
    CryptoPlayerPrefs::SetFloat(key, value);
    bool ok = engine::ToText(CryptoPlayerPrefs::GetFloat(key)) == engine::ToText(value);
    engine::Log::Info(engine::Format("CryptoPlayerPrefs.SelfTest: float {0} {1}", value, ok ? "ok" : "fail"));
    return ok;
}

/// Runs every check under the current flags; returns the keys it wrote through `keys`.
bool CheckCurrentFlags(std::mt19937& random, std::vector<std::string>& keys) {
    // The extremes make the scramble's addition and subtraction wrap around.
    std::vector<int32_t> ints = {0, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()};
    std::vector<float> floats = {0.0f, std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest()};
    for (int i = 0; i < kRandomValues; ++i) {
        ints.push_back(static_cast<int32_t>(random()));
        floats.push_back(std::uniform_real_distribution<float>(-1e6f, 1e6f)(random));
    }
    bool passed = true;
    for (std::size_t i = 0; i < ints.size(); ++i) {
        keys.push_back(engine::Format("CryptoPlayerPrefs.SelfTest.Int{0}", i));
        // The check stands left of `&&`, so it runs and logs even after an earlier one has failed.
        passed = CheckInt(keys.back(), ints[i]) && passed;
    }
    for (std::size_t i = 0; i < floats.size(); ++i) {
        keys.push_back(engine::Format("CryptoPlayerPrefs.SelfTest.Float{0}", i));
        passed = CheckFloat(keys.back(), floats[i]) && passed;
    }
    return passed;
}

}  // namespace

bool CryptoPlayerPrefs::SelfTest() {
    bool oldRijndael = UseRijndael();
    bool oldXor = UseXor();
    // The fixed seed repeats the same values on each run, while the shared generator gives each of
    // the four rounds different ones.
    std::mt19937 random(20240917u);
    std::vector<std::string> keys;
    bool passed = true;
    for (int flags = 0; flags < 4; ++flags) {
        // Bit 0 switches the cipher and bit 1 the scrambling, so 0 is both off and 3 both on.
        SetUseRijndael((flags & 1) != 0);
        SetUseXor((flags & 2) != 0);
        passed = CheckCurrentFlags(random, keys) && passed;
    }
    // Key names restart at 0 in each round, so the 824 entries hold 206 distinct names, each
    // deleted four times. Entry names do not depend on the flags, so deleting works under
    // whichever are set.
    for (const auto& key : keys) {
        DeleteKey(key);
    }
    SetUseRijndael(oldRijndael);
    SetUseXor(oldXor);
    return passed;
}

}  // namespace zephrin
