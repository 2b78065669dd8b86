// The record of an acceptance on a file system that fills up or is
// read-only: the run ends with 15, 20 or 21, never with 9, and what was on
// record before stays as it was. Each test mounts a small tmpfs of its own
// (which needs root) and is skipped where mounting is impossible.
#include <errno.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ruvo_fixture.h"
#include "small_file_system.h"
#include "test_support.h"

using namespace testing_support;

namespace {

// Set 3 with agreements of at least `agreementBytes` bytes each.
bool writePaddedSet3(const TempDir& dir, size_t agreementBytes) {
  return writeLicenseSet3(
      dir.path(),
      [&](const std::string& code) {
        return paddedTo("Agreement " + code + "\n", agreementBytes,
                        "Terms and conditions of use.\n");
      },
      [](const std::string&) { return std::string("Information\n"); });
}

// A run over set 3 that is given `input` for its answers.
RunResult runRuvo(const TempDir& licenses, const std::string& status,
                  const std::vector<std::string>& extra,
                  const std::string& input) {
  RunOptions options;
  options.input = input;
  return runRuvoProgram(set3Arguments(licenses.path(), status, extra), options);
}

// An acceptance from the command line and one from the dialog.
struct Acceptance {
  const char* name;
  std::vector<std::string> extra;
  std::string input;
};

const Acceptance acceptances[] = {
    {"preset", {"-t", "5"}, ""},
    {"dialog", {}, "1\n"},
};

TEST(FullDisk, CopiesThatDoNotFitFailTheRecordAndKeepTheEarlierOne) {
  for (const Acceptance& acceptance : acceptances) {
    SCOPED_TRACE(acceptance.name);
    SmallFileSystem fs;
    SKIP_UNLESS_MOUNTED(fs);
    TempDir licenses;
    // 13 copies of 8 KiB each cannot fit in 64 KiB.
    ASSERT_TRUE(writePaddedSet3(licenses, 8 * 1024));
    ASSERT_EQ(mkdir(fs.file("license").c_str(), 0755), 0);
    ASSERT_TRUE(writeFile(fs.file("license/status.dat"), earlierStatusText()));

    RunResult run =
        runRuvo(licenses, fs.path(), acceptance.extra, acceptance.input);
    EXPECT_EQ(run.exitCode, 15);
    EXPECT_NE(run.out.find("Exited with: 15\n"), std::string::npos);
    EXPECT_EQ(readFile(fs.file("license/status.dat")), earlierStatusText());
  }
}

TEST(FullDisk, StatusFileThatDoesNotFitIsNotLeftBehind) {
  SmallFileSystem fs;
  SKIP_UNLESS_MOUNTED(fs);
  TempDir licenses;
  ASSERT_TRUE(writePaddedSet3(licenses, 100));
  // A first recording puts every copy in place; with status.dat gone and
  // the rest of the space taken, the copies are rewritten in the space they
  // had and only the new status.dat finds none.
  ASSERT_EQ(runRuvo(licenses, fs.path(), {"-t", "5"}, "").exitCode, 9);
  ASSERT_EQ(unlink(fs.file("license/status.dat").c_str()), 0);
  fs.fill();

  RunResult run = runRuvo(licenses, fs.path(), {"-t", "5"}, "");
  EXPECT_EQ(run.exitCode, 15);
  EXPECT_EQ(run.out, "Exited with: 15\n");
  EXPECT_FALSE(pathExists(fs.file("license/status.dat")));

  // And no later run takes the failed recording for an acceptance.
  ASSERT_EQ(unlink(fs.file("filler").c_str()), 0);
  RunResult later = runRuvo(licenses, fs.path(), {}, "2\n2\n");
  EXPECT_EQ(later.exitCode, 3);
}

TEST(ReadOnlyStatusPath, NeverRecordsAnAcceptance) {
  struct Case {
    const char* name;
    bool installerStatus;  // a status.dat in the status path itself
    bool earlierRecord;    // a complete record under license/
    std::string subdirectory;
    std::vector<std::string> extra;
    int exitCode;
  } cases[] = {
      {"empty, not writable", false, false, "", {"-t", "5"}, 21},
      {"earlier record only", false, true, "", {}, 21},
      {"status path to create", false, false, "/new", {"-t", "5"}, 20},
      {"readable status.dat, preset", true, false, "", {"-t", "5"}, 15},
      {"readable status.dat, earlier record", true, true, "", {}, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SmallFileSystem fs;
    SKIP_UNLESS_MOUNTED(fs);
    TempDir licenses;
    ASSERT_TRUE(writePaddedSet3(licenses, 100));
    if (c.earlierRecord) {
      ASSERT_EQ(mkdir(fs.file("license").c_str(), 0755), 0);
      ASSERT_TRUE(
          writeFile(fs.file("license/status.dat"), earlierStatusText()));
    }
    if (c.installerStatus) {
      ASSERT_TRUE(writeFile(fs.file("status.dat"), earlierStatusText()));
    }
    ASSERT_TRUE(fs.makeReadOnly());

    RunResult run =
        runRuvo(licenses, fs.path() + c.subdirectory, c.extra, "1\n");
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.out, "Exited with: " + std::to_string(c.exitCode) + "\n");
    if (c.earlierRecord) {
      EXPECT_EQ(readFile(fs.file("license/status.dat")), earlierStatusText());
    }
  }
}

}  // namespace
