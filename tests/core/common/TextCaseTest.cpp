/*
 * Tests case folding of UTF-8 text and the reading of system languages from locale names, numbers
 * and text. Both are mostly table driven, with odd input kept as it is or mapped to Unknown.
 */
#include "core/common/SystemLanguage.h"
#include "core/common/TextCase.h"

#include <gtest/gtest.h>

namespace zephrin {
namespace {

// The trailing underscore keeps this type apart from the FoldCase function that the test calls.
struct FoldCase_ {
    const char* text;
    const char* folded;
};

class FoldCaseTest : public ::testing::TestWithParam<FoldCase_> {};

TEST_P(FoldCaseTest, FoldsCapitalsOfLatinGreekAndCyrillic) {
    EXPECT_EQ(FoldCase(GetParam().text), GetParam().folded);
}

// The multiplication sign lies among the Latin capitals but has no lower case, so a plain shift of
// the range would break it. Ѐ is further from its small letter than the basic Cyrillic capitals
// are. The bytes C1 81 are an overlong form of "A", which is not valid UTF-8 and so must not be
// folded.
INSTANTIATE_TEST_SUITE_P(Table, FoldCaseTest,
                         ::testing::Values(FoldCase_{"Settings_OK", "settings_ok"}, FoldCase_{"ÀÉÞ×", "àéþ×"},
                                           FoldCase_{"НАСТРОЙКИ Ёж Ѐ", "настройки ёж ѐ"}, FoldCase_{"ΩΣ", "ωσ"},
                                           FoldCase_{"日本 ß", "日本 ß"}, FoldCase_{"", ""},
                                           // Bytes that are not UTF-8 are kept as they are.
                                           FoldCase_{"A\xC3", "a\xC3"}, FoldCase_{"\xC1\x81Z", "\xC1\x81z"}));

struct LocaleCase {
    const char* locale;
    SystemLanguage language;
};

class LocaleTest : public ::testing::TestWithParam<LocaleCase> {};

// Only the part before "_", "." or "@" decides: "de_DE@euro" is German. "C" and the empty text
// name no language.
TEST_P(LocaleTest, ReadsTheLanguageCode) { EXPECT_EQ(LanguageOfLocale(GetParam().locale), GetParam().language); }

INSTANTIATE_TEST_SUITE_P(Table, LocaleTest,
                         ::testing::Values(LocaleCase{"ru_RU.UTF-8", SystemLanguage::Russian},
                                           LocaleCase{"en", SystemLanguage::English},
                                           LocaleCase{"de_DE@euro", SystemLanguage::German},
                                           LocaleCase{"C", SystemLanguage::Unknown},
                                           LocaleCase{"", SystemLanguage::Unknown}));

TEST(SystemLanguage, KeepsThePlatformNumbers) {
    // The numeric values are fixed here, so inserting or reordering enumerators fails this test.
    EXPECT_EQ(static_cast<int>(SystemLanguage::English), 10);
    EXPECT_EQ(static_cast<int>(SystemLanguage::Russian), 30);
    EXPECT_EQ(static_cast<int>(SystemLanguage::Unknown), 42);
    EXPECT_EQ(ParseSystemLanguage("Russian"), SystemLanguage::Russian);
    EXPECT_EQ(ParseSystemLanguage("russian"), std::nullopt);
    // A number outside the known languages gives an empty name.
    EXPECT_EQ(SystemLanguageName(static_cast<SystemLanguage>(43)), "");
}

}  // namespace
}  // namespace zephrin
