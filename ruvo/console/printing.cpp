#include "printing.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <unicode/ustdio.h>

#include "codepage_file.h"
#include "diagnostics.h"
#include "license_context.h"
#include "option_state.h"
#include "text_breaking.h"

namespace {

// Printed lines stay below this width whatever the terminal's size.
const int printWidth = 60;

std::string temporaryFileName(const char* languageCode) {
  char pid[16];
  snprintf(pid, sizeof pid, "%d", static_cast<int>(getpid()));
  return std::string("/tmp/") + "ruvodoc" + "_" + pid + "_" + languageCode +
         ".text";
}

// /tmp is shared with every user: whatever stands at the name is removed
// (a link itself, never its target) and the file is then made anew, so a
// planted link or file is never written through.
icu::LocalUFILEPointer createTemporaryFile(const std::string& name) {
  remove(name.c_str());
  int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0644);
  if (fd < 0)
    return icu::LocalUFILEPointer();
  return adoptTextFile(fd, "w", nullptr);
}

int runPrintCommand(const char* command, const std::string& name,
                    const std::string& redirection) {
  std::string line = std::string(command) + " " + name + redirection;
  return system(line.c_str());
}

}  // namespace

bool printLicense(LicenseContext& context) {
  debugLine("Doing print LA");
  icu::UnicodeString text;
  if (!context.getLicenseText(text)) {
    debugLine("Error getting license text");
    return false;
  }
  if (context.hasNonVenrothLicense()) {
    icu::UnicodeString terms;
    if (!context.getNonVenrothLicenseText(terms)) {
      debugLine("Error getting non-Venroth license text");
      return false;
    }
    text.append(static_cast<UChar>(0x000A)).append(terms);
  }

  std::string name =
      temporaryFileName(context.getResource()->getLanguageCode());
  std::string redirection =
      diagnosticsOn() ? "" : std::string(" >") + "/dev/null" + " 2>&1";

  icu::LocalUFILEPointer file = createTemporaryFile(name);
  if (file.isNull()) {
    debugLine("Unable to create file " + name);
    return false;
  }
  debugLine("creating temp file ", name, " in codepage ",
            codepageOf(file.getAlias()));

  std::unique_ptr<LineList> lines = breakText(context, text, printWidth);
  if (!lines) {
    debugLine("Failed breakText for license text");
    return false;
  }
  long written = 0;
  for (icu::UnicodeString& line : *lines)
    written += u_fprintf(file.getAlias(), "%S", line.getTerminatedBuffer());
  debugLine("Wrote ", written, " characters to temp file");
  lines.reset();
  if (!closeTextFile(file)) {
    // A file cut short (a full /tmp) would print a partial agreement.
    debugLine("Problems writing to " + name);
    remove(name.c_str());
    return false;
  }

  int status = runPrintCommand("lp", name, redirection);
  if (status != 0) {
    debugLine("Got lp return code : ", status);
    status = runPrintCommand("lpr", name, redirection);
    if (status != 0)
      debugLine("Got lpr return code : ", status);
  }
  if (status != 0)
    remove(name.c_str());
  return status == 0;
}
