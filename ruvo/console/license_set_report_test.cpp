/*
 * Tests the licence set report in its parts and as a whole: the breaking faults added to a set
 * built in memory, the lines and verdict written for findings put in by hand, and a run over a
 * real directory. The sets in memory get their files from bytes passed through checkFileBytes, so
 * they carry the findings of that check before a test adds its own.
 */
#include "license_set_report.h"

#include <sys/stat.h>

#include <sstream>

#include <gtest/gtest.h>

#include "result_codes.h"
#include "ruvo_fixture.h"
#include "test_support.h"

using namespace testing_support;

namespace {

// UTF-16 in little-endian order behind its byte order mark: the first has no text at all, the
// second is "Ok" and a line feed. The lengths are given because a string made from the bare
// literal would end at its first zero byte.
const std::string onlyAMark("\xFF\xFE", 2);
const std::string someText("\xFF\xFEO\0k\0\n\0", 8);

CheckedLanguage languageOf(const std::string& code,
                           const std::string& agreement,
                           const std::string& information) {
  return {code,
          checkFileBytes("LA_" + code, LicenseFileRole::agreement, agreement,
                         "LI_" + code),
          checkFileBytes("LI_" + code, LicenseFileRole::information,
                         information, "")};
}

TEST(LicenseSetReport, ADialogTextWithoutALineIsTheFaultOfTheAgreement) {
  CheckedLicenseSet set;
  // Only de lacks text in both files. In ja and zh_TW one file has a line, which is enough for the
  // joined text of the dialog to be broken.
  set.languages = {languageOf("de", onlyAMark, onlyAMark),
                   languageOf("ja", onlyAMark, someText),
                   languageOf("zh_TW", someText, onlyAMark)};
  // A text cut to nothing by its first U+0000 has no line either.
  set.languages.push_back(
      languageOf("ko", std::string("\xFF\xFE\0\0A\0", 6), onlyAMark));
  findBreakingFaults(set);
  auto breakingFaults = [](const CheckedFile& file) {
    int count = 0;
    for (const LicenseFinding& finding : file.findings)
      count += finding.what.find("cannot be broken") != std::string::npos;
    return count;
  };
  // Behind the faults of the file itself.
  ASSERT_EQ(2u, set.languages[0].agreement.findings.size());
  EXPECT_EQ(
      "the text of the dialog (LA_de with LI_de) cannot be broken into "
      "display lines for the locale de: the dialog would end with 23",
      set.languages[0].agreement.findings.back().what);
  EXPECT_EQ(0, breakingFaults(set.languages[0].information));
  EXPECT_EQ(0, breakingFaults(set.languages[1].agreement));
  EXPECT_EQ(0, breakingFaults(set.languages[2].agreement));
  EXPECT_EQ(1, breakingFaults(set.languages[3].agreement));
}

TEST(LicenseSetReport, OneLineAFindingThenTheSummaryAndTheVerdict) {
  CheckedLicenseSet set;
  set.languages = {languageOf("de", someText, someText),
                   languageOf("en", someText, someText)};
  set.terms.name = "non_venroth_license";
  set.terms.role = LicenseFileRole::terms;
  // The notices are the fifth file, after two for each of the two languages. The terms have only a
  // name and a role, are not marked as present and so do not count.
  set.notices =
      checkFileBytes("notices", LicenseFileRole::notices, someText, "");
  std::ostringstream clean;
  EXPECT_EQ(checkPassed, writeLicenseSetReport(set, "L", clean));
  EXPECT_EQ(
      "Checked L (2 languages, 5 files): no faults, no differences from "
      "English\n",
      clean.str());

  set.languages[0].information.findings.push_back(
      {FindingSeverity::difference, "paragraph 2, line 3", "numbers differ"});
  std::ostringstream differing;
  EXPECT_EQ(checkFoundDifferences, writeLicenseSetReport(set, "L", differing));
  EXPECT_EQ(
      "LI_de: paragraph 2, line 3: numbers differ\n"
      "Checked L (2 languages, 5 files): no faults, 1 difference from "
      "English\n",
      differing.str());

  // One fault outweighs both differences in the verdict. The new finding of LA_de is added last
  // but written first, since the report follows the order of the set and not that in which
  // findings came.
  set.notices.findings.push_back({FindingSeverity::fault, "", "empty"});
  set.languages[0].agreement.findings.push_back(
      {FindingSeverity::difference, "", "more paragraphs"});
  std::ostringstream faulty;
  EXPECT_EQ(checkFoundFaults, writeLicenseSetReport(set, "L", faulty));
  EXPECT_EQ(
      "LA_de: more paragraphs\n"
      "LI_de: paragraph 2, line 3: numbers differ\n"
      "notices: empty\n"
      "Checked L (2 languages, 5 files): 1 fault, 2 differences from "
      "English\n",
      faulty.str());
}

TEST(LicenseSetReport, ReadsTheSetFromItsDirectory) {
  TempDir dir;
  ASSERT_TRUE(writeLicenseSet3(dir.path()));
  std::ostringstream report;
  EXPECT_EQ(checkPassed, reportLicenseSet(dir.path(), 3, report));
  EXPECT_EQ("Checked " + dir.path() +
                " (13 languages, 26 files): no faults, no differences from "
                "English\n",
            report.str());

  // Set 5 lacks ten files here; the terms that stand as a directory are
  // not there, and no fault.
  ASSERT_TRUE(mkdir(dir.file("non_venroth_license").c_str(), 0755) == 0);
  std::ostringstream larger;
  EXPECT_EQ(checkFoundFaults, reportLicenseSet(dir.path(), 5, larger));
  const std::vector<std::string> lines = splitLines(larger.str());
  // Ten missing files give one line each, and the summary is the eleventh. No breaking fault joins
  // them, since findBreakingFaults skips a language with an unread file. The directory named like
  // the terms leaves the count at 2 * 18 = 36.
  ASSERT_EQ(11u, lines.size());
  EXPECT_EQ(
      "LA_el: " + dir.file("LA_el") + " is missing: No such file or directory",
      lines[0]);
  EXPECT_EQ(
      "LI_sl: " + dir.file("LI_sl") + " is missing: No such file or directory",
      lines[9]);
  EXPECT_EQ("Checked " + dir.path() +
                " (18 languages, 36 files): 10 faults, no differences from "
                "English",
            lines[10]);
}

}  // namespace
