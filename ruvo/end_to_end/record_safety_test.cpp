// The record against what others may have put in its way: entries of every
// kind at the names of status.dat, links planted by another user, other runs
// writing and reading the same record at once, and the limits of the
// process. Nothing outside the record is ever created, truncated or written,
// no run waits for ever, and 9 always means a complete record.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "record_fixture.h"
#include "status_recording.h"
#include "test_support.h"

using namespace testing_support;

namespace {

const uid_t unprivilegedUser = 65534;

// What stands at a name where ruvo looks for a status file.
enum class Planted {
  validFile,
  directory,
  fifo,
  danglingLink,
  linkToValidFile,
  linkToDevNull,
};

const char* nameOf(Planted planted) {
  switch (planted) {
    case Planted::validFile:
      return "a valid status file";
    case Planted::directory:
      return "a directory";
    case Planted::fifo:
      return "a FIFO";
    case Planted::danglingLink:
      return "a dangling link";
    case Planted::linkToValidFile:
      return "a link to a valid status file";
    case Planted::linkToDevNull:
      return "a link to /dev/null";
  }
  return "";
}

// Puts `planted` at `path`; link targets lie in `outside`.
void plant(Planted planted, const std::string& path,
           const std::string& outside) {
  switch (planted) {
    case Planted::validFile:
      ASSERT_TRUE(writeFile(path, earlierStatusText()));
      break;
    case Planted::directory:
      ASSERT_EQ(0, mkdir(path.c_str(), 0755));
      break;
    case Planted::fifo:
      ASSERT_EQ(0, mkfifo(path.c_str(), 0644));
      break;
    case Planted::danglingLink:
      ASSERT_EQ(0, symlink((outside + "/created").c_str(), path.c_str()));
      break;
    case Planted::linkToValidFile:
      ASSERT_TRUE(writeFile(outside + "/status.dat", earlierStatusText()));
      ASSERT_EQ(0, symlink((outside + "/status.dat").c_str(), path.c_str()));
      break;
    case Planted::linkToDevNull:
      ASSERT_EQ(0, symlink("/dev/null", path.c_str()));
      break;
  }
}

TEST(PlantedStatusEntry, SettlesEveryKindAtBothNames) {
  struct Case {
    const char* where;  // under the status path
    Planted planted;
    bool preset;   // -t 5, else the dialog with standard input at its end
    int exitCode;  // 9 always with a complete record
    bool entryStays;
  } cases[] = {
      // The record's own status file: only a regular file counts, and a
      // recording replaces whatever else stands there, except a directory.
      {"license/status.dat", Planted::validFile, false, 9, false},
      {"license/status.dat", Planted::directory, false, 3, true},
      {"license/status.dat", Planted::directory, true, 15, true},
      {"license/status.dat", Planted::fifo, false, 3, true},
      {"license/status.dat", Planted::fifo, true, 9, false},
      {"license/status.dat", Planted::danglingLink, false, 3, true},
      {"license/status.dat", Planted::danglingLink, true, 9, false},
      {"license/status.dat", Planted::linkToValidFile, false, 3, true},
      {"license/status.dat", Planted::linkToValidFile, true, 9, false},
      {"license/status.dat", Planted::linkToDevNull, false, 3, true},
      {"license/status.dat", Planted::linkToDevNull, true, 9, false},
      // The name in the status path itself is never a record and never
      // the probe: whatever stands there stays, and the path is writable.
      {"status.dat", Planted::validFile, false, 3, true},
      {"status.dat", Planted::directory, true, 9, true},
      {"status.dat", Planted::fifo, true, 9, true},
      {"status.dat", Planted::danglingLink, true, 9, true},
      {"status.dat", Planted::linkToValidFile, false, 3, true},
      {"status.dat", Planted::linkToDevNull, true, 9, true},
  };
  TaggedLicenseSet licenses("new", 64);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(nameOf(c.planted)) + " at " + c.where +
                 (c.preset ? ", -t 5" : ", dialog"));
    TempDir status, outside;
    ASSERT_EQ(0, mkdir(status.file("license").c_str(), 0755));
    plant(c.planted, status.file(c.where), outside.path());
    auto outsideBefore = snapshot(outside.path());
    struct stat before;
    ASSERT_EQ(0, lstat(status.file(c.where).c_str(), &before));

