// When a person at a terminal is told that the answers come from standard
// input: the rule (the dialog says it, in its language). Whole runs with the
// standard streams attached every way an installer attaches them are in
// end_to_end/answer_source_runs_test.cpp.
#include "answer_source.h"

#include <unistd.h>

#include <iostream>
#include <string>

#include <gtest/gtest.h>

#include "file_descriptor.h"

namespace {

TEST(AnswerSource, WarnsExactlyWhenInputIsNoTerminalButAnOutputIs) {
  struct Case {
    bool input, output, error;  // which streams are terminals
    bool warned;
  } cases[] = {
      {false, false, false, false}, {false, false, true, true},
      {false, true, false, true},   {false, true, true, true},
      {true, false, false, false},  {true, false, true, false},
      {true, true, false, false},   {true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "input " << c.input << ", output "
                                      << c.output << ", error " << c.error);
    StreamAttachment streams;
    streams.inputIsTerminal = c.input;
    streams.outputIsTerminal = c.output;
    streams.errorIsTerminal = c.error;
    EXPECT_EQ(c.warned, answersBypassTheTerminal(streams));
  }
}

// A closed standard output is seen before anything takes its descriptor,
// so that the dialog can fail its screens instead of writing them nowhere.
TEST(AnswerSource, AttachmentTellsAClosedOutputFromAnOpenOne) {
  EXPECT_FALSE(standardStreamAttachment().outputClosed);
  std::cout.flush();
  FileDescriptor savedOut(dup(STDOUT_FILENO));
  ASSERT_GE(savedOut.get(), 0);
  close(STDOUT_FILENO);
  const StreamAttachment closed = standardStreamAttachment();
  dup2(savedOut.get(), STDOUT_FILENO);
  EXPECT_TRUE(closed.outputClosed);
  EXPECT_FALSE(closed.outputIsTerminal);
}

}  // namespace
