/*
 * Checks the trail from its text down to the file it lands in. The line and timestamp tests
 * compare exact strings built from fixed input, so they depend on neither the clock nor the user
 * running them. The last test works on real files in temporary directories: two appends to a
 * regular file, then a link and a FIFO that must be refused.
 */
#include "acceptance_trail.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "test_support.h"

using namespace testing_support;

namespace {

// Fixes the members that are the same in every case and takes as parameters those whose presence
// or form in the line varies.
TrailEntry entryOf(uid_t uid, const std::string& user,
                   const std::string& sudoUser, const std::string& terminal,
                   std::optional<std::string> master) {
  TrailEntry entry;
  entry.time = "2027-01-04T05:51:17Z";
  entry.acceptance.way = AcceptanceWay::dialog;
  entry.acceptance.language = "zh_TW";
  entry.acceptance.locale = "zh_Hant_TW";
  entry.acceptance.languageSet = 5;
  entry.acceptance.masterPath = master;
  entry.uid = uid;
  entry.user = user;
  entry.sudoUser = sudoUser;
  entry.terminal = terminal;
  entry.version = "v1.2-0";
  entry.texts = {{"English.txt", "ab"}, {"Czech.txt", "cd"}};
  return entry;
}

TEST(AcceptanceTrail, ALineHoldsItsMembersInOrderAndOnlyThoseThatApply) {
  const std::string head =
      "{\"time\":\"2027-01-04T05:51:17Z\",\"way\":\"dialog\",\"language\":"
      "\"zh_TW\",\"locale\":\"zh_Hant_TW\",\"langset\":5,";
  const std::string tail =
      "\"texts\":{\"English.txt\":\"ab\",\"Czech.txt\":\"cd\"}}\n";
  struct Case {
    TrailEntry entry;
    std::string middle;
  } cases[] = {
      {entryOf(0, "root", "kim", "/dev/pts/3", std::string("/srv/m")),
       "\"uid\":0,\"user\":\"root\",\"sudo_user\":\"kim\",\"terminal\":"
       "\"/dev/pts/3\",\"version\":\"v1.2-0\",\"master\":\"/srv/m\","},
      // SUDO_USER means something only for root; no name, no terminal.
      {entryOf(1000, "", "kim", "", std::nullopt),
       "\"uid\":1000,\"terminal\":null,\"version\":\"v1.2-0\","},
      // A path that is no UTF-8 still gives a line of valid UTF-8.
      {entryOf(0, "root", "", "", std::string("/srv/\xff\"q")),
       "\"uid\":0,\"user\":\"root\",\"terminal\":null,\"version\":\"v1.2-0\","
       "\"master\":\"/srv/\xEF\xBF\xBD\\\"q\","},
  };
  for (const Case& c : cases)
    EXPECT_EQ(head + c.middle + tail, trailLine(c.entry));
}

TEST(AcceptanceTrail, TimeIsUtcToTheSecond) {
  EXPECT_EQ("1970-01-01T00:00:00Z", utcTimestamp(0));
  // 1799041877 is 20822 days of 86400 seconds and 21077 seconds more, which are 5 h 51 min 17 s.
  EXPECT_EQ("2027-01-04T05:51:17Z", utcTimestamp(1799041877));
}

TEST(AcceptanceTrail, LinesAreAppendedToARegularFileOnly) {
  TempDir dir;
  Directory directory;
  ASSERT_TRUE(directory.open(dir.path()));
  // The umask turns the 0666 of a new file into the 0664 expected below. It is put back before the
  // second append, which finds the file there and so leaves its mode alone.
  mode_t old = umask(002);
  EXPECT_TRUE(appendTrailLine(directory, "{\"a\":1}\n"));
  umask(old);
  EXPECT_TRUE(appendTrailLine(directory, "{\"b\":2}\n"));
  EXPECT_EQ("{\"a\":1}\n{\"b\":2}\n", readFile(dir.file("history.jsonl")));
  struct stat st;
  ASSERT_EQ(0, stat(dir.file("history.jsonl").c_str(), &st));
  EXPECT_EQ(0664u, st.st_mode & 07777);
  // Neither through a link nor into a FIFO, which would wait.
  TempDir other;
  Directory linked, fifo;
  writeFile(other.file("target"), "kept\n");
  // The trail's name is fixed, so the link and the FIFO each need a directory of their own.
  ASSERT_EQ(0, mkdir(other.file("l").c_str(), 0755));
  ASSERT_EQ(0, symlink(other.file("target").c_str(),
                       other.file("l/history.jsonl").c_str()));
  ASSERT_TRUE(linked.open(other.file("l")));
  // The link leads to a regular file, so the file type check alone would let it pass; it is the
  // refusal to follow links that makes this fail.
  EXPECT_FALSE(appendTrailLine(linked, "{}\n"));
  EXPECT_EQ("kept\n", readFile(other.file("target")));
  ASSERT_EQ(0, mkdir(other.file("f").c_str(), 0755));
  // Nobody opens the FIFO for reading, so a blocking open for writing would hang the test here.
  ASSERT_EQ(0, mkfifo(other.file("f/history.jsonl").c_str(), 0644));
  ASSERT_TRUE(fifo.open(other.file("f")));
  EXPECT_FALSE(appendTrailLine(fifo, "{}\n"));
}

}  // namespace
