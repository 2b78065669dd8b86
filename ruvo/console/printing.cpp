#include "printing.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <utility>

#include "codepage_file.h"
#include "diagnostics.h"
#include "directory.h"
#include "file_descriptor.h"
#include "license_context.h"
#include "option_state.h"
#include "print_command.h"
#include "text_breaking.h"

namespace {

// Printed lines stay below this width whatever the terminal's size.
const int printWidth = 60;

// The agreement and information of the current language, followed after a
// line feed by the terms of other parties when the set has them.
bool loadPrintText(LicenseContext& context, icu::UnicodeString& text) {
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
  return true;
}

// Where the print file is made.
const char* const printDirectory = "/tmp";

// The name of the print file in printDirectory.
std::string temporaryFileName(const char* languageCode) {
  char pid[16];
  snprintf(pid, sizeof pid, "%d", static_cast<int>(getpid()));
  return std::string("ruvodoc") + "_" + pid + "_" + languageCode + ".text";
}

// /tmp is shared with every user: it is reached by the rule of trust,
// whatever stands at the name is removed (a link itself, never its target)
// and the file is then made anew, so a planted link or file is never
// written through. `name` is the file's name in `directory`, `path` the
// whole path.
std::unique_ptr<TextOutput> createPrintFile(const std::string& directory,
                                            const std::string& name,
                                            const std::string& path) {
  Directory holder;
  FileDescriptor fd;
  if (holder.open(directory)) {
    // An empty directory goes too, as remove() would take it.
    if (unlinkat(holder.fd(), name.c_str(), 0) != 0 && errno == EISDIR)
      unlinkat(holder.fd(), name.c_str(), AT_REMOVEDIR);
    fd = FileDescriptor(
        openat(holder.fd(), name.c_str(),
               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
  }
  std::unique_ptr<TextOutput> file;
  if (fd.valid()) {
    file.reset(new TextOutput);
    if (!file->open(std::move(fd), path, nullptr))
      file.reset();
  }
  if (!file) {
    debugLine("Unable to create file " + path);
    return file;
  }
  debugLine("creating temp file ", path, " in codepage ", file->codepage());
  return file;
}

// Writes `text`, broken into lines of the print width, into `file`.
bool writeBrokenText(LicenseContext& context, const icu::UnicodeString& text,
                     TextOutput& file) {
  std::unique_ptr<LineList> lines = breakText(context, text, printWidth);
  if (!lines) {
    debugLine("Failed breakText for license text");
    return false;
  }
  long written = 0;
  for (icu::UnicodeString& line : *lines)
    written += file.write(line);
  debugLine("Wrote ", written, " characters to temp file");
  return true;
}

// Closes the temporary file; a file cut short (a full /tmp) would print a
// partial agreement, so it goes instead.
bool closeTemporaryFile(TextOutput& file, const std::string& name) {
  if (file.close())
    return true;
  debugLine("Problems writing to " + name);
  remove(name.c_str());
  return false;
}

// Runs `command` on the file. Its standard output is discarded and its
// standard error read, so that a failure can say why; while diagnostics are
// on both reach ours, as the command wrote them.
CommandRun runPrintCommand(const char* command, const std::string& name) {
  std::string redirection =
      diagnosticsOn() ? "" : std::string(" >") + "/dev/null";
  std::string line = std::string(command) + " " + name + redirection;
  CommandRun run = runThroughShell(line, diagnosticsOn());
  if (run.status != 0)
    debugLine(std::string("Got ") + command + " return code : ", run.status);
  return run;
}

// lp where it takes the file, else lpr; when neither does, one line on
// `errors` says what each did.
bool printFile(const std::string& name, std::ostream& errors) {
  const CommandRun lp = runPrintCommand("lp", name);
  if (lp.status == 0)
    return true;
  const CommandRun lpr = runPrintCommand("lpr", name);
  if (lpr.status == 0)
    return true;
  errors << "ruvo: cannot print: " << printFailure("lp", lp, "lpr", lpr)
         << std::endl;
  return false;
}

}  // namespace

bool printLicense(LicenseContext& context, std::ostream& errors) {
  debugLine("Doing print LA");
  icu::UnicodeString text;
  if (!loadPrintText(context, text))
    return false;
  const std::string base =
      temporaryFileName(context.getResource()->getLanguageCode());
  const std::string name = std::string(printDirectory) + "/" + base;
  std::unique_ptr<TextOutput> file =
      createPrintFile(printDirectory, base, name);
  if (!file)
    return false;
  if (!writeBrokenText(context, text, *file) ||
      !closeTemporaryFile(*file, name))
    return false;
  if (printFile(name, errors))
    return true;
  // Only a file that no command took goes; one that was printed stays
  // where the command found it.
  remove(name.c_str());
  return false;
}
