// The calls of the file system that the record and the caller's files make,
// in one place: the system's by default, so that a test can fail any one of
// them with the error it chooses instead of tracing the whole program.
#ifndef RUVO_BASE_SYSTEM_CALLS_H_
#define RUVO_BASE_SYSTEM_CALLS_H_

#include <sys/types.h>

/// The file-system calls in use, each with the system's signature (openat
/// always with its mode). Each sets errno on failure, as the system's do.
struct SystemCalls {
  /// openat(2).
  int (*openat)(int dirFd, const char* name, int flags, mode_t mode);
  /// mkdirat(2).
  int (*mkdirat)(int dirFd, const char* name, mode_t mode);
  /// renameat(2).
  int (*renameat)(int fromDir, const char* from, int toDir, const char* to);
  /// unlinkat(2).
  int (*unlinkat)(int dirFd, const char* name, int flags);
  /// fsync(2).
  int (*fsync)(int fd);
  /// write(2).
  ssize_t (*write)(int fd, const void* data, size_t size);
  /// flock(2).
  int (*flock)(int fd, int operation);
};

/// The calls of the system itself.
const SystemCalls& realSystemCalls();

/// The calls in use now: the system's, unless a test put others in place.
SystemCalls& systemCalls();

/// The calls in use, by the system's names, for the code that makes them.
namespace sys {
/// openat(2) through systemCalls().
inline int openat(int dirFd, const char* name, int flags, mode_t mode = 0) {
  return systemCalls().openat(dirFd, name, flags, mode);
}
/// mkdirat(2) through systemCalls().
inline int mkdirat(int dirFd, const char* name, mode_t mode) {
  return systemCalls().mkdirat(dirFd, name, mode);
}
/// renameat(2) through systemCalls().
inline int renameat(int fromDir, const char* from, int toDir, const char* to) {
  return systemCalls().renameat(fromDir, from, toDir, to);
}
/// unlinkat(2) through systemCalls().
inline int unlinkat(int dirFd, const char* name, int flags) {
  return systemCalls().unlinkat(dirFd, name, flags);
}
/// fsync(2) through systemCalls().
inline int fsync(int fd) { return systemCalls().fsync(fd); }
/// write(2) through systemCalls().
inline ssize_t write(int fd, const void* data, size_t size) {
  return systemCalls().write(fd, data, size);
}
/// flock(2) through systemCalls().
inline int flock(int fd, int operation) {
  return systemCalls().flock(fd, operation);
}
}  // namespace sys

#endif  // RUVO_BASE_SYSTEM_CALLS_H_