    RunResult run =
        runSet3Unattended(licenses.path(), status.path(),
                          c.preset ? std::vector<std::string>{"-t", "5"}
                                   : std::vector<std::string>{});

    EXPECT_EQ(c.exitCode, run.exitCode) << run.out << run.err;
    EXPECT_EQ(outsideBefore, snapshot(outside.path()));
    EXPECT_FALSE(pathExists(outside.file("created")));
    if (run.exitCode == 9)
      EXPECT_TRUE(holdsCompleteRecord(status.file("license"), licenses));
    else
      EXPECT_FALSE(isValidStatusFile(status.file("license/status.dat")));
    struct stat after;
    bool present = lstat(status.file(c.where).c_str(), &after) == 0;
    if (c.entryStays) {
      ASSERT_TRUE(present);
      EXPECT_EQ(before.st_ino, after.st_ino);
    } else {
      EXPECT_TRUE(present && S_ISREG(after.st_mode));
    }
    // No probe or temporary file stays in the status path.
    for (const std::string& name : listDirectory(status.path()))
      EXPECT_NE('.', name[0]) << name;
  }
}

// Runs `command` through the shell as the unprivileged user.
int runAsUnprivileged(const std::string& command) {
  RunOptions options;
  options.inputFromDevNull = true;
  RunResult run = runProgram("/usr/bin/setpriv",
                             {"--reuid=65534", "--regid=65534",
                              "--clear-groups", "/bin/sh", "-c", command},
                             options);
  return run.exitCode;
}

// A status path that another user may write into, as root's installer
// finds it when that user prepared it.
class ForeignStatusPath : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0)
      GTEST_SKIP() << "needs root and setpriv to plant links as another user";
    chmod(top.path().c_str(), 0755);
    ASSERT_EQ(0, mkdir(status().c_str(), 0755));
    ASSERT_EQ(0, mkdir(master().c_str(), 0755));
    ASSERT_EQ(0, chown(status().c_str(), unprivilegedUser, unprivilegedUser));
    ASSERT_EQ(0, chown(master().c_str(), unprivilegedUser, unprivilegedUser));
    // Root's own files, which the other user can neither read nor write.
    ASSERT_TRUE(writeFile(secret(), "root's secret\n"));
    ASSERT_EQ(0, chmod(secret().c_str(), 0600));
  }

  std::string status() const { return top.file("status"); }
  std::string master() const { return top.file("master"); }
  std::string secret() const { return outside.file("secret"); }

  RunResult runRecord() {
    return runSet3Unattended(licenses.path(), status(),
                             {"-t", "5", "-m", master()});
  }

  TempDir top, outside;
  TaggedLicenseSet licenses{"new", 64};
};

TEST_F(ForeignStatusPath, LinksAtRecordFilesAreReplacedNeverWrittenThrough) {
  std::string o = outside.path();
  ASSERT_EQ(0, runAsUnprivileged("cd " + status() +
                                 " && mkdir license && "
                                 "ln -s " +
                                 secret() +
                                 " license/English.txt && "
                                 "ln -s " +
                                 secret() +
                                 " license/status.dat && "
                                 "ln -s " +
                                 o +
                                 "/nologin status.dat && "
                                 "ln -s " +
                                 secret() + " " + master() + "/status.dat"));
  auto outsideBefore = snapshot(o);

  RunResult run = runRecord();
  EXPECT_EQ(9, run.exitCode) << run.out << run.err;
  EXPECT_EQ(outsideBefore, snapshot(o));
  EXPECT_EQ("root's secret\n", readFile(secret()));
  EXPECT_TRUE(holdsCompleteRecord(status() + "/license", licenses));
  EXPECT_TRUE(isRegularFile(master() + "/status.dat"));
  EXPECT_TRUE(isValidStatusFile(master() + "/status.dat"));
  // The link at the probe's name is neither followed nor removed.
  EXPECT_FALSE(pathExists(o + "/nologin"));
  EXPECT_FALSE(isRegularFile(status() + "/status.dat"));
}

