// Licence and status files that are not what they should be, in whole runs:
// entries that are directories, FIFOs or dangling links, files of several
// megabytes, characters outside the Basic Multilingual Plane, and status
// files with zero bytes. Every case must end, with a clear result, and lose
// nothing that was on record. The file helpers meet the same files in
// license/codepage_file_test.cpp.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ruvo_fixture.h"
#include "status_recording.h"
#include "test_support.h"

using namespace testing_support;

namespace {

// Expected as the whole of standard output, followed only by the exit line, in the two tests that
// run without -t and end with 11.
const char* const missingLine =
    "Error: License agreement file missing. Aborted.\n";

// What stands in the licence directory instead of a licence file.
enum class Entry { directory, fifo, danglingLink };

// The result becomes the last part of a test name, where GoogleTest takes no spaces or punctuation
// and needs each name to be different.
const char* nameOf(Entry entry) {
  switch (entry) {
    case Entry::directory:
      return "Directory";
    case Entry::fifo:
      return "Fifo";
    case Entry::danglingLink:
      return "DanglingLink";
  }
  return "";
}

// Callers write the full set first, so a regular file may already stand at the path. A failed
// ASSERT here returns from this function only; the calling test is marked as failed but goes on.
void plant(Entry entry, const std::string& path) {
  // mkdir, mkfifo and symlink all fail with EEXIST on a name in use. The result is ignored because
  // the name may also be free.
  unlink(path.c_str());
  switch (entry) {
    case Entry::directory:
      ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
      break;
    case Entry::fifo:
      ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
      break;
    case Entry::danglingLink:
      // Nothing here creates the ".gone" name, so the link exists but opening it fails.
      ASSERT_EQ(symlink((path + ".gone").c_str(), path.c_str()), 0);
      break;
  }
}

// GoogleTest builds a new fixture for each test and entry, so each starts with a complete set 3
// and an empty status directory. licenseDir() does not exist until the run or the test makes it.
class NotALicenseFile : public ::testing::TestWithParam<Entry> {
 protected:
  void SetUp() override { ASSERT_TRUE(writeLicenseSet3(licenses.path())); }
  std::string licenseDir() const { return status.file("license"); }

