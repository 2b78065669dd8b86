// The line that tells a person at a terminal that the answers come from
// standard input: the rule. Whole runs with the standard streams attached
// every way an installer attaches them are in
// end_to_end/answer_source_runs_test.cpp.
#include "answer_source.h"

#include <sstream>
#include <string>

#include <gtest/gtest.h>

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
    std::ostringstream errors;
    warnWhenAnswersBypassTheTerminal(streams, errors);
    EXPECT_EQ(c.warned ? answersFromInputLine : "", errors.str());
  }
}

}  // namespace
