// The dialog driven in-process through string streams: its screens, its
// prompt, its language switch and its failures.
#include "acceptance_dialog.h"

#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <unicode/locid.h>

#include "debug_capture.h"
#include "english_prompts.h"
#include "language_set.h"
#include "license_context.h"
#include "process_state_guard.h"
#include "test_support.h"
#include "text_breaking.h"
#include "unicode_text.h"

using namespace testing_support;

namespace {

const std::string germanContinue =
    "Dr\u00fccken Sie die Eingabetaste, um die Anzeige der "
    "Lizenzvereinbarung fortzusetzen, oder geben Sie eine der folgenden "
    "Optionen ein: \"1\"\u00a0Vereinbarung akzeptieren, "
    "\"2\"\u00a0Vereinbarung ablehnen, \"99\"\u00a0Zur\u00fcck zur "
    "vorherigen Anzeige";

// ICU's default locale, the screen size and the option state, all set for
// one test and put back afterwards; the dialog's answers and screens in
// strings.
class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("COLUMNS", "80", 1);
    setenv("LINES", "12", 1);
  }

  void useLocale(const char* name) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale(name), status);
    ASSERT_TRUE(U_SUCCESS(status));
  }
  // LA and LI of `code`: `lines` numbered lines of `word`.
  void writeLanguage(const std::string& code, const std::string& word,
                     int lines = 12) {
    std::string text;
    for (int i = 1; i <= lines; ++i)
      text += word + " " + std::to_string(i) + "\n";
    writeUtf16File(dir.file("LA_" + code), text);
    writeUtf16File(dir.file("LI_" + code), "");
  }
  void writeTerms() {
    writeUtf16File(dir.file("non_venroth_license"), "Term 1\nTerm 2\n");
  }
  std::unique_ptr<LicenseContext> makeContext(const char* locale) {
    useLocale(locale);
    return std::unique_ptr<LicenseContext>(
        new LicenseContext(dir.path(), dir.file("status"), 5));
  }

  ProcessStateGuard processState;
  TempDir dir;
  std::istringstream input;
  std::ostringstream output;
  // The fixture's answers and screens, the lines about the end on the
  // test's standard error.
  const DialogStreams streams = {input, output, std::cerr};
};

TEST_F(DialogTest, ChoicePromptNamesTheExtraChoicesOfTheRun) {
  struct Case {
    const char* locale;
    bool terms;
    std::string prompt;
  } cases[] = {
      {"en_US", true, englishChoiceWithTerms},
      {"en_GB", false, englishChoice},
      {"de_DE", true,
       germanContinue + ", \"3\"\u00a0Drucken, \"4\"\u00a0Bedingungen von "
                        "Drittanbietern lesen, \"5\"\u00a0English.\n"},
      {"de", false,
       germanContinue + ", \"3\"\u00a0Drucken, \"5\"\u00a0English.\n"},
  };
  writeLanguage("en", "Line");
  writeLanguage("de", "Zeile");
  for (const Case& c : cases) {
    if (c.terms)
      writeTerms();
    else
      unlink(dir.file("non_venroth_license").c_str());
    std::unique_ptr<LicenseContext> context = makeContext(c.locale);
    AcceptanceDialog dialog(*context, streams);
    EXPECT_EQ(c.prompt, utf8(dialog.buildChoicePrompt())) << c.locale;
    // Building the prompt leaves the run in its language.
    EXPECT_STREQ(icu::Locale(c.locale).getLanguage(),
                 context->getLocale().getLanguage());
  }
}

TEST_F(DialogTest, AfterTheSwitchThePromptOffersTheUsersLanguage) {
  writeLanguage("en", "Line");
  writeLanguage("de", "Zeile");
  writeTerms();
  std::unique_ptr<LicenseContext> context = makeContext("de_AT");
  AcceptanceDialog dialog(*context, streams);
  ASSERT_TRUE(dialog.toggleLanguage());
  EXPECT_STREQ("en", context->getLocale().getLanguage());
  EXPECT_EQ(englishContinue +
                ", \"3\" Print, \"4\" Read non-Venroth terms, \"5\" Deutsch.\n",
            utf8(dialog.buildChoicePrompt()));
  EXPECT_STREQ("en", context->getLocale().getLanguage());
  ASSERT_TRUE(dialog.toggleLanguage());
  // Back to the user's own locale, country included.
  EXPECT_STREQ("de_AT", context->getLocale().getName());
}

