// Temporary files beside the files they will replace: their names, and
// their exclusive creation.
#ifndef RUVO_BASE_TEMPORARY_FILE_H_
#define RUVO_BASE_TEMPORARY_FILE_H_

#include <string>

#include "file_descriptor.h"
#include "file_result.h"

/// A name for a temporary file beside `name`: hidden, unique to this run
/// with a random part, so that it never collides with a final name.
std::string temporaryNameFor(const std::string& name);

/// True when `entry` is a name that temporaryNameFor(`name`) can give.
bool isTemporaryNameOf(const std::string& entry, const std::string& name);

/// Creates a fresh temporary file beside `name` in the directory `dirFd`,
/// exclusively, never through a link, with mode 0666 under the umask, open
/// for writing in `fd` and its name in `created`. `path` names the final
/// file in the failure.
FileResult createTemporaryFile(int dirFd, const std::string& name,
                               const std::string& path, std::string& created,
                               FileDescriptor& fd);

#endif  // RUVO_BASE_TEMPORARY_FILE_H_
