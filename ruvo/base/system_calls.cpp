#include "system_calls.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// openat with its mode always given: the system's takes it only with
// O_CREAT, as a variadic argument that a pointer cannot name.
int openAtWithMode(int dirFd, const char* name, int flags, mode_t mode) {
  return ::openat(dirFd, name, flags, mode);
}

const SystemCalls systemOwn = {openAtWithMode, ::mkdirat, ::renameat,
                               ::unlinkat,     ::fsync,   ::write,
                               ::flock};

SystemCalls inUse = systemOwn;

}  // namespace

const SystemCalls& realSystemCalls() { return systemOwn; }

SystemCalls& systemCalls() { return inUse; }
