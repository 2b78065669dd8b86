// The permission bits of what ruvo creates.
#ifndef RUVO_BASE_FILE_MODES_H_
#define RUVO_BASE_FILE_MODES_H_

#include <sys/types.h>

/// Permission bits of every directory ruvo makes (under the umask).
extern const mode_t directoryMode;
/// Permission bits of every file ruvo creates (under the umask).
extern const mode_t fileMode;

#endif  // RUVO_BASE_FILE_MODES_H_
