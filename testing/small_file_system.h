// A small tmpfs of a test's own, for the record on a file system that fills
// up or is read-only. Mounting needs root; without it the tests that use
// one are skipped.
#ifndef TESTING_SMALL_FILE_SYSTEM_H_
#define TESTING_SMALL_FILE_SYSTEM_H_

#include <errno.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "test_support.h"

namespace testing_support {

/// A tmpfs of `size` (a mount option value, "64k") mounted on a fresh
/// directory for the object's lifetime; unmounted on destruction, also when
/// an assertion failed.
class SmallFileSystem {
 public:
  /// Mounts the file system; mounted() tells whether that worked.
  explicit SmallFileSystem(const std::string& size = "64k") : size_(size) {
    mounted_ = mount("tmpfs", dir_.path().c_str(), "tmpfs", 0,
                     ("size=" + size_ + ",mode=0755").c_str()) == 0;
  }
  /// Unmounts the file system.
  ~SmallFileSystem() {
    if (mounted_)
      umount2(dir_.path().c_str(), MNT_DETACH);
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  /// True when the file system is mounted.
  bool mounted() const { return mounted_; }
  /// The mount point.
  const std::string& path() const { return dir_.path(); }
  /// path() + "/" + name.
  std::string file(const std::string& name) const { return dir_.file(name); }

  /// Makes the file system read-only; true on success.
  bool makeReadOnly() {
    return mount("tmpfs", dir_.path().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY,
                 ("size=" + size_).c_str()) == 0;
  }

  /// Fills what space is left with one file, so that the next block that
  /// is asked for is refused.
  void fill() { fillLeaving(0); }

  /// Fills the space with one file until only `blocks` blocks are free.
  void fillLeaving(unsigned long blocks) {
    int fd = open(file("filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    std::string block(4096, 'x');
    while (freeBlocks() > blocks && write(fd, block.data(), block.size()) > 0) {
    }
    if (blocks == 0) {
      while (write(fd, block.data(), 1) > 0) {
      }
      EXPECT_EQ(errno, ENOSPC);
    }
    close(fd);
  }

  /// Blocks of 4 KiB still free.
  unsigned long freeBlocks() const {
    struct statvfs st;
    if (statvfs(dir_.path().c_str(), &st) != 0)
      return 0;
    return st.f_bavail * st.f_frsize / 4096;
  }

 private:
  TempDir dir_;
  std::string size_;
  bool mounted_ = false;
};

}  // namespace testing_support

/// Skips the test when the SmallFileSystem `fs` could not be mounted.
#define SKIP_UNLESS_MOUNTED(fs)                                           \
  if (!(fs).mounted())                                                    \
  GTEST_SKIP() << "cannot mount a tmpfs here (needs root and mount "      \
                  "rights); the full and read-only file systems are not " \
                  "tested"

#endif  // TESTING_SMALL_FILE_SYSTEM_H_
