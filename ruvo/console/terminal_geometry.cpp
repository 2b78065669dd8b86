#include "terminal_geometry.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "diagnostics.h"
#include "options.h"

int terminalWidth = 80;
int terminalHeight = 24;
const int reservedLines = 3;

namespace {

// atoi as the installer's shell would hand the value over: only a positive
// number counts, so 0, negatives and words leave the earlier value.
void overrideFromEnvironment(const char* name, int& value) {
  if (const char* text = getenv(name)) {
    int number = atoi(text);
    if (number > 0)
      value = number;
  }
}

}  // namespace

void measureTerminal() {
  // Standard error, because the installer may capture standard output while
  // the user still sees the terminal on standard error.
  struct winsize size = {};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0) {
    if (size.ws_row != 0)
      terminalHeight = size.ws_row;
    if (size.ws_col != 0)
      terminalWidth = size.ws_col;
  }
  overrideFromEnvironment("COLUMNS", terminalWidth);
  overrideFromEnvironment("LINES", terminalHeight);

  if (ruvoOptions[0])
    debugOut() << debugPrefix() << "height=" << terminalHeight
               << ", width=" << terminalWidth << std::endl;

  if (!dimOutputFilename.empty()) {
    std::ofstream file(dimOutputFilename.c_str(),
                       std::ios::out | std::ios::trunc);
    if (file.is_open() && !file.fail())
      file << terminalHeight << " " << terminalWidth << "\n";
  }
}
