#include "terminal_geometry.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>

#include "caller_file.h"
#include "diagnostics.h"
#include "leading_number.h"
#include "option_state.h"

int terminalWidth = 80;
int terminalHeight = 24;
const int reservedLines = 3;
const int largestTerminalDimension = 9999;

namespace {

// The leading number as the installer's shell would hand the value over:
// only a positive number counts, so 0, negatives and words leave the
// earlier value. So does a number no terminal has: every screen writes
// filler rows up to the height, and a height of 2^31 would take an hour.
void overrideFromEnvironment(const char* name, int& value) {
  if (const char* text = getenv(name)) {
    int number = 0;
    if (readLeadingNumber(text, number) && number > 0 &&
        number <= largestTerminalDimension)
      value = number;
  }
}

// Standard error first, because the installer may capture standard output
// while the user still sees the terminal there. Installers just as often
// send standard error to a log, and then the terminal is still on standard
// output or, with both captured, on standard input. /dev/tty is not opened:
// a terminal the caller did not hand over is not ours to measure. A zero
// leaves the value as it was.
void askTerminal(int& height, int& width) {
  const int candidates[] = {STDERR_FILENO, STDOUT_FILENO, STDIN_FILENO};
  for (int fd : candidates) {
    struct winsize size = {};
    if (ioctl(fd, TIOCGWINSZ, &size) != 0)
      continue;
    if (size.ws_row != 0)
      height = size.ws_row;
    if (size.ws_col != 0)
      width = size.ws_col;
    return;
  }
}

// Set by measureTerminal: no environment variable set the size.
bool windowFollowed = false;

}  // namespace

void measureTerminal() {
  askTerminal(terminalHeight, terminalWidth);
  overrideFromEnvironment("COLUMNS", terminalWidth);
  overrideFromEnvironment("LINES", terminalHeight);
  // A size the installer set is kept as it is: the window is not ours then.
  windowFollowed = getenv("COLUMNS") == nullptr && getenv("LINES") == nullptr;

  debugLine("height=", terminalHeight, ", width=", terminalWidth);

  if (!dimOutputFilename.empty()) {
    CallerFile file;
    if (file.open(dimOutputFilename))
      file << terminalHeight << " " << terminalWidth << "\n";
  }
}

bool followsWindow() { return windowFollowed; }

void measureWindowAgain() {
  if (!windowFollowed)
    return;
  const int height = terminalHeight;
  const int width = terminalWidth;
  askTerminal(terminalHeight, terminalWidth);
  if (height != terminalHeight || width != terminalWidth)
    debugLine("height=", terminalHeight, ", width=", terminalWidth);
}
