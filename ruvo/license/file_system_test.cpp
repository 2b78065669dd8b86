/*
 * Checks the making of directories and the presence test against real files in a temporary
 * directory. The directory tests set up a DebugCapture before the calls, so that its text shows
 * which mkdir calls ran, in which order, and where they ended.
 */
#include "file_system.h"

#include <sys/stat.h>

#include <string>

#include <gtest/gtest.h>

#include "codepage_file.h"
#include "debug_capture.h"
#include "test_support.h"

using namespace testing_support;

namespace {

TEST(Directories, MadeComponentByComponent) {
  TempDir dir;
  DebugCapture debug;
  std::string path = dir.file("a/b/");
  ASSERT_TRUE(makeDirectories(path));
  struct stat st;
  ASSERT_EQ(0, stat(dir.file("a/b").c_str(), &st));
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // One call per prefix before a "/", then one for the whole path.
  std::string expected;
  // The search starts at 1 to pass over the leading slash, so no empty prefix is expected. 493 is
  // 0755 in decimal.
  for (size_t p = path.find('/', 1); p != std::string::npos;
       p = path.find('/', p + 1))
    expected += "DEBUG: Calling mkdir(" + path.substr(0, p) + ", 493);\n";
  expected += "DEBUG: Calling mkdir(" + path + ", 493);\n";
  // For a/b/ both a/b and the whole path are tried; equality shows that meeting an existing
  // directory adds no error lines.
  EXPECT_EQ(expected, debug.text());
}

TEST(Directories, AComponentThatIsAFileStopsThePath) {
  TempDir dir;
  writeFile(dir.file("plain"), "x");
  DebugCapture debug;
  EXPECT_TRUE(makeDirectory(dir.file("plain")));  // EEXIST counts
  // plain exists and passes, plain/sub fails with 20 (ENOTDIR), and the third level is not tried.
  EXPECT_FALSE(makeDirectories(dir.file("plain/sub/deeper")));
  std::string text = debug.text();
  EXPECT_NE(std::string::npos,
            text.find("DEBUG: Calling mkdir(" + dir.file("plain/sub") +
                      ", 493);\nDEBUG: Function mkdir returned -1\n"
                      "DEBUG: errno = 20\n"));
  EXPECT_EQ(std::string::npos, text.find("deeper"));
  EXPECT_FALSE(makeDirectories(""));
}

TEST(Directories, QuietWhileDiagnosticsAreOff) {
  TempDir dir;
  DebugCapture debug(false);
  EXPECT_TRUE(makeDirectories(dir.file("x/y")));
  uint32_t count;
  EXPECT_FALSE(countCharacters(dir.file("none"), "UTF-16", count));
  EXPECT_EQ("", debug.text());
}

TEST(FileExists, MeansReadable) {
  TempDir dir;
  writeFile(dir.file("f"), "x");
  EXPECT_TRUE(fileExists(dir.file("f")));
  EXPECT_FALSE(fileExists(dir.file("g")));
}

}  // namespace
