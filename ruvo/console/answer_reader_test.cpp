// The reading of answers: lines of at most 79 bytes, their echo and their
// log, and the end of the input with its cause.
#include "answer_reader.h"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "debug_capture.h"
#include "dialog_output.h"
#include "option_state.h"
#include "process_state_guard.h"
#include "test_support.h"

using namespace testing_support;

namespace {

class AnswerReaderTest : public ::testing::Test {
 protected:
  ProcessStateGuard processState;
  TempDir dir;
  std::istringstream input;
  std::ostringstream output;
  DialogOutput echo{output, false};
};

TEST_F(AnswerReaderTest, TakesLinesOfAtMostSeventyNineBytes) {
  const std::string x79(79, 'x');
  const std::string y79(79, 'y');
  input.str("abc\n\n" + x79 + "\n" + x79 + "z\n" + y79 + std::string(200, 'y') +
            "tail\n 2 \nlast");
  cmdOutputFilename = dir.file("answers");
  setInputNonInteractive(true);
  DebugCapture capture;
  AnswerReader answers(input, echo);
  const std::vector<std::string> expected = {"abc", "",    x79,   x79,
                                             y79,   " 2 ", "last"};
  for (const std::string& answer : expected) {
    char buffer[answerBufferSize];
    answers.read(buffer, sizeof buffer);
    EXPECT_FALSE(answers.ended()) << answer;
    EXPECT_EQ(answer, std::string(buffer));
  }
  char buffer[answerBufferSize] = "stale";
  answers.read(buffer, sizeof buffer);
  EXPECT_TRUE(answers.ended());
  EXPECT_TRUE(answers.stopped());
  EXPECT_EQ("", std::string(buffer));
  EXPECT_EQ("end of standard input", answers.endCause());
  // Reading again after the end neither blocks nor reports twice.
  answers.read(buffer, sizeof buffer);
  EXPECT_TRUE(answers.ended());

  std::string echoed, logged;
  for (const std::string& answer : expected) {
    echoed += "[INPUT] ==> " + answer + "\n";
    logged += answer + "\n";
  }
  EXPECT_EQ(echoed, output.str());
  EXPECT_EQ(logged, readFile(dir.file("answers")));
  std::string debug = capture.text();
  EXPECT_NE(std::string::npos, debug.find("DEBUG: [INPUT] ==> abc\n"));
  EXPECT_NE(std::string::npos, debug.find("DEBUG: [INPUT] ==> " + y79 + "\n"));
  EXPECT_NE(std::string::npos,
            debug.find("DEBUG: Answer line too long, the rest of the line is "
                       "dropped\n"));
  size_t end = debug.find("DEBUG: End of input on standard input\n");
  EXPECT_NE(std::string::npos, end);
  EXPECT_EQ(std::string::npos, debug.find("End of input", end + 20));
}

// A terminal echoes the answer itself; the log holds it all the same.
TEST_F(AnswerReaderTest, AnswersAtATerminalAreLoggedButNotEchoed) {
  input.str("1\n");
  cmdOutputFilename = dir.file("answers");
  setInputNonInteractive(false);
  AnswerReader answers(input, echo);
  EXPECT_TRUE(AnswerReader::echoedInPlace());
  char buffer[answerBufferSize];
  answers.read(buffer, sizeof buffer);
  EXPECT_EQ("1", std::string(buffer));
  EXPECT_EQ("", output.str());
  EXPECT_EQ("1\n", readFile(dir.file("answers")));
}

TEST_F(AnswerReaderTest, TheEndOfTheInputSaysWhetherAReadFailed) {
  struct Case {
    const char* what;
    std::ios::iostate stateBefore;  // of the stream before the first read
    const char* cause;
  } cases[] = {
      {"at its end", std::ios::goodbit, "end of standard input"},
      {"failed before any read", std::ios::failbit, "end of standard input"},
      {"with a read error", std::ios::badbit,
       "error reading standard input: read failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::istringstream in("");
    in.setstate(c.stateBefore);
    AnswerReader answers(in, echo);
    EXPECT_EQ("", answers.endCause());
    char buffer[answerBufferSize] = "stale";
    answers.read(buffer, sizeof buffer);
    EXPECT_TRUE(answers.ended());
    EXPECT_EQ("", std::string(buffer));
    EXPECT_EQ(c.cause, answers.endCause());
  }
}

// No answer can be to a screen that nobody saw: once the output failed,
// nothing more is read, and the answers stay where they are.
TEST_F(AnswerReaderTest, NothingIsReadOnceTheOutputFailed) {
  input.str("1\n2\n");
  AnswerReader answers(input, echo);
  output.setstate(std::ios::badbit);
  EXPECT_FALSE(echo.deliver("screen\n"));
  char buffer[answerBufferSize] = "stale";
  answers.read(buffer, sizeof buffer);
  EXPECT_EQ("", std::string(buffer));
  EXPECT_TRUE(answers.stopped());
  EXPECT_FALSE(answers.ended());
  EXPECT_EQ("", answers.endCause());
  EXPECT_EQ(0, input.tellg());
}

}  // namespace
