// The record as the users who run ruvo meet it: directories they may write
// into but not list, a link an administrator put in place of the record
// directory, the caller's umask, and a record that replaces a larger one.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "language_set.h"
#include "record_fixture.h"
#include "status_recording.h"
#include "test_support.h"

using namespace testing_support;

namespace {

// The user who runs ruvo in these tests, and someone else.
const uid_t runningUser = 65534;
const uid_t otherUser = 65533;

// Runs ruvo with `args` as the running user, without a terminal.
RunResult runAsRunningUser(const std::vector<std::string>& args) {
  return runRuvoAs(runningUser, args, unattendedRun());
}

// Makes `path` a directory of `mode` (the umask left out) owned by `owner`.
void makeDirectoryOf(const std::string& path, mode_t mode, uid_t owner) {
  ASSERT_EQ(0, mkdir(path.c_str(), 0700)) << path;
  ASSERT_EQ(0, chown(path.c_str(), owner, owner)) << path;
  ASSERT_EQ(0, chmod(path.c_str(), mode)) << path;
}

// Gives the directory `path` and everything in it to `owner`.
void giveTo(const std::string& path, uid_t owner) {
  ASSERT_EQ(0, lchown(path.c_str(), owner, owner)) << path;
  for (const std::string& name : listDirectory(path))
    ASSERT_EQ(0, lchown((path + "/" + name).c_str(), owner, owner)) << name;
}

// Lets everyone read the licence set, as on an installation medium.
void makeReadable(const std::string& dir) {
  chmod(dir.c_str(), 0755);
  for (const std::string& name : listDirectory(dir))
    chmod((dir + "/" + name).c_str(), 0644);
}

// The names in `dir` as name -> content.
std::map<std::string, std::string> contentsOf(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const std::string& name : listDirectory(dir))
    files[name] = readFile(dir + "/" + name);
  return files;
}

// True when `dir` holds exactly the record of `set`: its copies (but the
// copy `left` out, if any) with their contents, a valid status.dat and
// nothing else, all of `owner`.
::testing::AssertionResult holdsExactlyTheRecord(
    const std::string& dir, const TaggedLicenseSet& set, uid_t owner,
    const std::string& leftOut = "") {
  std::vector<std::string> expected;
  for (const auto& copy : set.copies()) {
    if (copy.first != leftOut)
      expected.push_back(copy.first);
  }
  expected.push_back(statusFileName);
  expected.push_back(trailFileName);
  std::sort(expected.begin(), expected.end());
  std::vector<std::string> found = listDirectory(dir);
  if (found != expected) {
    std::string names;
    for (const std::string& name : found)
      names += " " + name;
    return ::testing::AssertionFailure() << dir << " holds" << names;
  }
  for (const auto& copy : set.copies()) {
    if (copy.first != leftOut &&
        readFile(dir + "/" + copy.first) != copy.second)
      return ::testing::AssertionFailure() << copy.first << " differs";
  }
  if (!isValidStatusFile(dir + "/" + statusFileName))
    return ::testing::AssertionFailure() << "no valid status in " << dir;
  for (const std::string& name : found) {
    struct stat st;
    if (lstat((dir + "/" + name).c_str(), &st) != 0 || st.st_uid != owner)
      return ::testing::AssertionFailure() << name << " is someone else's";
  }
  return ::testing::AssertionSuccess();
}

// One way an administrator or the user prepared the status path, under
// `top`: the status path is top/status unless the setup names another,
// the master path top/master (the user's), and the licence sets are the
// earlier and the next one.
struct PermissionSetup {
  const char* name;
  std::function<void(const TempDir& top, const TaggedLicenseSet& earlier)>
      prepare;
  const char* statusPath;       // under top
  bool preset;                  // -t 5; else an earlier record must be found
  int exitCode;                 // of the first and of a repeated run
  const char* recordDir;        // under top, where the next set's record stands
  const char* unreadable = "";  // a licence file of mode 000 in the set
};

// The line of the link of otherUser at the record directory.
const std::string refusedLink = " is a link owned by uid " +
                                std::to_string(otherUser) +
                                ", not followed; the acceptance was not "
                                "recorded\n";

