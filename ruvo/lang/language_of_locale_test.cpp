/*
 * Checks the step from an ICU locale to a language code, first alone and then joined to the
 * language set lookup. The second test matters because the two must agree on the spelling zh_TW
 * for the Traditional entry to be found.
 */
#include "language_of_locale.h"

#include <gtest/gtest.h>

#include "language_set.h"

namespace {

TEST(LanguageOfLocale, TraditionalChineseByScriptGivenOrLikely) {
  struct Case {
    const char* locale;
    const char* code;
  } cases[] = {
      // Traditional by ICU's likely subtags, or by the script named.
      {"zh_TW", "zh_TW"},
      {"zh_HK", "zh_TW"},
      {"zh_MO", "zh_TW"},
      {"zh_Hant", "zh_TW"},
      {"zh_Hant_TW", "zh_TW"},
      {"zh_Hant_CN", "zh_TW"},
      {"zh-Hant-SG", "zh_TW"},
      {"zh_TW@collation=stroke", "zh_TW"},
      {"zh_tw", "zh_TW"},
      // Simplified, likely or named.
      {"zh", "zh"},
      {"zh_CN", "zh"},
      {"zh_SG", "zh"},
      {"zh_Hans", "zh"},
      {"zh_Hans_TW", "zh"},
      {"zh_Hans_HK", "zh"},
      {"zh__PINYIN", "zh"},
      // Every other language is its language part, as ICU reports it.
      {"de_DE", "de"},
      {"en_TW", "en"},
      {"id_ID", "id"},
      {"in", "in"},
      {"yue_HK", "yue"},
      {"ja_JP", "ja"},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.code, languageCodeOf(icu::Locale(c.locale))) << c.locale;
}

// Looked up directly, "zh_HK" would match only the prefix zh and give the Simplified entry. Passed
// through languageCodeOf it becomes zh_TW, which the lookup prefers over zh in all three sets.
TEST(LanguageOfLocale, FindsTheTraditionalEntryInEverySet) {
  for (int set : {3, 4, 5}) {
    const LanguageEntry* traditional =
        findLanguageEntry(set, languageCodeOf(icu::Locale("zh_HK")));
    ASSERT_NE(nullptr, traditional) << set;
    EXPECT_STREQ("zh_TW", traditional->code);
    const LanguageEntry* simplified =
        findLanguageEntry(set, languageCodeOf(icu::Locale("zh_SG")));
    ASSERT_NE(nullptr, simplified) << set;
    EXPECT_STREQ("zh", simplified->code);
  }
}

}  // namespace
