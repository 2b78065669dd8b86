// The one rule of trust for every path ruvo writes through: which links it
// follows and which existing files it writes. It is the rule of the
// kernel's protected links and files, applied by ruvo itself whatever the
// system's settings, and stricter about links: a directory that someone
// else may write must not steer root.
#ifndef RUVO_BASE_PATH_TRUST_H_
#define RUVO_BASE_PATH_TRUST_H_

#include <sys/stat.h>
#include <sys/types.h>

/// True when the link described by `link`, standing in the directory
/// described by `holder`, may be followed by the effective user `user`: root
/// or that user owns the link, or root or that user owns the directory and
/// no one else may write into it.
bool followsLink(const struct stat& link, const struct stat& holder,
                 uid_t user);

/// True when the existing file described by `file`, standing in the
/// directory described by `holder`, may be written by `user`: anywhere but
/// in a sticky directory that everyone may write, where only a file of
/// root, of that user or of the directory's owner is written.
bool writesExisting(const struct stat& file, const struct stat& holder,
                    uid_t user);

/// True when a file of type `mode` (st_mode) is one a caller may name for
/// ruvo to write: a regular file, a character device (/dev/null, a
/// terminal, /dev/fd/N) or a FIFO. A directory, a socket or a block device
/// is not.
bool isWritableKind(mode_t mode);

#endif  // RUVO_BASE_PATH_TRUST_H_
