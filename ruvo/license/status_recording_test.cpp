#include "status_recording.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "atomic_file.h"
#include "debug_capture.h"
#include "failing_calls.h"
#include "record_fixture.h"
#include "test_support.h"

using namespace testing_support;

namespace {

// The length cases follow from the 80-byte line buffer, which holds 79 characters and a
// terminator. "#" plus 78 letters fits and reading goes on to the status line; with 79 letters
// getline sets failbit, the skipping loop stops, and the cut comment is compared with "Status=9"
// and refused.
TEST(StatusFile, ValidOnlyWithAnExactStatusLine) {
  struct Case {
    const char* what;
    std::string content;
    bool valid;
  } cases[] = {
      {"written form", "#Sun Dec 20 10:00:00 UTC 2026\nStatus=9\n", true},
      {"status line alone without a line end", "Status=9", true},
      {"comments and empty lines first", "\n#a\n\n#b\nStatus=9\nStatus=3\n",
       true},
      {"a 79-character comment is read whole",
       "#" + std::string(78, 'c') + "\nStatus=9\n", true},
      {"an 80-character comment fails the stream",
       "#" + std::string(79, 'c') + "\nStatus=9\n", false},
      {"trailing blank", "Status=9 \n", false},
      {"carriage return", "Status=9\r\n", false},
      {"leading blank", " Status=9\n", false},
      {"another value", "Status=5\n", false},
      {"value with more digits", "Status=99\n", false},
      {"only comments", "#one\n#two\n", false},
      {"empty file", "", false},
      {"first real line decides", "Status=3\nStatus=9\n", false},
      {"lower case", "status=9\n", false},
  };
  TempDir dir;
  for (const Case& c : cases) {
    writeFile(dir.file("status.dat"), c.content);
    EXPECT_EQ(c.valid, isValidStatusFile(dir.file("status.dat"))) << c.what;
  }
}

TEST(StatusFile, ZeroBytesAreNoPartOfAnAcceptance) {
  TempDir dir;
  const std::string path = dir.file("status.dat");
  struct Case {
    std::string bytes;
    bool valid;
  } cases[] = {
      {std::string("Status=9\0junk\n", 14), false},
      {std::string("Status=9\0\n", 10), false},
      {std::string("\0\nStatus=9\n", 11), false},
      {std::string("#\0x\nStatus=9\n", 13), true},
      {std::string("\nStatus=9"), true},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(writeFile(path, c.bytes));
    EXPECT_EQ(isValidStatusFile(path), c.valid)
        << testing::PrintToString(c.bytes);
  }
}

// The whole captured text is compared, so each call must leave exactly one line, in call order.
// "none" is deliberately not created.
TEST(StatusFile, DiagnosticsNameThePath) {
  TempDir dir;
  DebugCapture debug;
  writeFile(dir.file("good"), "Status=9\n");
  writeFile(dir.file("bad"), "Status=1\n");
  isValidStatusFile(dir.file("good"));
  isValidStatusFile(dir.file("bad"));
  isValidStatusFile(dir.file("none"));
  EXPECT_EQ("DEBUG: Valid status.dat found at " + dir.file("good") +
                "\nDEBUG: Invalid status.dat found at " + dir.file("bad") +
                "\nDEBUG: No status.dat found at " + dir.file("none") + "\n",
            debug.text());
}

TEST(StatusFile, WrittenInTheRecordFormat) {
  TempDir dir;
  Directory directory;
  ASSERT_TRUE(directory.open(dir.path()));
  ASSERT_TRUE(writeStatusFile(directory));
  std::string content = readFile(dir.file("status.dat"));
  // isValidStatusFile skips lines starting with "#", so it cannot vouch for the date line; the
  // content is checked separately.
  EXPECT_TRUE(isWellFormedStatus(content)) << content;
  EXPECT_TRUE(isValidStatusFile(dir.file("status.dat")));
  // Nothing but the status file is left in the directory.
  EXPECT_EQ(std::vector<std::string>{"status.dat"}, listDirectory(dir.path()));

  // A directory where not even root can create a file.
  Directory proc;
  // The open must succeed, or the failure expected next would not show that writing was refused.
  ASSERT_TRUE(proc.open("/proc/self"));
  EXPECT_FALSE(writeStatusFile(proc));
}

TEST(StatusPath, ProbeIsRemovedAndAReadableStatusPasses) {
  TempDir dir;
  StatusRecord record("/l", dir.file("a/b/c"), 5, std::nullopt);
  int result = 0;
  EXPECT_TRUE(record.prepare(result));
  EXPECT_EQ(0, result);
  EXPECT_TRUE(pathExists(dir.file("a/b/c")));
  EXPECT_FALSE(pathExists(dir.file("a/b/c/status.dat")));

  writeFile(dir.file("plain"), "x");
  StatusRecord throughFile("/l", dir.file("plain/st"), 5, std::nullopt);
  EXPECT_FALSE(throughFile.prepare(result));
  EXPECT_EQ(20, result);
}

// An acceptance of -t 5, as the run sequence records it.
Acceptance optionAcceptance() {
  Acceptance acceptance;
  acceptance.way = AcceptanceWay::option;
  acceptance.language = "en";
  acceptance.locale = "en";
  acceptance.languageSet = 3;
  return acceptance;
}

TEST(StatusRecord, TheMasterIsConsultedOnlyWhenThereIsNoRecordHere) {
  enum class Here { none, accepted, unreadable };
  struct Case {
    Here here;
    bool masterAccepted;
    StatusFinding finding;
  } cases[] = {
      {Here::none, false, StatusFinding::none},
      {Here::none, true, StatusFinding::acceptedAtMaster},
      {Here::accepted, false, StatusFinding::accepted},
      {Here::accepted, true, StatusFinding::accepted},
      // A record here that cannot be read is never replaced by the master's.
      {Here::unreadable, true, StatusFinding::unreadable},
      {Here::unreadable, false, StatusFinding::unreadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.here) * 2 + c.masterAccepted);
    TempDir status, master;
    if (c.here != Here::none) {
      mkdir(status.file("license").c_str(), 0755);
      writeFile(status.file("license/status.dat"), earlierStatusText());
    }
    if (c.masterAccepted)
      writeFile(master.file("status.dat"), earlierStatusText());
    StatusRecord record("/l", status.path(), 3, master.path());
    FileResult unreadable;
    StatusFinding finding;
    if (c.here == Here::unreadable) {
      FailingCall failing(FailingCall::Call::openat, 1, EIO, "status.dat");
      finding = record.find(unreadable);
    } else {
      finding = record.find(unreadable);
    }
    EXPECT_EQ(c.finding, finding);
    if (c.finding == StatusFinding::unreadable) {
      EXPECT_EQ(status.file("license/status.dat"), unreadable.path());
      EXPECT_EQ(EIO, unreadable.error());
    }
  }
}

