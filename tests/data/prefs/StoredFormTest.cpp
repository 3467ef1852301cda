// Known answers of the stored form: if one of these changes, every player's progress is lost.
#include "PrefsTestFixture.h"

#include "data/prefs/CryptoPrefsCipher.h"
#include "engine/log/Log.h"

namespace zephrin::testing {
namespace {

using StoredFormTest = PrefsTest;

TEST(CryptoPlayerPrefsNaming, HashKeyIsLowerCaseMd5OfUtf8) {
    EXPECT_EQ(CryptoPlayerPrefs::HashKey("Silver"), "f96e345fdc19cbd4cf15256c251a39a0");
    EXPECT_EQ(CryptoPlayerPrefs::HashKey(""), "d41d8cd98f00b204e9800998ecf8427e");
    // The literal is hashed by its bytes, so this source has to stay encoded as UTF-8.
    EXPECT_EQ(CryptoPlayerPrefs::HashKey("Привет"), "8a669e9418750c81ab90ae159a8ec410");
    EXPECT_EQ(CryptoPlayerPrefs::HashKey("Silver"), CryptoPlayerPrefs::HashKey(std::string("Silver")));
}

// Pins the intermediate numbers as well as the final stored text, so when a stored form changes,
// the first failing step shows where. The scramble number 11332 is the c used in the uncipherd int
// test below.
TEST(CryptoPlayerPrefsNaming, DerivationNumbersOfTheDefaultVersion) {
    CryptoPlayerPrefs::SetSettings({});
    EXPECT_EQ(CryptoPlayerPrefs::VersionWeight(), 9045);
    std::string hashed = CryptoPlayerPrefs::HashKey("Silver");
    EXPECT_EQ(CryptoPlayerPrefs::KeyScrambleNumber("Silver", hashed), 11332u);
    EXPECT_EQ(CryptoPlayerPrefs::KeyPassword(hashed), "6cef78adedfed39363bbc474488eac6d");
}

// One known answer: write makes the entry, and key has to be the name that write uses, since the
// test finds the entry through it.
struct StoredCase {
    const char* name;
    bool useRijndael;
    // A plain function pointer, so the table's lambdas must not capture anything.
    void (*write)();
    const char* key;
    const char* stored;
};

const StoredCase kStoredCases[] = {
    {"Int", true, [] { CryptoPlayerPrefs::SetInt("Silver", 1234); }, "Silver", "GuoGTseb/oEkOdhVJO9bFA=="},
    {"String", true, [] { CryptoPlayerPrefs::SetString("Name", "Привет"); }, "Name", "2qnWw/y6EzWPvWAgZDhrog=="},
    {"Float", true, [] { CryptoPlayerPrefs::SetFloat("Speed", 0.1f); }, "Speed", "YKt5MN5/8iQ+45N6U3/C8g=="},
    {"Long", true, [] { CryptoPlayerPrefs::SetLong("Time", -5000000000); }, "Time",
     "CM5sGgAN8PIDqDPTULYKSx0WAZWIslaawiW8U42sHaw="},
    {"StringUnenciphered", false, [] { CryptoPlayerPrefs::SetString("Name", "Привет"); }, "Name",
     "vizhLJkskyyULOMs"},
    {"FloatUnenciphered", false, [] { CryptoPlayerPrefs::SetFloat("Speed", 0.1f); }, "Speed", "0ijUKNMo"},
};

class StoredFormCases : public PrefsTest, public ::testing::WithParamInterface<StoredCase> {};

// Reads the entry from the engine store by hashed name, not through CryptoPlayerPrefs. A change
// made to both writing and reading would still round trip, but it fails here.
TEST_P(StoredFormCases, EntryHasTheKnownStoredText) {
    CryptoPlayerPrefs::SetUseRijndael(GetParam().useRijndael);
    GetParam().write();
    std::string hashed = CryptoPlayerPrefs::HashKey(GetParam().key);
    // In these cases numbers are held as text too; the native Int form appears when the cipher is
    // off, as the next test shows.
    EXPECT_EQ(engine::PlayerPrefs::TypeOf(hashed), engine::PrefType::String);
    EXPECT_EQ(engine::PlayerPrefs::GetString(hashed), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(KnownAnswers, StoredFormCases, ::testing::ValuesIn(kStoredCases),
                         [](const auto& param) { return std::string(param.param.name); });

// Continuing the numbers below: 1234 + 2048 = 3282, and 11332 ^ 3282 = 8342 is what the store
// holds. Going back, 8342 ^ 11332 = 3282, and 3282 - 2048 = 1234.
TEST_F(StoredFormTest, IntWithoutCipherIsTheScrambledNativeNumber) {
    CryptoPlayerPrefs::SetUseRijndael(false);
    CryptoPlayerPrefs::SetInt("Silver", 1234);
    std::string hashed = CryptoPlayerPrefs::HashKey("Silver");
    // Stops here on a wrong type, as the number below is meaningful just for an Int entry.
    ASSERT_EQ(engine::PlayerPrefs::TypeOf(hashed), engine::PrefType::Int);
    // c = 11332, k = (c << 1) & c = 2048; stored = c ^ (1234 + k).
    EXPECT_EQ(engine::PlayerPrefs::GetInt(hashed), 11332 ^ (1234 + 2048));
}

// The flags affect the value alone: the entry name is still the hash of "Silver", though -7 is
// stored as it is.
TEST_F(StoredFormTest, PlainFlagsStoreThePlainNumber) {
    CryptoPlayerPrefs::SetUseRijndael(false);
    CryptoPlayerPrefs::SetUseXor(false);
    CryptoPlayerPrefs::SetInt("Silver", -7);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(CryptoPlayerPrefs::HashKey("Silver")), -7);
}

TEST_F(StoredFormTest, ChangedVersionOrSaltMakesStoredValuesUnreadable) {
    CryptoPlayerPrefs::SetInt("Silver", 1234);
    CryptoPlayerPrefs::SetString("Name", "Ann");
    CryptoPlayerPrefsSettings otherVersion;
    otherVersion.version = "1.0001";
    CryptoPlayerPrefsSettings otherSalt;
    // Flipping one bit changes the byte whatever its default is, so the two salts are sure to
    // differ.
    otherSalt.salt[0] ^= 1;
    for (const auto& settings : {otherVersion, otherSalt}) {
        CryptoPlayerPrefs::SetSettings(settings);
        engine::LogCapture capture;
        // What comes back under the wrong settings is left open; the test demands just that the
        // real value does not.
        EXPECT_NE(CryptoPlayerPrefs::GetInt("Silver", -1), 1234);
        EXPECT_NE(CryptoPlayerPrefs::GetString("Name"), "Ann");
    }
    // With the default settings back, both values read correctly, so the failed reads neither
    // deleted nor rewrote the entries.
    CryptoPlayerPrefs::SetSettings({});
    EXPECT_EQ(CryptoPlayerPrefs::GetInt("Silver"), 1234);
    EXPECT_EQ(CryptoPlayerPrefs::GetString("Name"), "Ann");
}

TEST_F(StoredFormTest, CipherIsDerivedOncePerPassword) {
    // The cache is static and may hold passwords from earlier tests, which would spoil the counts
    // below.
    CryptoPrefsCipher::ClearCache();
    for (int i = 0; i < 3; ++i) {
        CryptoPlayerPrefs::SetInt("Silver", i);
        CryptoPlayerPrefs::GetInt("Silver");
    }
    // Six calls on one name share one password. The password comes from the hashed name, so "Gold"
    // adds a second.
    EXPECT_EQ(CryptoPrefsCipher::CachedPasswordCount(), 1u);
    CryptoPlayerPrefs::SetInt("Gold", 1);
    EXPECT_EQ(CryptoPrefsCipher::CachedPasswordCount(), 2u);
}

struct Base64Case {
    const char* text;
    bool valid;
};

// Valid text has to encode back to itself. "QR==" fails because R leaves the spare bits 0001 after
// the first byte; dropping them would decode it to the same byte as "QQ==". "Q===" carries 6 bits,
// too few for a byte, and "QQ==QUJD" has padding before the last group.
TEST(CryptoPrefsBase64, DecodesOnlyStrictPaddedText) {
    const Base64Case cases[] = {
        {"", true},       {"QQ==", true},  {"QUI=", true},  {"QUJD", true},   {"QQ=", false},
        {"Q===", false},  {"QR==", false}, {"QU!=", false}, {"QU JD", false}, {"=QUJ", false},
        {"QUJDQQ==", true}, {"QQ==QUJD", false},
    };
    for (const auto& c : cases) {
        auto bytes = CryptoPrefsCipher::FromBase64(c.text);
        EXPECT_EQ(bytes.has_value(), c.valid) << c.text;
        // A rejected text gives an empty optional, which must not be dereferenced.
        if (bytes) {
            EXPECT_EQ(CryptoPrefsCipher::ToBase64(*bytes), c.text);
        }
    }
}

}  // namespace
}  // namespace zephrin::testing