TEST_F(DialogTest, JapanesePromptKeepsItsFullStop) {
  writeLanguage("en", "Line");
  writeLanguage("ja", "Gyou");
  std::unique_ptr<LicenseContext> context = makeContext("ja_JP");
  AcceptanceDialog dialog(*context, streams);
  std::string prompt = utf8(dialog.buildChoicePrompt());
  const std::string ending =
      "\u524d\u306e\u753b\u9762\u306b\u623b\u308b\u3002, \"3\"\u00a0"
      "\u5370\u5237, \"5\"\u00a0English.\n";
  ASSERT_GE(prompt.size(), ending.size());
  EXPECT_EQ(ending, prompt.substr(prompt.size() - ending.size()));
}

// True when `line` ends with a quoted number, blanks and its line feed
// aside.
bool endsWithQuotedNumber(std::string line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == ' '))
    line.pop_back();
  if (line.size() < 3 || line.back() != '"')
    return false;
  size_t at = line.size() - 1;
  while (at > 0 && isdigit(static_cast<unsigned char>(line[at - 1])))
    --at;
  return at < line.size() - 1 && at >= 2 && line[at - 1] == '"';
}

// The locale a user of the language `code` of set 5 has.
std::string userLocaleOf(const std::string& code) {
  if (code == "in")
    return "id_ID";
  if (code == "zh")
    return "zh_CN";
  return code;
}

// A quoted number stays on the line of the words behind it: no prompt of a
// translation, with the choices the dialog adds, ends a line with one, at
// any width from a narrow terminal to a wide one. The English prompts are
// worded and spaced as they always were.
TEST_F(DialogTest, TranslatedPromptsKeepEveryQuotedNumberWithItsLabel) {
  ASSERT_TRUE(endsWithQuotedNumber("Enter \"99\" \n"));
  ASSERT_FALSE(endsWithQuotedNumber("Enter \"99\" to go back\n"));
  writeLanguage("en", "Line");
  writeTerms();
  for (unsigned i = 0; i < getLanguageCount(5); ++i) {
    const std::string code = getLanguageEntry(5, i)->code;
    if (code == "en")
      continue;
    SCOPED_TRACE(code);
    writeLanguage(code, "Line");
    std::unique_ptr<LicenseContext> context =
        makeContext(userLocaleOf(code).c_str());
    ASSERT_STREQ(code.c_str(), context->getResource()->getLanguageCode());
    AcceptanceDialog dialog(*context, streams);
    const icu::UnicodeString prompts[] = {
        dialog.buildChoicePrompt(),
        context->getResource()->getAcceptMessage().unescape(),
        context->getResource()->getConfirmDeclineMessage().unescape()};
    for (const icu::UnicodeString& prompt : prompts) {
      for (int width = 30; width <= 132; ++width) {
        std::unique_ptr<LineList> lines =
            breakText(context->getLocale(), prompt, width);
        ASSERT_NE(nullptr, lines);
        for (const icu::UnicodeString& line : *lines)
          EXPECT_FALSE(endsWithQuotedNumber(utf8(line)))
              << width << " columns: " << utf8(line);
      }
    }
  }
}

TEST_F(DialogTest, EnglishRunHasNoOtherLanguage) {
  writeLanguage("en", "Line");
  writeLanguage("de", "Zeile");
  std::unique_ptr<LicenseContext> context = makeContext("en_AU");
  AcceptanceDialog dialog(*context, streams);
  EXPECT_FALSE(dialog.toggleLanguage());
  EXPECT_STREQ("en_AU", context->getLocale().getName());
}

TEST_F(DialogTest, RefusedSwitchShowsTheSameTextAgainFromTheStart) {
  // No English licence files: the switch is taken, the context refuses it.
  writeLanguage("de", "Zeile");
  std::unique_ptr<LicenseContext> context = makeContext("de_DE");
  input.str("\n5\n1\n");
  setInputNonInteractive(true);
  AcceptanceDialog dialog(*context, streams);
  EXPECT_EQ(9, dialog.run());
  std::vector<std::string> rows = splitLines(output.str());
  std::vector<std::string> firstLines;
  for (const std::string& row : rows)
    if (row == "Zeile 1")
      firstLines.push_back(row);
  EXPECT_EQ(2u, firstLines.size()) << output.str();
  EXPECT_STREQ("de", context->getLocale().getLanguage());
  // The label of "5" comes from the resource the context kept.
  EXPECT_NE(std::string::npos, output.str().find("\"5\"\u00a0Deutsch."));
}

