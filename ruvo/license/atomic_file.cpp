#include "atomic_file.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <memory>
#include <utility>

#include "system_calls.h"
#include "temporary_file.h"

namespace {

// A temporary file older than this belongs to no live run.
const time_t abandonedAfterSeconds = 60 * 60;

}  // namespace

void removeAbandonedTemporaries(const Directory& directory,
                                const std::vector<std::string>& names) {
  FileDescriptor listing(sys::openat(
      directory.fd(), ".", O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
  if (!listing.valid())
    return;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(fdopendir(listing.get()), closedir);
  if (!dir)
    return;
  // The stream owns the descriptor from here on.
  listing.release();
  const time_t limit = time(nullptr) - abandonedAfterSeconds;
  while (const struct dirent* entry = readdir(dir.get())) {
    const std::string found = entry->d_name;
    bool ours = false;
    for (const std::string& name : names)
      ours = ours || isTemporaryNameOf(found, name);
    struct stat st;
    if (ours &&
        fstatat(directory.fd(), found.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode) && st.st_mtime < limit)
      sys::unlinkat(directory.fd(), found.c_str(), 0);
  }
}

AtomicFile::AtomicFile(const Directory& directory, const std::string& name)
    : directory_(directory), name_(name) {
  // The hash needs no sodium_init, which would also set up randomness that
  // nothing here uses (and that an empty root may not offer).
  crypto_hash_sha256_init(&hash_);
}

std::string AtomicFile::sha256() const {
  crypto_hash_sha256_state state = hash_;
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256_final(&state, digest);
  // Hex digits by hand: libsodium's sodium_bin2hex sits beside its
  // allocator, which would bring its randomness and every cipher into the
  // static program.
  static const char hexDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char byte : digest) {
    hex += hexDigits[byte >> 4];
    hex += hexDigits[byte & 0xf];
  }
  return hex;
}

AtomicFile::~AtomicFile() {
  if (committed_ || temporaryName_.empty())
    return;
  fd_ = FileDescriptor();
  sys::unlinkat(directory_.fd(), temporaryName_.c_str(), 0);
}

FileResult AtomicFile::fail(const char* action, int error) {
  if (failure_.ok())
    failure_ = FileResult(action, path(), error);
  return failure_;
}

FileResult AtomicFile::create() {
  FileResult created =
      createTemporaryFile(directory_.fd(), name_, path(), temporaryName_, fd_);
  if (!created)
    return fail("create", created.error());
  return FileResult();
}

FileResult AtomicFile::write(const char* data, size_t size) {
  if (!failure_.ok())
    return failure_;
  if (FileResult written = fd_.writeAll(data, size, path()); !written)
    return fail("write", written.error());
  crypto_hash_sha256_update(&hash_,
                            reinterpret_cast<const unsigned char*>(data), size);
  return FileResult();
}

FileResult AtomicFile::commit() {
  if (!failure_.ok())
    return failure_;
  if (!fd_.valid())
    return fail("write", EBADF);
  if (FileResult synced = fd_.sync(path()); !synced)
    return fail("write", synced.error());
  if (FileResult closed = fd_.close(path()); !closed)
    return fail("write", closed.error());
  if (sys::renameat(directory_.fd(), temporaryName_.c_str(), directory_.fd(),
                    name_.c_str()) != 0)
    return fail("replace", errno);
  committed_ = true;
  return FileResult();
}
