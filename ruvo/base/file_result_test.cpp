/*
 * Checks which failures count as "nothing there", first on real files through findRegularFile,
 * then on bare errno values through openFailed.
 */
#include "file_result.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "file_system.h"
#include "test_support.h"

using namespace testing_support;

namespace {

// How an input turned out: opened, not there, or there but failed.
enum class Found { opened, absent, failed };

Found foundBy(const FileResult& result) {
  if (result.ok())
    return Found::opened;
  return result.isAbsence() ? Found::absent : Found::failed;
}

TEST(FileResult, OnlyAbsenceIsAbsent) {
  TempDir dir;
  writeFile(dir.file("file"), "x");
  ASSERT_EQ(0, symlink("nowhere", dir.file("dangling").c_str()));
  // A link to itself, so following it ends in ELOOP.
  ASSERT_EQ(0, symlink("loop", dir.file("loop").c_str()));
  // Nothing ever writes to this fifo, so a plain blocking open for reading would hang the test.
  ASSERT_EQ(0, mkfifo(dir.file("fifo").c_str(), 0644));
  struct Case {
    std::string path;
    Found state;
  } cases[] = {
      {dir.file("file"), Found::opened},
      {dir.file("missing"), Found::absent},
      {dir.file("dangling"), Found::absent},
      {dir.file("loop"), Found::absent},
      {dir.file("fifo"), Found::absent},
      {dir.path(), Found::absent},
      {dir.file("file/below"), Found::absent},
      {"/dev/null", Found::absent},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.state, foundBy(findRegularFile(c.path))) << c.path;
  // Running out of descriptors or memory says nothing about the file, so it must not pass for a
  // missing one.
  for (int error : {EIO, EMFILE, ENFILE, ENOMEM})
    EXPECT_EQ(Found::failed, foundBy(FileResult::openFailed("f", error)))
        << error;
  for (int error : {ENOENT, EACCES, ELOOP, ENOTDIR})
    EXPECT_EQ(Found::absent, foundBy(FileResult::openFailed("f", error)))
        << error;
}

}  // namespace
