#include "atomic_file.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <utility>

// As mkdir and fopen create them: the umask decides what others may do.
const mode_t directoryMode = 0755;
const mode_t fileMode = 0666;

namespace {

// Attempts at a fresh temporary name before giving up; a collision needs
// another writer that drew the same 48 random bits.
const int nameAttempts = 16;

// `sync` (fsync, syncfs) of `fd`, with EINTR retried; 0 or the errno of
// the failure.
int syncRetried(int (*sync)(int), int fd) {
  int rc;
  do {
    rc = sync(fd);
  } while (rc != 0 && errno == EINTR);
  return rc == 0 ? 0 : errno;
}

// fsync, with EINTR retried; 0 or the errno of the failure.
int fsyncRetried(int fd) { return syncRetried(fsync, fd); }

// A fresh temporary file beside `name` in the directory `dirFd`, created
// exclusively and never through a link, its name in `created`; an invalid
// descriptor (errno set) when none could be made.
FileDescriptor createTemporaryFile(int dirFd, const std::string& name,
                                   std::string& created) {
  for (int attempt = 0; attempt < nameAttempts; ++attempt) {
    std::string candidate = temporaryNameFor(name);
    FileDescriptor fd(
        openat(dirFd, candidate.c_str(),
               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, fileMode));
    if (fd.valid())
      created = candidate;
    if (fd.valid() || errno != EEXIST)
      return fd;
  }
  return FileDescriptor();
}

// Puts the data of the open file `fd` on stable storage; 0 or the errno.
int syncFileData(int fd) { return fsyncRetried(fd); }

// Puts the entries of the open directory `fd` on stable storage; 0 or the
// errno. A file system that cannot sync a directory (EINVAL) offers no
// stronger guarantee to wait for, so that is no error.
int syncDirectoryEntries(int fd) {
  int error = fsyncRetried(fd);
  return error == EINVAL ? 0 : error;
}

// Random hex digits of a temporary name.
const size_t temporaryHexDigits = 12;
// A temporary file older than this belongs to no live run.
const time_t abandonedAfterSeconds = 60 * 60;
// The name the sync of a directory that cannot be read makes its file
// beside: like a status file's temporary name, so that one a killed run
// leaves is cleared like the others.
const char* const fileSystemSyncName = "status.dat";

// Syncs the file system of the directory `dirFd` through a file made in it
// for the purpose and removed again at once: the directory may be written
// and searched but not read, and a path descriptor cannot be synced. 0 or
// the errno of the failure.
int syncFileSystemOf(int dirFd) {
  std::string name;
  FileDescriptor fd = createTemporaryFile(dirFd, fileSystemSyncName, name);
  if (!fd.valid())
    return errno;
  // Removed before the sync, so that no power cut can leave it behind.
  if (unlinkat(dirFd, name.c_str(), 0) != 0)
    return errno;
  return syncRetried(syncfs, fd.get());
}

// The entry of a trusted link: the directory it names, reached from
// `parent` for a relative target. The link is held while it is checked and
// read, so that it cannot be swapped between the two.
FileDescriptor openTrustedLink(int parent, const std::string& name) {
  FileDescriptor link(
      openat(parent, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  struct stat st;
  if (!link.valid() || fstat(link.get(), &st) != 0)
    return FileDescriptor();
  if (!S_ISLNK(st.st_mode)) {
    errno = ENOTDIR;
    return FileDescriptor();
  }
  // The rule of the kernel's protected links: only a link of root or of
  // the user who follows it is trusted to lead where it should.
  if (st.st_uid != 0 && st.st_uid != geteuid()) {
    errno = ELOOP;
    return FileDescriptor();
  }
  char target[PATH_MAX];
  ssize_t length = readlinkat(link.get(), "", target, sizeof target);
  if (length < 0)
    return FileDescriptor();
  if (static_cast<size_t>(length) >= sizeof target) {
    errno = ENAMETOOLONG;
    return FileDescriptor();
  }
  target[length] = '\0';
  return FileDescriptor(
      openat(parent, target, O_PATH | O_DIRECTORY | O_CLOEXEC));
}

}  // namespace

FileResult Directory::open(const std::string& path) {
  path_ = path;
  fd_ = FileDescriptor(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!fd_.valid())
    return FileResult::openFailed(path, errno);
  return FileResult();
}

FileResult Directory::openBeneath(const Directory& parent,
                                  const std::string& name, Creation creation) {
  path_ = parent.pathOf(name);
  bool made = false;
  if (creation == Creation::createIfMissing) {
    if (mkdirat(parent.fd(), name.c_str(), directoryMode) == 0)
      made = true;
    else if (errno != EEXIST)
      return FileResult("create the directory", path_, errno);
  }
  fd_ = FileDescriptor(openat(parent.fd(), name.c_str(),
                              O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  // A link there gives ENOTDIR.
  if (!fd_.valid() && errno == ENOTDIR)
    fd_ = openTrustedLink(parent.fd(), name);
  if (!fd_.valid())
    return FileResult::openFailed(path_, errno);
  // A directory that is not yet recorded in its parent may vanish with a
  // power cut, and everything written into it with it.
  return made ? parent.sync() : FileResult();
}

FileResult Directory::sync() const {
  FileDescriptor readable(
      openat(fd_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // A directory one may write into but not list: the entries written are
  // put on stable storage with the rest of its file system.
  int error = readable.valid()  ? syncDirectoryEntries(readable.get())
              : errno == EACCES ? syncFileSystemOf(fd_.get())
                                : errno;
  if (error != 0)
    return FileResult("sync the directory", path_, error);
  return FileResult();
}

std::string Directory::pathOf(const std::string& name) const {
  return path_ + "/" + name;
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
  static_assert(2 * sizeof bytes == temporaryHexDigits, "hex digits");
  char suffix[2 * sizeof bytes + 1];
  for (size_t i = 0; i < sizeof bytes; ++i)
    snprintf(suffix + 2 * i, 3, "%02x", bytes[i]);
  return "." + name + "." + suffix;
}

bool isTemporaryNameOf(const std::string& entry, const std::string& name) {
  const size_t prefix = 1 + name.size() + 1;
  if (entry.size() != prefix + temporaryHexDigits || entry[0] != '.' ||
      entry.compare(1, name.size(), name) != 0 || entry[prefix - 1] != '.')
    return false;
  return entry.find_first_not_of("0123456789abcdef", prefix) ==
         std::string::npos;
}

void removeAbandonedTemporaries(const Directory& directory,
                                const std::vector<std::string>& names) {
  FileDescriptor listing(openat(
      directory.fd(), ".", O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
  if (!listing.valid())
    return;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(fdopendir(listing.get()), closedir);
  if (!dir)
    return;
  // The stream owns the descriptor from here on.
  listing.release();
  const time_t limit = time(nullptr) - abandonedAfterSeconds;
  while (const struct dirent* entry = readdir(dir.get())) {
    const std::string found = entry->d_name;
    bool ours = false;
    for (const std::string& name : names)
      ours = ours || isTemporaryNameOf(found, name);
    struct stat st;
    if (ours &&
        fstatat(directory.fd(), found.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode) && st.st_mtime < limit)
      unlinkat(directory.fd(), found.c_str(), 0);
  }
}

AtomicFile::AtomicFile(const Directory& directory, const std::string& name)
    : directory_(directory), name_(name) {}

AtomicFile::~AtomicFile() {
  if (committed_ || temporaryName_.empty())
    return;
  fd_.close();
  unlinkat(directory_.fd(), temporaryName_.c_str(), 0);
}

FileResult AtomicFile::fail(const char* action, int error) {
  if (failure_.ok())
    failure_ = FileResult(action, path(), error);
  return failure_;
}

FileResult AtomicFile::create() {
  fd_ = createTemporaryFile(directory_.fd(), name_, temporaryName_);
  if (!fd_.valid())
    return fail("create", errno);
  return FileResult();
}

FileResult AtomicFile::write(const char* data, size_t size) {
  if (!failure_.ok())
    return failure_;
  if (int error = fd_.writeAll(data, size))
    return fail("write", error);
  return FileResult();
}

FileResult AtomicFile::commit() {
  if (!failure_.ok())
    return failure_;
  if (!fd_.valid())
    return fail("write", EBADF);
  if (int error = syncFileData(fd_.get()))
    return fail("write", error);
  if (!fd_.close())
    return fail("write", errno);
  if (renameat(directory_.fd(), temporaryName_.c_str(), directory_.fd(),
               name_.c_str()) != 0)
    return fail("replace", errno);
  committed_ = true;
  return FileResult();
}
