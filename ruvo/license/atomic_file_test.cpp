/*
 * Checks that a file is replaced whole or left alone, and that stale temporary files are cleared
 * by name and age. The first test follows a replacement that succeeds, the second makes one system
 * call fail per case and looks at what remains in the directory. The last sets file times by hand,
 * so it need not wait for a file to grow old.
 */
#include "atomic_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "failing_calls.h"
#include "record_fixture.h"
#include "temporary_file.h"
#include "test_support.h"

using namespace testing_support;

namespace {

// The names of `dir` that are not hidden: what a reader of the record sees.
bool holdsNoTemporary(const std::string& dir) {
  // A leading dot is taken as the mark of a temporary file, so a single hidden name makes the
  // answer false.
  for (const std::string& name : listDirectory(dir)) {
    if (name[0] == '.')
      return false;
  }
  return true;
}

TEST(AtomicFile, ReplacesTheFileWholeOnlyAtTheCommit) {
  TempDir dir;
  writeFile(dir.file("victim"), "precious\n");
  // The rename replaces the link itself and not the file it points to, which is why "victim" must
  // keep its text.
  ASSERT_EQ(0, symlink("victim", dir.file("copy.txt").c_str()));
  Directory directory;
  ASSERT_TRUE(directory.open(dir.path()));
  AtomicFile file(directory, "copy.txt");
  ASSERT_TRUE(file.create());
  ASSERT_TRUE(file.write("new ", 4));
  ASSERT_TRUE(file.write("text\n", 5));
  // Until the commit, what stood there stands: here a link.
  struct stat st;
  ASSERT_EQ(0, lstat(dir.file("copy.txt").c_str(), &st));
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_TRUE(file.commit());
  ASSERT_EQ(0, lstat(dir.file("copy.txt").c_str(), &st));
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ("new text\n", readFile(dir.file("copy.txt")));
  EXPECT_EQ("precious\n", readFile(dir.file("victim")));
  // The digest covers both writes as one stream, and it can still be asked for after the commit
  // because sha256() finishes a copy of the running state.
  EXPECT_EQ(sha256Of("new text\n"), file.sha256());
  EXPECT_TRUE(holdsNoTemporary(dir.path()));
}

TEST(AtomicFile, AFailureAnywhereKeepsTheEarlierFileAndLeavesNothing) {
  using Call = FailingCall::Call;
  // A failed fsync is expected as "write", since commit() reports syncing under that action and
  // keeps "replace" for the rename.
  struct Case {
    Call call;
    int error;
    const char* action;
  } cases[] = {
      {Call::write, ENOSPC, "write"},   {Call::write, EIO, "write"},
      {Call::fsync, EIO, "write"},      {Call::fsync, ENOSPC, "write"},
      {Call::renameat, EIO, "replace"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    TempDir dir;
    writeFile(dir.file("status.dat"), "earlier\n");
    Directory directory;
    ASSERT_TRUE(directory.open(dir.path()));
    {
      // The inner block ends the file's life before the directory is examined, because the
      // destructor is what removes the temporary file.
      AtomicFile file(directory, "status.dat");
      ASSERT_TRUE(file.create());
      // Set up after create(), so the temporary file already exists when the call fails, and
      // destroyed before `file`, whose clean-up then runs without it.
      FailingCall failing(c.call, 1, c.error);
      // The result is left unchecked because it differs by case: a failed write is kept and
      // returned again by commit(), while the other failures first arise in commit().
      file.write("new\n", 4);
      FileResult committed = file.commit();
      EXPECT_FALSE(committed);
      EXPECT_EQ(c.error, committed.error());
      EXPECT_STREQ(c.action, committed.action());
      EXPECT_EQ(dir.file("status.dat"), committed.path());
      // A failure is kept: nothing is written after it.
      EXPECT_FALSE(file.write("more\n", 5));
    }
    EXPECT_EQ("earlier\n", readFile(dir.file("status.dat")));
    EXPECT_TRUE(holdsNoTemporary(dir.path()));
  }
}

TEST(AbandonedTemporaries, OnlyOldOnesOfTheRecordsNamesGo) {
  TempDir dir;
  const std::string old = temporaryNameFor("English.txt");
  const std::string fresh = temporaryNameFor("English.txt");
  const std::string foreign = temporaryNameFor("README");
  for (const std::string& name : {old, fresh, foreign})
    writeFile(dir.file(name), "x");
  // Two hours is 7200 seconds, past the limit of 3600. The second element is the modification
  // time, the one the removal compares.
  struct timespec times[2] = {{time(nullptr) - 2 * 3600, 0},
                              {time(nullptr) - 2 * 3600, 0}};
  for (const std::string& name : {old, foreign})
    ASSERT_EQ(0, utimensat(AT_FDCWD, dir.file(name).c_str(), times, 0));
  Directory directory;
  ASSERT_TRUE(directory.open(dir.path()));
  // Each survivor fails one condition: `fresh` has a listed name but is too young, `foreign` is
  // old enough but belongs to a name not listed.
  removeAbandonedTemporaries(directory, {"English.txt", "status.dat"});
  EXPECT_FALSE(pathExists(dir.file(old)));
  EXPECT_TRUE(pathExists(dir.file(fresh)));
  EXPECT_TRUE(pathExists(dir.file(foreign)));
}

}  // namespace
