/*
 * Writes sample values through CryptoPlayerPrefs and expects the same values back, first under
 * four flag combinations and then for a few rules of the store. RoundTripTest sets the two flags
 * from its parameter, while StoreDefaultsTest starts from whatever the PrefsTest fixture leaves.
 * WriteAll and ExpectAll walk the same constant tables and build names with Key, so a value's
 * index ties the write to its check. Flags and entries are static state shared by the calls, so a
 * read has to run under the flags of its write.
 */
#include "PrefsTestFixture.h"

#include "engine/log/Log.h"

#include <bit>
#include <clocale>
#include <cmath>
#include <limits>

namespace zephrin::testing {
namespace {

struct Flags {
    bool useRijndael;
    bool useXor;
};

class RoundTripTest : public PrefsTest, public ::testing::WithParamInterface<Flags> {
protected:
    // The base set-up goes first, so the flags chosen here are the last ones set before the test
    // body.
    void SetUp() override {
        PrefsTest::SetUp();
        CryptoPlayerPrefs::SetUseRijndael(GetParam().useRijndael);
        CryptoPlayerPrefs::SetUseXor(GetParam().useXor);
    }
};

// The two limits are where adding an offset or changing the sign overflows 32 bits.
const int32_t kInts[] = {0, 1, -1, 1234, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()};
// -5000000000 is below the int32_t minimum of -2147483648, so a path that narrows to 32 bits
// changes it.
const int64_t kLongs[] = {0, -5000000000, std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min()};
// These are values that short decimal text or a plain == would lose: negative zero, the smallest
// denormal and the largest magnitudes. NaN has its own test, because its bits are not compared.
const float kFloats[] = {0.0f,
                         -0.0f,
                         0.1f,
                         -123.456f,
                         std::numeric_limits<float>::max(),
                         std::numeric_limits<float>::lowest(),
                         std::numeric_limits<float>::min(),
                         std::numeric_limits<float>::denorm_min(),
                         std::numeric_limits<float>::infinity()};
// The samples cover two-byte and four-byte UTF-8 and an embedded nul. The explicit length 10 is 3
// + 1 + 6 characters; without it the constructor would stop at the nul and keep "nul".
const std::string kStrings[] = {"", "Ann", "Привет, мир", "car \xF0\x9F\x9A\x97 emoji", std::string("nul\0inside", 10),
                                "{\"rewards\":[]}"};

/// Entry name of value i of a kind; built in steps (g++ 12 misreads "x" + std::to_string(i) in release builds).
std::string Key(char kind, std::size_t i) {
    // The count comes before the character, so Key('i', 3) starts as "i" and ends as "i3". The
    // kind letter keeps int 3 and long 3 in different entries.
    std::string key(1, kind);
    key += std::to_string(i);
    return key;
}

void WriteAll() {
    for (std::size_t i = 0; i < std::size(kInts); ++i) CryptoPlayerPrefs::SetInt(Key('i', i), kInts[i]);
    for (std::size_t i = 0; i < std::size(kLongs); ++i) CryptoPlayerPrefs::SetLong(Key('l', i), kLongs[i]);
    for (std::size_t i = 0; i < std::size(kFloats); ++i) CryptoPlayerPrefs::SetFloat(Key('f', i), kFloats[i]);
    for (std::size_t i = 0; i < std::size(kStrings); ++i) CryptoPlayerPrefs::SetString(Key('s', i), kStrings[i]);
}

// The fallbacks 99 and "x" appear in none of the tables, so a lost entry fails its check instead
// of matching by chance.
void ExpectAll() {
    for (std::size_t i = 0; i < std::size(kInts); ++i) EXPECT_EQ(CryptoPlayerPrefs::GetInt(Key('i', i), 99), kInts[i]);
    for (std::size_t i = 0; i < std::size(kLongs); ++i) EXPECT_EQ(CryptoPlayerPrefs::GetLong(Key('l', i), 99), kLongs[i]);
    for (std::size_t i = 0; i < std::size(kFloats); ++i) {
        float read = CryptoPlayerPrefs::GetFloat(Key('f', i), 99.0f);
        // Comparing bits tells -0.0f (0x80000000) from 0.0f, which == treats as equal. The
        // streamed value names the failing sample.
        EXPECT_EQ(std::bit_cast<uint32_t>(read), std::bit_cast<uint32_t>(kFloats[i])) << kFloats[i];
    }
    for (std::size_t i = 0; i < std::size(kStrings); ++i) EXPECT_EQ(CryptoPlayerPrefs::GetString(Key('s', i), "x"), kStrings[i]);
}

TEST_P(RoundTripTest, EveryTypeReadsBackAndSurvivesARestart) {
    engine::LogCapture capture;
    WriteAll();
    // Checking before the restart as well separates a fault in writing or reading from one in
    // keeping the entries.
    ExpectAll();
    Restart();
    ExpectAll();
    // The capture has been open since before the writes, so an error logged along the way fails
    // the test even when the values come back right.
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0u);
}

TEST_P(RoundTripTest, NaNReadsBackAsNaN) {
    CryptoPlayerPrefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    // NaN is unequal to itself, so EXPECT_EQ cannot be used. The fallback 1.0f makes a missing
    // entry fail.
    EXPECT_TRUE(std::isnan(CryptoPlayerPrefs::GetFloat("nan", 1.0f)));
}

TEST_P(RoundTripTest, OverwriteReplacesAndDeleteRemovesOnlyThatKey) {
    CryptoPlayerPrefs::SetInt("Silver", 10);
    CryptoPlayerPrefs::SetInt("Silver", 20);
    CryptoPlayerPrefs::SetInt("Gold", 3);
    EXPECT_EQ(CryptoPlayerPrefs::GetInt("Silver"), 20);
    CryptoPlayerPrefs::DeleteKey("Silver");
    EXPECT_FALSE(CryptoPlayerPrefs::HasKey("Silver"));
    // Getting 5 shows that neither 20 nor the overwritten 10 is left behind.
    EXPECT_EQ(CryptoPlayerPrefs::GetInt("Silver", 5), 5);
    EXPECT_EQ(CryptoPlayerPrefs::GetInt("Gold"), 3);
}

INSTANTIATE_TEST_SUITE_P(AllFlags, RoundTripTest,
                         ::testing::Values(Flags{true, true}, Flags{true, false}, Flags{false, true}, Flags{false, false}),
                         [](const auto& param) {
                             // Wrapping the first literal in std::string makes + join text; two
                             // bare pointers cannot be added. Flags{true, false} becomes
                             // "CipherNoXor", and the names have to stay unique within the suite.
                             return std::string(param.param.useRijndael ? "Cipher" : "NoCipher") +
                                    (param.param.useXor ? "Xor" : "NoXor");
                         });

using StoreDefaultsTest = PrefsTest;

TEST_F(StoreDefaultsTest, AbsentKeysGiveTheirDefaults) {
    EXPECT_FALSE(CryptoPlayerPrefs::HasKey("missing"));
    EXPECT_EQ(CryptoPlayerPrefs::GetInt("missing"), 0);
    EXPECT_EQ(CryptoPlayerPrefs::GetInt("missing", -3), -3);
    // 1LL << 40 is 1099511627776; cut to 32 bits it would be 0.
    EXPECT_EQ(CryptoPlayerPrefs::GetLong("missing", 1LL << 40), 1LL << 40);
    EXPECT_EQ(CryptoPlayerPrefs::GetFloat("missing", 2.5f), 2.5f);
    EXPECT_EQ(CryptoPlayerPrefs::GetString("missing"), "");
    EXPECT_EQ(CryptoPlayerPrefs::GetString("missing", "dflt"), "dflt");
}

TEST_F(StoreDefaultsTest, NumbersDoNotDependOnTheLocale) {
    // A null locale only queries. The text is copied because a later setlocale call may overwrite
    // the returned buffer.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    std::string saved = previous ? previous : "C";
    // Any locale with a decimal comma will do; when none is installed the test still checks "C".
    for (const char* name : {"de_DE.UTF-8", "ru_RU.UTF-8", "fr_FR.UTF-8"}) {
        // setlocale returns null and leaves the locale as it was when the name is not installed,
        // so the loop stops at the first one that works.
        if (std::setlocale(LC_NUMERIC, name)) break;
    }
    CryptoPlayerPrefs::SetFloat("Speed", 0.5f);
    float read = CryptoPlayerPrefs::GetFloat("Speed");
    // The locale belongs to the whole process, so it is put back before the checks and does not
    // carry over into later tests.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(read, 0.5f);
    // With both flags off the float's entry can be read as a string, which exposes the exact
    // decimal text.
    CryptoPlayerPrefs::SetUseRijndael(false);
    CryptoPlayerPrefs::SetUseXor(false);
    CryptoPlayerPrefs::SetFloat("Speed", 0.5f);
    EXPECT_EQ(CryptoPlayerPrefs::GetString("Speed"), "0.5");
}

TEST_F(StoreDefaultsTest, DeleteAllRemovesPlainEntriesToo) {
    CryptoPlayerPrefs::SetInt("Silver", 1);
    // This entry goes straight to the engine store under its plain name. DeleteAll therefore
    // clears the whole store, including settings kept outside CryptoPlayerPrefs.
    engine::PlayerPrefs::SetString("Sound", "ON");
    CryptoPlayerPrefs::DeleteAll();
    EXPECT_FALSE(CryptoPlayerPrefs::HasKey("Silver"));
    EXPECT_FALSE(engine::PlayerPrefs::Has("Sound"));
}

TEST_F(StoreDefaultsTest, SelfTestPassesAndCleansUp) {
    engine::LogCapture capture;
    // One flag off and the other expected on shows that SelfTest restores both; a reset to a
    // single common value would fail one of the checks.
    CryptoPlayerPrefs::SetUseXor(false);
    EXPECT_TRUE(CryptoPlayerPrefs::SelfTest());
    EXPECT_FALSE(CryptoPlayerPrefs::UseXor());
    EXPECT_TRUE(CryptoPlayerPrefs::UseRijndael());
    // An empty key list means the self test removed its own entries.
    EXPECT_TRUE(engine::PlayerPrefs::Keys().empty());
    EXPECT_FALSE(capture.Contains(engine::LogLevel::Info, "fail"));
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Info, "ok"));
}

}  // namespace
}  // namespace zephrin::testing
