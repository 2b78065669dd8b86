// A file descriptor owned by an object, so that no path of a function can
// leave one open.
#ifndef RUVO_BASE_FILE_DESCRIPTOR_H_
#define RUVO_BASE_FILE_DESCRIPTOR_H_

#include <cstddef>
#include <string>

#include "file_result.h"

/// A file descriptor owned by the object, closed on destruction.
class FileDescriptor {
 public:
  /// Holds no descriptor.
  FileDescriptor() = default;
  /// Takes ownership of `fd` (-1 for none).
  explicit FileDescriptor(int fd) : fd_(fd) {}
  /// Closes the descriptor, if any.
  ~FileDescriptor();
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  /// Takes over the descriptor of `other`.
  FileDescriptor(FileDescriptor&& other) noexcept;
  /// Closes the held descriptor and takes over the one of `other`.
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;

  /// The descriptor, -1 when none is held.
  int get() const { return fd_; }
  /// True when a descriptor is held.
  bool valid() const { return fd_ >= 0; }
  /// Hands the descriptor to the caller, who closes it from now on.
  int release();
  /// Closes the descriptor now; the failure names `path` when the close
  /// reported an error (of the data written before, on some file systems).
  FileResult close(const std::string& path);
  /// Puts the file's data on stable storage (fsync, EINTR retried); the
  /// failure names `path`.
  FileResult sync(const std::string& path) const;
  /// Writes all `size` bytes of `data`, however many calls that takes
  /// (EINTR retried); fails naming `path` with the error of the write that
  /// failed (EIO for one that took nothing, EBADF when no descriptor is
  /// held).
  FileResult writeAll(const char* data, size_t size,
                      const std::string& path) const;

 private:
  int fd_ = -1;
};

#endif  // RUVO_BASE_FILE_DESCRIPTOR_H_
