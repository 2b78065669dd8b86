// The record of an acceptance: status.dat and the text copies beside it.
#ifndef RUVO_LICENSE_STATUS_RECORDING_H_
#define RUVO_LICENSE_STATUS_RECORDING_H_

#include <string>

/// True when the first line of `path` that is neither empty nor a comment
/// is exactly "Status=9".
bool isValidStatusFile(const std::string& path);

/// Writes a status file: a "#" date line and "Status=9". True when the file
/// was written completely.
bool writeStatusFile(const std::string& path);

#endif  // RUVO_LICENSE_STATUS_RECORDING_H_
