/*
 * Opens regular files for reading, answers questions about paths and makes directories, with
 * failures told as a FileResult. Both opens end in keepRegularFile, which checks the type on the
 * descriptor, so the file checked is the file read even if the path changes meanwhile. The FIFO
 * and size queries use stat and open nothing.
 */
#include "file_system.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <utility>

#include "diagnostics.h"
#include "directory.h"
#include "file_modes.h"
#include "option_state.h"
#include "system_calls.h"

namespace {

// Keeps the open `opened` of `path` in `fd` when it is a regular file. The
// opens do not block: the open of a FIFO would otherwise wait for a writer,
// possibly for ever; for a regular file the flag changes nothing.
FileResult keepRegularFile(FileDescriptor opened, const std::string& path,
                           FileDescriptor& fd) {
  struct stat st;
  // A failure here is no absence: the file was opened. `fd` changes only on success.
  if (fstat(opened.get(), &st) != 0)
    return FileResult("open", path, errno);
  if (!S_ISREG(st.st_mode))
    return FileResult::notRegularFile(path);
  fd = std::move(opened);
  return FileResult();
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
  // O_NOFOLLOW refuses a link as the last component with ELOOP, which counts as absence. `path`
  // serves only the messages.
  FileDescriptor opened(sys::openat(
      dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!opened.valid())
    return FileResult::openFailed(path, errno);
  return keepRegularFile(std::move(opened), path, fd);
}

FileResult findRegularFile(const std::string& path) {
  FileDescriptor fd;
  return openRegularFile(path, fd);
}

// An existing file that may not be read also gives false, since the test is an open.
bool fileExists(const std::string& path) { return findRegularFile(path).ok(); }

bool isFifo(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

uint64_t fileSize(const std::string& path) {
  struct stat st;
  // Missing, irregular and empty files alike give 0.
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return 0;
  return static_cast<uint64_t>(st.st_size);
}

FileResult makeDirectory(const std::string& path) {
  debugLine("Calling mkdir(", path, ", ", directoryMode, ");");
  // An existing entry counts as success, so repeated calls are harmless.
  if (mkdir(path.c_str(), directoryMode) == 0 || errno == EEXIST)
    return FileResult();
  // errno is saved before the debug lines, which could change it.
  FileResult made(createDirectoryAction, path, errno);
  debugLine("Function mkdir returned ", -1);
  debugLine("errno = ", made.error());
  return made;
}

FileResult makeDirectories(const std::string& path) {
  Directory made;
  return made.open(path, Creation::createIfMissing);
}
