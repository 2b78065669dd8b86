/*
 * Finds the login name of a uid by reading /etc/passwd into memory and scanning its lines; the
 * first match wins. An unreadable file and an unknown uid both give "".
 */
#include "login_name.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include "file_descriptor.h"

namespace {

// More than any password file holds; a larger one is read this far.
const size_t passwdLimit = 4 << 20;

}  // namespace

std::string loginNameIn(const std::string& passwd, uid_t uid) {
  const std::string wanted = std::to_string(uid);
  for (size_t start = 0; start < passwd.size();) {
    size_t end = passwd.find('\n', start);
    if (end == std::string::npos)
      end = passwd.size();
    const std::string line = passwd.substr(start, end - start);
    start = end + 1;
    // name:password:uid:...
    size_t first = line.find(':');
    size_t second =
        first == std::string::npos ? first : line.find(':', first + 1);
    size_t third =
        second == std::string::npos ? second : line.find(':', second + 1);
    // A missing colon carries npos through to third, so short lines are skipped, as are those with
    // an empty name.
    if (third == std::string::npos || first == 0)
      continue;
    // In "ann:x:1000:" the colons stand at 3, 5 and 10, so 4 characters from 6 are compared, as
    // text.
    if (line.compare(second + 1, third - second - 1, wanted) == 0)
      return line.substr(0, first);
  }
  return "";
}

std::string loginNameOf(uid_t uid) {
  FileDescriptor fd(open("/etc/passwd", O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!fd.valid())
    return "";
  std::string text;
  char buffer[8192];
  while (text.size() < passwdLimit) {
    ssize_t got = read(fd.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR)
      continue;
    // A read error ends the loop like the end of the file; what was read so far is still searched.
    if (got <= 0)
      break;
    text.append(buffer, static_cast<size_t>(got));
  }
  return loginNameIn(text, uid);
}
