/*
 * Checks that generated temporary names are recognised only for the name they were made from, and
 * that creation retries after a taken name but reports other errors at once. The creation test
 * uses a real directory first, then makes openat fail through the replaceable system calls.
 */
#include "temporary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "failing_calls.h"
#include "test_support.h"

using namespace testing_support;

namespace {

TEST(TemporaryNames, AreHiddenFreshAndKnownAsTheirName) {
  std::set<std::string> drawn;
  for (int i = 0; i < 100; ++i) {
    const std::string name = temporaryNameFor("English.txt");
    EXPECT_TRUE(isTemporaryNameOf(name, "English.txt")) << name;
    EXPECT_FALSE(isTemporaryNameOf(name, "status.dat")) << name;
    drawn.insert(name);
  }
  // The set drops repeats, so 100 entries mean that no two draws were equal.
  EXPECT_EQ(100u, drawn.size());
  // For English.txt the prefix with both dots takes 13 characters, so only an entry of 25, ending
  // in 12 lowercase hex digits, can match.
  struct Case {
    const char* entry;
    bool ours;
  } cases[] = {
      {".English.txt.0123456789ab", true},
      {".English.txt.0123456789AB", false},  // not our digits
      {".English.txt.0123456789a", false},   // one short
      {".English.txt.0123456789abc", false},
      {"English.txt.0123456789ab", false},  // not hidden
      {".English.txt-0123456789ab", false},
      {".German.txt.0123456789ab", false},
      {"English.txt", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.ours, isTemporaryNameOf(c.entry, "English.txt")) << c.entry;
}

TEST(TemporaryFiles, AreCreatedExclusivelyAndNeverThroughALink) {
  TempDir dir;
  FileDescriptor holder(open(dir.path().c_str(), O_PATH | O_DIRECTORY));
  std::string created;
  FileDescriptor fd;
  // A fixed umask makes the mode predictable: 0666 without 022 is 0644.
  mode_t old = umask(022);
  ASSERT_TRUE(createTemporaryFile(holder.get(), "status.dat",
                                  dir.file("status.dat"), created, fd));
  umask(old);
  EXPECT_TRUE(isTemporaryNameOf(created, "status.dat"));
  struct stat st;
  // lstat does not follow a link, so the type checked is that of the entry itself.
  ASSERT_EQ(0, lstat(dir.file(created).c_str(), &st));
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(0644u, st.st_mode & 07777);
  // A name taken (a planted file or link) is passed over for another; a
  // failure that is not a taken name is given up on at once.
  {
    FailingCall taken(FailingCall::Call::openat, 1, EEXIST);
    FileDescriptor again;
    std::string other;
    ASSERT_TRUE(createTemporaryFile(holder.get(), "status.dat",
                                    dir.file("status.dat"), other, again));
    // The first name meets EEXIST; the second, freshly drawn, succeeds.
    EXPECT_EQ(2, taken.calls());
  }
  FailingCall full(FailingCall::Call::openat, 0, ENOSPC);
  FileDescriptor none;
  std::string unused;
  FileResult failed = createTemporaryFile(holder.get(), "status.dat",
                                          dir.file("status.dat"), unused, none);
  EXPECT_FALSE(failed);
  EXPECT_EQ(ENOSPC, failed.error());
  EXPECT_EQ(dir.file("status.dat"), failed.path());
  EXPECT_EQ(1, full.calls());
}

}  // namespace