TEST(RecordPermissions, SetupsThatAnUnprivilegedUserMeets) {
  if (!canRunAsAnotherUser())
    GTEST_SKIP() << "needs root and setpriv to run as another user";
  auto statusOfUser = [](const TempDir& top, mode_t mode) {
    makeDirectoryOf(top.file("status"), mode, runningUser);
  };
  // The status directory is the user's; with `shared`, everyone may write
  // into it, as into a drop directory.
  auto recordsBehindLink = [](const TempDir& top, uid_t linkOwner,
                              bool shared = false) {
    makeDirectoryOf(top.file("status"), shared ? 0777 : 0755, runningUser);
    makeDirectoryOf(top.file("records"), 0755, runningUser);
    ASSERT_EQ(0, symlink(top.file("records").c_str(),
                         top.file("status/license").c_str()));
    ASSERT_EQ(0,
              lchown(top.file("status/license").c_str(), linkOwner, linkOwner));
  };
  const PermissionSetup setups[] = {
      // Anyone may make an entry in the parent, nobody but root list it:
      // the status path is made there, and synced there all the same.
      {"parent 1733, status path to create",
       [](const TempDir& top, const TaggedLicenseSet&) {
         makeDirectoryOf(top.file("drop"), 01733, 0);
       },
       "drop/st", true, 9, "drop/st/license"},
      {"status directory 0333 of the user",
       [&](const TempDir& top, const TaggedLicenseSet&) {
         statusOfUser(top, 0333);
       },
       "status", true, 9, "status/license"},
      {"status directory 0333 of the user, earlier record",
       [&](const TempDir& top, const TaggedLicenseSet& earlier) {
         statusOfUser(top, 0755);
         earlier.writeRecord(top.file("status/license"));
         giveTo(top.file("status/license"), runningUser);
         ASSERT_EQ(0, chmod(top.file("status").c_str(), 0333));
       },
       "status", false, 9, "status/license"},
      // An optional licence file the user may not read counts as not
      // there: recorded without its copy.
      {"notices of mode 000",
       [&](const TempDir& top, const TaggedLicenseSet&) {
         statusOfUser(top, 0755);
       },
       "status", true, 9, "status/license", "notices"},
      {"terms of other parties of mode 000",
       [&](const TempDir& top, const TaggedLicenseSet&) {
         statusOfUser(top, 0755);
       },
       "status", true, 9, "status/license", "non_venroth_license"},
      {"license a link of root",
       [&](const TempDir& top, const TaggedLicenseSet&) {
         recordsBehindLink(top, 0);
       },
       "status", true, 9, "records"},
      {"license a link of root, earlier record behind it",
       [&](const TempDir& top, const TaggedLicenseSet& earlier) {
         recordsBehindLink(top, 0);
         earlier.writeRecord(top.file("records"));
         giveTo(top.file("records"), runningUser);
       },
       "status", false, 9, "records"},
      {"license a link of the running user",
       [&](const TempDir& top, const TaggedLicenseSet&) {
         recordsBehindLink(top, runningUser);
       },
       "status", true, 9, "records"},
      // Only root or the user could have put it in the user's own
      // directory: followed.
      {"license a link of another user in the user's directory",
       [&](const TempDir& top, const TaggedLicenseSet&) {
         recordsBehindLink(top, otherUser);
       },
       "status", true, 9, "records"},
      {"license a link of another user in a directory everyone may write",
       [&](const TempDir& top, const TaggedLicenseSet&) {
         recordsBehindLink(top, otherUser, true);
       },
       "status", true, 15, ""},
  };
  TaggedLicenseSet earlier("earlier", 64), next("next", 64);
  makeReadable(next.path());
  for (const PermissionSetup& setup : setups) {
    SCOPED_TRACE(setup.name);
    TempDir top;
    ASSERT_EQ(0, chmod(top.path().c_str(), 0755));
    makeDirectoryOf(top.file("master"), 0755, runningUser);
    setup.prepare(top, earlier);
    if (::testing::Test::HasFatalFailure())
      return;
    const std::string unreadable = next.path() + "/" + setup.unreadable;
    if (*setup.unreadable) {
      ASSERT_EQ(0, chmod(unreadable.c_str(), 0));
    }
    auto recordsBefore = contentsOf(top.file("records"));
    const std::string status = top.file(setup.statusPath);
    std::vector<std::string> extra = {"-m", top.file("master")};
    if (setup.preset)
      extra.insert(extra.end(), {"-t", "5"});

    for (int run = 1; run <= 2; ++run) {
      SCOPED_TRACE("run " + std::to_string(run));
      RunResult result =
          runAsRunningUser(set3Arguments(next.path(), status, extra));
      EXPECT_EQ(setup.exitCode, result.exitCode) << result.out << result.err;
      if (setup.exitCode == 9) {
        EXPECT_EQ("", result.err);
        EXPECT_TRUE(holdsExactlyTheRecord(
            top.file(setup.recordDir), next, runningUser,
            *setup.unreadable ? std::string(setup.unreadable) + ".txt" : ""));
        EXPECT_TRUE(isValidStatusFile(top.file("master/status.dat")));
      } else {
        // The one line, and nothing written anywhere.
        EXPECT_EQ("ruvo: " + status + "/license" + refusedLink, result.err);
        EXPECT_EQ(recordsBefore, contentsOf(top.file("records")));
        EXPECT_TRUE(listDirectory(top.file("master")).empty());
      }
      // Neither the probe nor a sync leaves a file in the status path or
      // its parent.
      for (const std::string& dir : {status, top.file("drop")}) {
        for (const std::string& name : listDirectory(dir))
          EXPECT_NE('.', name[0]) << dir << ": " << name;
      }
    }
    if (*setup.unreadable)
      chmod(unreadable.c_str(), 0644);
  }
}

