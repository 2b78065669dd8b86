// The answers the person types: a line at a time, echoed where no terminal
// shows them, written to the -cmdlog answer log, until the input ends.
#ifndef RUVO_CONSOLE_ANSWER_READER_H_
#define RUVO_CONSOLE_ANSWER_READER_H_

#include <istream>
#include <string>

#include "caller_file.h"

class DialogOutput;

/// Size of every answer buffer: an answer holds at most 79 bytes.
const int answerBufferSize = 80;

/// Reads the dialog's answers from its input stream.
class AnswerReader {
 public:
  /// Reads from `in` and echoes through `output`; both must outlive it.
  /// Opens the answer log when cmdOutputFilename names one, creating or
  /// emptying it; a log that cannot be opened is passed over in silence.
  AnswerReader(std::istream& in, DialogOutput& output);
  /// Closes the answer log.
  ~AnswerReader();
  AnswerReader(const AnswerReader&) = delete;
  AnswerReader& operator=(const AnswerReader&) = delete;

  /// Reads one answer line into `buffer` (at most `size` - 1 bytes, the
  /// rest of a longer line dropped), echoes it when standard input is not
  /// interactive and logs it. At the end of the input, on a read error and
  /// once the output failed, the answer is empty and stopped() is true.
  void read(char* buffer, int size);
  /// True once no further answer can be read from the input.
  bool ended() const { return in.fail(); }
  /// True once no further answer is taken: the input ended, or the output
  /// failed, so that nothing the dialog shows reaches anyone.
  bool stopped() const;
  /// Why no further answer can be read: "end of standard input", or "error
  /// reading standard input: " and the system's reason; empty while
  /// answers can be read.
  const std::string& endCause() const { return inputEndCause; }
  /// True once the input failed with a read error rather than ending.
  bool readFailed() const { return !inputReadError.empty(); }
  /// The system's reason of that read error ("Input/output error"); empty
  /// at the end of the input and while answers can be read.
  const std::string& endReason() const { return inputReadError; }
  /// True when the terminal shows a typed answer where it was typed;
  /// through a pipe or from a file the reader echoes it on a row of its
  /// own.
  static bool echoedInPlace();

 private:
  // Keeps why the failed input gives no further answer; true for a read
  // error (`readErrno` its errno, 0 when unknown), false for its end.
  bool noteEnd(int readErrno);

  std::istream& in;
  DialogOutput& output;
  CallerFile cmdLogStream;
  bool cmdLogOpen = false;
  std::string inputEndCause;
  std::string inputReadError;
};

#endif  // RUVO_CONSOLE_ANSWER_READER_H_
