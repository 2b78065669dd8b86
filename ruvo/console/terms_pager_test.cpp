// The pager of the non-Venroth terms, driven through string streams.
#include "terms_pager.h"

#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "answer_reader.h"
#include "debug_capture.h"
#include "default_locale.h"
#include "dialog_output.h"
#include "license_context.h"
#include "option_state.h"
#include "process_state_guard.h"
#include "terminal_geometry.h"
#include "test_support.h"

using namespace testing_support;

namespace {

const char* const moreLine = "-- More, \"q\" to quit --";

// A terminal of `rows` rows set through LINES, so that the pager does not
// follow a window; the terms in a licence directory of their own.
class TermsPagerTest : public ::testing::Test {
 protected:
  void SetUp() override { useRows(12); }
  void useRows(int rows) {
    setenv("COLUMNS", "80", 1);
    setenv("LINES", std::to_string(rows).c_str(), 1);
    measureTerminal();
  }
  void writeTerms(int lines) {
    std::string terms;
    for (int i = 1; i <= lines; ++i)
      terms += "Term " + std::to_string(i) + "\n";
    writeUtf16File(dir.file("non_venroth_license"), terms);
  }
  // Pages the terms with `answers` as the input.
  bool page(const std::string& answerLines) {
    input.clear();
    input.str(answerLines);
    output.str("");
    LicenseContext context(dir.path(), "/s", 5);
    DialogOutput screens(output, false);
    AnswerReader answers(input, screens);
    const bool paged = pageNonVenrothTerms(context, screens, answers);
    stopped = answers.stopped();
    return paged;
  }

  ProcessStateGuard processState;
  DefaultLocale locale{"en_US"};
  TempDir dir;
  std::istringstream input;
  std::ostringstream output;
  bool stopped = false;
};

// An answer that begins with q leaves the pager after the page it was
// given on; every other answer shows the next page.
TEST_F(TermsPagerTest, AnswersThatQuitAndThatPageOn) {
  writeTerms(30);
  const struct {
    const char* answer;
    bool quits;
  } cases[] = {
      {"q", true},  {"Q", true},   {"quit", true}, {"Quit", true}, {"", false},
      {"x", false}, {" q", false}, {"1", false},   {"99", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("answer \"") + c.answer + "\"");
    EXPECT_TRUE(page(std::string(c.answer) + "\nq\n"));
    const std::string shown = output.str();
    EXPECT_NE(std::string::npos, shown.find("Term 1\n"));
    EXPECT_EQ(!c.quits, shown.find("Term 9\n") != std::string::npos) << shown;
  }
}

// Every page is the terminal's height: the lines, filler rows, two empty
// rows and the More line, behind the end of the terms too. On a terminal
// one row short the answer is typed behind the More line.
TEST_F(TermsPagerTest, EveryPageFillsTheTerminalUpToTheMoreLine) {
  writeTerms(3);
  EXPECT_TRUE(page("\nq\n"));
  const std::string rows8 = "\n\n\n\n\n\n\n\n";
  EXPECT_EQ("Term 1\nTerm 2\nTerm 3\n" + rows8.substr(3) + "\n\n" + moreLine +
                "\n" + rows8 + "\n\n" + moreLine + "\n",
            output.str());
  useRows(2);
  EXPECT_TRUE(page("\n\nq\n"));
  EXPECT_EQ(std::string("Term 1\n") + moreLine + "Term 2\n" + moreLine +
                "Term 3\n" + moreLine,
            output.str());
}

TEST_F(TermsPagerTest, TheEndOfTheInputEndsThePager) {
  writeTerms(30);
  setInputNonInteractive(true);
  EXPECT_TRUE(page("\n"));
  EXPECT_TRUE(stopped);
  const std::string shown = output.str();
  EXPECT_NE(std::string::npos, shown.find("[INPUT] ==> \nTerm 9\n")) << shown;
  EXPECT_EQ(std::string::npos, shown.find("Term 17\n")) << shown;
}

TEST_F(TermsPagerTest, TermsMissingOrEmptyShowNothing) {
  DebugCapture debug;
  EXPECT_FALSE(page("q\n"));
  EXPECT_EQ("DEBUG: Error getting non-Venroth license text\n",
            debug.text().substr(debug.text().rfind("DEBUG: ")));
  writeUtf16File(dir.file("non_venroth_license"), "");
  EXPECT_FALSE(page("q\n"));
  EXPECT_EQ("DEBUG: Failed breakText for non-Venroth license text\n",
            debug.text().substr(debug.text().rfind("DEBUG: ")));
  EXPECT_EQ("", output.str());
  EXPECT_EQ(0, input.tellg());
}

}  // namespace
