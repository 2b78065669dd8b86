// The record of an acceptance: status.dat and the text copies beside it,
// under the status path and, for a group install, the master path.
#ifndef RUVO_LICENSE_STATUS_RECORDING_H_
#define RUVO_LICENSE_STATUS_RECORDING_H_

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "acceptance_trail.h"

#include "file_result.h"

class Directory;
struct CopyPlan;

/// The name of every copy written, with the SHA-256 of its bytes in hex.
using CopyHashes = std::vector<std::pair<std::string, std::string>>;

/// Name of the status file, "status.dat".
extern const char* const statusFileName;
/// Extension of the text copies, ".txt".
extern const char* const copyExtension;
/// Name of the directory under the status path that receives the record.
extern const char* const licenseDirName;

/// True when the first line of `path` that is neither empty nor a comment
/// is exactly "Status=9". Only a regular file counts; a link at the last
/// component of `path` is not followed, and nothing waits for a writer.
bool isValidStatusFile(const std::string& path);

/// What a status file tells: an acceptance (of the record directory, or of
/// the master path); none (no file, or one without an acceptance); or
/// nothing, since it is there but cannot be read.
enum class StatusFinding { accepted, acceptedAtMaster, none, unreadable };

/// The finding of the entry `name` of `directory`, by the rule of
/// isValidStatusFile; `unreadable` receives the failure when it is so.
StatusFinding findStatusIn(const Directory& directory, const std::string& name,
                           FileResult& unreadable);

/// Replaces status.dat in `directory` with a "#" date line and "Status=9",
/// atomically, and syncs the directory. Success when the new file is in
/// place on stable storage; otherwise whatever stood there is left as it
/// was.
FileResult writeStatusFile(const Directory& directory);

/// The record of one run: the status path and its `license` directory, the
/// master path of a group install, and the copies of the licence texts of
/// every language of the set. It probes, reads and writes; each file it
/// writes is replaced whole.
class StatusRecord {
 public:
  /// The record of the licence files in `licensePath` for the languages of
  /// `languageSet`, under `statusPath` and, when given, `masterPath`.
  StatusRecord(const std::string& licensePath, const std::string& statusPath,
               int languageSet, std::optional<std::string> masterPath);

  /// Creates the status path and proves a file can be made in it (an
  /// existing regular status.dat there passes without the test); fails with
  /// `result` set to 20 (not creatable) or 21 (not writable).
  FileResult prepare(int& result) const;
  /// What is on record: the status path's status.dat, then the master's.
  /// A status file that is there but cannot be read is unreadable, with
  /// the failure in `unreadable`.
  StatusFinding find(FileResult& unreadable) const;
  /// Names in `changed` the first copy in the record directory that is not
  /// byte for byte what this run would write for the current set (a copy
  /// that differs, is missing, or of a text the set no longer has); empty
  /// when every copy is the same. Fails only when a copy or a licence file
  /// cannot be read.
  FileResult findChangedCopy(std::string& changed) const;
  /// Records `acceptance`: the copies, a line of the acceptance trail, then
  /// status.dat, each replaced atomically under the record's lock; then,
  /// once that stands, the master's trail and status.dat. Success when the
  /// record in the record directory is on stable storage; a master that
  /// could not be written leaves its failure in `masterFailure` and changes
  /// nothing else.
  FileResult write(const Acceptance& acceptance,
                   FileResult& masterFailure) const;
  /// Writes the text copies of every language of the set into the record
  /// directory, making it first when it is missing.
  FileResult writeLicenseCopies() const;

 private:
  /// The copies this run writes, in order: one for every language of the
  /// set, then the shared texts the set has.
  std::vector<CopyPlan> copiesOfTheSet() const;
  /// writeLicenseCopies into the record directory already open; `hashes`
  /// receives every copy's hash.
  FileResult writeLicenseCopiesIn(const Directory& record,
                                  CopyHashes& hashes) const;
  /// Makes the master path and, under its lock, appends `line` to its trail
  /// and replaces its status.dat.
  FileResult writeMasterStatus(Directory& master,
                               const std::string& line) const;

  std::string licensePath_;
  std::string statusPath_;
  std::string licenseDir_;
  int languageSet_;
  std::optional<std::string> masterPath_;
};

#endif  // RUVO_LICENSE_STATUS_RECORDING_H_
