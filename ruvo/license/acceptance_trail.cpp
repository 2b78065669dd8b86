/*
 * Builds one JSON line about an acceptance and appends it to a file that only grows by whole
 * lines. trailEntryOfThisRun gathers the facts from the running process, trailLine turns them into
 * text without asking the system for anything, and appendTrailLine puts the text on disk. The
 * steps share no state but the entry and the line passed along, so a line can be built from an
 * entry filled in by hand.
 */
#include "acceptance_trail.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "file_descriptor.h"
#include "file_modes.h"
#include "login_name.h"
#include "option_state.h"
#include "system_calls.h"

const char* const trailFileName = "history.jsonl";

namespace {

const char* nameOf(AcceptanceWay way) {
  switch (way) {
    case AcceptanceWay::dialog:
      return "dialog";
    case AcceptanceWay::option:
      return "option";
    case AcceptanceWay::earlier:
      return "earlier";
    case AcceptanceWay::master:
      return "master";
  }
  // Reached only by a value that is none of the enumerators. The switch has no default label, so a
  // compiler can warn when a new enumerator lacks its case.
  return "option";
}

// The name of the terminal of standard input; empty when it is none.
std::string terminalOfStandardInput() {
  char name[256];
  // ttyname_r returns its error number instead of a flag, so any nonzero result, even a name too
  // long for the buffer, counts as no terminal.
  if (ttyname_r(STDIN_FILENO, name, sizeof name) != 0)
    return "";
  return name;
}

}  // namespace

std::string utcTimestamp(time_t when) {
  struct tm utc;
  char text[32] = "";
  // strftime returns 0 when the text does not fit; a four-digit year takes 20 characters and the
  // terminating zero.
  if (gmtime_r(&when, &utc) == nullptr ||
      strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc) == 0)
    return "";
  return text;
}

TrailEntry trailEntryOfThisRun(
    const Acceptance& acceptance,
    const std::vector<std::pair<std::string, std::string>>& texts) {
  TrailEntry entry;
  entry.time = utcTimestamp(time(nullptr));
  entry.acceptance = acceptance;
  entry.uid = geteuid();
  entry.user = loginNameOf(entry.uid);
  if (const char* sudoUser = getenv("SUDO_USER"); sudoUser && entry.uid == 0)
    entry.sudoUser = sudoUser;
  entry.terminal = terminalOfStandardInput();
  entry.version = toolVersion;
  entry.texts = texts;
  return entry;
}

std::string trailLine(const TrailEntry& entry) {
  // ordered_json keeps members in the order they are inserted, where plain json would sort them by
  // key; the order of the assignments below is therefore the order in the line.
  nlohmann::ordered_json line;
  line["time"] = entry.time;
  line["way"] = nameOf(entry.acceptance.way);
  line["language"] = entry.acceptance.language;
  line["locale"] = entry.acceptance.locale;
  line["langset"] = entry.acceptance.languageSet;
  line["uid"] = entry.uid;
  if (!entry.user.empty())
    line["user"] = entry.user;
  if (!entry.sudoUser.empty() && entry.uid == 0)
    line["sudo_user"] = entry.sudoUser;
  if (entry.terminal.empty())
    line["terminal"] = nullptr;
  else
    line["terminal"] = entry.terminal;
  line["version"] = entry.version;
  if (entry.acceptance.masterPath)
    line["master"] = *entry.acceptance.masterPath;
  // Made an object at once, so an empty list is written as {} and not as null.
  nlohmann::ordered_json texts = nlohmann::ordered_json::object();
  for (const auto& text : entry.texts)
    texts[text.first] = text.second;
  line["texts"] = texts;
  // Paths are bytes, not always UTF-8: what is not becomes U+FFFD instead
  // of failing the line.
  return line.dump(-1, ' ', false,
                   nlohmann::ordered_json::error_handler_t::replace) +
         "\n";
}

FileResult appendTrailLine(const Directory& directory,
                           const std::string& line) {
  const std::string path = directory.pathOf(trailFileName);
  // With O_NONBLOCK, opening a FIFO that has no reader fails at once instead of waiting; one that
  // has a reader opens and is turned away by the file type check below.
  FileDescriptor fd(sys::openat(
      directory.fd(), trailFileName,
      O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
      fileMode));
  if (!fd.valid())
    return FileResult("write", path, errno);
  struct stat st;
  if (fstat(fd.get(), &st) != 0)
    return FileResult("write", path, errno);
  if (!S_ISREG(st.st_mode))
    return FileResult("write", path, EINVAL);
  // Writers take turns at the record's lock, so the size is this line's
  // start; a line cut short (a full disk) goes again.
  FileResult written = fd.writeAll(line.data(), line.size(), path);
  if (written)
    written = fd.sync(path);
  if (!written) {
    // If the file had 120 bytes and 50 of an 80-byte line got in, this cuts 170 back to 120. A
    // line written whole but not synced is removed too, and the first failure is the one returned.
    if (ftruncate(fd.get(), st.st_size) == 0)
      fd.sync(path);
    return written;
  }
  return fd.close(path);
}
