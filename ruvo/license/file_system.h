// What stands at a path and how it is reached: presence and kinds of files,
// their sizes, and the making of directories.
#ifndef RUVO_LICENSE_FILE_SYSTEM_H_
#define RUVO_LICENSE_FILE_SYSTEM_H_

#include <cstdint>
#include <string>

#include "file_descriptor.h"
#include "file_result.h"

/// Opens the regular file `path` (links followed) for reading into `fd`. A
/// FIFO, a device or a directory is no text file: it fails as absence, and
/// the open never waits for a writer.
FileResult openRegularFile(const std::string& path, FileDescriptor& fd);

/// Opens the regular file `name` in the directory `dirFd` (AT_FDCWD: `name`
/// is a path) for reading into `fd`, like openRegularFile but without
/// following a link at `name`; `path` names it in the result.
FileResult openRegularFileAt(int dirFd, const std::string& name,
                             const std::string& path, FileDescriptor& fd);

/// Success when a regular file that can be opened for reading stands at
/// `path` (links followed); else absence or the failure of the open.
FileResult findRegularFile(const std::string& path);

/// True when `path` is a regular file (links followed) that can be opened
/// for reading.
bool fileExists(const std::string& path);

/// True when `path` names a FIFO (links followed). Its open would wait for
/// the other end, so no text or status file is read from or written to one.
bool isFifo(const std::string& path);

/// The size in bytes of the regular file `path`; 0 when it has none.
uint64_t fileSize(const std::string& path);

/// Success when the directory exists afterwards (made with mode 0755) or an
/// entry of that name already existed.
FileResult makeDirectory(const std::string& path);

/// Makes every component of `path` from descriptors by the rule of trust
/// (Directory::open); success when each was made or existed and the whole
/// is a directory that can be reached.
FileResult makeDirectories(const std::string& path);

#endif  // RUVO_LICENSE_FILE_SYSTEM_H_
