#include "status_recording.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "atomic_file.h"
#include "debug_capture.h"
#include "record_fixture.h"
#include "test_support.h"

using namespace testing_support;

namespace {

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
  EXPECT_TRUE(isWellFormedStatus(content)) << content;
  EXPECT_TRUE(isValidStatusFile(dir.file("status.dat")));
  // Nothing but the status file is left in the directory.
  EXPECT_EQ(std::vector<std::string>{"status.dat"}, listDirectory(dir.path()));

  // A directory where not even root can create a file.
  Directory proc;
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

}  // namespace
