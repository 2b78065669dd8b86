// The login name of a user id, as the password file gives it.
#ifndef RUVO_BASE_LOGIN_NAME_H_
#define RUVO_BASE_LOGIN_NAME_H_

#include <sys/types.h>

#include <string>

/// The name of the first entry for `uid` in `passwd`, text in the form of
/// /etc/passwd ("name:password:uid:gid:..." lines); empty when there is
/// none.
std::string loginNameIn(const std::string& passwd, uid_t uid);

/// The login name of `uid` from /etc/passwd, read as a plain file: no name
/// service module is loaded, so a static ruvo never calls into one. Empty
/// when the file or the entry is not there.
std::string loginNameOf(uid_t uid);

#endif  // RUVO_BASE_LOGIN_NAME_H_