// 12 rows leave 5 licence lines a screen under the English prompts. The
// screen whose last row is the text's last line, or that holds the rest of
// the text, asks for the decision; every screen before it offers the
// choices, and Enter past the end shows the decision again.
TEST_F(DialogTest, TheScreenThatReachesTheEndOfTheTextAsksForTheDecision) {
  const std::string accept =
      "You have completed viewing the license agreement.";
  const std::string choice = "Press Enter to continue viewing";
  for (int lines : {1, 4, 5, 6, 10, 11, 15, 16}) {
    SCOPED_TRACE(std::to_string(lines) + " lines");
    writeLanguage("en", "Line", lines);
    std::unique_ptr<LicenseContext> context = makeContext("en_US");
    const int screens = (lines + 4) / 5;
    std::string answers;
    for (int i = 0; i < screens; ++i)
      answers += "\n";
    input.clear();
    input.str(answers + "1\n");
    output.str("");
    AcceptanceDialog dialog(*context, streams);
    EXPECT_EQ(9, dialog.run());
    const std::string shown = output.str();
    const size_t lastLine = shown.find("Line " + std::to_string(lines) + "\n");
    ASSERT_NE(std::string::npos, lastLine) << shown;
    // Every screen but the last offers the choices, in front of the
    // text's last line; the decision follows it, twice.
    size_t choices = 0;
    for (size_t at = shown.find(choice); at != std::string::npos;
         at = shown.find(choice, at + 1)) {
      EXPECT_LT(at, lastLine);
      ++choices;
    }
    EXPECT_EQ(static_cast<size_t>(screens - 1), choices) << shown;
    const size_t firstAccept = shown.find(accept);
    EXPECT_GT(firstAccept, lastLine);
    EXPECT_NE(std::string::npos, shown.find(accept, firstAccept + 1));
    EXPECT_EQ(std::string::npos,
              shown.find("Line " + std::to_string(lines + 1) + "\n"));
  }
}

// The licence is broken as far as the screens reach, but a trace of the
// breaking shows the whole licence first, then each prompt: one text after
// another, as a reader of the trace expects.
TEST_F(DialogTest, TraceOfTheBreakingHoldsTheWholeLicenceAheadOfThePrompts) {
  writeLanguage("en", "Line", 40);
  std::unique_ptr<LicenseContext> context = makeContext("en_US");
  input.str("1\n");
  DebugCapture debug(false);
  setBreakTraceOn(true);
  AcceptanceDialog dialog(*context, streams);
  EXPECT_EQ(9, dialog.run());
  const std::string trace = debug.text();
  const size_t lastLine = trace.find("Got string 1: 'Line 40'");
  ASSERT_NE(std::string::npos, lastLine) << trace;
  EXPECT_LT(lastLine, trace.find("Got string 2: 'You have completed"));
  EXPECT_LT(lastLine, trace.find("Got string 2: 'Press Enter"));
}

// The trace reads in the order of the load: the licence broken, the accept
// message broken, the two switches of the language that name choice "5",
// then the choice prompt and the confirmation broken.
TEST_F(DialogTest, TraceBreaksTheAcceptMessageBeforeTheChoicePromptIsBuilt) {
  writeLanguage("en", "Line");
  writeLanguage("de", "Zeile", 3);
  std::unique_ptr<LicenseContext> context = makeContext("de_DE");
  input.str("1\n");
  DebugCapture debug;
  setBreakTraceOn(true);
  AcceptanceDialog dialog(*context, streams);
  EXPECT_EQ(9, dialog.run());
  const std::string trace = debug.text();
  const size_t licence = trace.find("Got string 1: 'Zeile 3'");
  const size_t accept = trace.find("Got string 2: 'Sie haben das Ende");
  const size_t toEnglish =
      trace.find("DEBUG: Using locale/resource for language en\n");
  const size_t back =
      trace.find("DEBUG: Using locale/resource for language de\n", toEnglish);
  const size_t choices = trace.find("Got string 2: 'Dr\u00fccken Sie");
  const size_t confirm =
      trace.find("Got string 2: 'Sie haben sich", accept + 1);
  ASSERT_NE(std::string::npos, licence) << trace;
  ASSERT_NE(std::string::npos, accept) << trace;
  ASSERT_NE(std::string::npos, toEnglish) << trace;
  ASSERT_NE(std::string::npos, back) << trace;
  ASSERT_NE(std::string::npos, choices) << trace;
  ASSERT_NE(std::string::npos, confirm) << trace;
  EXPECT_LT(licence, accept);
  EXPECT_LT(accept, toEnglish);
  EXPECT_LT(toEnglish, back);
  EXPECT_LT(back, choices);
  EXPECT_LT(choices, confirm);
  // Nothing of the prompts is broken between the two switches.
  EXPECT_EQ(std::string::npos,
            trace.substr(toEnglish, back - toEnglish).find("Got string"));
}

