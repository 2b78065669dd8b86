#include "atomic_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <utility>

const mode_t directoryMode = 0755;

namespace {

const mode_t fileMode = 0644;
// Attempts at a fresh temporary name before giving up; a collision needs
// another writer that drew the same 48 random bits.
const int nameAttempts = 16;

// fsync, with EINTR retried. A file system that cannot sync a directory
// (EINVAL) offers no stronger guarantee to wait for, so that is no error.
bool syncDescriptor(int fd, bool isDirectory) {
  int rc;
  do {
    rc = fsync(fd);
  } while (rc != 0 && errno == EINTR);
  return rc == 0 || (isDirectory && errno == EINVAL);
}

}  // namespace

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
    if (fd_ >= 0)
      ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

bool FileDescriptor::close() {
  if (fd_ < 0)
    return true;
  int fd = fd_;
  fd_ = -1;
  // Linux releases the descriptor even when close fails, so it is never
  // retried; EINTR then still means the data went where it was going.
  return ::close(fd) == 0 || errno == EINTR;
}

bool Directory::open(const std::string& path) {
  path_ = path;
  fd_ =
      FileDescriptor(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return fd_.valid();
}

bool Directory::openBeneath(const Directory& parent, const std::string& name,
                            bool create) {
  path_ = parent.pathOf(name);
  bool made = false;
  if (create) {
    if (mkdirat(parent.fd(), name.c_str(), directoryMode) == 0)
      made = true;
    else if (errno != EEXIST)
      return false;
  }
  fd_ = FileDescriptor(openat(parent.fd(), name.c_str(),
                              O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd_.valid())
    return false;
  // A directory that is not yet recorded in its parent may vanish with a
  // power cut, and everything written into it with it.
  return !made || parent.sync();
}

bool Directory::sync() const { return syncDescriptor(fd_.get(), true); }

std::string Directory::pathOf(const std::string& name) const {
  return path_ + "/" + name;
}

FileDescriptor openRegularFileAt(int dirFd, const std::string& name) {
  InputState state;
  return openRegularFileAt(dirFd, name, state);
}

FileDescriptor openRegularFileAt(int dirFd, const std::string& name,
                                 InputState& state) {
  FileDescriptor fd(openat(dirFd, name.c_str(),
                           O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.valid()) {
    state = inputStateAfter(errno);
    return fd;
  }
  struct stat st;
  if (fstat(fd.get(), &st) != 0) {
    int error = errno;
    fd.close();
    errno = error;
    state = InputState::failed;
    return fd;
  }
  state = S_ISREG(st.st_mode) ? InputState::opened : InputState::absent;
  return state == InputState::opened ? std::move(fd) : FileDescriptor();
}

std::string temporaryNameFor(const std::string& name) {
  unsigned char bytes[6] = {};
  if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) !=
      static_cast<ssize_t>(sizeof bytes)) {
    // Without the kernel's randomness the process and the clock still make
    // a name that no other live run uses; O_EXCL catches the rest.
    static unsigned counter = 0;
    struct timespec now = {};
    clock_gettime(CLOCK_REALTIME, &now);
    unsigned long mix = static_cast<unsigned long>(getpid()) * 2654435761u ^
                        static_cast<unsigned long>(now.tv_nsec) ^
                        (static_cast<unsigned long>(++counter) << 24);
    for (unsigned char& byte : bytes) {
      byte = static_cast<unsigned char>(mix);
      mix = mix >> 8 | mix << 56;
    }
  }
  char suffix[2 * sizeof bytes + 1];
  for (size_t i = 0; i < sizeof bytes; ++i)
    snprintf(suffix + 2 * i, 3, "%02x", bytes[i]);
  return "." + name + "." + suffix;
}

AtomicFile::AtomicFile(const Directory& directory, const std::string& name)
    : directory_(directory), name_(name) {}

AtomicFile::~AtomicFile() {
  if (committed_ || temporaryName_.empty())
    return;
  fd_.close();
  unlinkat(directory_.fd(), temporaryName_.c_str(), 0);
}

bool AtomicFile::fail() {
  if (error_ == 0)
    error_ = errno ? errno : EIO;
  return false;
}

bool AtomicFile::create() {
  for (int attempt = 0; attempt < nameAttempts; ++attempt) {
    std::string candidate = temporaryNameFor(name_);
    int fd =
        openat(directory_.fd(), candidate.c_str(),
               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, fileMode);
    if (fd >= 0) {
      fd_ = FileDescriptor(fd);
      temporaryName_ = candidate;
      return true;
    }
    if (errno != EEXIST)
      break;
  }
  return fail();
}

bool AtomicFile::write(const char* data, size_t size) {
  if (error_ != 0 || !fd_.valid())
    return fail();
  while (size > 0) {
    ssize_t written = ::write(fd_.get(), data, size);
    if (written < 0) {
      if (errno == EINTR)
        continue;
      return fail();
    }
    if (written == 0) {
      errno = EIO;
      return fail();
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

bool AtomicFile::commit() {
  if (error_ != 0 || !fd_.valid())
    return fail();
  if (!syncDescriptor(fd_.get(), false))
    return fail();
  if (!fd_.close())
    return fail();
  if (renameat(directory_.fd(), temporaryName_.c_str(), directory_.fd(),
               name_.c_str()) != 0)
    return fail();
  committed_ = true;
  return true;
}
