/*
 * Opens a CallerFile on each kind of thing that can stand at a name and checks that refused names
 * leave their targets alone.
 */
#include "caller_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "test_support.h"

using namespace testing_support;

namespace {

TEST(CallerFile, WritesOnlyARegularFileOrANewOne) {
  TempDir dir;
  writeFile(dir.file("victim"), "precious");
  // Longer than the text written below, so a missing truncation would leave a visible rest.
  writeFile(dir.file("old"), "earlier content");
  ASSERT_EQ(0, symlink("victim", dir.file("link").c_str()));
  ASSERT_EQ(0, symlink("nowhere", dir.file("dangling").c_str()));
  ASSERT_EQ(0, mkfifo(dir.file("fifo").c_str(), 0644));
  mkdir(dir.file("dir").c_str(), 0755);
  struct Case {
    const char* name;
    bool opened;
  } cases[] = {
      {"new", true},       {"old", true},   {"link", false},
      {"dangling", false}, {"fifo", false}, {"dir", false},
  };
  for (const Case& c : cases) {
    CallerFile file;
    EXPECT_EQ(c.opened, file.open(dir.file(c.name))) << c.name;
    EXPECT_EQ(c.opened, file.is_open()) << c.name;
    // On a file that was refused this write has to fail and keep the stream bad.
    file << "written" << std::endl;
    EXPECT_EQ(c.opened, file.good()) << c.name;
    if (c.opened) {
      EXPECT_EQ("written\n", readFile(dir.file(c.name))) << c.name;
    }
  }
  EXPECT_EQ("precious", readFile(dir.file("victim")));
  CallerFile device;
  EXPECT_FALSE(device.open("/dev/full"));
  // Opening the dangling link must not have created its target.
  EXPECT_FALSE(pathExists(dir.file("nowhere")));
}

TEST(CallerFile, IsCreatedUnderTheUmask) {
  TempDir dir;
  mode_t old = umask(002);
  CallerFile file;
  EXPECT_TRUE(file.open(dir.file("log")));
  // The umask belongs to the whole process, so it is restored at once; 0666 without 002 gives the
  // 0664 expected below.
  umask(old);
  struct stat st;
  ASSERT_EQ(0, stat(dir.file("log").c_str(), &st));
  EXPECT_EQ(0664u, st.st_mode & 07777);
}

}  // namespace
