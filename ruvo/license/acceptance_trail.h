// The acceptance trail: one line of JSON for every acceptance that is
// recorded, appended beside the record, saying what was accepted (a hash of
// every copy), by whom, how and when.
#ifndef RUVO_LICENSE_ACCEPTANCE_TRAIL_H_
#define RUVO_LICENSE_ACCEPTANCE_TRAIL_H_

#include <sys/types.h>
#include <time.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "directory.h"
#include "file_result.h"

/// Name of the trail in the record directory and in the master path,
/// "history.jsonl".
extern const char* const trailFileName;

/// How an acceptance came to be recorded.
enum class AcceptanceWay {
  dialog,   ///< The person answered 1 in the dialog.
  option,   ///< The installer reported it with -t 5.
  earlier,  ///< A valid status.dat in the record directory was found.
  master,   ///< A valid status.dat in the master path was found.
};

/// What the run knows of an acceptance it records.
struct Acceptance {
  /// How it came about.
  AcceptanceWay way = AcceptanceWay::option;
  /// Code of the language of the agreement shown last, else of the run.
  std::string language;
  /// Name of the locale in use.
  std::string locale;
  /// The language set, 3, 4 or 5.
  int languageSet = 5;
  /// The master path as given, when there is one.
  std::optional<std::string> masterPath;
};

/// Everything one line of the trail holds.
struct TrailEntry {
  /// UTC, ISO 8601 to the second.
  std::string time;
  /// The acceptance.
  Acceptance acceptance;
  /// Effective user id.
  uid_t uid = 0;
  /// Login name of `uid`; empty when there is none.
  std::string user;
  /// SUDO_USER of a run of root; empty when there is none.
  std::string sudoUser;
  /// Name of the terminal of standard input; empty when it is none.
  std::string terminal;
  /// The version string of ruvo.
  std::string version;
  /// Every copy of the record, by name, with the SHA-256 of its bytes in
  /// lower-case hex, in the order they were written.
  std::vector<std::pair<std::string, std::string>> texts;
};

/// `when` as UTC in ISO 8601 to the second ("2027-01-04T05:51:17Z").
std::string utcTimestamp(time_t when);

/// The entry of an acceptance recorded now by this process, with the copies
/// `texts`.
TrailEntry trailEntryOfThisRun(
    const Acceptance& acceptance,
    const std::vector<std::pair<std::string, std::string>>& texts);

/// The line of `entry`: one JSON object ended by a line feed, its members
/// in a fixed order, "user" left out when there is none, "sudo_user" when
/// the user is not root or has none, "master" without a master path.
std::string trailLine(const TrailEntry& entry);

/// Appends `line` to the trail in `directory` (created 0666 under the umask
/// when missing) and puts it on stable storage. A line that cannot be
/// written whole is taken back, so the trail holds whole lines only; a link
/// or anything but a regular file at the trail's name fails.
FileResult appendTrailLine(const Directory& directory, const std::string& line);

#endif  // RUVO_LICENSE_ACCEPTANCE_TRAIL_H_
