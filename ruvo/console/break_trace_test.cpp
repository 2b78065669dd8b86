/*
 * Runs the text breaking with its trace on and compares the diagnostics with the steps and lines
 * expected. The switches are set before each run, since they decide what the run writes.
 */
#include "break_trace.h"

#include <string>

#include <gtest/gtest.h>

#include "text_breaking_fixture_test.h"

namespace {

// The trace is written by the breaking, so it is seen through breakText.
using BreakTraceTest = TextBreakingTest;

TEST_F(BreakTraceTest, TracesEveryStepOnlyWhenAskedTo) {
  const icu::UnicodeString text = u("ab\ncd");
  // General diagnostics alone must not bring out the break trace.
  setDiagnosticsOn(true);
  EXPECT_EQ("", diagnosticsOf(icu::Locale("en"), text, 80));

  setDiagnosticsOn(false);
  setBreakTraceOn(true);
  const char* const step = "DEBUG: -------------------\n";
  // The breaks of "ab\ncd" lie at 3 and 5. Accepting 3 takes in the line feed, so 'ab' is reported
  // without it and the next line starts at 3; -1 means no break is left.
  EXPECT_EQ(std::string(step) +
                "DEBUG: start   : 0\nDEBUG: end     : 0\n"
                "DEBUG: nextPos : 3\n" +
                step +
                "DEBUG: start   : 0\nDEBUG: end     : 3\n"
                "DEBUG: nextPos : 5\n"
                "DEBUG: Got string 1: 'ab'\n" +
                step +
                "DEBUG: start   : 3\nDEBUG: end     : 3\n"
                "DEBUG: nextPos : 5\n" +
                step +
                "DEBUG: start   : 3\nDEBUG: end     : 5\n"
                "DEBUG: nextPos : -1\n"
                "DEBUG: Got string 3: 'cd'\n",
            diagnosticsOf(icu::Locale("en"), text, 80));

  // A wrapped line and a hard cut are both lines of the second kind.
  std::string trace =
      diagnosticsOf(icu::Locale("en"), u("abcd abcdefghijklmnop"), 10);
  // At width 10 the 16-letter word does not fit after "abcd ", so it moves down and is cut into 10
  // and 6.
  EXPECT_NE(std::string::npos, trace.find("Got string 2: 'abcd '\n"));
  EXPECT_NE(std::string::npos, trace.find("Got string 2: 'abcdefghij'\n"));
  EXPECT_NE(std::string::npos, trace.find("Got string 3: 'klmnop'\n"));
}

}  // namespace
