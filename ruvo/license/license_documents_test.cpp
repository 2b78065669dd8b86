// The licence files of a run: which of them are missing, the text of a
// language, and the terms of other parties, through the context that names
// them and directly.
#include "license_documents.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "debug_capture.h"
#include "default_locale.h"
#include "file_result.h"
#include "license_context.h"
#include "ruvo_fixture.h"
#include "test_support.h"
#include "unicode_text.h"

using namespace testing_support;

namespace {

// Starts from a complete set 5 and then removes three files of two languages. The check must name
// all three in the diagnostics, yet print its abort line just once.
TEST(LicenseDocuments, EveryMissingFileOfTheSetIsReported) {
  DefaultLocale locale("en_US");
  TempDir dir;
  for (unsigned i = 0; i < getLanguageCount(5); ++i) {
    std::string code = getLanguageEntry(5, i)->code;
    writeLicensePair(dir, code, "a", "b");
  }
  {
    LicenseContext context(dir.path(), "/s", 5);
    // With the set complete the check passes, so the failure below is due to the removed files
    // alone.
    EXPECT_TRUE(context.checkLicenseFiles());
  }
  unlink(dir.file("LA_fr").c_str());
  unlink(dir.file("LI_fr").c_str());
  unlink(dir.file("LA_ru").c_str());
  DebugCapture debug;
  LicenseContext context(dir.path(), "/s", 5);
  // The abort line goes to standard output and the file names go to the diagnostics, so the two
  // are captured separately.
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
  // Only the French pair is restored. LA_ru stays missing, which is what makes the success in set
  // 3 telling.
  writeLicensePair(dir, "fr", "a", "b");
  testing::internal::CaptureStdout();
  EXPECT_TRUE(set3.checkLicenseFiles());
  EXPECT_EQ("", testing::internal::GetCapturedStdout());
}

TEST(LicenseDocuments, IndonesianFilesUseTheOldCode) {
  DefaultLocale locale("id_ID");
  TempDir dir;
  // A decoy pair under the current code "id". If the lookup used that code, the first load would
  // succeed and put this text in place of "unchanged".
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
  // The last field is the text expected afterwards. Rows that fail expect "previous", the value
  // set before the load, which proves that a failed load leaves the caller's text alone.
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
    // All rows share one directory, so the files of the row before have to go first.
    unlink(dir.file("LA_de").c_str());
    unlink(dir.file("LI_de").c_str());
    // Compares pointers, not characters: the table holds failingFile itself as a mark for "link to
    // the failing file" instead of content to write.
    if (c.agreement == failingFile || c.information == failingFile) {
      const char* name = c.agreement == failingFile ? "LA_de" : "LI_de";
      // The presence check follows the link and can open the target, so the load gets as far as
      // reading and fails there.
      ASSERT_EQ(0, symlink(failingFile, dir.file(name).c_str()));
    }
    // strlen would stop at the embedded zero. The row whose description starts with 'a', the only
    // such row, therefore gets its length spelled out: a, b, zero, c and d make 5.
    if (c.agreement && c.agreement != failingFile)
      writeUtf16File(
          dir.file("LA_de"),
          std::string(c.agreement, c.what[0] == 'a' ? 5 : strlen(c.agreement)));
    // Big-endian is asked for here, while the agreement takes the helper's default byte order.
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
  // The comparison covers the whole trace, so the presence checks before the load must stay silent
  // when they succeed. The total is the sum of both counts, 3 + 2 = 5.
  EXPECT_EQ("DEBUG: Number of characters in " + dir.file("LA_en") +
                " is 3\nDEBUG: Number of characters in " + dir.file("LI_en") +
                " is 2\nDEBUG: Total license text size is 5\n",
            debug.text());
  // The information file is still there, but without the agreement nothing is loaded.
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
  // The size counts UTF-16 units, not bytes: five letters, a space, the euro sign and the newline
  // make 8, though the same text takes 10 bytes in UTF-8.
  EXPECT_NE(std::string::npos,
            debug.text().find("DEBUG: Total non-Venroth license text size "
                              "is 8\n"));
  // Terms that are there but cannot be read are offered, and fail to load.
  unlink(dir.file("non_venroth_license").c_str());
  ASSERT_EQ(0, symlink(failingFile, dir.file("non_venroth_license").c_str()));
  // The presence check only opens the file, and the open succeeds through the link; the error
  // appears once the load reads.
  EXPECT_TRUE(context.hasNonVenrothLicense());
  EXPECT_FALSE(context.getNonVenrothLicenseText(terms));
  // Still the terms of the earlier successful load.
  EXPECT_EQ("Terms \xE2\x82\xAC\n", utf8(terms));
}

TEST(LicenseDocuments, OfSeveralMegabytesAreLoadedWhole) {
  DefaultLocale locale("en_US");
  TempDir licenses;
  // Writes the whole set first; the English agreement is then replaced by the long one, so the
  // order matters.
  ASSERT_TRUE(writeLicenseSet3(licenses.path()));
  // Plain ASCII, so each byte of this string becomes one UTF-16 unit and its size can be compared
  // with the loaded length. The 12 units of "Information\n" come on top.
  const std::string text = paddedTo(
      "", 3 * 1024 * 1024, "All work and no play makes a long agreement.\n");
  ASSERT_TRUE(writeUtf16File(licenses.file("LA_en"), text));

  LicenseContext context(licenses.path(), "/s", 3);
  icu::UnicodeString loaded;
  ASSERT_TRUE(context.getLicenseText(loaded));
  EXPECT_EQ(static_cast<size_t>(loaded.length()),
            text.size() + std::string("Information\n").size());
}

// Whatever stands at a licence file's name instead of a regular file is
// absent, the agreement reported before the information.
TEST(LicenseDocuments, WhatIsNoRegularFileIsMissingAgreementFirst) {
  TempDir dir;
  writeLicensePair(dir, "fr", "Accord\n", "Info\n");
  EXPECT_TRUE(missingLanguageFiles(dir.path(), "fr").empty());
  ASSERT_EQ(0, mkdir(dir.file("LA_it").c_str(), 0755));
  // No writer ever opens this FIFO, so an open that waited for one would hang the test here.
  ASSERT_EQ(0, mkfifo(dir.file("LI_it").c_str(), 0644));
  // The target does not exist. As the links of licence files are followed, a dangling one counts
  // as absence.
  ASSERT_EQ(0, symlink("LI_pl.gone", dir.file("LI_pl").c_str()));
  writeUtf16File(dir.file("LA_pl"), "Umowa\n");
  const struct {
    const char* code;
    std::vector<std::string> missing;
  } cases[] = {
      {"de", {"LA_de", "LI_de"}},
      {"it", {"LA_it", "LI_it"}},
      {"pl", {"LI_pl"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // A fresh capture for each language, so that the trace compared below holds the lines of this
    // case alone.
    DebugCapture debug;
    const std::vector<FileResult> missing =
        missingLanguageFiles(dir.path(), c.code);
    // Has to stop the test on a mismatch, because the loop below uses the index of one list for
    // the other.
    ASSERT_EQ(c.missing.size(), missing.size());
    std::string lines;
    for (size_t i = 0; i < missing.size(); ++i) {
      EXPECT_EQ(dir.file(c.missing[i]), missing[i].path());
      EXPECT_TRUE(missing[i].isAbsence());
      lines += "DEBUG: Missing license file " + dir.file(c.missing[i]) + "\n";
    }
    // Equality instead of a search also fixes the order, LA before LI, and rules out further
    // lines.
    EXPECT_EQ(lines, debug.text());
  }
}

TEST(LicenseDocuments, TermsAreARegularFileAndEndAtAZeroUnit) {
  TempDir dir;
  const std::string terms = dir.file("non_venroth_license");
  icu::UnicodeString text("previous");
  // A directory at that name can exist and still hold no terms, so presence alone is not enough.
  ASSERT_EQ(0, mkdir(terms.c_str(), 0755));
  EXPECT_FALSE(hasNonVenrothLicense(dir.path()));
  ASSERT_EQ(0, rmdir(terms.c_str()));
  ASSERT_EQ(0, symlink("gone", terms.c_str()));
  EXPECT_FALSE(hasNonVenrothLicense(dir.path()));
  // Called although the check above said no: the load does not depend on it and reports absence by
  // itself.
  FileResult loaded = loadNonVenrothLicenseText(dir.path(), text);
  EXPECT_TRUE(loaded.isAbsence());
  EXPECT_EQ("previous", utf8(text));
  ASSERT_EQ(0, unlink(terms.c_str()));
  // The length is given because the string would otherwise end at the zero: 5 for "Terms", 1 for
  // the zero, 6 for "hidden" and 1 for the newline make 13.
  writeUtf16File(terms, std::string("Terms\0hidden\n", 13));
  EXPECT_TRUE(hasNonVenrothLicense(dir.path()));
  EXPECT_TRUE(loadNonVenrothLicenseText(dir.path(), text));
  // The units after the zero are in the file but must not reach the text.
  EXPECT_EQ("Terms", utf8(text));
}

}  // namespace
