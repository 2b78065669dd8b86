#include "caller_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>
#include <utility>

#include "directory.h"
#include "file_modes.h"
#include "path_trust.h"

namespace {

// Opens of one name before giving up on a name that keeps changing under
// the open (another process replacing it in between).
const int openAttempts = 8;

// Creates the missing entry `entry` exclusively; EEXIST when something has
// appeared there meanwhile.
FileResult createEntry(const PathEntry& entry, FileDescriptor& fd) {
  FileDescriptor created(
      openat(entry.holder.get(), entry.name.c_str(),
             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
             fileMode));
  if (!created.valid())
    return FileResult("create", entry.path, errno);
  fd = std::move(created);
  return FileResult();
}

// Opens the existing entry `entry`, which the path descriptor `probe` (of
// `st`) shows to be of a kind that may be written, for writing; EAGAIN
// when what the open found is not what was checked.
FileResult openChecked(const PathEntry& entry, const struct stat& st,
                       FileDescriptor& fd) {
  const int follow = entry.procLink ? 0 : O_NOFOLLOW;
  FileDescriptor opened(
      openat(entry.holder.get(), entry.name.c_str(),
             O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | follow));
  // A FIFO without a reader gives ENXIO: nothing would take the lines.
  if (!opened.valid())
    return FileResult("open", entry.path, errno);
  struct stat now;
  if (fstat(opened.get(), &now) != 0)
    return FileResult("open", entry.path, errno);
  if (now.st_dev != st.st_dev || now.st_ino != st.st_ino)
    return FileResult("open", entry.path, EAGAIN);
  // Opened without waiting; written with waiting, as a shell's redirection
  // would be.
  int flags = fcntl(opened.get(), F_GETFL);
  if (flags == -1 || fcntl(opened.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
    return FileResult("open", entry.path, errno);
  if (S_ISREG(now.st_mode) && ftruncate(opened.get(), 0) != 0)
    return FileResult("open", entry.path, errno);
  fd = std::move(opened);
  return FileResult();
}

// One attempt at the open of `entry`; EEXIST or EAGAIN when the name
// changed under it and another attempt may succeed.
FileResult openEntry(const PathEntry& entry, FileDescriptor& fd) {
  if (entry.name == ".")
    return FileResult("open", entry.path, EISDIR);
  const int follow = entry.procLink ? 0 : O_NOFOLLOW;
  FileDescriptor probe(openat(entry.holder.get(), entry.name.c_str(),
                              O_PATH | O_CLOEXEC | follow));
  if (!probe.valid() && errno == ENOENT && !entry.procLink)
    return createEntry(entry, fd);
  if (!probe.valid())
    return FileResult("open", entry.path, errno);
  struct stat st, holder;
  if (fstat(probe.get(), &st) != 0 || fstat(entry.holder.get(), &holder) != 0)
    return FileResult("open", entry.path, errno);
  // A link here appeared after the walk followed what stood there.
  if (S_ISLNK(st.st_mode))
    return FileResult("open", entry.path, EAGAIN);
  if (!isWritableKind(st.st_mode))
    return FileResult("open", entry.path, S_ISDIR(st.st_mode) ? EISDIR : ENXIO);
  if (!entry.procLink && !writesExisting(st, holder, geteuid()))
    return FileResult::foreignFile(entry.path, st.st_uid);
  return openChecked(entry, st, fd);
}

}  // namespace

FileResult openForWriting(const std::string& path, FileDescriptor& fd) {
  FileResult opened;
  for (int attempt = 0; attempt < openAttempts; ++attempt) {
    PathEntry entry;
    opened = resolvePathEntry(path, entry);
    if (opened)
      opened = openEntry(entry, fd);
    if (opened || (opened.error() != EEXIST && opened.error() != EAGAIN))
      return opened;
  }
  return opened;
}

void CallerFile::Buffer::reset(FileDescriptor fd) { fd_ = std::move(fd); }

std::streamsize CallerFile::Buffer::xsputn(const char* data,
                                           std::streamsize size) {
  // A write that failed part-way counts as none: the stream fails either way.
  return fd_.writeAll(data, static_cast<size_t>(size), "") ? size : 0;
}

CallerFile::Buffer::int_type CallerFile::Buffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof()))
    return traits_type::not_eof(c);
  char byte = traits_type::to_char_type(c);
  return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
}

CallerFile::CallerFile() : std::ostream(nullptr) {
  rdbuf(&buffer_);
  setstate(std::ios::badbit);
}

CallerFile::~CallerFile() = default;

FileResult CallerFile::open(const std::string& name) {
  close();
  setstate(std::ios::badbit);
  FileDescriptor fd;
  FileResult opened = openForWriting(name, fd);
  if (!opened) {
    // What someone else planted there is worth a word: the caller named
    // the file and finds nothing in it.
    if (opened.isRefusal())
      std::cerr << "ruvo: " << opened.describe() << "; nothing is written there"
                << std::endl;
    return opened;
  }
  buffer_.reset(std::move(fd));
  clear();
  return opened;
}

void CallerFile::close() {
  buffer_.reset(FileDescriptor());
  clear();
}
