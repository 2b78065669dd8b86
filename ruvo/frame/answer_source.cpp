/*
 * Reads how the standard streams are attached and, from that snapshot alone, decides whether
 * answers bypass the terminal.
 */
#include "answer_source.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

StreamAttachment standardStreamAttachment() {
  StreamAttachment streams;
  streams.inputIsTerminal = isatty(STDIN_FILENO) == 1;
  streams.outputIsTerminal = isatty(STDOUT_FILENO) == 1;
  streams.errorIsTerminal = isatty(STDERR_FILENO) == 1;
  // EBADF means no descriptor is there; an open file or pipe has flags.
  streams.outputClosed = fcntl(STDOUT_FILENO, F_GETFD) == -1 && errno == EBADF;
  return streams;
}

bool answersBypassTheTerminal(const StreamAttachment& streams) {
  return !streams.inputIsTerminal &&
         (streams.outputIsTerminal || streams.errorIsTerminal);
}
