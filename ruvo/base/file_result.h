// The outcome of an operation on a file: success, or what failed, on which
// path and with which error of the system, carried up to the one place
// that reports it.
#ifndef RUVO_BASE_FILE_RESULT_H_
#define RUVO_BASE_FILE_RESULT_H_

#include <sys/types.h>

#include <string>

/// Success, or the failure of an operation on a file: what was attempted,
/// the path, and the system's error. A file that is not there (no entry, no
/// permission, a dangling or looping link, no regular file) is a failure
/// that tells itself apart as absence; every other error (an I/O error, no
/// descriptors left, no memory) is never taken for absence. A link or a
/// file that the rule of trust refuses is a failure of its own, naming the
/// owner.
class FileResult {
 public:
  /// Success.
  FileResult() = default;
  /// `action` ("read", "write", "create", ...) on `path` failed with the
  /// errno value `error`; 0 is taken for EIO, so a failure never reads as
  /// success. Never absence.
  FileResult(const char* action, const std::string& path, int error);
  /// The open of `path` for reading failed with `error`: absence or a
  /// failure by the rule above.
  static FileResult openFailed(const std::string& path, int error);
  /// The directory `path` could not be reached (`error`): absence or a
  /// failure as for openFailed, ENOTDIR saying that `path` itself is no
  /// directory.
  static FileResult directoryOpenFailed(const std::string& path, int error);
  /// `path` stands there but is no regular file: nothing is there to read.
  static FileResult notRegularFile(const std::string& path);
  /// `path` is a link of `owner` that the rule of trust does not follow.
  static FileResult untrustedLink(const std::string& path, uid_t owner);
  /// `path` is a file of `owner` in a directory that everyone may write,
  /// which the rule of trust does not write.
  static FileResult foreignFile(const std::string& path, uid_t owner);

  /// True on success.
  bool ok() const { return action_ == nullptr; }
  /// True on success, so that a result reads like the bool it replaces.
  explicit operator bool() const { return ok(); }
  /// True when the failure means that nothing is there: the open of a file
  /// that is not there, by the rule above.
  bool isAbsence() const { return kind_ == Kind::absence; }
  /// True when a directory could not be made (createDirectoryAction).
  bool isCreationFailure() const;
  /// True when the rule of trust refused a link or a file at the path.
  bool isRefusal() const {
    return kind_ == Kind::untrustedLink || kind_ == Kind::foreignFile;
  }

  /// What was attempted ("" on success).
  const char* action() const { return action_ ? action_ : ""; }
  /// The path it was attempted on.
  const std::string& path() const { return path_; }
  /// The errno value of the failure, 0 on success and for no regular file.
  int error() const { return error_; }
  /// The system's reason in words ("No such file or directory").
  std::string reason() const;
  /// One sentence that says what is true: "PATH is missing: REASON" for
  /// absence, "PATH cannot be read: REASON" for want of permission, "PATH
  /// is not a directory", the refusals with their owner, else "cannot
  /// ACTION PATH: REASON".
  std::string describe() const;

 private:
  enum class Kind {
    failure,
    absence,
    notDirectory,
    untrustedLink,
    foreignFile
  };

  const char* action_ = nullptr;
  std::string path_;
  int error_ = 0;
  Kind kind_ = Kind::failure;
  uid_t owner_ = 0;
};

/// The action of a directory that could not be made, "create the
/// directory".
extern const char* const createDirectoryAction;

/// True when an open that failed with the errno value `error` means that
/// nothing is there to read.
bool isAbsenceError(int error);

#endif  // RUVO_BASE_FILE_RESULT_H_
