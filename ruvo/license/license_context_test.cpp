/*
 * Checks which locale and resource a new context picks, and when setLocale lets a switch through.
 * Each test sets the default locale before building the context, because the constructor reads it
 * at once. The tests of the constructor pass paths such as "/l", since building a context looks
 * for no licence file; the test of setLocale writes real files to a temporary directory. Refusals
 * are told apart by the captured diagnostics.
 */
#include "license_context.h"

#include <gtest/gtest.h>

#include "debug_capture.h"
#include "default_locale.h"
#include "ruvo_fixture.h"
#include "test_support.h"

using namespace testing_support;

namespace {

// A language outside the set replaces the whole locale, while a match keeps it with its region:
// ru_RU becomes "en" in set 3, but en_GB stays en_GB. Indonesian is looked up as "in", which of
// the three sets tried here only set 5 holds.
TEST(LicenseContext, ChoosesTheResourceOfTheDefaultLocale) {
  struct Case {
    const char* locale;
    int set;
    const char* code;        // resource chosen
    const char* localeName;  // locale kept
  } cases[] = {
      {"de_DE", 5, "de", "de_DE"},
      {"ru_RU", 3, "en", "en"},
      {"ru_RU", 4, "ru", "ru_RU"},
      {"id_ID", 5, "in", "id_ID"},
      {"id_ID", 3, "en", "en"},
      {"id_ID", 4, "en", "en"},
      {"zh_TW", 5, "zh_TW", "zh_TW"},
      {"en_GB", 5, "en", "en_GB"},
      {"xx_YY", 5, "en", "en"},
      {"de", 7, "en", "en"},
      // Traditional Chinese by its likely or named script, in every set.
      {"zh_HK", 5, "zh_TW", "zh_HK"},
      {"zh_MO", 3, "zh_TW", "zh_MO"},
      {"zh_Hant", 4, "zh_TW", "zh_Hant"},
      {"zh_Hans_TW", 5, "zh", "zh_Hans_TW"},
      {"zh_CN", 5, "zh", "zh_CN"},
      {"zh_SG", 3, "zh", "zh_SG"},
      {"zh", 5, "zh", "zh"},
  };
  for (const Case& c : cases) {
    DefaultLocale locale(c.locale);
    LicenseContext context("/l", "/s", c.set);
    EXPECT_STREQ(c.code, context.getResource()->getLanguageCode()) << c.locale;
    EXPECT_STREQ(c.localeName, context.getLocale().getName()) << c.locale;
  }
}

TEST(LicenseContext, FallbackAndChoiceAreTraced) {
  DefaultLocale locale("ru_RU");
  DebugCapture debug;
  // The status path ends in a slash on purpose: the separator is added regardless, which gives the
  // double slash expected below.
  LicenseContext context("/l", "/s/", 3);
  EXPECT_EQ("/s//license", context.getLicenseDir());
  std::string text = debug.text();
  // Position 0 makes the fallback line the first one traced. The rest of the locale dump after the
  // country is left open.
  EXPECT_EQ(0u, text.find("DEBUG: Defaulting to English locale/resource\n"
                          "DEBUG: Using resource for language en\n"
                          "DEBUG: Locale information:\n"
                          "DEBUG:   isBogus        : no\n"
                          "DEBUG:   language       : en\n"
                          "DEBUG:   country        : \n"))
      << text;
}

TEST(LicenseContext, QuietWhileDiagnosticsAreOff) {
  DefaultLocale locale("ru_RU");
  DebugCapture debug(false);
  LicenseContext context("/l", "/s", 3);
  // Both the constructor's fallback and this refused switch would trace lines if diagnostics were
  // on.
  context.setLocale(icu::Locale("xx"));
  EXPECT_EQ("", debug.text());
}

TEST(LicenseContext, SetLocaleNeedsTheSetAndTheLicenceFiles) {
  DefaultLocale locale("en_US");
  TempDir dir;
  writeLicensePair(dir, "fr", "Accord\n", "Info\n");
  writeLicensePair(dir, "zh", "zh\n", "zh info\n");
  // Greek has both files, so its refusal below can only come from set 3 not holding it.
  writeLicensePair(dir, "el", "el\n", "el info\n");
  writeUtf16File(dir.file("LA_de"), "nur LA\n");
  // Built before the capture starts, which keeps the constructor's own lines out of the text
  // examined at the end.
  LicenseContext context(dir.path(), "/s", 3);
  DebugCapture debug;

  EXPECT_TRUE(context.setLocale(icu::Locale("fr")));
  EXPECT_STREQ("fr", context.getResource()->getLanguageCode());
  EXPECT_TRUE(context.setLocale(icu::Locale("fr")));   // again: a new resource
  EXPECT_FALSE(context.setLocale(icu::Locale("de")));  // LI_de missing
  EXPECT_FALSE(context.setLocale(icu::Locale("xx")));
  EXPECT_FALSE(context.setLocale(icu::Locale("el")));  // not in set 3
  // After three refusals of two kinds, resource and locale are both still those of the last
  // success.
  EXPECT_STREQ("fr", context.getResource()->getLanguageCode());
  EXPECT_STREQ("fr", context.getLocale().getName());
  // Traditional Chinese needs its own licence files, not those of zh.
  EXPECT_FALSE(context.setLocale(icu::Locale("zh_TW")));
  EXPECT_TRUE(context.setLocale(icu::Locale("zh_CN")));
  EXPECT_STREQ("zh", context.getResource()->getLanguageCode());
  // The files are looked for anew on each call, so the same context accepts zh_TW as soon as they
  // exist.
  writeLicensePair(dir, "zh_TW", "zh_TW\n", "zh_TW info\n");
  EXPECT_TRUE(context.setLocale(icu::Locale("zh_TW")));
  EXPECT_STREQ("zh_TW", context.getResource()->getLanguageCode());
  EXPECT_STREQ("zh_TW", context.getLocale().getName());
  // The script leads to the zh_TW resource, yet the locale keeps its own full name.
  EXPECT_TRUE(context.setLocale(icu::Locale("zh_Hant_HK")));
  EXPECT_STREQ("zh_TW", context.getResource()->getLanguageCode());
  EXPECT_STREQ("zh_Hant_HK", context.getLocale().getName());

  std::string text = debug.text();
  // The wording separates the two refusals: "Could not setLocale" for a language outside the set,
  // "Could not set locale" for missing files, the latter after one line per file. Each entry is
  // searched for by itself, so their order among one another is not checked.
  const std::string lines[] = {
      "DEBUG: Using locale/resource for language fr\n",
      "DEBUG: Missing license file " + dir.file("LI_de") +
          "\nDEBUG: Could not set locale, license not available for "
          "language de\n",
      std::string("DEBUG: Could not setLocale for language xx\n"),
      std::string("DEBUG: Could not setLocale for language el\n"),
      "DEBUG: Missing license file " + dir.file("LA_zh_TW") +
          "\nDEBUG: Missing license file " + dir.file("LI_zh_TW") +
          "\nDEBUG: Could not set locale, license not available for "
          "language zh_TW\n",
      std::string("DEBUG: Using locale/resource for language zh\n")};
  for (const std::string& line : lines)
    EXPECT_NE(std::string::npos, text.find(line)) << line;
  // The line names the locale's language, whichever resource it chose.
  EXPECT_EQ(std::string::npos,
            text.find("DEBUG: Using locale/resource for language zh_TW\n"));
}

}  // namespace
