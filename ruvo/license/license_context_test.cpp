#include "license_context.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "debug_capture.h"
#include "default_locale.h"
#include "ruvo_fixture.h"
#include "test_support.h"
#include "unicode_text.h"

using namespace testing_support;

namespace {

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
  LicenseContext context("/l", "/s/", 3);
  EXPECT_EQ("/s//license", context.getLicenseDir());
  std::string text = debug.text();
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
  context.setLocale(icu::Locale("xx"));
  EXPECT_EQ("", debug.text());
}

TEST(LicenseContext, SetLocaleNeedsTheSetAndTheLicenceFiles) {
  DefaultLocale locale("en_US");
  TempDir dir;
  writeLicensePair(dir, "fr", "Accord\n", "Info\n");
  writeLicensePair(dir, "zh", "zh\n", "zh info\n");
  writeLicensePair(dir, "el", "el\n", "el info\n");
  writeUtf16File(dir.file("LA_de"), "nur LA\n");
  LicenseContext context(dir.path(), "/s", 3);
  DebugCapture debug;

  EXPECT_TRUE(context.setLocale(icu::Locale("fr")));
  EXPECT_STREQ("fr", context.getResource()->getLanguageCode());
  EXPECT_TRUE(context.setLocale(icu::Locale("fr")));   // again: a new resource
  EXPECT_FALSE(context.setLocale(icu::Locale("de")));  // LI_de missing
  EXPECT_FALSE(context.setLocale(icu::Locale("xx")));
  EXPECT_FALSE(context.setLocale(icu::Locale("el")));  // not in set 3
  EXPECT_STREQ("fr", context.getResource()->getLanguageCode());
  EXPECT_STREQ("fr", context.getLocale().getName());
  // Traditional Chinese needs its own licence files, not those of zh.
  EXPECT_FALSE(context.setLocale(icu::Locale("zh_TW")));
  EXPECT_TRUE(context.setLocale(icu::Locale("zh_CN")));
  EXPECT_STREQ("zh", context.getResource()->getLanguageCode());
  writeLicensePair(dir, "zh_TW", "zh_TW\n", "zh_TW info\n");
  EXPECT_TRUE(context.setLocale(icu::Locale("zh_TW")));
  EXPECT_STREQ("zh_TW", context.getResource()->getLanguageCode());
  EXPECT_STREQ("zh_TW", context.getLocale().getName());
  EXPECT_TRUE(context.setLocale(icu::Locale("zh_Hant_HK")));
  EXPECT_STREQ("zh_TW", context.getResource()->getLanguageCode());
  EXPECT_STREQ("zh_Hant_HK", context.getLocale().getName());

  std::string text = debug.text();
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

TEST(LicenseDocuments, EveryMissingFileOfTheSetIsReported) {
  DefaultLocale locale("en_US");
  TempDir dir;
  for (unsigned i = 0; i < getLanguageCount(5); ++i) {
    std::string code = getLanguageEntry(5, i)->code;
    writeLicensePair(dir, code, "a", "b");
  }
  {
    LicenseContext context(dir.path(), "/s", 5);
    EXPECT_TRUE(context.checkLicenseFiles());
  }
  unlink(dir.file("LA_fr").c_str());
  unlink(dir.file("LI_fr").c_str());
  unlink(dir.file("LA_ru").c_str());
  DebugCapture debug;
  LicenseContext context(dir.path(), "/s", 5);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(context.checkLicenseFiles());
  EXPECT_EQ("Error: License agreement file missing. Aborted.\n",
            testing::internal::GetCapturedStdout());
  std::string text = debug.text();
  for (const char* name : {"LA_fr", "LI_fr", "LA_ru"})
    EXPECT_NE(std::string::npos,
              text.find("DEBUG: Missing license file " + dir.file(name)))
        << name;
  // Set 3 does not hold Russian; its missing file does no harm there.
  LicenseContext set3(dir.path(), "/s", 3);
  writeLicensePair(dir, "fr", "a", "b");
  testing::internal::CaptureStdout();
  EXPECT_TRUE(set3.checkLicenseFiles());
  EXPECT_EQ("", testing::internal::GetCapturedStdout());
}

TEST(LicenseDocuments, IndonesianFilesUseTheOldCode) {
  DefaultLocale locale("id_ID");
  TempDir dir;
  writeLicensePair(dir, "id", "salah\n", "salah\n");
  LicenseContext context(dir.path(), "/s", 5);
  icu::UnicodeString text("unchanged");
  EXPECT_FALSE(context.getLicenseText(text));
  EXPECT_EQ("unchanged", utf8(text));
  writeLicensePair(dir, "in", "Perjanjian\n", "Informasi\n");
  EXPECT_TRUE(context.getLicenseText(text));
  EXPECT_EQ("Perjanjian\nInformasi\n", utf8(text));
}

// A regular file whose first read fails with EIO: the process's memory at
// address 0, which is never mapped.
const char* const failingFile = "/proc/self/mem";

TEST(LicenseDocuments, TextIsTheAgreementDirectlyFollowedByTheInformation) {
  DefaultLocale locale("de_DE");
  TempDir dir;
  struct Case {
    const char* what;
    const char* agreement;  // null: no file
    const char* information;
    bool loaded;
    const char* text;
  } cases[] = {
      {"both", "Vertrag \xC3\xA4", "Info\n", true, "Vertrag \xC3\xA4Info\n"},
      {"no information file", "Vertrag\n", nullptr, true, "Vertrag\n"},
      {"empty agreement", "", "Info", true, "Info"},
      {"no agreement file", nullptr, "Info", false, "previous"},
      {"a zero unit ends the text", "ab\0cd", "Info", true, "ab"},
      // A file whose read fails is never taken for an empty or a missing one.
      {"failing agreement", failingFile, "Info", false, "previous"},
      {"failing information", "Vertrag\n", failingFile, false, "previous"},
  };
  for (const Case& c : cases) {
    unlink(dir.file("LA_de").c_str());
    unlink(dir.file("LI_de").c_str());
    if (c.agreement == failingFile || c.information == failingFile) {
      const char* name = c.agreement == failingFile ? "LA_de" : "LI_de";
      ASSERT_EQ(0, symlink(failingFile, dir.file(name).c_str()));
    }
    if (c.agreement && c.agreement != failingFile)
      writeUtf16File(
          dir.file("LA_de"),
          std::string(c.agreement, c.what[0] == 'a' ? 5 : strlen(c.agreement)));
    if (c.information && c.information != failingFile)
      writeUtf16File(dir.file("LI_de"), c.information, ByteOrder::bigEndian);
    LicenseContext context(dir.path(), "/s", 5);
    icu::UnicodeString text("previous");
    EXPECT_EQ(c.loaded, context.getLicenseText(text)) << c.what;
    EXPECT_EQ(c.text, utf8(text)) << c.what;
  }
}

TEST(LicenseDocuments, LoadIsTraced) {
  DefaultLocale locale("en_US");
  TempDir dir;
  writeLicensePair(dir, "en", "abc", "de");
  LicenseContext context(dir.path(), "/s", 5);
  DebugCapture debug;
  icu::UnicodeString text;
  EXPECT_TRUE(context.getLicenseText(text));
  EXPECT_EQ("DEBUG: Number of characters in " + dir.file("LA_en") +
                " is 3\nDEBUG: Number of characters in " + dir.file("LI_en") +
                " is 2\nDEBUG: Total license text size is 5\n",
            debug.text());
  unlink(dir.file("LA_en").c_str());
  EXPECT_FALSE(context.getLicenseText(text));
  EXPECT_NE(std::string::npos,
            debug.text().find("DEBUG: The LA file does not exist at " +
                              dir.file("LA_en") + "\n"));
}

TEST(LicenseDocuments, TermsOfOtherParties) {
  DefaultLocale locale("en_US");
  TempDir dir;
  LicenseContext context(dir.path(), "/s", 5);
  icu::UnicodeString terms("previous");
  EXPECT_FALSE(context.hasNonVenrothLicense());
  EXPECT_FALSE(context.getNonVenrothLicenseText(terms));
  EXPECT_EQ("previous", utf8(terms));
  writeUtf16File(dir.file("non_venroth_license"), "Terms \xE2\x82\xAC\n");
  EXPECT_TRUE(context.hasNonVenrothLicense());
  DebugCapture debug;
  EXPECT_TRUE(context.getNonVenrothLicenseText(terms));
  EXPECT_EQ("Terms \xE2\x82\xAC\n", utf8(terms));
  EXPECT_NE(std::string::npos,
            debug.text().find("DEBUG: Total non-Venroth license text size "
                              "is 8\n"));
  // Terms that are there but cannot be read are offered, and fail to load.
  unlink(dir.file("non_venroth_license").c_str());
  ASSERT_EQ(0, symlink(failingFile, dir.file("non_venroth_license").c_str()));
  EXPECT_TRUE(context.hasNonVenrothLicense());
  EXPECT_FALSE(context.getNonVenrothLicenseText(terms));
  EXPECT_EQ("Terms \xE2\x82\xAC\n", utf8(terms));
}

}  // namespace
