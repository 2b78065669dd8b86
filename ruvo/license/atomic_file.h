// Files of the record that are replaced whole, never rewritten in place.
#ifndef RUVO_LICENSE_ATOMIC_FILE_H_
#define RUVO_LICENSE_ATOMIC_FILE_H_

#include <cstddef>
#include <string>
#include <vector>

#include <sodium/crypto_hash_sha256.h>

#include "directory.h"
#include "file_descriptor.h"
#include "file_result.h"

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
  /// The SHA-256 of every byte written so far, in lower-case hex.
  std::string sha256() const;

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
  crypto_hash_sha256_state hash_;
};

/// Removes the regular files of `directory` whose names are temporary names
/// of one of `names` and that were last changed more than an hour ago: what
/// runs killed before their rename left. Nothing else is touched; a
/// directory that cannot be listed is left as it is.
void removeAbandonedTemporaries(const Directory& directory,
                                const std::vector<std::string>& names);

#endif  // RUVO_LICENSE_ATOMIC_FILE_H_
