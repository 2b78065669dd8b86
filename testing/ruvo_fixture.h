// Licence sets of language set 3 and runs of the built ruvo, for the tests
// of ruvo that load licence files or, end to end, drive the program.
#ifndef TESTING_RUVO_FIXTURE_H_
#define TESTING_RUVO_FIXTURE_H_

#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "language_set.h"
#include "test_support.h"

namespace testing_support {

/// The text of one licence file of the language `code`.
using TextOfLanguage = std::function<std::string(const std::string& code)>;

/// Writes LA_<code> and LI_<code> of every language of set 3 into `dir`,
/// with the texts that `agreementOf` and `informationOf` give for the code.
/// True when every file was written.
inline bool writeLicenseSet3(const std::string& dir,
                             const TextOfLanguage& agreementOf,
                             const TextOfLanguage& informationOf) {
  bool written = true;
  for (const LanguageEntry& entry : languageTable3) {
    const std::string code = entry.code;
    written &= writeUtf16File(dir + "/LA_" + code, agreementOf(code));
    written &= writeUtf16File(dir + "/LI_" + code, informationOf(code));
  }
  return written;
}

/// Set 3 with the plainest texts: "Agreement <code>\n" and "Information\n".
inline bool writeLicenseSet3(const std::string& dir) {
  return writeLicenseSet3(
      dir, [](const std::string& code) { return "Agreement " + code + "\n"; },
      [](const std::string&) { return std::string("Information\n"); });
}

/// Writes LA_<code> (little endian) and LI_<code> (big endian) into `dir`.
inline void writeLicensePair(const TempDir& dir, const std::string& code,
                             const std::string& agreement,
                             const std::string& information) {
  writeUtf16File(dir.file("LA_" + code), agreement);
  writeUtf16File(dir.file("LI_" + code), information, ByteOrder::bigEndian);
}

/// `text` with `line` appended until it is at least `size` bytes long.
inline std::string paddedTo(std::string text, size_t size,
                            const std::string& line) {
  while (text.size() < size)
    text += line;
  return text;
}

/// The earlier status file that a new record replaces.
inline const char* earlierStatusText() {
  return "#Mon Jan 05 10:00:00 UTC 2026\nStatus=9\n";
}

/// Arguments of a run over language set 3, followed by `extra`.
inline std::vector<std::string> set3Arguments(
    const std::string& licensePath, const std::string& statusPath,
    const std::vector<std::string>& extra = {}) {
  std::vector<std::string> args = {"-l",       licensePath, "-s",
                                   statusPath, "-langset",  "3"};
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

/// `options` with LANG and LC_ALL set to C.UTF-8 where it sets neither.
inline RunOptions inUtf8Locale(RunOptions options = RunOptions()) {
  options.env.emplace("LANG", "C.UTF-8");
  options.env.emplace("LC_ALL", "C.UTF-8");
  return options;
}

/// Options of a run that reads no answers: a UTF-8 locale (unless `options`
/// names one), standard input from /dev/null and a limit of 30 seconds.
inline RunOptions unattendedRun(RunOptions options = RunOptions()) {
  options.inputFromDevNull = true;
  options.timeoutSeconds = 30;
  return inUtf8Locale(options);
}

// Runs of the built ruvo, for the end-to-end suites alone: only their
// binary knows where it is.
#ifdef RUVO_BINARY

/// Runs the built ruvo with `args`, in a UTF-8 locale unless `options`
/// names one.
inline RunResult runRuvoProgram(const std::vector<std::string>& args,
                                const RunOptions& options = RunOptions()) {
  return runProgram(RUVO_BINARY, args, inUtf8Locale(options));
}

/// True when the tests can run ruvo as another user: as root, with setpriv.
inline bool canRunAsAnotherUser() {
  return geteuid() == 0 && access("/usr/bin/setpriv", X_OK) == 0;
}

/// Runs the built ruvo with `args` as the user `uid` (its group of the same
/// number, no other groups), in a UTF-8 locale unless `options` names one.
inline RunResult runRuvoAs(uid_t uid, const std::vector<std::string>& args,
                           const RunOptions& options) {
  std::vector<std::string> command = {"--reuid=" + std::to_string(uid),
                                      "--regid=" + std::to_string(uid),
                                      "--clear-groups", RUVO_BINARY};
  command.insert(command.end(), args.begin(), args.end());
  return runProgram("/usr/bin/setpriv", command, inUtf8Locale(options));
}

/// Runs the built ruvo over language set 3 with `licensePath` and
/// `statusPath`, then `extra`, as an unattendedRun.
inline RunResult runSet3Unattended(const std::string& licensePath,
                                   const std::string& statusPath,
                                   const std::vector<std::string>& extra = {}) {
  return runRuvoProgram(set3Arguments(licensePath, statusPath, extra),
                        unattendedRun());
}

#endif  // RUVO_BINARY

}  // namespace testing_support

#endif  // TESTING_RUVO_FIXTURE_H_