// The mode bits of `path`, or 0 when it is not there.
mode_t modeOf(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(RecordModes, EveryFileAndDirectoryFollowsTheUmask) {
  struct Case {
    const char* umask;
    mode_t directories;
    mode_t files;
  } cases[] = {
      {"000", 0755, 0666},
      {"002", 0755, 0664},
      {"022", 0755, 0644},
      {"077", 0700, 0600},
  };
  TaggedLicenseSet licenses("new", 64);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("umask ") + c.umask);
    TempDir top;
    RunOptions options = unattendedRun();
    options.env["RUVO"] = RUVO_BINARY;
    std::vector<std::string> args = {
        "-c", std::string("umask ") + c.umask + "; exec \"$RUVO\" \"$@\"",
        "sh"};
    for (const std::string& arg :
         set3Arguments(licenses.path(), top.file("new/status"),
                       {"-t", "5", "-m", top.file("group/master")}))
      args.push_back(arg);
    RunResult run = runProgram("/bin/sh", args, options);
    ASSERT_EQ(9, run.exitCode) << run.out << run.err;

    for (const char* dir :
         {"new", "new/status", "new/status/license", "group", "group/master"})
      EXPECT_EQ(c.directories, modeOf(top.file(dir))) << dir;
    std::vector<std::string> files = {"group/master/status.dat"};
    for (const std::string& name :
         listDirectory(top.file("new/status/license")))
      files.push_back("new/status/license/" + name);
    // The copies, status.dat, the trail and the directory itself.
    EXPECT_EQ(licenses.copies().size() + 3, files.size());
    for (const std::string& file : files)
      EXPECT_EQ(c.files, modeOf(top.file(file))) << file;
  }
}

// The copy names of set 3, and status.dat.
std::vector<std::string> set3RecordNames() {
  std::vector<std::string> names = {statusFileName};
  for (const LanguageEntry& entry : languageTable3)
    names.push_back(std::string(entry.displayName) + ".txt");
  return names;
}

TEST(SmallerRecord, LeavesExactlyTheCopiesOfTheNewSet) {
  // A stale copy is removed, with its trace; a directory someone made at a
  // stale copy's name is no copy and stays, and the record still stands.
  for (bool directoryAtStaleName : {false, true}) {
    SCOPED_TRACE(directoryAtStaleName ? "a directory at Greek.txt" : "copies");
    TempDir status, smaller;
    // Set 5 with the terms of other parties and the notices...
    RunResult full = runProgram(
        RUVO_BINARY, {"-l", RUVO_SAMPLE_DIR, "-s", status.path(), "-t", "5"},
        unattendedRun());
    ASSERT_EQ(9, full.exitCode) << full.out << full.err;
    const std::string record = status.file("license");
    ASSERT_EQ(18u + 2 + 2, listDirectory(record).size());
    // ... and what others keep beside it, which is none of the record's.
    ASSERT_TRUE(writeFile(record + "/README", "kept\n"));
    ASSERT_TRUE(writeFile(record + "/.Greek.txt.kept", "kept\n"));
    if (directoryAtStaleName) {
      ASSERT_EQ(0, unlink((record + "/Greek.txt").c_str()));
      ASSERT_EQ(0, mkdir((record + "/Greek.txt").c_str(), 0755));
    }

    // ... recorded again with set 3 and neither optional file.
    ASSERT_TRUE(writeLicenseSet3(smaller.path()));
    RunResult again =
        runSet3Unattended(smaller.path(), status.path(), {"-t", "5", "-debug"});
    ASSERT_EQ(9, again.exitCode) << again.out << again.err;

    std::vector<std::string> expected = set3RecordNames();
    for (const char* other : {"README", ".Greek.txt.kept", trailFileName})
      expected.push_back(other);
    if (directoryAtStaleName)
      expected.push_back("Greek.txt");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, listDirectory(record));
    EXPECT_EQ("kept\n", readFile(record + "/README"));
    for (const char* gone : {"Russian.txt", "notices.txt", "Greek.txt"}) {
      const bool removed =
          !(directoryAtStaleName && std::string(gone) == "Greek.txt");
      EXPECT_EQ(removed,
                again.err.find("DEBUG: Removed " + record + "/" + gone +
                               ", a copy of a text the set no longer has\n") !=
                    std::string::npos)
          << gone;
    }
  }
}

