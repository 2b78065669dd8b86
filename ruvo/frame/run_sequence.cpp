#include "run_sequence.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include "acceptance_dialog.h"
#include "answer_source.h"
#include "diagnostics.h"
#include "license_context.h"
#include "options.h"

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
// the screens there unseen: the dialog is told, and fails its first screen.
void occupyClosedStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
      if (fd == STDOUT_FILENO)
        noteStandardOutputClosed();
    }
  }
}

// The dialog, once the person watching it knows where its answers come from.
int runDialog(LicenseContext& context, const StreamAttachment& streams) {
  warnWhenAnswersBypassTheTerminal(streams, dialogErrors());
  return runAcceptanceDialog(context);
}

// Steps that need the context: everything between a successful parse and
// the exit line. The context lives exactly as long as this call.
int runWithContext(const StreamAttachment& streams) {
  LicenseContext context(licensePathArg, statusPathArg, langsetArg);
  if (masterPathGiven)
    context.setMasterPath(masterPathArg);
  if (!setlangArg.empty())
    context.setLocale(icu::Locale(setlangArg.c_str()));

  int result = 0;
  if (!context.prepareStatusPath(result))
    return result;

  if (statusPreset)
    result = resultPreset;
  else if (context.hasValidStatus(result))
    result = resultAccepted;
  else if (result != 0)
    return result;
  else if (!context.checkLicenseFiles())
    result = resultLicenseMissing;
  else
    result = runDialog(context, streams);

  if (result == resultAccepted || result == resultPreset)
    result = context.writeStatus() ? resultAccepted : resultRecordingFailed;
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
    result = runWithContext(streams);
  }

  // The result is settled and the record written: a reader of standard
  // output that has gone away must not turn it into a death by SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
  if ((result != resultDeclined && result != resultAccepted) || showExitCode)
    std::cout << "Exited with: " << result << std::endl;
  return result;
}
