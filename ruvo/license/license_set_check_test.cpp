#include "license_set_check.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "ruvo_fixture.h"
#include "test_support.h"
#include "unicode_text.h"

using namespace testing_support;

namespace {

// The number of faults among `file`'s findings.
size_t faultsOf(const CheckedFile& file) {
  size_t faults = 0;
  for (const LicenseFinding& finding : file.findings)
    faults += finding.severity == FindingSeverity::fault;
  return faults;
}

TEST(LicenseSetCheck, ReadsEveryFileOfTheSetAndOnlyThose) {
  TempDir dir;
  ASSERT_TRUE(writeLicenseSet3(dir.path()));
  ASSERT_TRUE(writeUtf16File(dir.file("notices"), "Notices\n"));
  ASSERT_EQ(0, unlink(dir.file("LI_ja").c_str()));
  CheckedLicenseSet set = checkLicenseSet(dir.path(), 3);
  ASSERT_EQ(13u, set.languages.size());
  EXPECT_EQ("cs", set.languages[0].code);
  EXPECT_EQ("zh_TW", set.languages[12].code);
  for (const CheckedLanguage& language : set.languages) {
    SCOPED_TRACE(language.code);
    EXPECT_TRUE(language.agreement.present && language.agreement.read);
    EXPECT_EQ(0u, faultsOf(language.agreement));
    const bool lacking = language.code == "ja";
    EXPECT_EQ(!lacking, language.information.present);
    EXPECT_EQ(lacking ? 1u : 0u, faultsOf(language.information));
  }
  // The optional texts: the notices are there, the terms are not, and
  // their absence is no fault.
  EXPECT_TRUE(set.notices.present && set.notices.read);
  EXPECT_FALSE(set.terms.present);
  EXPECT_EQ(0u, faultsOf(set.terms));
}

TEST(LicenseSetCheck, TheDialogTextEndsAtItsFirstZero) {
  TempDir dir;
  ASSERT_TRUE(writeLicenseSet3(dir.path()));
  ASSERT_TRUE(
      writeUtf16File(dir.file("LA_de"), std::string("Vertrag\0Rest\n", 13)));
  CheckedLicenseSet set = checkLicenseSet(dir.path(), 3);
  const CheckedLanguage& german = set.languages[1];
  ASSERT_EQ("de", german.code);
  EXPECT_EQ("Vertrag", utf8(dialogTextOf(german)));
  EXPECT_EQ("Agreement en\nInformation\n",
            utf8(dialogTextOf(set.languages[2])));
}

TEST(LicenseSetCheck, AFileIsReadWholeOrNotAtAll) {
  TempDir dir;
  std::string bytes = "earlier";
  ASSERT_TRUE(writeFile(dir.file("f"), std::string(70000, 'x')));
  ASSERT_TRUE(readFileBytes(dir.file("f"), bytes));
  EXPECT_EQ(70000u, bytes.size());
  FileResult missing = readFileBytes(dir.file("none"), bytes);
  EXPECT_TRUE(missing.isAbsence());
  ASSERT_EQ(0, mkdir(dir.file("d").c_str(), 0755));
  EXPECT_TRUE(readFileBytes(dir.file("d"), bytes).isAbsence());
}

}  // namespace
