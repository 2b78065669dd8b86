// Files of the record that are replaced whole, never rewritten in place, and
// the directories that hold them, reached without following a link beneath
// the directory the caller named (but one that root or the running user
// made in place of a record directory).
#ifndef RUVO_LICENSE_ATOMIC_FILE_H_
#define RUVO_LICENSE_ATOMIC_FILE_H_

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

#include "input_state.h"

/// Permission bits of every directory ruvo makes (under the umask).
extern const mode_t directoryMode;
/// Permission bits of every file ruvo creates (under the umask).
extern const mode_t fileMode;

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
/// descriptor, so that a link planted there is never followed. The
/// descriptor is a path descriptor, which needs no right to list the
/// directory: only the calls on its entries ask for the rights they need.
class Directory {
 public:
  /// Opens `path` as the caller named it; links within the path itself are
  /// followed (administrators link install directories). False with errno
  /// set when it is no directory that can be reached.
  bool open(const std::string& path);
  /// Opens the subdirectory `name` of `parent`, first creating it (mode
  /// 0755) when `create` is set; a directory made here has its entry in
  /// `parent` on stable storage before this returns. A link at `name` is
  /// followed only when root or the running user owns it. False with errno
  /// set; a link of anyone else gives ELOOP, a file ENOTDIR.
  bool openBeneath(const Directory& parent, const std::string& name,
                   bool create);
  /// Flushes the directory's entries to stable storage; true on success. A
  /// directory that cannot be opened for reading has its whole file system
  /// synced instead.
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
  /// mode 0666 under the umask; false with error() set.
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

/// True when `entry` is a name that temporaryNameFor(`name`) can give.
bool isTemporaryNameOf(const std::string& entry, const std::string& name);

/// Removes the regular files of `directory` whose names are temporary names
/// of one of `names` and that were last changed more than an hour ago: what
/// runs killed before their rename left. Nothing else is touched; a
/// directory that cannot be listed is left as it is.
void removeAbandonedTemporaries(const Directory& directory,
                                const std::vector<std::string>& names);

#endif  // RUVO_LICENSE_ATOMIC_FILE_H_
