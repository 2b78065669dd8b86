// The one rule of trust for every path ruvo writes, as callers and attackers
// meet it: the status path and its components, the master path, the record
// directory and the names in it, and the files a caller names (the debug
// file, the answer log, the size file), each against what can stand there.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "record_fixture.h"
#include "ruvo_fixture.h"
#include "test_support.h"

using namespace testing_support;

namespace {

// The user who plants things, and a third one.
const uid_t otherUser = 65534;
const uid_t thirdUser = 65533;

// Where a path ruvo is given plays its part.
enum class Role {
  statusPath,       // -s P
  statusComponent,  // -s P/sub
  master,           // -m P
  license,          // S/license
  copyName,         // S/license/English.txt
  statusFile,       // S/license/status.dat
  debugFile,        // -debug P
  answerLog,        // -cmdlog P
  sizeFile,         // -dimout P
};

// What stands at the path.
enum class Planted {
  rootLink,           // a link root made, to the victim
  otherLink,          // another user's link, in that user's directory
  otherSharedFile,    // another user's file in a sticky shared directory
  devNull,            // /dev/null
  devStderr,          // /dev/stderr
  fifoWithReader,     // a FIFO that someone reads
  fifoWithoutReader,  // a FIFO that no one reads
  directory,          // a directory
};

bool isRecordRole(Role role) {
  return role == Role::statusPath || role == Role::statusComponent ||
         role == Role::master || role == Role::license;
}

bool isCallerRole(Role role) {
  return role == Role::debugFile || role == Role::answerLog ||
         role == Role::sizeFile;
}

// A place for one row: root's directory with a victim directory that no
// run may touch unless root's own link leads there, another user's
// directory, and a shared sticky one.
class Place {
 public:
  Place() {
    chmod(top_.path().c_str(), 0755);
    mkdir(victim().c_str(), 0755);
    writeFile(victim() + "/secret", "precious\n");
    mkdir(theirs().c_str(), 0755);
    chown(theirs().c_str(), otherUser, otherUser);
    mkdir(shared().c_str(), 01777);
    chmod(shared().c_str(), 01777);
  }

  std::string top() const { return top_.path(); }
  std::string victim() const { return top_.file("victim"); }
  std::string theirs() const { return top_.file("theirs"); }
  std::string shared() const { return top_.file("shared"); }
  std::string status() const { return top_.file("status"); }

  // A link at `at` to `target`, owned by `owner`.
  void link(const std::string& at, const std::string& target, uid_t owner) {
    ASSERT_EQ(0, symlink(target.c_str(), at.c_str())) << at;
    ASSERT_EQ(0, lchown(at.c_str(), owner, owner)) << at;
  }
  // A directory at `at`, owned by `owner`.
  void directory(const std::string& at, uid_t owner) {
    ASSERT_EQ(0, mkdir(at.c_str(), 0755)) << at;
    ASSERT_EQ(0, chown(at.c_str(), owner, owner)) << at;
  }

  // The victim as it was made: nothing in it but its secret.
  bool victimUntouched() const {
    return listDirectory(victim()) == std::vector<std::string>{"secret"} &&
           readFile(victim() + "/secret") == "precious\n";
  }

