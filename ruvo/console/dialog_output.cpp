#include "dialog_output.h"

#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "diagnostics.h"

namespace {

const char* const writeErrorCause = "error writing standard output";

// While a screen is written, a reader of standard output that has gone away
// makes the write fail with EPIPE instead of killing the run unseen: the
// dialog then ends with its line on standard error. Only for the write, so
// the print commands start with the disposition we were given.
class BrokenPipeAsError {
 public:
  BrokenPipeAsError() {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    restore = sigaction(SIGPIPE, &ignore, &previous) == 0;
  }
  ~BrokenPipeAsError() {
    if (restore)
      sigaction(SIGPIPE, &previous, nullptr);
  }
  BrokenPipeAsError(const BrokenPipeAsError&) = delete;
  BrokenPipeAsError& operator=(const BrokenPipeAsError&) = delete;

 private:
  struct sigaction previous = {};
  bool restore = false;
};

}  // namespace

DialogOutput::DialogOutput(std::ostream& out, bool closedByCaller)
    : out(out), closedByCaller(closedByCaller) {}

bool DialogOutput::deliver(const std::string& bytes) {
  if (failed())
    return false;
  int writeErrno = 0;
  if (closedByCaller) {
    writeErrno = EBADF;
  } else {
    BrokenPipeAsError brokenPipeAsError;
    errno = 0;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    // std::cout writes through stdio, whose error indicator also tells of a
    // failed write that the stream's own state may not have seen.
    const bool writeFailed =
        out.fail() || (&out == &std::cout && ferror(stdout));
    if (!writeFailed)
      return true;
    writeErrno = errno;
  }
  failureSystemReason = writeErrno != 0 ? strerror(writeErrno) : "write failed";
  failureCause = std::string(writeErrorCause) + ": " + failureSystemReason;
  debugLine("Error writing standard output");
  return false;
}