  TempDir licenses;
  TempDir status;
};

// Opening a FIFO for reading normally blocks until a writer comes, and none does here, so a plain
// open would hang the run.
TEST_P(NotALicenseFile, CountsAsMissingWithoutWaiting) {
  plant(GetParam(), licenses.file("LA_de"));
  RunResult run = runSet3Unattended(licenses.path(), status.path());
  EXPECT_EQ(run.exitCode, 11);
  EXPECT_EQ(run.out, std::string(missingLine) + "Exited with: 11\n");
  EXPECT_FALSE(pathExists(licenseDir()));
}

// Information counts as missing here, while LI_fr in the same state is merely left out of the
// record further down.
TEST_P(NotALicenseFile, OfTheCurrentLanguageCountsAsMissing) {
  plant(GetParam(), licenses.file("LI_en"));
  RunResult run = runSet3Unattended(licenses.path(), status.path());
  EXPECT_EQ(run.exitCode, 11);
  EXPECT_EQ(run.out, std::string(missingLine) + "Exited with: 11\n");
}

// With -t 5 the bad agreement surfaces as a failed recording, 15, and not as a missing file, 11.
TEST_P(NotALicenseFile, AsAnAgreementFailsTheRecordAndKeepsTheEarlierOne) {
  plant(GetParam(), licenses.file("LA_ja"));
  ASSERT_EQ(mkdir(licenseDir().c_str(), 0755), 0);
  ASSERT_TRUE(writeFile(licenseDir() + "/status.dat", earlierStatusText()));
  RunResult run =
      runSet3Unattended(licenses.path(), status.path(), {"-t", "5"});
  EXPECT_EQ(run.exitCode, 15);
  EXPECT_EQ(run.out, "Exited with: 15\n");
  EXPECT_EQ(readFile(licenseDir() + "/status.dat"), earlierStatusText());
}

TEST_P(NotALicenseFile, AsInformationOrTermsIsLeftOutOfTheRecord) {
  plant(GetParam(), licenses.file("LI_fr"));
  plant(GetParam(), licenses.file("non_venroth_license"));
  plant(GetParam(), licenses.file("notices"));
  RunResult run =
      runSet3Unattended(licenses.path(), status.path(), {"-t", "5"});
  EXPECT_EQ(run.exitCode, 9);
  // Only the agreement half is there; an intact pair gives both texts, as Italian.txt shows below.
  EXPECT_EQ(readFile(licenseDir() + "/French.txt"), "Agreement fr\n");
  EXPECT_FALSE(pathExists(licenseDir() + "/non_venroth_license.txt"));
  EXPECT_FALSE(pathExists(licenseDir() + "/notices.txt"));
  EXPECT_NE(readFile(licenseDir() + "/status.dat").find("Status=9\n"),
            std::string::npos);
}

// Each TEST_P runs once per entry, under names such as
// Entries/NotALicenseFile.CountsAsMissingWithoutWaiting/Fifo.
INSTANTIATE_TEST_SUITE_P(Entries, NotALicenseFile,
                         ::testing::Values(Entry::directory, Entry::fifo,
                                           Entry::danglingLink),
                         [](const ::testing::TestParamInfo<Entry>& info) {
                           return std::string(nameOf(info.param));
                         });

TEST(LicenseFiles, LinkToAFileIsFollowed) {
  TempDir licenses, status;
  ASSERT_TRUE(writeLicenseSet3(licenses.path()));
  ASSERT_EQ(rename(licenses.file("LA_it").c_str(),
                   licenses.file("real_LA_it").c_str()),
            0);
  // A relative target is resolved from the link's own directory, so the bare name finds the
  // renamed file beside it.
  ASSERT_EQ(symlink("real_LA_it", licenses.file("LA_it").c_str()), 0);
  RunResult run =
      runSet3Unattended(licenses.path(), status.path(), {"-t", "5"});
  EXPECT_EQ(run.exitCode, 9);
  EXPECT_EQ(readFile(status.file("license/Italian.txt")),
            "Agreement it\nInformation\n");
}

TEST(LicenseFiles, OfSeveralMegabytesAreCopiedWhole) {
  TempDir licenses, status;
  ASSERT_TRUE(writeLicenseSet3(licenses.path()));
  // The text is ASCII, so its 3 MiB take about 6 MiB as UTF-16 on disk.
  const std::string text = paddedTo(
      "", 3 * 1024 * 1024, "All work and no play makes a long agreement.\n");
  ASSERT_TRUE(writeUtf16File(licenses.file("LA_en"), text));

  RunResult run =
      runSet3Unattended(licenses.path(), status.path(), {"-t", "5"});
  EXPECT_EQ(run.exitCode, 9);
  EXPECT_EQ(readFile(status.file("license/English.txt")),
            text + "Information\n");
}

// U+1F600 is stored as D83D DE00 and must come back as the four UTF-8 bytes F0 9F 98 80;
// converting each unit alone would break it.
TEST(LicenseFiles, CharactersOutsideTheBasicPlaneAreCopied) {
  TempDir licenses, status;
  ASSERT_TRUE(writeLicenseSet3(licenses.path()));
  // U+1F600 and U+20000: each two surrogate units in the file.
  const std::string text = "Smile \xF0\x9F\x98\x80 and \xF0\xA0\x80\x80.\n";
  ASSERT_TRUE(writeUtf16File(licenses.file("LA_zh"), text));
  // Big-endian here, so that surrogate pairs are also read in that byte order.
  ASSERT_TRUE(
      writeUtf16File(licenses.file("notices"), text, ByteOrder::bigEndian));
  RunResult run =
      runSet3Unattended(licenses.path(), status.path(), {"-t", "5"});
  EXPECT_EQ(run.exitCode, 9);
  EXPECT_EQ(readFile(status.file("license/Chinese.txt")),
            text + "Information\n");
  EXPECT_EQ(readFile(status.file("license/notices.txt")), text);
}

}  // namespace
