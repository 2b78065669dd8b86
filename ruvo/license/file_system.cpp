#include "file_system.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <utility>

#include "atomic_file.h"
#include "diagnostics.h"
#include "option_state.h"

namespace {

// Keeps the open `opened` of `path` in `fd` when it is a regular file. The
// opens do not block: the open of a FIFO would otherwise wait for a writer,
// possibly for ever; for a regular file the flag changes nothing.
FileResult keepRegularFile(FileDescriptor opened, const std::string& path,
                           FileDescriptor& fd) {
  struct stat st;
  if (fstat(opened.get(), &st) != 0)
    return FileResult("open", path, errno);
  if (!S_ISREG(st.st_mode))
    return FileResult::notRegularFile(path);
  fd = std::move(opened);
  return FileResult();
}

// The directory that holds the entry `path` names, as a path.
std::string parentOf(const std::string& path) {
  size_t end = path.find_last_not_of('/');
  if (end == std::string::npos)
    return "/";
  size_t slash = path.rfind('/', end);
  if (slash == std::string::npos)
    return ".";
  size_t parentEnd = path.find_last_not_of('/', slash);
  return parentEnd == std::string::npos ? "/" : path.substr(0, parentEnd + 1);
}

// A directory that is not yet recorded in its parent may vanish with a
// power cut, and the record written into it with it.
FileResult syncParentOf(const std::string& path) {
  Directory parent;
  FileResult opened = parent.open(parentOf(path));
  return opened ? parent.sync() : opened;
}

}  // namespace

FileResult openRegularFile(const std::string& path, FileDescriptor& fd) {
  FileDescriptor opened(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!opened.valid())
    return FileResult::openFailed(path, errno);
  return keepRegularFile(std::move(opened), path, fd);
}

FileResult openRegularFileAt(int dirFd, const std::string& name,
                             const std::string& path, FileDescriptor& fd) {
  FileDescriptor opened(openat(dirFd, name.c_str(),
                               O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!opened.valid())
    return FileResult::openFailed(path, errno);
  return keepRegularFile(std::move(opened), path, fd);
}

FileResult findRegularFile(const std::string& path) {
  FileDescriptor fd;
  return openRegularFile(path, fd);
}

bool fileExists(const std::string& path) { return findRegularFile(path).ok(); }

bool isFifo(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

uint64_t fileSize(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return 0;
  return static_cast<uint64_t>(st.st_size);
}

FileResult makeDirectory(const std::string& path) {
  debugLine("Calling mkdir(", path, ", ", directoryMode, ");");
  int rc = mkdir(path.c_str(), directoryMode);
  FileResult made = rc == 0 ? syncParentOf(path)
                            : FileResult("create the directory", path, errno);
  if (made || made.error() == EEXIST)
    return FileResult();
  debugLine("Function mkdir returned ", rc);
  debugLine("errno = ", made.error());
  return made;
}

FileResult makeDirectories(const std::string& path) {
  for (size_t p = path.find('/'); p != std::string::npos;
       p = path.find('/', p + 1)) {
    if (p != 0) {
      if (FileResult made = makeDirectory(path.substr(0, p)); !made)
        return made;
    }
  }
  return makeDirectory(path);
}
