// Where the dialog's answers come from, as the caller attached the standard
// streams: a person who watches the dialog on a terminal while a pipe or a
// file answers it is told so, by the dialog, before the first screen.
#ifndef RUVO_FRAME_ANSWER_SOURCE_H_
#define RUVO_FRAME_ANSWER_SOURCE_H_

/// How the caller attached the standard streams: which are terminals, and
/// whether standard output was closed.
struct StreamAttachment {
  /// Standard input is a terminal.
  bool inputIsTerminal = false;
  /// Standard output is a terminal.
  bool outputIsTerminal = false;
  /// Standard error is a terminal.
  bool errorIsTerminal = false;
  /// Standard output was closed: no descriptor stood there.
  bool outputClosed = false;
};

/// The attachment of this process's standard streams now.
StreamAttachment standardStreamAttachment();

/// True when the answers come from standard input while a terminal shows
/// the dialog: standard input is no terminal, standard output or error is.
bool answersBypassTheTerminal(const StreamAttachment& streams);

#endif  // RUVO_FRAME_ANSWER_SOURCE_H_