TEST_F(ForeignStatusPath, LinkAsTheRecordDirectoryEndsTheRunUnwritten) {
  std::string o = outside.path();
  ASSERT_EQ(0, runAsUnprivileged("ln -s " + o + " " + status() + "/license"));
  auto outsideBefore = snapshot(o);

  RunResult run = runRecord();
  EXPECT_EQ(15, run.exitCode);
  EXPECT_EQ("Exited with: 15\n", run.out);
  EXPECT_NE(std::string::npos,
            run.err.find(status() + "/license is a link owned by uid " +
                         std::to_string(unprivilegedUser) + ", not followed"))
      << run.err;
  EXPECT_EQ(outsideBefore, snapshot(o));
  // Nothing anywhere: not even the master's status.
  EXPECT_TRUE(listDirectory(master()).empty());
}

TEST(ConcurrentRuns, ReadersAlwaysFindTheRecordAndEveryFileIsOneWriters) {
  TaggedLicenseSet first("first", 4096), second("second", 6000);
  TempDir status;
  first.writeRecord(status.file("license"));
  // Ten writers with two licence sets and a stream of readers, which find
  // the record, count it as an acceptance and write it again themselves.
  std::string script =
      "i=0; while [ $i -lt 10 ]; do"
      "  set=$FIRST; [ $((i % 2)) -eq 1 ] && set=$SECOND;"
      "  ($RUVO -l $set -s $STATUS -langset 3 -t 5 </dev/null >/dev/null;"
      "   echo $? >$OUT/w$i) &"
      "  i=$((i + 1));"
      " done;"
      " i=0; while [ $i -lt 40 ]; do"
      "  ($RUVO -l $FIRST -s $STATUS -langset 3 </dev/null >/dev/null;"
      "   echo $? >$OUT/r$i) &"
      "  i=$((i + 1));"
      " done; wait";
  TempDir out;
  RunOptions options = unattendedRun();
  options.env["RUVO"] = RUVO_BINARY;
  options.env["FIRST"] = first.path();
  options.env["SECOND"] = second.path();
  options.env["STATUS"] = status.path();
  options.env["OUT"] = out.path();
  options.timeoutSeconds = 120;
  ASSERT_EQ(0, runProgram("/bin/sh", {"-c", script}, options).exitCode);

  std::vector<std::string> results = listDirectory(out.path());
  ASSERT_EQ(50u, results.size());
  for (const std::string& name : results)
    EXPECT_EQ("9\n", readFile(out.file(name))) << name;
  std::string licenseDir = status.file("license");
  for (const auto& copy : first.copies()) {
    std::string content = readFile(licenseDir + "/" + copy.first);
    EXPECT_TRUE(content == copy.second ||
                content == second.copies().at(copy.first))
        << copy.first << " is made of more than one writer's copy";
  }
  EXPECT_TRUE(isValidStatusFile(licenseDir + "/status.dat"));
  for (const std::string& name : listDirectory(licenseDir))
    EXPECT_NE('.', name[0]) << name;
}

// True when `dir` holds exactly `copies` and a valid status file: the
// record of one set and nothing of another.
bool holdsExactly(const std::string& dir,
                  const std::map<std::string, std::string>& copies) {
  std::map<std::string, std::string> found = snapshot(dir);
  if (!isValidStatusFile(dir + "/status.dat"))
    return false;
  found.erase("status.dat");
  found.erase("history.jsonl");
  return found == copies;
}

