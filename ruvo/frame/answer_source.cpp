#include "answer_source.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

const char* const answersFromInputLine =
    "ruvo: the answers are read from standard input, not from the terminal; "
    "run ruvo with </dev/tty to answer at the terminal\n";

StreamAttachment standardStreamAttachment() {
  StreamAttachment streams;
  streams.inputIsTerminal = isatty(STDIN_FILENO) == 1;
  streams.outputIsTerminal = isatty(STDOUT_FILENO) == 1;
  streams.errorIsTerminal = isatty(STDERR_FILENO) == 1;
  streams.outputClosed = fcntl(STDOUT_FILENO, F_GETFD) == -1 && errno == EBADF;
  return streams;
}

bool answersBypassTheTerminal(const StreamAttachment& streams) {
  return !streams.inputIsTerminal &&
         (streams.outputIsTerminal || streams.errorIsTerminal);
}

void warnWhenAnswersBypassTheTerminal(const StreamAttachment& streams,
                                      std::ostream& errors) {
  // An installer started as `curl ... | bash` hands its own script to the
  // dialog, and its lines become answers the person never gave; this line
  // is all the person sees of it before the screens.
  if (answersBypassTheTerminal(streams))
    errors << answersFromInputLine << std::flush;
}
