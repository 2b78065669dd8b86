#include "answer_reader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <limits>

#include "diagnostics.h"
#include "dialog_output.h"
#include "option_state.h"

namespace {

const char* const endOfInputCause = "end of standard input";
const char* const readErrorCause = "error reading standard input";

}  // namespace

AnswerReader::AnswerReader(std::istream& in, DialogOutput& output)
    : in(in), output(output) {
  if (!cmdOutputFilename.empty()) {
    cmdLogStream.open(cmdOutputFilename);
    cmdLogOpen = !cmdLogStream.fail();
  }
}

AnswerReader::~AnswerReader() {
  if (cmdLogOpen)
    cmdLogStream.close();
}

bool AnswerReader::echoedInPlace() { return !inputIsNonInteractive(); }

bool AnswerReader::stopped() const { return output.failed() || ended(); }

void AnswerReader::read(char* buffer, int size) {
  buffer[0] = '\0';
  // Nothing the dialog shows arrives: no answer can be to what it showed.
  if (output.failed())
    return;
  if (ended()) {
    // A stream that failed before the dialog read from it.
    if (inputEndCause.empty())
      noteEnd(0);
    return;
  }
  errno = 0;
  in.getline(buffer, size);
  const int readErrno = errno;
  if (in.fail() && !in.bad() && !in.eof() && in.gcount() == size - 1) {
    // A line longer than the buffer: its first bytes are the answer, and the
    // rest is dropped so that the next answer is the next line.
    in.clear();
    in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    debugLine("Answer line too long, the rest of the line is dropped");
  } else if (in.fail()) {
    buffer[0] = '\0';
    debugLine(noteEnd(readErrno) ? "Error reading standard input"
                                 : "End of input on standard input");
    return;
  }
  debugLine("[INPUT] ==> ", buffer);
  // Without a terminal nothing echoes the answer, so the output shows it.
  if (inputIsNonInteractive())
    output.deliver(std::string("[INPUT] ==> ") + buffer + "\n");
  if (cmdLogOpen)
    cmdLogStream << buffer << std::endl;
}

bool AnswerReader::noteEnd(int readErrno) {
  // std::cin reads through stdio, which keeps a failed read() to itself:
  // the stream sees only its end. A directory as standard input or a
  // terminal that hung up must not be reported as an input that ended.
  bool readError = in.bad() || (&in == &std::cin && ferror(stdin));
  if (!readError) {
    inputEndCause = endOfInputCause;
    return false;
  }
  inputReadError = readErrno != 0 ? strerror(readErrno) : "read failed";
  inputEndCause = std::string(readErrorCause) + ": " + inputReadError;
  return true;
}
