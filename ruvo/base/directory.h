// Directories reached from descriptors, one component at a time, by the one
// rule of trust: every path ruvo writes into is walked this way, so no
// checked path is resolved again by name.
#ifndef RUVO_BASE_DIRECTORY_H_
#define RUVO_BASE_DIRECTORY_H_

#include <string>

#include "file_descriptor.h"
#include "file_result.h"

/// Whether opening a directory may first create what is missing.
enum class Creation { openExisting, createIfMissing };

/// Where the last entry of a path stands: the directory that holds it and
/// its name there, every link on the way (and at the entry itself) followed
/// by the rule of trust.
struct PathEntry {
  /// Path descriptor of the directory that holds the entry.
  FileDescriptor holder;
  /// The entry's name in `holder`; "." when the path names a directory
  /// itself ("/", ".").
  std::string name;
  /// The entry's path, for messages.
  std::string path;
  /// True when the entry is a link of /proc (/proc/self/fd/N) that leads to
  /// an open file rather than to a path: it is opened through, never read.
  bool procLink = false;
};

/// Resolves `path` to its last entry, which need not exist. Each link on
/// the way, and at the end, is followed only when root or the effective
/// user owns it or it stands in a directory of theirs that no one else may
/// write; any other link is refused, naming its owner.
FileResult resolvePathEntry(const std::string& path, PathEntry& entry);

/// A directory held open by a path descriptor, which needs no right to list
/// it: only the calls on its entries ask for the rights they need.
class Directory {
 public:
  /// Opens `path`, walking it from descriptors by the rule of trust; with
  /// `creation`, first makes every missing component (mode 0755, each new
  /// entry synced into its parent), tracing each mkdir the way a mkdir of
  /// each prefix of the path would. Fails when it is no directory that can
  /// be reached.
  FileResult open(const std::string& path,
                  Creation creation = Creation::openExisting);
  /// Opens the subdirectory `name` of `parent`, first creating it (mode
  /// 0755, traced) when `creation` says so; a directory made here has its
  /// entry in `parent` on stable storage before this returns. A link at
  /// `name` is followed by the rule of trust.
  FileResult openBeneath(const Directory& parent, const std::string& name,
                         Creation creation);
  /// Flushes the directory's entries to stable storage. A directory that
  /// cannot be opened for reading has its whole file system synced instead.
  FileResult sync() const;
  /// Takes an exclusive lock on the directory, held while `held` stays
  /// open; waits for a writer that holds it.
  FileResult lock(FileDescriptor& held) const;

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

#endif  // RUVO_BASE_DIRECTORY_H_
