#include "path_trust.h"

namespace {

bool isRootOr(uid_t owner, uid_t user) { return owner == 0 || owner == user; }

}  // namespace

bool followsLink(const struct stat& link, const struct stat& holder,
                 uid_t user) {
  if (isRootOr(link.st_uid, user))
    return true;
  // A link of someone else is followed only where that someone could not
  // have put it without the owner's help: the owner is trusted, and group
  // and others may not write. A service account that owns a directory
  // above the status path is no such owner.
  return isRootOr(holder.st_uid, user) &&
         (holder.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool writesExisting(const struct stat& file, const struct stat& holder,
                    uid_t user) {
  const bool shared =
      (holder.st_mode & S_ISVTX) != 0 && (holder.st_mode & S_IWOTH) != 0;
  if (!shared)
    return true;
  return isRootOr(file.st_uid, user) || file.st_uid == holder.st_uid;
}

bool isWritableKind(mode_t mode) {
  return S_ISREG(mode) || S_ISCHR(mode) || S_ISFIFO(mode);
}
