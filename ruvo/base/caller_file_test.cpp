/*
 * Opens real files, links, FIFOs and devices through CallerFile and compares the result, the
 * stream's state and the bytes that arrive. The first test builds one directory tree and runs a
 * table of names over it in order, so earlier cases leave their output in the tree for later ones.
 * The other two cover devices and pipes, and the mode of a newly created file. Cases that need a
 * file owned by someone else run only as root.
 */
#include "caller_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "test_support.h"

using namespace testing_support;

namespace {

// Someone other than the user who runs the tests.
const uid_t otherUser = 65534;

// What an open of a name leads to.
enum class Outcome { written, notOpened, refused };

// A directory as one of the places a caller may name a file in.
struct Place {
  TempDir dir;
  std::string file(const std::string& name) const { return dir.file(name); }
};

TEST(CallerFile, FollowsTheRuleOfTrustForEveryKindOfName) {
  const bool root = geteuid() == 0;
  Place place;
  const std::string at = place.dir.path();
  writeFile(place.file("victim"), "precious");
  // Longer than the 8 bytes of "written\n", so an open that did not empty the file would leave a
  // tail and fail the comparison.
  writeFile(place.file("old"), "earlier content");
  ASSERT_EQ(0, symlink("victim", place.file("own-link").c_str()));
  ASSERT_EQ(0, mkdir(place.file("logs").c_str(), 0755));
  // The target does not exist yet: the open must follow the link and create run.log inside logs.
  ASSERT_EQ(0, symlink("logs/run.log", place.file("dangling").c_str()));
  ASSERT_EQ(0, symlink("logs", place.file("linked-dir").c_str()));
  ASSERT_EQ(0, mkfifo(place.file("fifo").c_str(), 0644));
  ASSERT_EQ(0, mkdir(place.file("dir").c_str(), 0755));
  // Another user's directory with that user's link in it, and a shared
  // sticky directory with that user's file in it (as root can make them).
  ASSERT_EQ(0, mkdir(place.file("theirs").c_str(), 0755));
  // Both links lead to places the test user owns, so only the ownership of the links, or of the
  // directory holding them, can cause the refusal.
  ASSERT_EQ(0, symlink("../victim", place.file("theirs/link").c_str()));
  ASSERT_EQ(0, symlink("..", place.file("theirs/up").c_str()));
  ASSERT_EQ(0, mkdir(place.file("shared").c_str(), 01777));
  // mkdir applies the umask (022 would turn 01777 into 01755); chmod sets the exact bits.
  ASSERT_EQ(0, chmod(place.file("shared").c_str(), 01777));
  writeFile(place.file("shared/planted"), "planted");
  writeFile(place.file("shared/mine"), "mine");
  if (root) {
    // lchown changes the link itself; chown would follow it and give away the victim.
    ASSERT_EQ(0,
              lchown(place.file("theirs/link").c_str(), otherUser, otherUser));
    ASSERT_EQ(0, lchown(place.file("theirs/up").c_str(), otherUser, otherUser));
    ASSERT_EQ(0, chown(place.file("theirs").c_str(), otherUser, otherUser));
    ASSERT_EQ(
        0, chown(place.file("shared/planted").c_str(), otherUser, otherUser));
  }
  struct Case {
    std::string name;
    Outcome outcome;
    std::string written;  // where the line arrives, when written
    bool needsRoot;
  } cases[] = {
      {place.file("new"), Outcome::written, place.file("new"), false},
      {place.file("old"), Outcome::written, place.file("old"), false},
      {place.file("own-link"), Outcome::written, place.file("victim"), false},
      {place.file("dangling"), Outcome::written, place.file("logs/run.log"),
       false},
      {place.file("linked-dir/middle"), Outcome::written,
       place.file("logs/middle"), false},
      {place.file("fifo"), Outcome::notOpened, "", false},
      {place.file("dir"), Outcome::notOpened, "", false},
      {place.file("dir/"), Outcome::notOpened, "", false},
      {at, Outcome::notOpened, "", false},
      {place.file("missing/below"), Outcome::notOpened, "", false},
      {"", Outcome::notOpened, "", false},
      {place.file("theirs/link"), Outcome::refused, "", true},
      {place.file("theirs/up/new"), Outcome::refused, "", true},
      {place.file("shared/planted"), Outcome::refused, "", true},
      {place.file("shared/mine"), Outcome::written, place.file("shared/mine"),
       false},
      {place.file("shared/fresh"), Outcome::written, place.file("shared/fresh"),
       false},
  };
  for (const Case& c : cases) {
    if (c.needsRoot && !root)
      continue;
    SCOPED_TRACE(c.name);
    CallerFile file;
    FileResult opened = file.open(c.name);
    // A name that merely cannot be opened fails both tests: neither ok nor a refusal.
    EXPECT_EQ(c.outcome == Outcome::written, opened.ok()) << opened.describe();
    EXPECT_EQ(c.outcome == Outcome::refused, opened.isRefusal());
    EXPECT_EQ(opened.ok(), file.is_open());
    // After a failed open badbit is still set, so this insertion writes nothing and good() stays
    // false.
    file << "written" << std::endl;
    EXPECT_EQ(opened.ok(), file.good());
    if (c.outcome == Outcome::written) {
      // Read while the stream is still open, which works because nothing is buffered.
      EXPECT_EQ("written\n", readFile(c.written));
    }
  }
  if (root) {
    EXPECT_EQ("planted", readFile(place.file("shared/planted")));
  }
  // The failed open must leave the FIFO in place, not replace it with a regular file.
  struct stat st;
  ASSERT_EQ(0, lstat(place.file("fifo").c_str(), &st));
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(CallerFile, WritesTheDevicesAndFifosACallerNames) {
  // The null device and a full one: both are opened; the full one fails
  // at the write, as the caller would see with a shell's redirection.
  {
    CallerFile file;
    EXPECT_TRUE(file.open("/dev/null"));
    file << "gone" << std::endl;
    EXPECT_TRUE(file.good());
  }
  {
    CallerFile file;
    EXPECT_TRUE(file.open("/dev/full"));
    file << "lost" << std::endl;
    EXPECT_FALSE(file.good());
  }
  // A pipe behind /dev/fd/N and a FIFO that has its reader.
  int ends[2];
  ASSERT_EQ(0, pipe(ends));
  {
    CallerFile file;
    // The walk stops at the link in /proc and the open follows it to the pipe, giving CallerFile a
    // descriptor of its own; ends[1] stays open until closed below.
    EXPECT_TRUE(file.open("/dev/fd/" + std::to_string(ends[1])));
    file << "through the pipe" << std::endl;
    EXPECT_TRUE(file.good());
  }
  close(ends[1]);
  char buffer[64] = {};
  EXPECT_EQ(17, read(ends[0], buffer, sizeof buffer));
  EXPECT_EQ("through the pipe\n", std::string(buffer));
  close(ends[0]);

  TempDir dir;
  const std::string fifo = dir.file("fifo");
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0644));
  // The reader comes first, since a writer's non-blocking open without one fails with ENXIO.
  // O_NONBLOCK keeps this open from waiting for a writer.
  int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  {
    CallerFile file;
    EXPECT_TRUE(file.open(fifo));
    file << "to the reader" << std::endl;
    EXPECT_TRUE(file.good());
  }
  char line[64] = {};
  EXPECT_EQ(14, read(reader, line, sizeof line));
  close(reader);
}

TEST(CallerFile, IsCreatedUnderTheUmask) {
  TempDir dir;
  mode_t old = umask(002);
  CallerFile file;
  EXPECT_TRUE(file.open(dir.file("log")));
  // The umask belongs to the whole process, so it is restored before any ASSERT can leave the
  // test.
  umask(old);
  struct stat st;
  ASSERT_EQ(0, stat(dir.file("log").c_str(), &st));
  // 0666 without the bits of 002 is 0664.
  EXPECT_EQ(0664u, st.st_mode & 07777);
}

}  // namespace
