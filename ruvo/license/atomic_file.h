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

#include "file_descriptor.h"
#include "file_result.h"

/// Permission bits of every directory ruvo makes (under the umask).
extern const mode_t directoryMode;
/// Permission bits of every file ruvo creates (under the umask).
extern const mode_t fileMode;

/// Whether opening a directory beneath another may first create it.
enum class Creation { openExisting, createIfMissing };

/// A directory held open: everything beneath it is reached from its
/// descriptor, so that a link planted there is never followed. The
/// descriptor is a path descriptor, which needs no right to list the
/// directory: only the calls on its entries ask for the rights they need.
class Directory {
 public:
  /// Opens `path` as the caller named it; links within the path itself are
  /// followed (administrators link install directories). Fails when it is
  /// no directory that can be reached.
  FileResult open(const std::string& path);
  /// Opens the subdirectory `name` of `parent`, first creating it (mode
  /// 0755) when `creation` says so; a directory made here has its entry in
  /// `parent` on stable storage before this returns. A link at `name` is
  /// followed only when root or the running user owns it; a link of anyone
  /// else fails with ELOOP, a file with ENOTDIR.
  FileResult openBeneath(const Directory& parent, const std::string& name,
                         Creation creation);
  /// Flushes the directory's entries to stable storage. A directory that
  /// cannot be opened for reading has its whole file system synced instead.
  FileResult sync() const;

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
  /// mode 0666 under the umask.
  FileResult create();
  /// Writes all `size` bytes of `data`; after the first failure nothing
  /// more is written, and every later call reports that failure.
  FileResult write(const char* data, size_t size);
  /// Syncs and closes the temporary file and renames it over `name`. The
  /// directory itself is not synced here, so that several files can be
  /// replaced before one sync. On failure the temporary file is removed and
  /// `name` is left as it was.
  FileResult commit();

  /// The final path (directory path + "/" + name), for messages.
  std::string path() const { return directory_.pathOf(name_); }

 private:
  /// Keeps the first failure, `action` with the errno value `error`, and
  /// returns it.
  FileResult fail(const char* action, int error);

  const Directory& directory_;
  std::string name_;
  std::string temporaryName_;
  FileDescriptor fd_;
  bool committed_ = false;
  FileResult failure_;
};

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