TEST_F(DialogTest, NoAnswerToBeReadIsSaidInOneLineWithItsCause) {
  struct Case {
    const char* input;
    bool broken;  // the stream reports a read error
    const char* line;
  } cases[] = {
      {"", false,
       "ruvo: end of standard input: the license agreement was not "
       "accepted\n"},
      {"\n\n", false,
       "ruvo: end of standard input: the license agreement was not "
       "accepted\n"},
      {"", true,
       "ruvo: error reading standard input: read failed: the license "
       "agreement was not accepted\n"},
  };
  writeLanguage("en", "Line");
  for (const Case& c : cases) {
    std::unique_ptr<LicenseContext> context = makeContext("en");
    std::istringstream answers(c.input);
    if (c.broken)
      answers.setstate(std::ios::badbit);
    std::ostringstream screens, errors;
    DebugCapture capture(false);
    AcceptanceDialog dialog(*context, {answers, screens, errors});
    EXPECT_EQ(3, dialog.run()) << c.input;
    EXPECT_TRUE(dialog.inputEnded());
    EXPECT_EQ(c.line, errors.str()) << c.input;
    EXPECT_FALSE(pathExists(dir.file("status")));
  }
}

// The line is the person's, in the language of the dialog; where the
// answers came from no terminal it repeats how to answer at one.
TEST_F(DialogTest, NoAnswerToBeReadIsSaidInTheLanguageOfTheDialog) {
  writeLanguage("en", "Line");
  writeLanguage("de", "Zeile");
  const std::string german =
      "ruvo: Ende der Standardeingabe: die Lizenzvereinbarung wurde nicht "
      "akzeptiert";
  for (bool bypass : {false, true}) {
    std::unique_ptr<LicenseContext> context = makeContext("de_DE");
    std::istringstream answers("");
    std::ostringstream screens, errors;
    DialogStreams dialogStreams = {answers, screens, errors};
    dialogStreams.answersBypassTerminal = bypass;
    AcceptanceDialog dialog(*context, dialogStreams);
    EXPECT_EQ(3, dialog.run());
    const std::string said = splitLines(errors.str()).back() + "\n";
    EXPECT_EQ(
        german + (bypass ? "; starten Sie ruvo mit </dev/tty, um am Terminal "
                           "zu antworten\n"
                         : "\n"),
        said);
  }
}

// Answers that bypass the terminal are said before the first screen. On a
// terminal the line is broken to its width and the first screen is shorter
// by its rows, so that the line stays in view with it; the screens after
// it fill the window. In a log it is one line, and nothing is shorter.
TEST_F(DialogTest, AnswersFromStandardInputAreSaidAboveAFirstScreenThatFits) {
  writeLanguage("en", "Line", 40);
  const std::string line =
      "ruvo: the answers are read from standard input, not from the "
      "terminal; run ruvo with </dev/tty to answer at the terminal";
  const std::string broken =
      "ruvo: the answers are read from standard input, not from the "
      "terminal; run \nruvo with </dev/tty to answer at the terminal\n";
  const struct {
    bool bypass, outOnTerminal, errOnTerminal;
    std::string said;
    int firstScreenShorterBy;
  } cases[] = {
      {false, true, true, "", 0},
      {true, true, true, broken, 2},
      {true, false, true, broken, 0},
      {true, true, false, line + "\n", 0},
  };
  setInputNonInteractive(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.bypass << c.outOnTerminal << c.errOnTerminal);
    std::unique_ptr<LicenseContext> context = makeContext("en_US");
    std::istringstream answers("\n\n1\n");
    std::ostringstream screens, errors;
    DialogStreams dialogStreams = {answers, screens, errors};
    dialogStreams.outIsTerminal = c.outOnTerminal;
    dialogStreams.errIsTerminal = c.errOnTerminal;
    dialogStreams.answersBypassTerminal = c.bypass;
    AcceptanceDialog dialog(*context, dialogStreams);
    EXPECT_EQ(9, dialog.run());
    EXPECT_EQ(c.said, errors.str());
    // Each screen of 12 rows ends with the echo of the answer that
    // followed it.
    std::vector<std::string> rows = splitLines(screens.str());
    std::vector<int> screenRows;
    int count = 0;
    for (const std::string& row : rows) {
      ++count;
      if (row.compare(0, 12, "[INPUT] ==> ") == 0) {
        screenRows.push_back(count);
        count = 0;
      }
    }
    ASSERT_EQ(3u, screenRows.size()) << screens.str();
    EXPECT_EQ(12 - c.firstScreenShorterBy, screenRows[0]) << screens.str();
    EXPECT_EQ(12, screenRows[1]);
    // The second screen goes on behind the last line of the first.
    const int firstLines = 12 - c.firstScreenShorterBy - 7;
    EXPECT_EQ("Line " + std::to_string(firstLines + 1), rows[screenRows[0]]);
  }
}

