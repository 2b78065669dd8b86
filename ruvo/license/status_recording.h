// The record of an acceptance: status.dat and the text copies beside it.
#ifndef RUVO_LICENSE_STATUS_RECORDING_H_
#define RUVO_LICENSE_STATUS_RECORDING_H_

#include <string>

class Directory;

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

/// What a status file tells: an acceptance; none (no file, or one without
/// an acceptance); or nothing, since it is there but cannot be read.
enum class StatusFinding { accepted, none, unreadable };

/// The finding of the entry `name` of `directory`, by the rule of
/// isValidStatusFile; `error` receives the errno when it is unreadable.
StatusFinding findStatusIn(const Directory& directory, const std::string& name,
                           int& error);

/// Replaces status.dat in `directory` with a "#" date line and "Status=9",
/// atomically, and syncs the directory. True when the new file is in place
/// on stable storage; otherwise whatever stood there is left as it was.
bool writeStatusFile(const Directory& directory);

#endif  // RUVO_LICENSE_STATUS_RECORDING_H_
