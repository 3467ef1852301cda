/*
 * Puts unusable text into entries of CryptoPlayerPrefs and checks that a get returns the caller's
 * default, logs an error and leaves the entry alone. The parameterized test sends each kind of
 * damage through the four typed gets, and two further tests cover text that decodes but is no
 * number, and damage with the cipher switched off. PrefsTest supplies the fresh file and restores
 * the flags.
 */
#include "PrefsTestFixture.h"

#include "data/prefs/CryptoPrefsCipher.h"
#include "engine/log/Log.h"

namespace zephrin::testing {
namespace {

struct DamageCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    std::string stored;  ///< What lands in the entry of key "Silver".
    // The words expected in brackets in the logged error.
    const char* reason;
};

class DamagedEntryTest : public PrefsTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedEntryTest, ReadsAsDefaultWithAnErrorAndNothingElseIsLost) {
    CryptoPlayerPrefs::SetInt("Gold", 42);
    CryptoPlayerPrefs::SetString("Name", "Ann");
    std::string hashed = CryptoPlayerPrefs::HashKey("Silver");
    // Written through the plain preferences under the hashed key, since SetString of the crypto
    // layer would encode the text and so undo the damage.
    engine::PlayerPrefs::SetString(hashed, GetParam().stored);
    int reads = 0;
    OnRead([&](const std::string&, CryptoPlayerPrefsValueType) { ++reads; });

    engine::LogCapture capture;
    EXPECT_EQ(CryptoPlayerPrefs::GetInt("Silver", 5), 5);
    EXPECT_EQ(CryptoPlayerPrefs::GetLong("Silver", 6), 6);
    EXPECT_EQ(CryptoPlayerPrefs::GetFloat("Silver", 7.5f), 7.5f);
    EXPECT_EQ(CryptoPlayerPrefs::GetString("Silver", "dflt"), "dflt");
    // A get that falls back on its default is not announced to read listeners.
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 4u);
    EXPECT_TRUE(capture.Has(engine::LogLevel::Error,
                            std::string("CryptoPlayerPrefs.GetInt: the stored value of key 'Silver' does not decode (") +
                                GetParam().reason + "); the default is used and the entry is left as it is."));

    EXPECT_EQ(engine::PlayerPrefs::GetString(hashed), GetParam().stored);
    EXPECT_EQ(CryptoPlayerPrefs::GetInt("Gold"), 42);
    EXPECT_EQ(CryptoPlayerPrefs::GetString("Name"), "Ann");
}

// Sixteen bytes whose deciphered last block does not end in valid padding under the key of "Silver".
std::string BadPaddingBlock() { return CryptoPrefsCipher::ToBase64(std::string(16, '\x01')); }

// The truncated text has 22 characters, not a multiple of four, so it fails as Base64. "AAAA" is
// valid but gives 3 bytes, and the empty text gives none, so both fail on length.
INSTANTIATE_TEST_SUITE_P(Damage, DamagedEntryTest,
                         ::testing::Values(DamageCase{"NotBase64", "not*base64!", "not Base64"},
                                           DamageCase{"Truncated", "GuoGTseb/oEkOdhVJO9bFA", "not Base64"},
                                           DamageCase{"WrongLength", "AAAA", "wrong length"},
                                           DamageCase{"Empty", "", "wrong length"},
                                           DamageCase{"WrongPadding", BadPaddingBlock(), "wrong padding"}),
                         [](const auto& param) { return std::string(param.param.name); });

using DamagedNumberTest = PrefsTest;

TEST_F(DamagedNumberTest, TextThatIsNoNumberReadsAsTheDefault) {
    // Stored properly, so decoding succeeds and the number parser is what fails. The same entry
    // still reads as text at the end.
    CryptoPlayerPrefs::SetString("Silver", "lots");
    engine::LogCapture capture;
    EXPECT_EQ(CryptoPlayerPrefs::GetInt("Silver", 5), 5);
    EXPECT_EQ(CryptoPlayerPrefs::GetFloat("Silver", 1.5f), 1.5f);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "(unparsable number)"));
    EXPECT_EQ(CryptoPlayerPrefs::GetString("Silver"), "lots");
}

TEST_F(DamagedNumberTest, UnencipheredTextWithAnOddByteCountIsDamaged) {
    CryptoPlayerPrefs::SetUseRijndael(false);
    // "QUJD" is valid Base64 for three bytes, and unenciphered text must have an even count.
    engine::PlayerPrefs::SetString(CryptoPlayerPrefs::HashKey("Name"), "QUJD");
    engine::LogCapture capture;
    EXPECT_EQ(CryptoPlayerPrefs::GetString("Name", "dflt"), "dflt");
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "(wrong length)"));
}

}  // namespace
}  // namespace zephrin::testing