TEST_F(DialogTest, OutputThatFailsEndsTheDialogBeforeAnAnswerIsRead) {
  writeLanguage("en", "Line");
  std::unique_ptr<LicenseContext> context = makeContext("en");
  std::istringstream answers("1\n");
  std::ostringstream screens, errors;
  screens.setstate(std::ios::badbit);
  DebugCapture debug;
  AcceptanceDialog dialog(*context, {answers, screens, errors});
  EXPECT_EQ(3, dialog.run());
  EXPECT_NE(std::string::npos,
            debug.text().find("DEBUG: The license could not be shown, it is "
                              "not accepted\n"));
  EXPECT_TRUE(dialog.outputFailed());
  EXPECT_FALSE(dialog.inputEnded());
  // The answer is still unread: none was given to anything shown.
  EXPECT_EQ(0, answers.tellg());
  EXPECT_EQ(
      "ruvo: error writing standard output: write failed: the license "
      "agreement was not accepted\n",
      errors.str());
}

TEST_F(DialogTest, InteractiveInputIsNotEchoed) {
  input.str("1\n");
  writeLanguage("en", "Line");
  std::unique_ptr<LicenseContext> context = makeContext("en");
  setInputNonInteractive(false);
  AcceptanceDialog dialog(*context, streams);
  EXPECT_EQ(9, dialog.run());
  EXPECT_EQ(std::string::npos, output.str().find("[INPUT]"));
}

TEST_F(DialogTest, AnswerLogIsCreatedEmptyWhenTheDialogStarts) {
  writeLanguage("en", "Line");
  std::unique_ptr<LicenseContext> context = makeContext("en");
  cmdOutputFilename = dir.file("answers");
  writeFile(cmdOutputFilename, "earlier run\n");
  {
    AcceptanceDialog dialog(*context, streams);
    EXPECT_TRUE(pathExists(cmdOutputFilename));
    EXPECT_EQ("", readFile(cmdOutputFilename));
  }
  cmdOutputFilename = dir.file("no/such/dir/answers");
  input.str("1\n");
  AcceptanceDialog dialog(*context, streams);
  EXPECT_EQ(9, dialog.run());
}

TEST_F(DialogTest, LicenceTextThatCannotBeLoadedEndsWithEleven) {
  writeLanguage("en", "Line");
  std::unique_ptr<LicenseContext> context = makeContext("en");
  input.str("1\n");
  AcceptanceDialog dialog(*context, streams);
  unlink(dir.file("LA_en").c_str());
  DebugCapture capture;
  EXPECT_EQ(11, dialog.run());
  EXPECT_NE(std::string::npos,
            capture.text().find("DEBUG: Error getting license text\n"));
  EXPECT_EQ("", output.str());
}

TEST_F(DialogTest, MeasuresTheTerminalWhenConstructed) {
  writeLanguage("en", "Line");
  std::unique_ptr<LicenseContext> context = makeContext("en");
  dimOutputFilename = dir.file("dim");
  setenv("COLUMNS", "61", 1);
  setenv("LINES", "17", 1);
  AcceptanceDialog dialog(*context, streams);
  EXPECT_EQ("17 61\n", readFile(dimOutputFilename));
}

}  // namespace
