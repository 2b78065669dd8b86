// Files of the record that are replaced whole, never rewritten in place, and
// the directories that hold them, reached without following any link
// beneath the directory the caller named.
#ifndef RUVO_LICENSE_ATOMIC_FILE_H_
#define RUVO_LICENSE_ATOMIC_FILE_H_

#include <sys/types.h>

#include <cstddef>
#include <string>

#include "input_state.h"

/// Permission bits of every directory ruvo makes (under the umask).
extern const mode_t directoryMode;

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
  /// Closes the descriptor now; true when the close reported no error.
  bool close();

 private:
  int fd_ = -1;
};

/// A directory held open: everything beneath it is reached from its
/// descriptor, so that a link planted there is never followed.
class Directory {
 public:
  /// Opens `path` as the caller named it; links within the path itself are
  /// followed (administrators link install directories). False with errno
  /// set when it is no directory that can be opened.
  bool open(const std::string& path);
  /// Opens the subdirectory `name` of `parent` without following a link,
  /// first creating it (mode 0755) when `create` is set; a directory made
  /// here has its entry in `parent` on stable storage before this returns.
  /// False with errno set; a link at `name` gives ELOOP or ENOTDIR.
  bool openBeneath(const Directory& parent, const std::string& name,
                   bool create);
  /// Flushes the directory's entries to stable storage; true on success.
  bool sync() const;

  /// The descriptor, -1 before a successful open.
  int fd() const { return fd_.get(); }
  /// The path the directory was opened by, for messages.
  const std::string& path() const { return path_; }
  /// path() + "/" + name, for messages.
  std::string pathOf(const std::string& name) const;

 private:
  FileDescriptor fd_;
  std::string path_;
};

/// A file that replaces `name` in a directory as a whole or not at all. It
/// is written under a fresh temporary name beside `name` and renamed over
/// it only once complete and on stable storage; until then whatever stood
/// at `name` (a file, a link, nothing) stays exactly as it was. A file that
/// is not committed is removed on destruction.
class AtomicFile {
 public:
  /// Prepares to replace `name` in `directory`, which must outlive this.
  AtomicFile(const Directory& directory, const std::string& name);
  /// Removes the temporary file unless it was committed.
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  /// Creates the temporary file exclusively, never through a link, with
  /// mode 0644 under the umask; false with error() set.
  bool create();
  /// Writes all `size` bytes of `data`; false (error() set) on the first
  /// failure, after which nothing more is written.
  bool write(const char* data, size_t size);
  /// Syncs and closes the temporary file and renames it over `name`. The
  /// directory itself is not synced here, so that several files can be
  /// replaced before one sync. False with error() set; the temporary file
  /// is then removed and `name` is left as it was.
  bool commit();

  /// The errno of the first failure, 0 while there was none.
  int error() const { return error_; }
  /// The final path (directory path + "/" + name), for messages.
  std::string path() const { return directory_.pathOf(name_); }

 private:
  bool fail();

  const Directory& directory_;
  std::string name_;
  std::string temporaryName_;
  FileDescriptor fd_;
  bool committed_ = false;
  int error_ = 0;
};

/// The regular file `name` in the directory `dirFd` (AT_FDCWD: `name` is a
/// path) opened for reading, or an invalid descriptor when no regular file
/// stands there. A link at `name` is not followed and a FIFO not waited on.
FileDescriptor openRegularFileAt(int dirFd, const std::string& name);

/// openRegularFileAt, telling through `state` a file that is not there
/// from an open that failed (errno then kept).
FileDescriptor openRegularFileAt(int dirFd, const std::string& name,
                                 InputState& state);

/// A name for a temporary file beside `name`: hidden, unique to this run
/// with a random part, so that it never collides with a final name.
std::string temporaryNameFor(const std::string& name);

#endif  // RUVO_LICENSE_ATOMIC_FILE_H_