TEST(ConcurrentRuns, WritersOfTwoSetsLeaveWhollyOneWritersRecord) {
  TaggedLicenseSet first("first", 4096), second("second", 6000);
  // The second set has no notices: its record lacks that copy, and each of
  // its writers removes the copy a writer of the first set made.
  ASSERT_EQ(0, unlink((second.path() + "/notices").c_str()));
  std::map<std::string, std::string> secondCopies = second.copies();
  secondCopies.erase("notices.txt");
  // A set that cannot be recorded, whose runs end with 15.
  TempDir broken;
  ASSERT_TRUE(writeLicenseSet3(broken.path()));
  ASSERT_EQ(0, unlink(broken.file("LA_cs").c_str()));
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TempDir status, master, brokenMaster;
    std::string script =
        "i=0; while [ $i -lt 16 ]; do"
        "  set=$FIRST; [ $((i % 2)) -eq 1 ] && set=$SECOND;"
        "  $RUVO -l $set -s $STATUS -m $MASTER -langset 3 -t 5"
        "   </dev/null >/dev/null 2>&1 &"
        "  i=$((i + 1));"
        " done;"
        " $RUVO -l $BROKEN -s $STATUS -m $BROKEN_MASTER -langset 3 -t 5"
        "  </dev/null >/dev/null 2>&1; echo $? >$BROKEN_MASTER.rc; wait";
    RunOptions options = unattendedRun();
    options.env["RUVO"] = RUVO_BINARY;
    options.env["FIRST"] = first.path();
    options.env["SECOND"] = second.path();
    options.env["BROKEN"] = broken.path();
    options.env["STATUS"] = status.path();
    options.env["MASTER"] = master.path();
    options.env["BROKEN_MASTER"] = brokenMaster.path();
    options.timeoutSeconds = 120;
    ASSERT_EQ(0, runProgram("/bin/sh", {"-c", script}, options).exitCode);
    const std::string licenseDir = status.file("license");
    EXPECT_TRUE(holdsExactly(licenseDir, first.copies()) ||
                holdsExactly(licenseDir, secondCopies))
        << "the record is no one writer's";
    EXPECT_TRUE(isValidStatusFile(master.file("status.dat")));
    // One whole line for every recorded run, in both trails.
    for (const std::string& trail :
         {licenseDir + "/history.jsonl", master.file("history.jsonl")}) {
      const std::string lines = readFile(trail);
      EXPECT_TRUE(isWholeLines(lines)) << trail;
      EXPECT_EQ(16u, splitLines(lines).size()) << trail;
    }
    EXPECT_EQ("15\n", readFile(brokenMaster.path() + ".rc"));
    EXPECT_TRUE(listDirectory(brokenMaster.path()).empty());
    unlink((brokenMaster.path() + ".rc").c_str());
  }
}

// Runs `ruvo -t 5` over set 3 after the shell command `limit`, which sets a
// limit of the process.
RunResult runRecordUnder(const std::string& limit,
                         const TaggedLicenseSet& licenses,
                         const TempDir& status) {
  RunOptions options = unattendedRun();
  options.env["RUVO"] = RUVO_BINARY;
  return runProgram(
      "/bin/sh",
      {"-c", limit + "; exec \"$RUVO\" \"$@\"", "sh", "-l", licenses.path(),
       "-s", status.path(), "-langset", "3", "-t", "5"},
      options);
}

TEST(ProcessLimits, FileSizeLimitFailsTheRecordAndKeepsTheEarlierOne) {
  TaggedLicenseSet earlier("earlier", 64), bigger("bigger", 8192);
  TempDir status;
  earlier.writeRecord(status.file("license"));
  // 4 KiB: smaller than every new copy.
  RunResult run = runRecordUnder("ulimit -f 4", bigger, status);
  EXPECT_EQ(15, run.exitCode);
  EXPECT_EQ("Exited with: 15\n", run.out);
  EXPECT_EQ(earlierStatusText(), readFile(status.file("license/status.dat")));
  for (const auto& copy : earlier.copies())
    EXPECT_EQ(copy.second, readFile(status.file("license/" + copy.first)));
}

TEST(ProcessLimits, GoneReaderOfTheExitLineChangesNoResult) {
  TaggedLicenseSet licenses("new", 64);
  TempDir status;
  RunOptions options = unattendedRun();
  options.env["RUVO"] = RUVO_BINARY;
  // The reader closes the pipe before ruvo writes its exit line; the shell
  // reports ruvo's own exit status.
  RunResult run =
      runProgram("/bin/bash",
                 {"-c",
                  "set -o pipefail; \"$RUVO\" \"$@\" | (exec 0<&-; sleep 0.5); "
                  "echo ${PIPESTATUS[0]}",
                  "sh", "-l", licenses.path(), "-s", status.path(), "-langset",
                  "3", "-t", "5", "-show_exit_code"},
                 options);
  EXPECT_EQ("9\n", run.out);
  EXPECT_TRUE(holdsCompleteRecord(status.file("license"), licenses));
}

}  // namespace
