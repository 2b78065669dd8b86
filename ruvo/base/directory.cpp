#include "directory.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <utility>
#include <vector>

#include "diagnostics.h"
#include "file_modes.h"
#include "path_trust.h"
#include "system_calls.h"
#include "temporary_file.h"

namespace {

// As many links as the kernel follows in one path.
const int linkLimit = 40;

// The magic number of /proc (PROC_SUPER_MAGIC), whose links are not paths.
const long procSuperMagic = 0x9fa0;

// The name the sync of a directory that cannot be read makes its file
// beside: like a status file's temporary name, so that one a killed run
// leaves is cleared like the others.
const char* const fileSystemSyncName = "status.dat";

// One component of a path: its text and the end of the prefix it closes.
struct Component {
  std::string name;
  size_t end;
};

// The non-empty components of `path`, in order.
std::vector<Component> componentsOf(const std::string& path) {
  std::vector<Component> components;
  size_t begin = 0;
  while (begin <= path.size()) {
    size_t slash = path.find('/', begin);
    size_t end = slash == std::string::npos ? path.size() : slash;
    if (end > begin)
      components.push_back({path.substr(begin, end - begin), end});
    begin = end + 1;
  }
  return components;
}

// The path shown in messages for the first `end` bytes of `path`, which is
// relative to the directory shown as `base` ("" for the caller's own).
std::string shownPath(const std::string& base, const std::string& path,
                      size_t end) {
  if (base.empty() || path[0] == '/')
    return path.substr(0, end);
  return base + (base.back() == '/' ? "" : "/") + path.substr(0, end);
}

// The directory shown as the holder of the entry shown as `path`; "" for
// the working directory.
std::string shownHolder(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos)
    return "";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The directory a walk of `path` starts from: the root for an absolute
// path, else `base`.
FileDescriptor startOf(const std::string& path, int base) {
  if (!path.empty() && path[0] == '/')
    return FileDescriptor(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
  return FileDescriptor(
      sys::openat(base, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
}

// syncfs of `fd`, with EINTR retried; 0 or the errno of the failure.
int syncFileSystemRetried(int fd) {
  int rc;
  do {
    rc = syncfs(fd);
  } while (rc != 0 && errno == EINTR);
  return rc == 0 ? 0 : errno;
}

// Syncs the file system of the directory `dirFd` through a file made in it
// for the purpose and removed again at once: the directory may be written
// and searched but not read, and a path descriptor cannot be synced.
FileResult syncFileSystemOf(int dirFd, const std::string& path) {
  std::string name;
  FileDescriptor fd;
  FileResult created = createTemporaryFile(
      dirFd, fileSystemSyncName, path + "/" + fileSystemSyncName, name, fd);
  if (!created)
    return FileResult("sync the directory", path, created.error());
  // Removed before the sync, so that no power cut can leave it behind.
  if (sys::unlinkat(dirFd, name.c_str(), 0) != 0)
    return FileResult("sync the directory", path, errno);
  if (int error = syncFileSystemRetried(fd.get()))
    return FileResult("sync the directory", path, error);
  return FileResult();
}

// Puts the entries of the directory `dirFd` (at `path`) on stable storage.
// A file system that cannot sync a directory (EINVAL) offers no stronger
// guarantee to wait for, so that is no error.
FileResult syncDirectoryAt(int dirFd, const std::string& path) {
  FileDescriptor readable(
      sys::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!readable.valid() && errno == EACCES)
    return syncFileSystemOf(dirFd, path);
  if (!readable.valid())
    return FileResult("sync the directory", path, errno);
  FileResult synced = readable.sync(path);
  if (!synced && synced.error() != EINVAL)
    return FileResult("sync the directory", path, synced.error());
  return FileResult();
}

// The walk of one path and the links met on the way, which share one
// limit.
class Walk {
 public:
  // The last entry of `path`, walked from `base` and shown relative to
  // `shownBase`; a link at the entry itself is followed too.
  FileResult resolve(int base, const std::string& path,
                     const std::string& shownBase, PathEntry& entry);
  // The subdirectory `name` of `dirFd` (shown as `path`) into `sub`.
  FileResult openSubdirectory(int dirFd, const std::string& name,
                              const std::string& path, FileDescriptor& sub);

 private:
  // Follows the link `link` (described by `st`) at `name` in `holder`:
  // into `entry`, where it leads.
  FileResult follow(FileDescriptor& holder, const FileDescriptor& link,
                    const struct stat& st, const std::string& name,
                    const std::string& path, PathEntry& entry);

  int linksLeft_ = linkLimit;
};

FileResult Walk::resolve(int base, const std::string& path,
                         const std::string& shownBase, PathEntry& entry) {
  FileDescriptor dir = startOf(path, base);
  if (!dir.valid())
    return FileResult::directoryOpenFailed(shownPath(shownBase, path, 0),
                                           errno);
  std::vector<Component> components = componentsOf(path);
  if (components.empty()) {
    entry = PathEntry{
        std::move(dir), ".",
        path.empty() ? shownBase : shownPath(shownBase, path, path.size())};
    return FileResult();
  }
  for (size_t i = 0; i + 1 < components.size(); ++i) {
    FileDescriptor sub;
    FileResult opened =
        openSubdirectory(dir.get(), components[i].name,
                         shownPath(shownBase, path, components[i].end), sub);
    if (!opened)
      return opened;
    dir = std::move(sub);
  }
  const std::string name = components.back().name;
  const std::string shown = shownPath(shownBase, path, path.size());
  FileDescriptor last(
      sys::openat(dir.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  struct stat st;
  if (last.valid() && fstat(last.get(), &st) != 0)
    return FileResult("open", shown, errno);
  if (last.valid() && S_ISLNK(st.st_mode))
    return follow(dir, last, st, name, shown, entry);
  // Whatever else stands there, or nothing, is the caller's to judge.
  if (!last.valid() && errno != ENOENT)
    return FileResult::openFailed(shown, errno);
  entry = PathEntry{std::move(dir), name, shown};
  return FileResult();
}

FileResult Walk::follow(FileDescriptor& holder, const FileDescriptor& link,
                        const struct stat& st, const std::string& name,
                        const std::string& path, PathEntry& entry) {
  if (--linksLeft_ < 0)
    return FileResult::openFailed(path, ELOOP);
  struct stat holderSt;
  if (fstat(holder.get(), &holderSt) != 0)
    return FileResult("open", path, errno);
  if (!followsLink(st, holderSt, geteuid()))
    return FileResult::untrustedLink(path, st.st_uid);
  // /proc/self/fd/N leads to whatever the descriptor is open on (a pipe, a
  // terminal, a deleted file), which no path names.
  struct statfs fs;
  if (fstatfs(holder.get(), &fs) == 0 &&
      static_cast<long>(fs.f_type) == procSuperMagic) {
    entry = PathEntry{std::move(holder), name, path, true};
    return FileResult();
  }
  char target[PATH_MAX];
  ssize_t length = readlinkat(link.get(), "", target, sizeof target);
  if (length < 0)
    return FileResult::openFailed(path, errno);
  if (static_cast<size_t>(length) >= sizeof target)
    return FileResult::openFailed(path, ENAMETOOLONG);
  return resolve(holder.get(), std::string(target, static_cast<size_t>(length)),
                 shownHolder(path), entry);
}

FileResult Walk::openSubdirectory(int dirFd, const std::string& name,
                                  const std::string& path,
                                  FileDescriptor& sub) {
  FileDescriptor found(sys::openat(
      dirFd, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (found.valid()) {
    sub = std::move(found);
    return FileResult();
  }
  // A link there gives ENOTDIR, like a file.
  if (errno != ENOTDIR)
    return FileResult::directoryOpenFailed(path, errno);
  PathEntry entry;
  if (FileResult resolved = resolve(dirFd, name, shownHolder(path), entry);
      !resolved)
    return resolved;
  int follow = entry.procLink ? 0 : O_NOFOLLOW;
  sub = FileDescriptor(sys::openat(entry.holder.get(), entry.name.c_str(),
                                   O_PATH | O_DIRECTORY | follow | O_CLOEXEC));
  if (!sub.valid())
    return FileResult::directoryOpenFailed(path, errno);
  return FileResult();
}

// The two lines of a mkdir that failed with `error`.
void traceFailedMkdir(int error) {
  debugLine("Function mkdir returned ", -1);
  debugLine("errno = ", error);
}

// Makes the directory `name` in `dirFd` (shown as `path`), after its trace;
// `made` tells whether it is new. An entry that exists already, of any
// kind, is no failure here.
FileResult makeDirectoryAt(int dirFd, const std::string& name,
                           const std::string& path, bool& made) {
  debugLine("Calling mkdir(", path, ", ", directoryMode, ");");
  made = sys::mkdirat(dirFd, name.c_str(), directoryMode) == 0;
  if (made || errno == EEXIST)
    return FileResult();
  int error = errno;
  traceFailedMkdir(error);
  return FileResult(createDirectoryAction, path, error);
}

}  // namespace

FileResult resolvePathEntry(const std::string& path, PathEntry& entry) {
  if (path.empty())
    return FileResult::openFailed(path, ENOENT);
  return Walk().resolve(AT_FDCWD, path, "", entry);
}

FileResult Directory::open(const std::string& path, Creation creation) {
  path_ = path;
  fd_ = FileDescriptor();
  if (path.empty()) {
    if (creation == Creation::createIfMissing) {
      debugLine("Calling mkdir(", path, ", ", directoryMode, ");");
      traceFailedMkdir(ENOENT);
      return FileResult(createDirectoryAction, path, ENOENT);
    }
    return FileResult::directoryOpenFailed(path, ENOENT);
  }
  Walk walk;
  FileDescriptor dir = startOf(path, AT_FDCWD);
  if (!dir.valid())
    return FileResult::directoryOpenFailed(path, errno);
  // Made and entered prefix by prefix, the way a mkdir of each prefix
  // before a "/" and then of the whole path would go: an empty component
  // ("a//b", "a/") names the directory already reached.
  size_t begin = path[0] == '/' ? 1 : 0;
  FileResult notDirectory;
  while (begin <= path.size()) {
    size_t slash = path.find('/', begin);
    size_t end = slash == std::string::npos ? path.size() : slash;
    const std::string prefix = path.substr(0, end);
    const std::string name = path.substr(begin, end - begin);
    begin = end + 1;
    bool made = false;
    if (creation == Creation::createIfMissing) {
      if (!notDirectory.ok()) {
        // A mkdir beneath a file fails so.
        debugLine("Calling mkdir(", prefix, ", ", directoryMode, ");");
        traceFailedMkdir(ENOTDIR);
        return FileResult(createDirectoryAction, prefix, ENOTDIR);
      }
      if (name.empty()) {
        debugLine("Calling mkdir(", prefix, ", ", directoryMode, ");");
        continue;
      }
      if (FileResult result = makeDirectoryAt(dir.get(), name, prefix, made);
          !result)
        return result;
    } else if (name.empty()) {
      continue;
    } else if (!notDirectory.ok()) {
      return notDirectory;
    }
    FileDescriptor sub;
    FileResult opened = walk.openSubdirectory(dir.get(), name, prefix, sub);
    if (!opened && opened.error() == ENOTDIR && !opened.isRefusal() &&
        end < path.size()) {
      notDirectory = opened;
      continue;
    }
    if (!opened)
      return opened;
    // A directory that is not yet recorded in its parent may vanish with a
    // power cut, and everything written into it with it.
    if (made) {
      const std::string parentPath = shownHolder(prefix);
      if (FileResult synced =
              syncDirectoryAt(dir.get(), parentPath.empty() ? "." : parentPath);
          !synced)
        return synced;
    }
    dir = std::move(sub);
  }
  if (!notDirectory.ok())
    return notDirectory;
  fd_ = std::move(dir);
  return FileResult();
}

FileResult Directory::openBeneath(const Directory& parent,
                                  const std::string& name, Creation creation) {
  path_ = parent.pathOf(name);
  bool made = false;
  if (creation == Creation::createIfMissing) {
    if (FileResult result = makeDirectoryAt(parent.fd(), name, path_, made);
        !result)
      return result;
  }
  if (FileResult opened =
          Walk().openSubdirectory(parent.fd(), name, path_, fd_);
      !opened)
    return opened;
  return made ? parent.sync() : FileResult();
}

FileResult Directory::sync() const { return syncDirectoryAt(fd_.get(), path_); }

FileResult Directory::lock(FileDescriptor& held) const {
  FileDescriptor readable(
      sys::openat(fd_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!readable.valid())
    return FileResult("lock", path_, errno);
  int rc;
  do {
    rc = sys::flock(readable.get(), LOCK_EX);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0)
    return FileResult("lock", path_, errno);
  held = std::move(readable);
  return FileResult();
}

std::string Directory::pathOf(const std::string& name) const {
  return path_ + "/" + name;
}
