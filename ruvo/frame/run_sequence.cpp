#include "run_sequence.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "acceptance_dialog.h"
#include "answer_source.h"
#include "diagnostics.h"
#include "file_result.h"
#include "license_context.h"
#include "license_set_report.h"
#include "options.h"
#include "status_recording.h"

namespace {

// Only a character or block device counts as interactive.
bool isInteractive(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0)
    return false;
  return S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode);
}

// A standard stream the caller closed would hand its descriptor to the next
// file the run opens, and a licence file read as "standard input" or a copy
// written as "standard output" loses data. /dev/null takes its place, so a
// closed input reads as an input at its end. A closed output would swallow
// the screens there unseen: the dialog is told (StreamAttachment), and fails
// its first screen.
void occupyClosedStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      // A raw open, not a FileDescriptor: the descriptor stands in for the
      // stream until the process ends and is never closed.
      open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    }
  }
}

// The dialog on the standard streams, told how the caller attached them.
int runDialog(LicenseContext& context, const StreamAttachment& streams) {
  DialogStreams dialogStreams = {std::cin, std::cout, std::cerr,
                                 streams.outputClosed};
  dialogStreams.errIsTerminal = streams.errorIsTerminal;
  dialogStreams.outIsTerminal = streams.outputIsTerminal;
  dialogStreams.answersBypassTerminal = answersBypassTheTerminal(streams);
  return runAcceptanceDialog(context, dialogStreams);
}

// Writes the one standard-error line that explains a failure of the run.
void explain(const std::string& line) {
  std::cerr << "ruvo: " << line << std::endl;
}

// The line of a record that could not be written.
std::string recordFailureLine(const FileResult& failure) {
  return failure.describe() + "; the acceptance was not recorded";
}

// The status path made and probed; on failure the code and its line.
bool prepareStatusPath(const StatusRecord& record, int& result) {
  FileResult prepared = record.prepare(result);
  if (prepared)
    return true;
  if (result == resultRecordingFailed)
    explain(recordFailureLine(prepared));
  else
    explain(prepared.describe() +
            (result == resultStatusPathUncreatable
                 ? "; the status directory cannot be made"
                 : "; no file can be made in the status directory"));
  return false;
}

// How an acceptance is on record, if it is: the record directory's or the
// master's; a status file that is there but cannot be read ends the run
// with 15 after its line, since taking it for no record would ask again for
// an acceptance that is on record. With -ask_if_changed, an acceptance of
// other texts than this run's is none.
std::optional<AcceptanceWay> findValidStatus(const StatusRecord& record,
                                             int& result) {
  FileResult unreadable;
  StatusFinding finding = record.find(unreadable);
  if (finding == StatusFinding::unreadable) {
    explain(unreadable.describe());
    debugLine("Unable to read status file ", unreadable.path(),
              ", errno = ", unreadable.error());
    result = resultRecordingFailed;
    return std::nullopt;
  }
  if (finding != StatusFinding::accepted &&
      finding != StatusFinding::acceptedAtMaster)
    return std::nullopt;
  if (askIfChanged) {
    std::string changed;
    if (FileResult compared = record.findChangedCopy(changed); !compared) {
      explain(compared.describe());
      result = resultRecordingFailed;
      return std::nullopt;
    }
    if (!changed.empty()) {
      debugLine("The texts changed since their acceptance: ", changed,
                " differs from the text to accept now");
      return std::nullopt;
    }
  }
  return finding == StatusFinding::accepted ? AcceptanceWay::earlier
                                            : AcceptanceWay::master;
}

// True when every licence file of the set is there; else one line for
// each that is not.
bool checkLicenseFiles(LicenseContext& context) {
  std::vector<FileResult> missing;
  if (context.checkLicenseFiles(missing))
    return true;
  for (const FileResult& file : missing)
    explain(file.describe());
  return false;
}

// Records the acceptance that came about by `way`: 9, or 15 after the line
// of what failed. A master path that could not be written is said, and
// changes nothing.
int writeStatus(const LicenseContext& context, const StatusRecord& record,
                AcceptanceWay way) {
  Acceptance acceptance;
  acceptance.way = way;
  // The dialog leaves the context in the language it showed last.
  acceptance.language = context.getResource()->getLanguageCode();
  acceptance.locale = context.getLocale().getName();
  acceptance.languageSet = langsetArg;
  if (masterPathGiven)
    acceptance.masterPath = masterPathArg;
  FileResult masterFailure;
  FileResult written = record.write(acceptance, masterFailure);
  if (!masterFailure)
    explain("warning: " + masterFailure.describe() +
            "; the master path holds no record of this acceptance");
  if (written)
    return resultAccepted;
  explain(recordFailureLine(written));
  return resultRecordingFailed;
}

// Steps that need the context: everything between a successful parse and
// the exit line. The context lives exactly as long as this call.
int runWithContext(const StreamAttachment& streams) {
  LicenseContext context(licensePathArg, statusPathArg, langsetArg);
  if (masterPathGiven)
    context.setMasterPath(masterPathArg);
  if (!setlangArg.empty())
    context.setLocale(icu::Locale(setlangArg.c_str()));

  const StatusRecord record = context.statusRecord();
  int result = 0;
  if (!prepareStatusPath(record, result))
    return result;

  AcceptanceWay way = AcceptanceWay::dialog;
  if (statusPreset) {
    result = resultPreset;
    way = AcceptanceWay::option;
  } else if (std::optional<AcceptanceWay> earlier =
                 findValidStatus(record, result)) {
    result = resultAccepted;
    way = *earlier;
  } else if (result != 0) {
    return result;
  } else if (!checkLicenseFiles(context)) {
    result = resultLicenseMissing;
  } else {
    result = runDialog(context, streams);
  }

  if (result == resultAccepted || result == resultPreset)
    result = writeStatus(context, record, way);
  return result;
}

}  // namespace

int runRuvo(int argc, char** argv) {
  // Standard input is classified as the caller handed it over, before any
  // descriptor is opened.
  bool interactive = isInteractive(STDIN_FILENO);
  const StreamAttachment streams = standardStreamAttachment();
  occupyClosedStandardStreams();
  // A file-size limit would otherwise kill the run half-way through a copy;
  // ignored, it turns into a write error, and the record stays as it was.
  signal(SIGXFSZ, SIG_IGN);
  if (const char* debug = getenv("RUVO_DEBUG")) {
    openDebugFile(debug);
    setDiagnosticsOn(true);
  }
  setInputNonInteractive(!interactive);

  int result = 0;
  if (!parseOptions(result, argc, argv)) {
    printUsage(std::string(argv[0]));
  } else {
    debugLine("Ruvo version ", toolVersion, " started");
    if (diagnosticsOn()) {
      std::string invocation;
      for (int i = 0; i < argc; ++i)
        invocation += std::string(" ") + argv[i];
      debugLine("Tool invoked as:", invocation);
    }
    if (licenseSetCheck) {
      // The report is the whole output and the status its verdict: no
      // exit line, and a reader that has gone away changes neither.
      signal(SIGPIPE, SIG_IGN);
      return reportLicenseSet(licensePathArg, langsetArg, std::cout);
    }
    result = runWithContext(streams);
  }

  // The result is settled and the record written: a reader of standard
  // output that has gone away must not turn it into a death by SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
  if ((result != resultDeclined && result != resultAccepted) || showExitCode)
    std::cout << "Exited with: " << result << std::endl;
  return result;
}