TEST(StatusRecord, AStatusFileThatCannotBeCommittedKeepsTheEarlierOne) {
  TaggedLicenseSet earlier("earlier", 64), next("next", 64);
  TempDir status;
  earlier.writeRecord(status.file("license"));
  StatusRecord record(next.path(), status.path(), 3, std::nullopt);
  FileResult masterFailure;
  FileResult written;
  {
    // The rename of the new status file, from its temporary name, fails:
    // every copy is new by then.
    FailingCall failing(FailingCall::Call::renameat, 1, EIO, ".status.dat.*");
    written = record.write(optionAcceptance(), masterFailure);
    EXPECT_EQ(1, failing.failures());
  }
  EXPECT_FALSE(written);
  EXPECT_EQ(EIO, written.error());
  EXPECT_EQ(earlierStatusText(), readFile(status.file("license/status.dat")));
  for (const std::string& name : listDirectory(status.file("license")))
    EXPECT_NE('.', name[0]) << name;
  EXPECT_EQ(next.copies().at("English.txt"),
            readFile(status.file("license/English.txt")));
}

TEST(StatusRecord, TheRecordDirectoryIsCheckedBeforeTheDialog) {
  if (geteuid() != 0)
    GTEST_SKIP() << "needs root to plant another user's link";
  const uid_t otherUser = 65534;
  struct Case {
    uid_t linkOwner;
    uid_t statusOwner;
    int result;  // of prepare; 0 when it succeeds
  } cases[] = {
      {0, 0, 0},
      {otherUser, 0, 0},  // in root's own directory: followed
      {otherUser, otherUser, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.linkOwner) + " in " +
                 std::to_string(c.statusOwner));
    TempDir top;
    chmod(top.path().c_str(), 0755);
    ASSERT_EQ(0, mkdir(top.file("records").c_str(), 0755));
    ASSERT_EQ(0, mkdir(top.file("status").c_str(), 0755));
    ASSERT_EQ(0, symlink(top.file("records").c_str(),
                         top.file("status/license").c_str()));
    ASSERT_EQ(0, lchown(top.file("status/license").c_str(), c.linkOwner,
                        c.linkOwner));
    ASSERT_EQ(0,
              chown(top.file("status").c_str(), c.statusOwner, c.statusOwner));
    StatusRecord record("/l", top.file("status"), 3, std::nullopt);
    int result = 0;
    FileResult prepared = record.prepare(result);
    EXPECT_EQ(c.result == 0, prepared.ok()) << prepared.describe();
    EXPECT_EQ(c.result, result);
    EXPECT_EQ(c.result != 0, prepared.isRefusal());
  }
}

TEST(StatusRecord, WritersTakeTurnsAtTheRecordDirectory) {
  TaggedLicenseSet licenses("turns", 64);
  TempDir status;
  mkdir(status.file("license").c_str(), 0755);
  // Another writer holds the record.
  FileDescriptor held(
      open(status.file("license").c_str(), O_RDONLY | O_DIRECTORY));
  ASSERT_EQ(0, flock(held.get(), LOCK_EX));
  pid_t writer = fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    StatusRecord record(licenses.path(), status.path(), 3, std::nullopt);
    FileResult masterFailure;
    _exit(record.write(optionAcceptance(), masterFailure) ? 0 : 1);
  }
  sleepMillis(300);
  int state = 0;
  EXPECT_EQ(0, waitpid(writer, &state, WNOHANG)) << "did not wait its turn";
  EXPECT_FALSE(pathExists(status.file("license/English.txt")));
  ASSERT_EQ(0, flock(held.get(), LOCK_UN));
  ASSERT_EQ(writer, waitpid(writer, &state, 0));
  EXPECT_EQ(0, WEXITSTATUS(state));
  EXPECT_TRUE(holdsCompleteRecord(status.file("license"), licenses));
}

}  // namespace