 private:
  TempDir top_;
};

// One row of the table.
struct Row {
  Role role;
  Planted planted;
  int exitCode;
  std::string line;      // a standard-error line that must be there ("" none)
  bool throughToVictim;  // root's link led the writes into the victim
};

std::string refusal(const std::string& path) {
  return path + " is a link owned by uid " + std::to_string(otherUser) +
         ", not followed";
}

// The path at which `row.planted` stands for its role, made in `place`;
// for the record directory and the names in it, the status path in
// `statusPath`.
std::string plant(Place& place, const Row& row, std::string& statusPath) {
  const bool inRecord = row.role == Role::license ||
                        row.role == Role::copyName ||
                        row.role == Role::statusFile;
  // Another user's links stand in that user's directory; the record
  // directory and its names then belong to a status path of that user.
  std::string holder =
      row.planted == Planted::otherLink ? place.theirs() : place.top();
  if (inRecord) {
    statusPath = holder + "/st";
    place.directory(statusPath,
                    row.planted == Planted::otherLink ? otherUser : geteuid());
    holder = statusPath;
    if (row.role != Role::license) {
      place.directory(statusPath + "/license", row.planted == Planted::otherLink
                                                   ? otherUser
                                                   : geteuid());
      holder = statusPath + "/license";
    }
  }
  const std::string name = row.role == Role::license      ? "license"
                           : row.role == Role::copyName   ? "English.txt"
                           : row.role == Role::statusFile ? "status.dat"
                                                          : "named";
  const std::string at = holder + "/" + name;
  const std::string target =
      isRecordRole(row.role) ? place.victim() : place.victim() + "/secret";
  switch (row.planted) {
    case Planted::rootLink:
      place.link(at, target, 0);
      return at;
    case Planted::otherLink:
      place.link(at, target, otherUser);
      return at;
    case Planted::otherSharedFile: {
      const std::string file = place.shared() + "/named";
      writeFile(file, "planted\n");
      chown(file.c_str(), otherUser, otherUser);
      return file;
    }
    case Planted::devNull:
      return "/dev/null";
    case Planted::devStderr:
      return "/dev/stderr";
    case Planted::fifoWithReader:
    case Planted::fifoWithoutReader:
      mkfifo(at.c_str(), 0666);
      return at;
    case Planted::directory:
      mkdir(at.c_str(), 0755);
      return at;
  }
  return at;
}

// The command line of `row`, with the planted path at `at`.
std::vector<std::string> argumentsOf(const Row& row, const std::string& at,
                                     const Place& place,
                                     const std::string& recordStatusPath) {
  std::vector<std::string> extra;
  std::string status = place.status();
  switch (row.role) {
    case Role::statusPath:
      status = at;
      break;
    case Role::statusComponent:
      status = at + "/sub";
      break;
    case Role::master:
      extra = {"-m", at};
      break;
    case Role::license:
    case Role::copyName:
    case Role::statusFile:
      status = recordStatusPath;
      break;
    case Role::debugFile:
      extra = {"-debug", at};
      break;
    case Role::answerLog:
      extra = {"-cmdlog", at};
      break;
    case Role::sizeFile:
      extra = {"-dimout", at};
      break;
  }
  // The caller's files need the dialog; the record's paths are written at
  // once, but for another user's link at the record directory, whose
  // refusal must come before anything is shown.
  if (!isCallerRole(row.role) &&
      !(row.role == Role::license && row.planted == Planted::otherLink))
    extra.insert(extra.end(), {"-t", "5"});
  return set3Arguments(RUVO_SAMPLE_DIR, status, extra);
}

TEST(TrustRule, EveryPathRuvoWritesAgainstWhatCanStandThere) {
  if (!canRunAsAnotherUser())
    GTEST_SKIP() << "needs root to plant another user's links and files";
  using R = Role;
  using P = Planted;
  const std::string notRecorded = "; the acceptance was not recorded";
  const Row rows[] = {
      {R::statusPath, P::rootLink, 9, "", true},
      {R::statusPath, P::otherLink, 20, "", false},
      {R::statusPath, P::devNull, 21,
       "ruvo: /dev/null is not a directory; no file can be made in the "
       "status directory",
       false},
      {R::statusPath, P::fifoWithoutReader, 21, "", false},
      {R::statusComponent, P::rootLink, 9, "", true},
      {R::statusComponent, P::otherLink, 20, "", false},
      {R::master, P::rootLink, 9, "", true},
      {R::master, P::otherLink, 9, "", false},
      {R::master, P::devNull, 9,
       "ruvo: warning: /dev/null is not a directory; the master path holds "
       "no record of this acceptance",
       false},
      {R::license, P::rootLink, 9, "", true},
      {R::license, P::otherLink, 15, "", false},
      {R::copyName, P::rootLink, 9, "", false},
      {R::copyName, P::otherLink, 9, "", false},
      {R::statusFile, P::rootLink, 9, "", false},
      {R::statusFile, P::otherLink, 9, "", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("role " + std::to_string(static_cast<int>(row.role)) +
                 ", planted " + std::to_string(static_cast<int>(row.planted)));
    Place place;
    std::string recordStatus;
    const std::string at = plant(place, row, recordStatus);
    if (::testing::Test::HasFatalFailure())
      return;
    RunResult run = runRuvoProgram(argumentsOf(row, at, place, recordStatus),
                                   unattendedRun());
    EXPECT_EQ(row.exitCode, run.exitCode) << run.out << run.err;
    // Another user's link is named, with its owner, in the line of what
    // it cost.
    std::string line = row.line;
    if (row.planted == P::otherLink) {
      if (row.role == R::statusPath || row.role == R::statusComponent)
        line = "ruvo: " + refusal(at) + "; the status directory cannot be made";
      else if (row.role == R::master)
        line = "ruvo: warning: " + refusal(at) +
               "; the master path holds no record of this acceptance";
      else if (row.role == R::license)
        line = "ruvo: " + refusal(at) + notRecorded;
    }
    if (!line.empty()) {
      EXPECT_EQ(line + "\n", run.err);
    } else if (row.exitCode == 9) {
      EXPECT_EQ("", run.err);
    }
    if (row.role == R::license && row.planted == P::otherLink) {
      // Refused before the person reads anything.
      EXPECT_EQ("Exited with: 15\n", run.out);
    }
    EXPECT_EQ(!row.throughToVictim, place.victimUntouched());
    if (row.role == R::copyName || row.role == R::statusFile) {
      // The link itself is replaced by the record's file.
      EXPECT_TRUE(isRegularFile(at)) << at;
    }
  }
}

// The files a caller names: what the caller passes is written, what
// another user planted is refused in one line and left as it was.
TEST(TrustRule, TheFilesACallerNames) {
  if (!canRunAsAnotherUser())
    GTEST_SKIP() << "needs root to plant another user's links and files";
  using R = Role;
  using P = Planted;
  for (Role role : {R::debugFile, R::answerLog, R::sizeFile}) {
    // What each file receives in a run answered with "1".
    const std::string mark = role == R::debugFile   ? "DEBUG: Ruvo version"
                             : role == R::answerLog ? "1\n"
                                                    : "24 80\n";
    for (Planted planted : {P::rootLink, P::otherLink, P::otherSharedFile,
                            P::devNull, P::devStderr, P::fifoWithReader,
                            P::fifoWithoutReader, P::directory}) {
      SCOPED_TRACE("role " + std::to_string(static_cast<int>(role)) +
                   ", planted " + std::to_string(static_cast<int>(planted)));
      Place place;
      Row row{role, planted, 9, "", planted == P::rootLink};
      std::string unused;
      const std::string at = plant(place, row, unused);
      int reader = -1;
      if (planted == P::fifoWithReader)
        reader = open(at.c_str(), O_RDONLY | O_NONBLOCK);
      RunOptions options = inUtf8Locale();
      options.input = "1\n";
      options.timeoutSeconds = 20;
      RunResult run =
          runRuvoProgram(argumentsOf(row, at, place, unused), options);
      EXPECT_EQ(9, run.exitCode) << run.err;
      const bool refused =
          planted == P::otherLink || planted == P::otherSharedFile;
      const std::string refusedLine =
          planted == P::otherLink
              ? "ruvo: " + refusal(at) + "; nothing is written there\n"
              : "ruvo: " + at + " belongs to uid " + std::to_string(otherUser) +
                    " in a directory everyone may write; nothing is "
                    "written there\n";
      EXPECT_EQ(refused, run.err.find(refusedLine) != std::string::npos)
          << run.err;
      // Diagnostics with no file to go to go to standard error; with
      // /dev/stderr named, that is where the caller wants them.
      const bool onStderr =
          planted == P::devStderr ||
          (role == R::debugFile && planted != P::rootLink &&
           planted != P::devNull && planted != P::fifoWithReader);
      EXPECT_EQ(onStderr, run.err.find(mark) != std::string::npos) << run.err;
      if (planted == P::rootLink) {
        EXPECT_NE(std::string::npos,
                  readFile(place.victim() + "/secret").find(mark));
      } else {
        EXPECT_TRUE(place.victimUntouched());
      }
      if (planted == P::otherSharedFile) {
        EXPECT_EQ("planted\n", readFile(at));
      }
      if (reader >= 0) {
        char buffer[65536];
        ssize_t got = read(reader, buffer, sizeof buffer);
        close(reader);
        ASSERT_GT(got, 0);
        EXPECT_NE(std::string::npos,
                  std::string(buffer, static_cast<size_t>(got)).find(mark));
      }
    }
  }
}

// Runs ruvo with `args` as `user`, in `dir`, answering 1.
RunResult runAs(uid_t user, const std::string& dir,
                const std::vector<std::string>& args) {
  RunOptions options;
  options.input = "1\n";
  options.workDir = dir;
  options.timeoutSeconds = 20;
  return runRuvoAs(user, args, options);
}

// An unprivileged caller's own links, relative paths and ".." keep working;
// root's links too; a third user's link in that user's directory does not.
TEST(TrustRule, AnUnprivilegedCallersOwnLinksAreFollowed) {
  if (!canRunAsAnotherUser())
    GTEST_SKIP() << "needs root and setpriv to run as another user";
  TempDir top;
  chmod(top.path().c_str(), 0755);
  const std::string home = top.file("home");
  ASSERT_EQ(0, mkdir(home.c_str(), 0755));
  ASSERT_EQ(0, mkdir((home + "/logs").c_str(), 0755));
  ASSERT_EQ(0, mkdir((home + "/srv").c_str(), 0755));
  ASSERT_EQ(0, symlink("logs/run.log", (home + "/run.log").c_str()));
  ASSERT_EQ(0, symlink("srv", (home + "/q").c_str()));
  for (const char* name : {"home", "home/logs", "home/srv"})
    ASSERT_EQ(0, chown(top.file(name).c_str(), otherUser, otherUser));
  for (const char* name : {"home/run.log", "home/q"})
    ASSERT_EQ(0, lchown(top.file(name).c_str(), otherUser, otherUser));
  // Root's link in root's directory, to the user's own place.
  ASSERT_EQ(0, symlink(home.c_str(), top.file("rootlink").c_str()));
  // A third user's directory, with that user's link to the user's logs.
  const std::string third = top.file("third");
  ASSERT_EQ(0, mkdir(third.c_str(), 0755));
  ASSERT_EQ(0, symlink((home + "/logs").c_str(), (third + "/l").c_str()));
  ASSERT_EQ(0, lchown((third + "/l").c_str(), thirdUser, thirdUser));
  ASSERT_EQ(0, chown(third.c_str(), thirdUser, thirdUser));

  TaggedLicenseSet licenses("mine", 64);
  chmod(licenses.path().c_str(), 0755);
  RunResult run = runAs(
      otherUser, home,
      set3Arguments(licenses.path(), "q/../q/st",
                    {"-debug", "run.log", "-dimout", top.file("rootlink/dims"),
                     "-cmdlog", third + "/l/answers"}));
  EXPECT_EQ(9, run.exitCode) << run.err;
  EXPECT_EQ(0u, readFile(home + "/logs/run.log").find("DEBUG: "));
  EXPECT_EQ("24 80\n", readFile(home + "/dims"));
  EXPECT_EQ("ruvo: " + third + "/l is a link owned by uid " +
                std::to_string(thirdUser) +
                ", not followed; nothing is written there\n",
            run.err);
  EXPECT_FALSE(pathExists(home + "/logs/answers"));
  EXPECT_TRUE(isValidStatusFile(home + "/srv/st/license/status.dat"));
}

// A component of the status path swapped for another user's link and back,
// as fast as the kernel allows, while runs record: no run ever writes into
// the directory the link leads to.
TEST(TrustRule, ASwappedComponentNeverLeadsTheRecordAway) {
  if (!canRunAsAnotherUser())
    GTEST_SKIP() << "needs root to plant another user's links";
  Place place;
  const std::string real = place.theirs() + "/d";
  const std::string link = place.theirs() + "/l";
  place.directory(real, otherUser);
  place.link(link, place.victim(), otherUser);
  if (::testing::Test::HasFatalFailure())
    return;
  pid_t swapper = fork();
  ASSERT_GE(swapper, 0);
  if (swapper == 0) {
    const unsigned renameExchange = 2;  // RENAME_EXCHANGE
    for (;;)
      syscall(SYS_renameat2, AT_FDCWD, real.c_str(), AT_FDCWD, link.c_str(),
              renameExchange);
  }
  std::map<int, int> codes;
  for (int i = 0; i < 40; ++i) {
    RunResult run = runRuvoProgram(
        set3Arguments(RUVO_SAMPLE_DIR, real + "/st" + std::to_string(i),
                      {"-t", "5"}),
        unattendedRun());
    ++codes[run.exitCode];
  }
  kill(swapper, SIGKILL);
  waitpid(swapper, nullptr, 0);
  EXPECT_TRUE(place.victimUntouched());
  // Every run recorded into the real directory or met the link: when the
  // status path was prepared (20) or when the record was written (15).
  for (const auto& code : codes)
    EXPECT_TRUE(code.first == 9 || code.first == 20 || code.first == 15)
        << code.first;
  EXPECT_GT(codes[9], 0);
}

}  // namespace
