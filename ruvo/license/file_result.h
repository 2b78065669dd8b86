// The outcome of an operation on a file: success, or what failed, on which
// path and with which error of the system, carried up to the one place
// that reports it.
#ifndef RUVO_LICENSE_FILE_RESULT_H_
#define RUVO_LICENSE_FILE_RESULT_H_

#include <string>

/// Success, or the failure of an operation on a file: what was attempted,
/// the path, and the system's error. A file that is not there (no entry, no
/// permission, a dangling or looping link, no regular file) is a failure
/// that tells itself apart as absence; every other error (an I/O error, no
/// descriptors left, no memory) is never taken for absence.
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
  /// `path` stands there but is no regular file: nothing is there to read.
  static FileResult notRegularFile(const std::string& path);

  /// True on success.
  bool ok() const { return action_ == nullptr; }
  /// True on success, so that a result reads like the bool it replaces.
  explicit operator bool() const { return ok(); }
  /// True when the failure means that nothing is there: the open of a file
  /// that is not there, by the rule above.
  bool isAbsence() const { return absent_; }

  /// What was attempted ("" on success).
  const char* action() const { return action_ ? action_ : ""; }
  /// The path it was attempted on.
  const std::string& path() const { return path_; }
  /// The errno value of the failure, 0 on success and for no regular file.
  int error() const { return error_; }
  /// The system's reason in words ("No such file or directory").
  std::string reason() const;
  /// One sentence: "PATH is missing: REASON" for absence, else "cannot
  /// ACTION PATH: REASON".
  std::string describe() const;

 private:
  const char* action_ = nullptr;
  std::string path_;
  int error_ = 0;
  bool absent_ = false;
};

/// True when an open that failed with the errno value `error` means that
/// nothing is there to read.
bool isAbsenceError(int error);

#endif  // RUVO_LICENSE_FILE_RESULT_H_
