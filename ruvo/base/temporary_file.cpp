#include "temporary_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/random.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

#include "file_modes.h"
#include "system_calls.h"

namespace {

// Attempts at a fresh temporary name before giving up; a collision needs
// another writer that drew the same 48 random bits.
const int nameAttempts = 16;

// Random hex digits of a temporary name.
const size_t temporaryHexDigits = 12;

}  // namespace

std::string temporaryNameFor(const std::string& name) {
  unsigned char bytes[6] = {};
  if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) !=
      static_cast<ssize_t>(sizeof bytes)) {
    // Without the kernel's randomness the process and the clock still make
    // a name that no other live run uses; O_EXCL catches the rest.
    static unsigned counter = 0;
    struct timespec now = {};
    clock_gettime(CLOCK_REALTIME, &now);
    unsigned long mix = static_cast<unsigned long>(getpid()) * 2654435761u ^
                        static_cast<unsigned long>(now.tv_nsec) ^
                        (static_cast<unsigned long>(++counter) << 24);
    for (unsigned char& byte : bytes) {
      byte = static_cast<unsigned char>(mix);
      mix = mix >> 8 | mix << 56;
    }
  }
  static_assert(2 * sizeof bytes == temporaryHexDigits, "hex digits");
  char suffix[2 * sizeof bytes + 1];
  for (size_t i = 0; i < sizeof bytes; ++i)
    snprintf(suffix + 2 * i, 3, "%02x", bytes[i]);
  return "." + name + "." + suffix;
}

bool isTemporaryNameOf(const std::string& entry, const std::string& name) {
  const size_t prefix = 1 + name.size() + 1;
  if (entry.size() != prefix + temporaryHexDigits || entry[0] != '.' ||
      entry.compare(1, name.size(), name) != 0 || entry[prefix - 1] != '.')
    return false;
  return entry.find_first_not_of("0123456789abcdef", prefix) ==
         std::string::npos;
}

FileResult createTemporaryFile(int dirFd, const std::string& name,
                               const std::string& path, std::string& created,
                               FileDescriptor& fd) {
  int error = EEXIST;
  for (int attempt = 0; attempt < nameAttempts && error == EEXIST; ++attempt) {
    std::string candidate = temporaryNameFor(name);
    FileDescriptor opened(sys::openat(
        dirFd, candidate.c_str(),
        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, fileMode));
    if (opened.valid()) {
      created = candidate;
      fd = std::move(opened);
      return FileResult();
    }
    error = errno;
  }
  return FileResult("create", path, error);
}
