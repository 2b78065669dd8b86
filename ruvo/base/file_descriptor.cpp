/*
 * Closes, hands over, syncs and writes through one owned descriptor, where -1 marks that none is
 * held. Each way of giving the descriptor up sets that mark, so no number is closed twice.
 */
#include "file_descriptor.h"
#include "system_calls.h"

#include <errno.h>
#include <unistd.h>

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0)
    ::close(fd_);
}

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept
    : fd_(other.fd_) {
  other.fd_ = -1;
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    // The old descriptor has to be closed before its number is overwritten, or it would leak.
    if (fd_ >= 0)
      ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

int FileDescriptor::release() {
  int fd = fd_;
  fd_ = -1;
  return fd;
}

FileResult FileDescriptor::close(const std::string& path) {
  if (fd_ < 0)
    return FileResult();
  // Released first, so the destructor cannot close the number again after another open has reused
  // it.
  int fd = release();
  // Linux releases the descriptor even when close fails, so it is never
  // retried; EINTR then still means the data went where it was going.
  if (::close(fd) == 0 || errno == EINTR)
    return FileResult();
  return FileResult("write", path, errno);
}

FileResult FileDescriptor::sync(const std::string& path) const {
  int rc;
  do {
    rc = sys::fsync(fd_);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0)
    return FileResult("write", path, errno);
  return FileResult();
}

FileResult FileDescriptor::writeAll(const char* data, size_t size,
                                    const std::string& path) const {
  if (fd_ < 0)
    return FileResult("write", path, EBADF);
  while (size > 0) {
    ssize_t written = sys::write(fd_, data, size);
    if (written < 0 && errno == EINTR)
      continue;
    if (written < 0)
      return FileResult("write", path, errno);
    // A write that takes nothing would repeat forever, so it ends as EIO.
    if (written == 0)
      return FileResult("write", path, EIO);
    // After 4 of 10 bytes are taken, the next call starts at byte 4 with 6 left.
    data += written;
    size -= static_cast<size_t>(written);
  }
  return FileResult();
}
