/*
 * Opens, syncs and locks a Directory inside temporary trees of directories and links, and checks
 * the FileResult that each call hands back. The two tests of open run tables of paths: one checks
 * which links are followed, the other compares the mkdir trace text exactly. The tests of sync and
 * lock put a FailingCall in front of the call under test, to get an errno that a healthy file
 * system would hardly give.
 */
#include "directory.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "debug_capture.h"
#include "failing_calls.h"
#include "test_support.h"

using namespace testing_support;

namespace {

// Someone other than the user who runs the tests.
const uid_t otherUser = 65534;

// Only root can give files away, so the cases with a foreign link are skipped for other users; the
// rest of the table runs for everyone.
TEST(Directory, WalksLinksByTheRuleOfTrust) {
  const bool root = geteuid() == 0;
  TempDir top;
  ASSERT_EQ(0, mkdir(top.file("real").c_str(), 0755));
  ASSERT_EQ(0, mkdir(top.file("real/sub").c_str(), 0755));
  ASSERT_EQ(0, symlink("real", top.file("own").c_str()));
  // Relative to real/sub, so it leads back to real. The path real/sub/up/sub/up thus crosses the
  // same link twice and still ends in real: passing a link again is no loop.
  ASSERT_EQ(0, symlink("../../real", top.file("real/sub/up").c_str()));
  ASSERT_EQ(0, mkdir(top.file("theirs").c_str(), 0755));
  ASSERT_EQ(0, symlink(top.file("real").c_str(), top.file("theirs/l").c_str()));
  ASSERT_EQ(0, symlink(top.file("real").c_str(), top.file("planted").c_str()));
  writeFile(top.file("file"), "x");
  if (root) {
    // Another user's link in that user's directory, and one in root's.
    ASSERT_EQ(0, lchown(top.file("theirs/l").c_str(), otherUser, otherUser));
    ASSERT_EQ(0, chown(top.file("theirs").c_str(), otherUser, otherUser));
    // lchown changes the link itself; chown would follow it and give away real instead.
    ASSERT_EQ(0, lchown(top.file("planted").c_str(), otherUser, otherUser));
    // A foreign link is followed only in a directory that no one else may write. The mode is set
    // here so that planted meets that condition whatever mode the directory was made with.
    ASSERT_EQ(0, chmod(top.path().c_str(), 0755));
  }
  enum class Outcome { reached, refused, notDirectory, absent };
  struct Case {
    std::string path;
    Outcome outcome;
    bool needsRoot;
  } cases[] = {
      {top.file("real"), Outcome::reached, false},
      {top.file("own/sub"), Outcome::reached, false},
      {top.file("real/sub/up/sub/up"), Outcome::reached, false},
      {top.file("real/sub/../sub"), Outcome::reached, false},
      {top.file("theirs/l"), Outcome::refused, true},
      {top.file("theirs/l/sub"), Outcome::refused, true},
      {top.file("planted/sub"), Outcome::reached, true},  // root's directory
      {top.file("file"), Outcome::notDirectory, false},
      {top.file("file/below"), Outcome::notDirectory, false},
      {top.file("missing"), Outcome::absent, false},
      {"/", Outcome::reached, false},
  };
  for (const Case& c : cases) {
    if (c.needsRoot && !root)
      continue;
    SCOPED_TRACE(c.path);
    Directory directory;
    FileResult opened = directory.open(c.path);
    EXPECT_EQ(c.outcome == Outcome::reached, opened.ok()) << opened.describe();
    EXPECT_EQ(c.outcome == Outcome::refused, opened.isRefusal());
    if (c.outcome == Outcome::refused) {
      EXPECT_EQ(top.file("theirs/l") + " is a link owned by uid " +
                    std::to_string(otherUser) + ", not followed",
                opened.describe());
    }
    // The same error is wanted whether the plain file is the last component (file) or stands in
    // the middle (file/below).
    if (c.outcome == Outcome::notDirectory) {
      EXPECT_EQ(ENOTDIR, opened.error());
    }
    if (c.outcome == Outcome::absent) {
      EXPECT_TRUE(opened.isAbsence());
    }
  }
}

TEST(Directory, MadeLikeAMkdirOfEachPrefix) {
  TempDir top;
  writeFile(top.file("file"), "x");
  struct Case {
    std::string path;
    bool made;
    std::string trace;  // after "DEBUG: Calling mkdir(" per line
  } cases[] = {
      {top.file("a//b/"), true,
       "a, 493);\n@a/, 493);\n@a//b, 493);\n@a//b/, 493);\n"},
      // A mkdir beneath a file fails as the system's would.
      {top.file("file/x/y"), false,
       "file, 493);\n@file/x, 493);\nDEBUG: Function mkdir returned -1\n"
       "DEBUG: errno = 20\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    DebugCapture debug;
    Directory directory;
    EXPECT_EQ(c.made, directory.open(c.path, Creation::createIfMissing).ok());
    // The prefixes above the test's directory come first.
    std::string expected;
    std::string prefix = top.path();
    // The search starts at 1 to pass over the leading slash, which would give an empty prefix. For
    // /tmp/t the loop adds the line for /tmp, and the line after it adds /tmp/t.
    for (size_t p = prefix.find('/', 1); p != std::string::npos;
         p = prefix.find('/', p + 1))
      expected += "DEBUG: Calling mkdir(" + prefix.substr(0, p) + ", 493);\n";
    expected += "DEBUG: Calling mkdir(" + prefix + ", 493);\n";
    std::string rest = c.trace;
    // Each @ stands for the start of a further trace line. The path a//b/ is cut before every
    // slash, giving a, a/, a//b and then the whole a//b/, so a doubled slash costs a line of its
    // own. For file/x/y the trace ends at file/x with errno 20 (ENOTDIR), and y is never tried.
    // 493 is 0755 in decimal.
    for (size_t at = 0; (at = rest.find('@', at)) != std::string::npos;)
      rest.replace(at, 1, "DEBUG: Calling mkdir(" + prefix + "/");
    expected += "DEBUG: Calling mkdir(" + prefix + "/" + rest;
    EXPECT_EQ(expected, debug.text());
  }
}

TEST(Directory, SyncTakesAFileSystemWithoutDirectorySyncsAsItIs) {
  TempDir dir;
  Directory directory;
  ASSERT_TRUE(directory.open(dir.path()));
  {
    FailingCall cannot(FailingCall::Call::fsync, 1, EINVAL);
    EXPECT_TRUE(directory.sync());
    // Shows that fsync was really reached, so the success above comes from tolerating EINVAL and
    // not from leaving the call out.
    EXPECT_EQ(1, cannot.failures());
  }
  // EIO means that data may be lost, so unlike EINVAL it has to come back to the caller.
  FailingCall failing(FailingCall::Call::fsync, 1, EIO);
  FileResult synced = directory.sync();
  EXPECT_FALSE(synced);
  EXPECT_EQ(EIO, synced.error());
}

TEST(Directory, LockIsExclusiveUntilItsDescriptorCloses) {
  TempDir dir;
  Directory directory;
  ASSERT_TRUE(directory.open(dir.path()));
  // Whether another open of the directory could take the lock now.
  auto lockedElsewhere = [&dir]() {
    // A flock belongs to the open file, not to the process, so the child opens the directory anew
    // to compete for it. Its inherited copy of the held descriptor closes on exit without dropping
    // the lock, since the parent's copy is still open.
    pid_t child = fork();
    if (child == 0) {
      int fd = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
      // LOCK_NB makes the child report a held lock instead of waiting for it forever. _exit keeps
      // it from running the destructors and the test framework's exit work that belong to the
      // parent.
      _exit(flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WEXITSTATUS(status) == 1;
  };
  {
    FileDescriptor held;
    ASSERT_TRUE(directory.lock(held));
    EXPECT_TRUE(lockedElsewhere());
  }
  // The block above has destroyed held, and closing that last descriptor is what gives the lock
  // up.
  EXPECT_FALSE(lockedElsewhere());
  FailingCall failing(FailingCall::Call::flock, 1, ENOLCK);
  FileDescriptor none;
  FileResult locked = directory.lock(none);
  EXPECT_FALSE(locked);
  EXPECT_EQ(ENOLCK, locked.error());
}

}  // namespace