// Sets the change time of the file `path` `seconds` into the past.
void age(const std::string& path, long seconds) {
  struct timespec times[2];
  clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= seconds;
  times[1] = times[0];
  ASSERT_EQ(0, utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW))
      << path;
}

TEST(SmallerRecord, AbandonedTemporaryFilesOfAnHourAgoAreCleared) {
  TempDir status, licenses;
  ASSERT_TRUE(writeLicenseSet3(licenses.path()));
  ASSERT_EQ(0, mkdir(status.file("license").c_str(), 0755));
  ASSERT_EQ(0, mkdir(status.file("master").c_str(), 0755));
  struct Leftover {
    const char* path;  // under the status path
    long age;          // seconds
    bool cleared;
  } leftovers[] = {
      {"license/.Czech.txt.0123456789ab", 2 * 3600, true},
      {"license/.status.dat.abcdef012345", 3601, true},
      {"license/.notices.txt.0123456789ab", 2 * 3600, true},
      {"license/.English.txt.0123456789ab", 600, false},  // a live run's
      {"license/.README.0123456789ab", 2 * 3600, false},  // not a name of ours
      {"license/.Czech.txt.0123456789AB", 2 * 3600, false},  // not our digits
      {"license/.Czech.txt.0123456789a", 2 * 3600, false},
      {".status.dat.0123456789ab", 2 * 3600, true},  // the probe's
      {"master/.status.dat.0123456789ab", 2 * 3600, true},
  };
  for (const Leftover& leftover : leftovers) {
    ASSERT_TRUE(writeFile(status.file(leftover.path), "left over\n"));
    age(status.file(leftover.path), leftover.age);
  }
  // A directory of such a name is no file of a run.
  ASSERT_EQ(
      0, mkdir(status.file("license/.German.txt.0123456789ab").c_str(), 0755));
  age(status.file("license/.German.txt.0123456789ab"), 2 * 3600);

  RunResult run = runSet3Unattended(licenses.path(), status.path(),
                                    {"-t", "5", "-m", status.file("master")});
  ASSERT_EQ(9, run.exitCode) << run.out << run.err;
  for (const Leftover& leftover : leftovers)
    EXPECT_EQ(!leftover.cleared, pathExists(status.file(leftover.path)))
        << leftover.path;
  EXPECT_TRUE(pathExists(status.file("license/.German.txt.0123456789ab")));
}

// A directory the user may not write: without a status file the probe
// fails, with a readable one the path passes without a write test.
TEST(StatusPath, UnwritableDirectoryForAnUnprivilegedUser) {
  if (access("/usr/bin/setpriv", X_OK) != 0)
    GTEST_SKIP() << "setpriv is not available";
  TempDir dir;
  chmod(dir.path().c_str(), 0755);
  mkdir(dir.file("status").c_str(), 0555);
  std::vector<std::string> args = {"--reuid=65534",
                                   "--regid=65534",
                                   "--clear-groups",
                                   RUVO_BINARY,
                                   "-l",
                                   dir.path(),
                                   "-s",
                                   dir.file("status"),
                                   "-t",
                                   "5"};
  RunOptions options;
  options.inputFromDevNull = true;
  RunResult refused = runProgram("/usr/bin/setpriv", args, options);
  EXPECT_EQ(21, refused.exitCode) << refused.err;

  chmod(dir.file("status").c_str(), 0755);
  writeFile(dir.file("status/status.dat"), "");
  chmod(dir.file("status").c_str(), 0555);
  RunResult passed = runProgram("/usr/bin/setpriv", args, options);
  // The path passes; recording then fails on the unwritable directory.
  EXPECT_EQ(15, passed.exitCode) << passed.err;
}

}  // namespace
