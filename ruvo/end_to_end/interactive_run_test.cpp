// Whole interactive runs of the built ruvo: answers fed through a pipe, and
// through a pseudo-terminal of a chosen size.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "english_prompts.h"
#include "resource.h"
#include "ruvo_fixture.h"
#include "test_support.h"
#include "text_breaking.h"
#include "unicode_text.h"

using namespace testing_support;

namespace {

const std::string echo = "[INPUT] ==> ";
const std::string endOfInputLine =
    "ruvo: end of standard input: the license agreement was not accepted\n";

// The rows `from` to `to`, both included, as they look in a split output: no line feeds, so they
// compare directly with Screen::text(). A range of 1 to 5 gives five rows.
std::vector<std::string> numberedRows(const std::string& word, int from,
                                      int to) {
  return splitLines(numberedLines(word, from, to));
}

// A licence set of language set 3 in a temporary directory: English of
// `englishLines` numbered lines (the last one from LI_en), German of as many
// "Zeile" lines, a line for every other language, and `termLines` lines of
// non-Venroth terms (none when 0).
class LicenseSet {
 public:
  // `englishLines` sets the length of the German text too, so a test that switches language finds
  // the same paging in both. The status directory is only named here, not created, and therefore
  // no acceptance is on record when a test starts.
  explicit LicenseSet(int englishLines = 15, int termLines = 20) {
    mkdir(licenses().c_str(), 0755);
    // The word of the numbered lines; none for a language of one line.
    auto wordOf = [](const std::string& code) -> std::string {
      return code == "en" ? "Line" : code == "de" ? "Zeile" : "";
    };
    writeLicenseSet3(
        licenses(),
        [&](const std::string& code) {
          const std::string word = wordOf(code);
          return word.empty() ? "Text " + code + "\n"
                              : numberedLines(word, 1, englishLines - 1);
        },
        [&](const std::string& code) {
          const std::string word = wordOf(code);
          return word.empty() ? std::string()
                              : numberedLines(word, englishLines, englishLines);
        });
    // With 0 there is no terms file at all, which differs from an empty one: the prompt then
    // leaves out choice 4. FourWithoutUsableTermsRepeatsThePrompt covers both.
    if (termLines > 0)
      writeUtf16File(licenses() + "/non_venroth_license",
                     numberedLines("Term", 1, termLines));
  }
  std::string licenses() const { return dir.file("licenses"); }
  std::string status() const { return dir.file("status"); }
  std::string file(const std::string& name) const { return dir.file(name); }
  // The record file is the evidence of an acceptance. Tests check it beside the exit code, because
  // a run could return the right code and still record the wrong thing.
  bool accepted() const { return pathExists(status() + "/license/status.dat"); }

  // Everything a test writes goes below this directory: licences, status, logs, fake commands. It
  // is public because one test needs the directory's own path to use as standard input.
  TempDir dir;
};

// One screen of a piped run: the rows written before an answer was read,
// and the answer that the run echoed.
struct Screen {
  std::vector<std::string> rows;
  // False for the last screen of a run that ended before an answer was read; `answer` is then
  // empty as well, so only this flag tells that case from a plain Enter.
  bool answered = false;
  std::string answer;

  // Licence (or pager) rows at the top, blank rows, then the prompt rows.
  std::vector<std::string> text() const { return textRows(rows); }
  // Counts the empty rows between the text and the prompt, separators and filler alike. On a
  // 12-row screen with 5 licence lines and a 3-row prompt there are 11 rows before the answer,
  // which leaves 11 - 5 - 3 = 3 blank ones. Without text the count starts at the first row.
  int blankRows() const {
    size_t i = text().size();
    int blanks = 0;
    while (i < rows.size() && rows[i].empty())
      ++i, ++blanks;
    return blanks;
  }
  // The prompt as one text: broken rows keep their trailing blanks, so the
  // rows run together give the message back.
  std::string prompt() const {
    // The closing line feed is put back because splitting the output removed it and the expected
    // messages end with one.
    std::string joined;
    for (size_t i = text().size() + blankRows(); i < rows.size(); ++i)
      joined += rows[i];
    return joined + "\n";
  }
  // What remains after the text and the blank rows, 11 - 5 - 3 = 3 in the example of a full page
  // with the choice prompt.
  int promptRows() const {
    return static_cast<int>(rows.size() - text().size()) - blankRows();
  }
  // Rows on the terminal, the answer row included.
  int height() const { return static_cast<int>(rows.size()) + 1; }
};

// Splits the output of a piped run into screens. An echo row closes the current screen with its
// answer and opens the next one; any other row joins the open screen. Output after the last
// answer, such as an exit message, therefore shows up as one more screen that has no answer.
std::vector<Screen> screensOf(const std::string& out) {
  std::vector<Screen> screens(1);
  for (const std::string& line : splitLines(out)) {
    if (line.compare(0, echo.size(), echo) == 0) {
      screens.back().answered = true;
      screens.back().answer = line.substr(echo.size());
      screens.emplace_back();
    } else {
      screens.back().rows.push_back(line);
    }
  }
  // After the last echo a fresh screen is already open. It is dropped when nothing followed, so a
  // finished dialog has as many screens as answers. An answered screen cannot be lost here,
  // because answering one has always added another behind it.
  if (screens.back().rows.empty())
    screens.pop_back();
  return screens;
}

// The confirmation's rows: the message broken at 80 columns and an empty
// line; nothing ahead of it.
std::string confirmationOf(const Screen& screen) {
  // Leaves out the last row, the empty one, and runs the others together. Writing the condition as
  // i + 1 < size keeps a screen without rows harmless: size() - 1 would wrap around to a huge
  // number.
  std::string joined;
  for (size_t i = 0; i + 1 < screen.rows.size(); ++i)
    joined += screen.rows[i];
  return joined + "\n";
}

// Ends each answer with a line feed, so {"", "1"} becomes "\n1\n": Enter, then 1. The same text is
// what the -cmdlog file should hold afterwards.
std::string joinAnswers(const std::vector<std::string>& answers) {
  std::string input;
  for (const std::string& answer : answers)
    input += answer + "\n";
  return input;
}

// The settings of a piped run that tests vary. The defaults give an English dialog on 12 rows of
// 80 columns, the size for which the page and prompt constants below are worked out.
struct Environment {
  std::string lang = "C.UTF-8";
  // With 0 here or in `lines` the variable is not set by runPipedInput, and ruvo has to find a
  // size by itself.
  int columns = 80;
  int lines = 12;
  bool debug = false;
  std::string path;  // prepended to PATH when not empty
};

// Runs ruvo on exactly the bytes of `input`. Tests use it directly when the end of the input
// matters, for instance a last line without its line feed; runPiped builds on it for whole
// answers.
RunResult runPipedInput(const LicenseSet& set, const std::string& input,
                        const Environment& environment = Environment(),
                        const std::vector<std::string>& extraArgs = {}) {
  RunOptions options;
  options.env["LANG"] = environment.lang;
  // LC_ALL outranks LANG and the single LC_ variables, so setting both to the same name settles
  // the locale whichever one is looked at.
  options.env["LC_ALL"] = environment.lang;
  if (environment.columns > 0)
    options.env["COLUMNS"] = std::to_string(environment.columns);
  if (environment.lines > 0)
    options.env["LINES"] = std::to_string(environment.lines);
  // The variable is set to an empty value: its presence is what turns the DEBUG lines on.
  if (environment.debug)
    options.env["RUVO_DEBUG"] = "";
  // The given directory comes first, so its lp and lpr are found ahead of the real ones, while the
  // system directories still provide what the fake scripts need.
  if (!environment.path.empty())
    options.env["PATH"] = environment.path + ":/usr/bin:/bin";
  options.input = input;
  options.timeoutSeconds = 30;
  return runProgram(RUVO_BINARY,
                    set3Arguments(set.licenses(), set.status(), extraArgs),
                    options);
}

// Feeds whole answers, one a line. All of them are in the pipe from the start, so a test has to
// list an answer for each screen it expects; running out of them ends the dialog as a decline.
RunResult runPiped(const LicenseSet& set,
                   const std::vector<std::string>& answers,
                   const Environment& environment = Environment(),
                   const std::vector<std::string>& extraArgs = {}) {
  return runPipedInput(set, joinAnswers(answers), environment, extraArgs);
}

// With 12 rows of 80 columns the English choice prompt takes 3 rows and the
// accept message 4, which leaves 12 - 4 - 3 = 5 licence lines per screen.
const int rows12 = 12;
const int choiceRows = 3;
const int acceptRows = 4;
// The taller of the two prompts. Room for it is kept under each page, so the page size does not
// depend on which prompt follows. The 3 rows taken off besides are two empty rows and the answer
// row.
const int promptRows = 4;

// Fourteen lines are not a multiple of the page size 5, so the pages are 1-5, 6-10 and a short
// 11-14. Going back from the end counts from the last line instead: 14 - 5 + 1 = 10 gives 10-14,
// and the next step back gives 5-9, which no forward page showed.
TEST(PipedRun, EnterPagesToTheEndAndNinetyNineGoesBack) {
  LicenseSet set(14);
  RunResult run = runPiped(set, {"", "", "", "99", "99", "1"});
  EXPECT_EQ(9, run.exitCode);
  EXPECT_EQ("", run.err);
  std::vector<Screen> screens = screensOf(run.out);
  ASSERT_EQ(6u, screens.size()) << run.out;

  EXPECT_EQ(numberedRows("Line", 1, 5), screens[0].text());
  EXPECT_EQ(englishChoiceWithTerms, screens[0].prompt());
  EXPECT_EQ(numberedRows("Line", 6, 10), screens[1].text());
  EXPECT_EQ(englishChoiceWithTerms, screens[1].prompt());
  // The screen that reaches the end of the text asks for the decision.
  EXPECT_EQ(numberedRows("Line", 11, 14), screens[2].text());
  EXPECT_EQ(englishAccept, screens[2].prompt());
  // Both prompts end on the same row: the shorter one has a filler row, a
  // short page filler rows of its own.
  EXPECT_EQ(choiceRows, screens[0].promptRows());
  // Two separator rows plus one row for the difference between the prompts: 2 + 4 - 3 = 3.
  // Together with 5 lines, 3 prompt rows and the answer row that makes 12.
  EXPECT_EQ(2 + promptRows - choiceRows, screens[0].blankRows());
  EXPECT_EQ(acceptRows, screens[2].promptRows());
  // The page has 4 of its 5 lines, which gives one filler row, and the two separator rows follow.
  // The accept message needs no filler, being the taller prompt.
  EXPECT_EQ(1 + 2, screens[2].blankRows());
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(rows12, screens[i].height()) << "screen " << i;
  // Enter past the end: no text, no filler for it, the accept message again.
  EXPECT_TRUE(screens[3].text().empty());
  // A repeated prompt is 2 + 4 + 1 = 7 rows high: separators, the accept message and the answer
  // row. This height is how other tests tell a repeat from a redrawn page, which has 12 rows.
  EXPECT_EQ(2 + promptRows + 1, screens[3].height());
  EXPECT_EQ(englishAccept, screens[3].prompt());
  // 99 from there shows the last page's worth of lines, then the page
  // before it.
  EXPECT_EQ(numberedRows("Line", 10, 14), screens[4].text());
  EXPECT_EQ(rows12, screens[4].height());
  EXPECT_EQ(englishAccept, screens[4].prompt());
  EXPECT_EQ(numberedRows("Line", 5, 9), screens[5].text());
  EXPECT_EQ(englishChoiceWithTerms, screens[5].prompt());

  std::vector<std::string> answers;
  for (const Screen& screen : screens)
    answers.push_back(screen.answer);
  EXPECT_EQ((std::vector<std::string>{"", "", "", "99", "99", "1"}), answers);
  // Rows stay at 79 columns or fewer. A row that filled the terminal exactly could make it wrap,
  // and the screen would grow by a row that the height sums do not count.
  for (const std::string& line : splitLines(run.out))
    EXPECT_LT(columnsOf(line), 80) << line;
  EXPECT_TRUE(set.accepted());
  EXPECT_TRUE(pathExists(set.status() + "/license/English.txt"));
}

TEST(PipedRun, NinetyNineOnTheFirstScreenShowsItAgain) {
  LicenseSet set;
  RunResult run = runPiped(set, {"99", "", "99", "99", "1"});
  EXPECT_EQ(9, run.exitCode);
  std::vector<Screen> screens = screensOf(run.out);
  ASSERT_EQ(5u, screens.size()) << run.out;
  for (int i : {0, 1, 3, 4}) {
    EXPECT_EQ(numberedRows("Line", 1, 5), screens[i].text()) << i;
    EXPECT_EQ(rows12, screens[i].height()) << i;
  }
  EXPECT_EQ(numberedRows("Line", 6, 10), screens[2].text());
}

// Exit code 9 stands for an accepted licence and 3 for a declined one. Declining takes two
// answers, the 2 at the prompt and another 2 at the confirmation. The "Exited with" line appears
// for a decline when -show_exit_code is given, and not in the first two runs.
TEST(PipedRun, AcceptingRecordsAndDecliningRecordsNothing) {
  {
    LicenseSet set;
    RunResult run = runPiped(set, {"1"});
    EXPECT_EQ(9, run.exitCode);
    EXPECT_TRUE(set.accepted());
    EXPECT_EQ(std::string::npos, run.out.find("Exited with"));
  }
  {
    LicenseSet set;
    RunResult run = runPiped(set, {"", "2", "2"});
    EXPECT_EQ(3, run.exitCode);
    EXPECT_FALSE(set.accepted());
    EXPECT_EQ(std::string::npos, run.out.find("Exited with"));
    std::vector<Screen> screens = screensOf(run.out);
    ASSERT_EQ(3u, screens.size()) << run.out;
    // The confirmation, then one empty line, then the answer row.
    EXPECT_EQ(englishConfirm, confirmationOf(screens[2]));
    EXPECT_EQ("", screens[2].rows.back());
  }
  {
    LicenseSet set;
    RunResult run =
        runPiped(set, {"2", "2"}, Environment(), {"-show_exit_code"});
    EXPECT_EQ(3, run.exitCode);
    EXPECT_NE(std::string::npos, run.out.find("Exited with: 3\n"));
  }
}

// The confirmation takes "2" and "1" literally, unlike the prompt, which reads a leading number.
// "02", " 2", "2 " and "2x" would all count as 2 there; here each of them just brings the
// confirmation back.
TEST(PipedRun, DeclineConfirmationComparesTheWholeAnswer) {
  struct Case {
    std::vector<std::string> confirmations;
    int exitCode;
  } cases[] = {
      {{"2"}, 3},       {{"1"}, 9},
      {{"02", "2"}, 3}, {{" 2", "2 ", "2x", "3", "99", "1"}, 9},
      {{"x", "2"}, 3},
  };
  for (const Case& c : cases) {
    LicenseSet set;
    // Enter and 2 lead to the confirmation, so screens 0 and 1 show the licence and those from
    // index 2 on are confirmations, one for each answer in the case.
    std::vector<std::string> answers = {"", "2"};
    answers.insert(answers.end(), c.confirmations.begin(),
                   c.confirmations.end());
    RunResult run = runPiped(set, answers);
    std::string context = "last answer " + answers.back();
    EXPECT_EQ(c.exitCode, run.exitCode) << context;
    EXPECT_EQ(c.exitCode == 9, set.accepted()) << context;
    std::vector<Screen> screens = screensOf(run.out);
    // One screen for each answer proves that no answer was skipped and that the run ended right at
    // the last one. It also keeps the loop below from passing over an empty range.
    ASSERT_EQ(answers.size(), screens.size()) << run.out;
    for (size_t i = 2; i < screens.size(); ++i) {
      EXPECT_EQ(englishConfirm, confirmationOf(screens[i])) << context;
      EXPECT_EQ("", screens[i].rows.back()) << context;
    }
  }
}

// Leaving the confirmation redraws the page from which 2 was given, 6-10, at its full height. The
// position has not moved: the next Enter goes on to 11-15, neither repeating a page nor skipping
// one.
TEST(PipedRun, EnterInTheConfirmationReturnsToTheSameScreen) {
  LicenseSet set;
  Environment debug;
  debug.debug = true;
  RunResult run = runPiped(set, {"", "2", "", "", "1"}, debug);
  EXPECT_EQ(9, run.exitCode);
  std::vector<Screen> screens = screensOf(run.out);
  ASSERT_EQ(5u, screens.size()) << run.out;
  EXPECT_EQ(numberedRows("Line", 6, 10), screens[1].text());
  EXPECT_EQ(englishConfirm, confirmationOf(screens[2]));
  EXPECT_EQ(numberedRows("Line", 6, 10), screens[3].text());
  EXPECT_EQ(rows12, screens[3].height());
  EXPECT_EQ(numberedRows("Line", 11, 15), screens[4].text());
  EXPECT_NE(std::string::npos,
            run.err.find("DEBUG: Going back to the license\n"));
  EXPECT_NE(std::string::npos, run.err.find("DEBUG: License Accepted\n"));
}

TEST(PipedRun, PromptAnswersCountAsTheirLeadingNumber) {
  struct Case {
    std::string answer;
    // The value 0 is a marker of this table, not an exit code of the run; such a run goes on to
    // accept with "1" and returns 9.
    int exitCode;  // 0: the prompt is asked again
  } cases[] = {
      {" 1", 9},
      {"1abc", 9},
      {"\t1", 9},
      {"+1", 9},
      {"01", 9},
      {"   ", 0},
      {"0", 0},
      {"-1", 0},
      {"abc", 0},
      {"7", 0},
      {"100", 0},
      {"-99", 0},
      {"q", 0},
      {" 2", 3},
      {"2nd", 3},
      // Beyond an int: any other number, not the choice atoi wraps them to
      // (1, 1, 2, 99 and INT_MIN).
      {"4294967297", 0},
      {"-4294967295", 0},
      {"4294967298", 0},
      {"4294967395", 0},
      {"2147483648", 0},
      {"99999999999", 0},
      {" 4294967297abc", 0},
      {"2147483647", 0},
  };
  for (const Case& c : cases) {
    LicenseSet set;
    // A repeated prompt is followed by "1"; a decline is confirmed by "2".
    RunResult run = runPiped(set, {c.answer, c.exitCode == 3 ? "2" : "1"});
    std::string context = "answer [" + c.answer + "]";
    EXPECT_EQ(c.exitCode == 0 ? 9 : c.exitCode, run.exitCode) << context;
    std::vector<Screen> screens = screensOf(run.out);
    if (c.exitCode == 0) {
      ASSERT_EQ(2u, screens.size()) << context;
      // No text means that the page did not move. This matters for "   ": blanks are not the same
      // as an empty line and do not page forward.
      EXPECT_TRUE(screens[1].text().empty()) << context;
      EXPECT_EQ(englishChoiceWithTerms, screens[1].prompt()) << context;
      EXPECT_EQ(2 + promptRows + 1, screens[1].height()) << context;
    } else {
      // A decline adds the confirmation as a second screen; an acceptance ends the run on the
      // first one.
      EXPECT_EQ(c.exitCode == 3 ? 2u : 1u, screens.size()) << context;
    }
    EXPECT_EQ(c.answer, screens[0].answer) << context;
  }
}

// The answers alternate Enter with a form of 99, so the pages go 1-5, 6-10, 1-5, 6-10, 1-5.
// Screens 2 and 4 are the ones reached by going back, once from a leading blank and once from
// trailing letters.
TEST(PipedRun, NinetyNineWithBlanksAndLettersGoesBack) {
  LicenseSet set;
  RunResult run = runPiped(set, {"", " 99", "", "99th", "1"});
  std::vector<Screen> screens = screensOf(run.out);
  ASSERT_EQ(5u, screens.size());
  EXPECT_EQ(numberedRows("Line", 1, 5), screens[2].text());
  EXPECT_EQ(numberedRows("Line", 1, 5), screens[4].text());
}

// Twenty lines of terms in pages of 8 give 8, 8 and 4, and one more Enter gives an empty page: the
// pager does not leave at the end of the terms by itself. "quit" ends it, so an answer that begins
// with q is enough.
TEST(PipedRun, PagerShowsTheTermsUntilQ) {
  LicenseSet set(15, 20);
  // 12 rows: pages of 12 - 3 - 1 = 8 lines, two empty lines, the More line
  // and the answer row.
  RunResult run = runPiped(set, {"", "4", "", "", "", "quit", "Q", "1"});
  EXPECT_EQ(9, run.exitCode);
  std::vector<Screen> screens = screensOf(run.out);
  ASSERT_EQ(8u, screens.size()) << run.out;
  const std::vector<std::vector<std::string>> pages = {
      numberedRows("Term", 1, 8),
      numberedRows("Term", 9, 16),
      numberedRows("Term", 17, 20),
      {}};
  for (int i = 0; i < 4; ++i) {
    const Screen& page = screens[2 + i];
    EXPECT_EQ(pages[i], page.text()) << "page " << i;
    // Short and empty pages are filled up to 8 rows, then come two empty rows and the More line,
    // 11 in all. The assertion also protects the fixed indexes 8 and 9 below.
    ASSERT_EQ(8u + 3u, page.rows.size()) << "page " << i;
    EXPECT_EQ(rows12, page.height()) << "page " << i;
    EXPECT_EQ(moreLine, page.rows.back());
    EXPECT_EQ("", page.rows[8]);
    EXPECT_EQ("", page.rows[9]);
  }
  // q returns to the screen where 4 was answered; Q (on the next screen's
  // prompt) is just another answer that repeats the prompt.
  EXPECT_EQ(numberedRows("Line", 6, 10), screens[1].text());
  EXPECT_EQ(numberedRows("Line", 6, 10), screens[6].text());
  EXPECT_EQ(rows12, screens[6].height());
  EXPECT_TRUE(screens[7].text().empty());
}

// Choice 4 is handled even when the prompt does not offer it. Without a file the offer is left out
// and reading fails; with an empty file the offer stands and breaking the text fails. Both end in
// a repeated prompt and differ in their diagnostic.
TEST(PipedRun, FourWithoutUsableTermsRepeatsThePrompt) {
  struct Case {
    bool emptyFile;  // else no file at all
    std::string prompt;
    const char* diagnostic;
  } cases[] = {
      {false, englishChoice, "DEBUG: Error getting non-Venroth license text\n"},
      {true, englishChoiceWithTerms,
       "DEBUG: Failed breakText for non-Venroth license text\n"},
  };
  for (const Case& c : cases) {
    LicenseSet set(15, 0);
    if (c.emptyFile)
      writeUtf16File(set.licenses() + "/non_venroth_license", "");
    Environment debug;
    debug.debug = true;
    RunResult run = runPiped(set, {"4", "1"}, debug);
    EXPECT_EQ(9, run.exitCode);
    std::vector<Screen> screens = screensOf(run.out);
    ASSERT_EQ(2u, screens.size()) << run.out;
    EXPECT_EQ(c.prompt, screens[0].prompt());
    // Nothing on the screen but the prompt again.
    EXPECT_TRUE(screens[1].text().empty());
    EXPECT_EQ(2 + promptRows + 1, screens[1].height());
    EXPECT_EQ(c.prompt, screens[1].prompt());
    EXPECT_NE(std::string::npos, run.err.find(c.diagnostic));
  }
}

TEST(PipedRun, FiveSwitchesBetweenGermanAndEnglish) {
  LicenseSet set;
  Resource_de german;
  std::string germanContinue = utf8(german.getContinueMessage().unescape());
  germanContinue.erase(germanContinue.size() - 2);
  // Each added number is bound to its label, as the message binds its own.
  const std::string noBreakSpace = "\u00a0";
  const std::string germanChoice =
      germanContinue + ", \"3\"" + noBreakSpace +
      utf8(german.getPrintLabel().unescape()) + ", \"4\"" + noBreakSpace +
      utf8(german.getReadNonVenrothTermsLabel().unescape()) + ", \"5\"" +
      noBreakSpace + "English.\n";
  Environment environment;
  environment.lang = "de_DE.UTF-8";
  RunResult run = runPiped(set, {"", "5", "", "5", "1"}, environment);
  EXPECT_EQ(9, run.exitCode);
  std::vector<Screen> screens = screensOf(run.out);
  ASSERT_EQ(5u, screens.size()) << run.out;
  EXPECT_EQ(numberedRows("Zeile", 1, 5), screens[0].text());
  EXPECT_EQ(germanChoice, screens[0].prompt());
  EXPECT_EQ(numberedRows("Zeile", 6, 10), screens[1].text());
  // English from the first screen, offering German by its own name.
  EXPECT_EQ(numberedRows("Line", 1, 5), screens[2].text());
  EXPECT_EQ(englishContinue +
                ", \"3\" Print, \"4\" Read non-Venroth terms, "
                "\"5\" Deutsch.\n",
            screens[2].prompt());
  EXPECT_EQ(rows12, screens[2].height());
  EXPECT_EQ(numberedRows("Line", 6, 10), screens[3].text());
  EXPECT_EQ(numberedRows("Zeile", 1, 5), screens[4].text());
  EXPECT_EQ(germanChoice, screens[4].prompt());
  for (const Screen& screen : screens) {
    EXPECT_EQ(rows12, screen.height());
    for (const std::string& row : screen.rows)
      EXPECT_LT(columnsOf(row), 80) << row;
  }
}

// LANG with a modifier of thousands of characters: ICU takes the language
// from it but cannot break by it, and the root rules show the dialog.
TEST(PipedRun, LocaleNameThatCannotBreakStillShowsTheDialog) {
  LicenseSet set;
  Environment environment;
  environment.lang = "de_DE.UTF-8@" + std::string(3000, 'c');
  RunResult run = runPiped(set, {"", "1"}, environment);
  EXPECT_EQ(9, run.exitCode) << run.err;
  std::vector<Screen> screens = screensOf(run.out);
  ASSERT_EQ(2u, screens.size()) << run.out;
  EXPECT_EQ(numberedRows("Zeile", 1, 5), screens[0].text());
  EXPECT_EQ(numberedRows("Zeile", 6, 10), screens[1].text());
  EXPECT_TRUE(set.accepted());
}

// An English run has no second language to offer. The 5 is missing from the prompt and, when
// answered all the same, counts as any other number.
TEST(PipedRun, FiveInAnEnglishRunRepeatsThePrompt) {
  LicenseSet set;
  RunResult run = runPiped(set, {"5", "1"});
  EXPECT_EQ(9, run.exitCode);
  std::vector<Screen> screens = screensOf(run.out);
  ASSERT_EQ(2u, screens.size());
  EXPECT_EQ(std::string::npos, run.out.find("\"5\""));
  EXPECT_TRUE(screens[1].text().empty());
  EXPECT_EQ(englishChoiceWithTerms, screens[1].prompt());
}

// A directory of fake print commands that log their argument and exit with
// the given statuses.
std::string fakePrinters(const LicenseSet& set, int lpStatus, int lprStatus) {
  // Writes the two scripts and returns their directory for Environment::path. Each call appends a
  // line to the file "printed", so the number of lines tells how many commands ruvo tried, and
  // each line holds the name it passed.
  std::string bin = set.file("bin");
  mkdir(bin.c_str(), 0755);
  const std::pair<const char*, int> commands[] = {{"lp", lpStatus},
                                                  {"lpr", lprStatus}};
  for (const auto& command : commands) {
    std::string path = bin + "/" + command.first;
    writeFile(path, "#!/bin/sh\necho \"$1\" >> " + set.file("printed") +
                        "\nexit " + std::to_string(command.second) + "\n");
    // A command is found through PATH only when it may be executed, so the permission is set
    // explicitly.
    chmod(path.c_str(), 0755);
  }
  return bin;
}

// When a print command succeeds the other one is not tried, which leaves a single logged line. The
// page is not drawn again either: the second screen has the 7 rows of a repeated prompt.
TEST(PipedRun, ThreePrintsAndShowsNothingButThePromptAgain) {
  LicenseSet set;
  Environment environment;
  environment.path = fakePrinters(set, 0, 0);
  RunResult run = runPiped(set, {"3", "1"}, environment);
  EXPECT_EQ(9, run.exitCode);
  std::vector<Screen> screens = screensOf(run.out);
  ASSERT_EQ(2u, screens.size()) << run.out;
  EXPECT_EQ(2 + promptRows + 1, screens[1].height());
  EXPECT_EQ(englishChoiceWithTerms, screens[1].prompt());
  std::vector<std::string> printed = splitLines(readFile(set.file("printed")));
  ASSERT_EQ(1u, printed.size());
  EXPECT_NE(std::string::npos, printed[0].find("_en.text"));
  // The fake command only logs the path of the file it was handed, so the test deletes that file
  // itself. The result is not checked.
  remove(printed[0].c_str());
}

TEST(PipedRun, FailedPrintShowsThePrinterErrorMessage) {
  LicenseSet set;
  Environment environment;
  environment.path = fakePrinters(set, 1, 1);
  environment.debug = true;
  RunResult run = runPiped(set, {"3", "1"}, environment);
  EXPECT_EQ(9, run.exitCode);
  std::vector<Screen> screens = screensOf(run.out);
  ASSERT_EQ(2u, screens.size()) << run.out;
  // The message follows the answer, ahead of the repeated prompt.
  ASSERT_FALSE(screens[1].rows.empty());
  EXPECT_EQ(printerError, screens[1].rows[0]);
  EXPECT_EQ(englishChoiceWithTerms, screens[1].prompt());
  // Two lines in the log: after the first command fails, the other is tried too, and the error
  // message appears once both have failed.
  EXPECT_EQ(2u, splitLines(readFile(set.file("printed"))).size());
  EXPECT_NE(std::string::npos, run.err.find("DEBUG: Error printing LA\n"));
}

TEST(PipedRun, PrinterErrorMessageIsOneLineAtEveryWidth) {
  struct Case {
    const char* lang;
    const char* locale;
    int columns;
  } cases[] = {
      // 81 to 86 columns of message at 80.
      {"fr_FR.UTF-8", "fr_FR", 80}, {"it_IT.UTF-8", "it_IT", 80},
      {"de_DE.UTF-8", "de_DE", 80}, {"C.UTF-8", "en", 40},
      {"ja_JP.UTF-8", "ja_JP", 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    LicenseSet set;
    Environment environment;
    environment.lang = c.lang;
    environment.columns = c.columns;
    environment.lines = 30;
    environment.path = fakePrinters(set, 1, 1);
    RunResult run = runPiped(set, {"3", "1"}, environment);
    EXPECT_EQ(9, run.exitCode);
    std::vector<Screen> screens = screensOf(run.out);
    ASSERT_EQ(2u, screens.size()) << run.out;

    // The row after the answer is the message and a line feed, however
    // narrow the terminal: the terminal wraps it, a log keeps it whole.
    icu::UnicodeString message;
    if (std::string(c.locale) == "fr_FR")
      message = Resource_fr().getPrinterErrorMessage().unescape();
    else if (std::string(c.locale) == "it_IT")
      message = Resource_it().getPrinterErrorMessage().unescape();
    else if (std::string(c.locale) == "de_DE")
      message = Resource_de().getPrinterErrorMessage().unescape();
    else if (std::string(c.locale) == "ja_JP")
      message = Resource_ja().getPrinterErrorMessage().unescape();
    else
      message = Resource_en().getPrinterErrorMessage().unescape();
    EXPECT_EQ(std::vector<std::string>{utf8(message)}, screens[1].text());
  }
}

// Covers the reads of the prompt, the confirmation and the pager. In "4\n\n\n\n\n" the four Enters
// run through the three pages of terms to an empty one, so the input ends while the pager has
// nothing left to show.
TEST(PipedRun, EndOfInputEndsTheDialogAtEveryRead) {
  struct Case {
    std::string input;
    const char* where;
  } cases[] = {
      {"", "first prompt"},
      {"\n\n", "prompt"},
      {"2\n", "confirmation"},
      {"2\n02\n", "repeated confirmation"},
      {"4\n", "pager"},
      {"4\n\n\n\n\n", "pager past the terms"},
      {"\n99", "prompt after a last line without its line feed"},
  };
  for (const Case& c : cases) {
    LicenseSet set;
    Environment environment;
    environment.debug = true;
    RunResult run = runPipedInput(set, c.input, environment);
    EXPECT_EQ(3, run.exitCode) << c.where;
    EXPECT_FALSE(set.accepted()) << c.where;
    EXPECT_NE(std::string::npos,
              run.err.find("DEBUG: End of input on standard input\n"))
        << c.where;
    EXPECT_NE(std::string::npos,
              run.err.find("DEBUG: No answer can be read, the license is not "
                           "accepted\n"))
        << c.where;
    EXPECT_NE(std::string::npos, run.err.find(endOfInputLine)) << c.where;
    // Every answer that was given is echoed, and nothing after the end.
    std::vector<Screen> screens = screensOf(run.out);
    ASSERT_FALSE(screens.empty()) << c.where;
    // The last screen is the one that waited in vain, so the others match the answers given:
    // "\n99" has two answers, the second without a line feed, and three screens.
    EXPECT_EQ(splitLines(c.input).size(), screens.size() - 1) << c.where;
    EXPECT_FALSE(screens.back().answered) << c.where;
    // Bounds the output, because a dialog that took the end of input for just another answer would
    // go on writing prompts.
    EXPECT_LT(run.out.size(), 8000u) << c.where;
  }
}

TEST(PipedRun, LastAnswerWithoutLineFeedStillCounts) {
  LicenseSet set;
  RunResult run = runPipedInput(set, "\n1");
  EXPECT_EQ(9, run.exitCode);
  EXPECT_TRUE(set.accepted());
}

// Leaves the size variables unset and diagnostics off. Standard error must then hold the single
// line about the end of input and nothing else.
TEST(PipedRun, NoInputAtAllDeclines) {
  LicenseSet set;
  RunOptions options;
  options.env["LANG"] = "C.UTF-8";
  options.env["LC_ALL"] = "C.UTF-8";
  options.inputFromDevNull = true;
  RunResult run = runProgram(
      RUVO_BINARY, set3Arguments(set.licenses(), set.status()), options);
  EXPECT_EQ(3, run.exitCode);
  EXPECT_FALSE(set.accepted());
  // /dev/null is a character device, so it counts as interactive: no echo,
  // and no answer was read anyway.
  EXPECT_EQ(std::string::npos, run.out.find(echo));
  EXPECT_LT(run.out.size(), 4000u);
  EXPECT_EQ(endOfInputLine, run.err);
}

TEST(PipedRun, NoAnswerToBeReadIsSaidOnStandardErrorWithItsCause) {
  const std::string readError =
      "ruvo: error reading standard input: Is a directory: the license "
      "agreement was not accepted\n";
  struct Case {
    const char* name;
    std::string input;
    bool devNull, closed, directory;
    const std::string& line;
  } cases[] = {
      {"empty pipe", "", false, false, false, endOfInputLine},
      {"pipe ended after answers", "\n99\n", false, false, false,
       endOfInputLine},
      {"/dev/null", "", true, false, false, endOfInputLine},
      {"closed", "", false, true, false, endOfInputLine},
      {"a directory", "", false, false, true, readError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LicenseSet set;
    RunOptions options;
    options.env["LANG"] = "C.UTF-8";
    options.env["LC_ALL"] = "C.UTF-8";
    options.input = c.input;
    options.inputFromDevNull = c.devNull;
    options.inputClosed = c.closed;
    std::string program = RUVO_BINARY;
    std::vector<std::string> args = set3Arguments(set.licenses(), set.status());
    if (c.directory) {
      // A directory opens for reading, and every read of it fails.
      args.insert(args.begin(),
                  {"-c", "exec \"$0\" \"$@\" <\"$INPUT\"", RUVO_BINARY});
      options.env["INPUT"] = set.dir.path();
      program = "/bin/sh";
    }
    RunResult run = runProgram(program, args, options);
    EXPECT_EQ(3, run.exitCode);
    EXPECT_FALSE(set.accepted());
    // Without diagnostics this line is all there is on standard error.
    EXPECT_EQ(c.line, run.err);
  }
}

// An answer keeps 79 bytes, and the rest of its line is thrown away up to the line feed. In the
// 80-byte case the trailing 2 would, if it were left over, be read as an answer of its own, open
// the confirmation and make three screens instead of two.
TEST(PipedRun, LongAnswerLineKeepsItsFirstBytesAndDropsTheRest) {
  const std::string bytes79(79, 'x');
  struct Case {
    std::string line;
    std::string answer;  // as echoed and logged
  } cases[] = {
      {bytes79, bytes79},        // fits: the next line is the next answer
      {bytes79 + "2", bytes79},  // 80 bytes: the 2 is dropped
      {bytes79 + std::string(300, '2'), bytes79},
      {"2" + std::string(100, ' '), "2" + std::string(78, ' ')},
  };
  for (const Case& c : cases) {
    LicenseSet set;
    // The answer after the long one accepts in the prompt and in the
    // confirmation alike; anything read from the dropped rest would not.
    RunResult run = runPipedInput(set, c.line + "\n1\n", Environment(),
                                  {"-cmdlog", set.file("answers")});
    std::string context = "line of " + std::to_string(c.line.size());
    EXPECT_EQ(9, run.exitCode) << context;
    std::vector<Screen> screens = screensOf(run.out);
    ASSERT_EQ(2u, screens.size()) << context << "\n" << run.out;
    EXPECT_EQ(c.answer, screens[0].answer) << context;
    EXPECT_EQ("1", screens[1].answer) << context;
    EXPECT_EQ(c.answer + "\n1\n", readFile(set.file("answers"))) << context;
  }
}

// The answers pass through all the reads: Enter to page, 4 into the pager, Enter and q there, 2 to
// decline, 02 to repeat the confirmation, Enter to leave it, 99 to go back, 1 to accept. The log
// must equal the input byte for byte, empty answers included.
TEST(PipedRun, CmdlogHoldsEveryAnswerOfEveryRead) {
  LicenseSet set;
  const std::vector<std::string> answers = {"",   "4", "",   "q", "2",
                                            "02", "",  "99", "1"};
  RunResult run =
      runPiped(set, answers, Environment(), {"-cmdlog", set.file("answers")});
  EXPECT_EQ(9, run.exitCode);
  EXPECT_EQ(joinAnswers(answers), readFile(set.file("answers")));
  std::vector<Screen> screens = screensOf(run.out);
  ASSERT_EQ(answers.size(), screens.size());
  for (size_t i = 0; i < answers.size(); ++i)
    EXPECT_EQ(answers[i], screens[i].answer) << i;
}

// The log is emptied when it is opened, so the old content is gone even though no answer was read.
// If it cannot be opened, here because its directory does not exist, the dialog runs on without a
// word about it.
TEST(PipedRun, CmdlogIsCreatedEmptyAndAnUnwritableOneIsIgnored) {
  LicenseSet set;
  writeFile(set.file("answers"), "old\n");
  RunResult run =
      runPipedInput(set, "", Environment(), {"-cmdlog", set.file("answers")});
  EXPECT_EQ(3, run.exitCode);
  EXPECT_TRUE(pathExists(set.file("answers")));
  EXPECT_EQ("", readFile(set.file("answers")));

  // The same set can be used again because the first run ended without an acceptance; otherwise
  // this one would show no dialog.
  RunResult unlogged = runPiped(set, {"1"}, Environment(),
                                {"-cmdlog", set.file("missing/answers")});
  EXPECT_EQ(9, unlogged.exitCode);
  EXPECT_EQ("", unlogged.err);
}

// Here 5 - 4 - 3 is below zero, and the page size is held at one line so that paging still moves
// on. The dialog is then taller than the terminal, while the pager, with its smaller overhead,
// still fits.
TEST(PipedRun, TinyTerminalShowsOneLinePerScreen) {
  LicenseSet set(15, 4);
  Environment tiny;
  tiny.lines = 5;
  std::vector<std::string> answers(15, "");
  answers.push_back("99");
  answers.push_back("4");
  answers.push_back("");
  answers.push_back("");
  answers.push_back("q");
  answers.push_back("1");
  RunResult run = runPiped(set, answers, tiny);
  EXPECT_EQ(9, run.exitCode);
  std::vector<Screen> screens = screensOf(run.out);
  ASSERT_EQ(answers.size(), screens.size()) << run.out;
  for (int i = 0; i < 15; ++i) {
    EXPECT_EQ(numberedRows("Line", i + 1, i + 1), screens[i].text()) << i;
    // One line, two empty lines, the prompt: bounded, if taller than 5.
    EXPECT_EQ(1 + 2 + promptRows + 1, screens[i].height()) << i;
  }
  EXPECT_EQ(englishAccept, screens[14].prompt());
  EXPECT_TRUE(screens[15].text().empty());
  EXPECT_EQ(numberedRows("Line", 15, 15), screens[16].text());
  // The pager's page of 5 - 3 - 1 = 1 line, exactly the terminal's height.
  EXPECT_EQ(numberedRows("Term", 1, 1), screens[17].text());
  EXPECT_EQ(numberedRows("Term", 2, 2), screens[18].text());
  EXPECT_EQ(5, screens[17].height());
  EXPECT_EQ(5, screens[18].height());

  // With 2 rows even the pager's page size is below 1: one line a page.
  LicenseSet again(15, 4);
  Environment tinier;
  tinier.lines = 2;
  RunResult pager = runPiped(again, {"4", "", "q", "1"}, tinier);
  EXPECT_EQ(9, pager.exitCode);
  std::vector<Screen> pages = screensOf(pager.out);
  ASSERT_EQ(4u, pages.size());
  EXPECT_EQ(numberedRows("Term", 1, 1), pages[1].text());
  EXPECT_EQ(numberedRows("Term", 2, 2), pages[2].text());
  // One line of terms, two empty rows and the More line, the least the pager shows, even though
  // that is more than the 2 rows available.
  EXPECT_EQ(4u, pages[1].rows.size());
}

// Three lines are fewer than the 5 of a page, so the first screen already reaches the end and
// carries the accept message. It is filled up all the same: 3 lines, 4 blank rows, 4 prompt rows
// and the answer row make 12.
TEST(PipedRun, TextThatFitsOneScreenAsksForTheDecisionAtOnce) {
  LicenseSet set(3);
  RunResult run = runPiped(set, {"", "1"});
  EXPECT_EQ(9, run.exitCode);
  std::vector<Screen> screens = screensOf(run.out);
  ASSERT_EQ(2u, screens.size());
  EXPECT_EQ(numberedRows("Line", 1, 3), screens[0].text());
  EXPECT_EQ(englishAccept, screens[0].prompt());
  EXPECT_EQ(rows12, screens[0].height());
  EXPECT_EQ(2 + promptRows + 1, screens[1].height());
}

// Both parts are emptied, because the last line comes from LI_en and would be enough to show a
// screen. The exact comparison of the output proves that no prompt was written and the "1" was not
// read; the exit message appears here without -show_exit_code.
TEST(PipedRun, EmptyLicenceTextEndsWithTwentyThree) {
  LicenseSet set;
  writeUtf16File(set.licenses() + "/LA_en", "");
  writeUtf16File(set.licenses() + "/LI_en", "");
  Environment environment;
  environment.debug = true;
  RunResult run = runPiped(set, {"1"}, environment);
  EXPECT_EQ(23, run.exitCode);
  EXPECT_EQ("Exited with: 23\n", run.out);
  EXPECT_NE(std::string::npos,
            run.err.find("DEBUG: Failed breakText for license text\n"));
  EXPECT_FALSE(set.accepted());
}

// The file holds rows, then columns. With neither variable set and no terminal to measure, the
// size is 24 by 80. The second run finds the acceptance of the first and returns 9 at once.
TEST(PipedRun, DimoutHoldsTheSizeInUseAndOnlyWhenTheDialogRuns) {
  LicenseSet set;
  Environment unset;
  unset.columns = 0;
  unset.lines = 0;
  RunResult run = runPiped(set, {"1"}, unset, {"-dimout", set.file("dim")});
  EXPECT_EQ(9, run.exitCode);
  EXPECT_EQ("24 80\n", readFile(set.file("dim")));
  // An acceptance on record: no dialog, so no measuring and no file.
  RunResult again = runPiped(set, {"1"}, unset, {"-dimout", set.file("dim2")});
  EXPECT_EQ(9, again.exitCode);
  EXPECT_EQ("", again.out);
  EXPECT_FALSE(pathExists(set.file("dim2")));
}

// Taiwan, Hong Kong, Macau and the script name zh_Hant lead to the zh_TW texts, the other Chinese
// names to the zh texts. With -setlang the locale of the environment no longer matters, as the
// cases that combine the two show in both directions.
TEST(PipedRun, TraditionalChineseLocalesShowTheTraditionalTexts) {
  const std::string traditional =
      utf8(Resource_zh_TW().getAcceptMessage().unescape());
  const std::string simplified =
      utf8(Resource_zh().getAcceptMessage().unescape());
  // If the two messages were equal, the comparisons below could not tell which text was shown.
  ASSERT_NE(traditional, simplified);
  struct Case {
    const char* lang;
    std::vector<std::string> extra;
    bool isTraditional;
  } cases[] = {
      {"zh_TW.UTF-8", {}, true},
      {"zh_HK.UTF-8", {}, true},
      {"C.UTF-8", {"-setlang", "zh_TW"}, true},
      {"C.UTF-8", {"-setlang", "zh_Hant"}, true},
      {"zh_CN.UTF-8", {"-setlang", "zh_MO"}, true},
      {"zh_CN.UTF-8", {}, false},
      {"zh_SG.UTF-8", {}, false},
      {"C.UTF-8", {"-setlang", "zh"}, false},
      {"zh_TW.UTF-8", {"-setlang", "zh_CN"}, false},
  };
  for (const Case& c : cases) {
    std::string context = std::string(c.lang) +
                          (c.extra.empty() ? "" : " -setlang " + c.extra[1]);
    SCOPED_TRACE(context);
    // The Chinese texts are one line long, so the accept message is on the first screen and can be
    // compared directly. English gets three lines for the same reason.
    LicenseSet set(3, 0);
    Environment environment;
    environment.lang = c.lang;
    // To English and back: the run returns to the language it chose.
    RunResult run = runPiped(set, {"5", "5", "1"}, environment, c.extra);
    EXPECT_EQ(9, run.exitCode);
    std::vector<Screen> screens = screensOf(run.out);
    ASSERT_EQ(3u, screens.size()) << run.out;
    const std::vector<std::string> text = {c.isTraditional ? "Text zh_TW"
                                                           : "Text zh"};
    const std::string& prompt = c.isTraditional ? traditional : simplified;
    EXPECT_EQ(text, screens[0].text());
    EXPECT_EQ(prompt, screens[0].prompt());
    EXPECT_EQ(numberedRows("Line", 1, 3), screens[1].text());
    EXPECT_EQ(englishAccept, screens[1].prompt());
    EXPECT_EQ(text, screens[2].text());
    EXPECT_EQ(prompt, screens[2].prompt());
    // Both texts are copied whichever was shown.
    EXPECT_TRUE(pathExists(set.status() + "/license/Chinese.txt"));
    EXPECT_TRUE(pathExists(set.status() + "/license/Chinese_TW.txt"));
  }
}

// The name of the printed file ends with the language of the text shown, not with the locale asked
// for: zh_HK prints a file ending in "_zh_TW.text".
TEST(PipedRun, TraditionalChineseIsPrintedUnderItsOwnName) {
  for (const char* lang : {"zh_HK.UTF-8", "zh_CN.UTF-8"}) {
    SCOPED_TRACE(lang);
    LicenseSet set(3, 0);
    Environment environment;
    environment.lang = lang;
    environment.path = fakePrinters(set, 0, 0);
    RunResult run = runPiped(set, {"3", "1"}, environment);
    EXPECT_EQ(9, run.exitCode);
    std::vector<std::string> printed =
        splitLines(readFile(set.file("printed")));
    ASSERT_EQ(1u, printed.size());
    const std::string ending =
        std::string(lang) == "zh_HK.UTF-8" ? "_zh_TW.text" : "_zh.text";
    // Guards the subtraction below, which is unsigned and would wrap around for a shorter name.
    ASSERT_GE(printed[0].size(), ending.size());
    EXPECT_EQ(ending, printed[0].substr(printed[0].size() - ending.size()));
    remove(printed[0].c_str());
  }
}

// A value counts if it is a number up to 9999; 10000 is ignored. The two variables are judged one
// by one: with COLUMNS=132 and an unusable LINES the result is 24 rows of 132 columns. Leading
// zeros and a plus sign are accepted, so "0100" is 100 and "+30" is 30.
TEST(PipedRun, UnusableColumnsAndLinesAreIgnored) {
  struct Case {
    const char* columns;
    const char* lines;
    // As written by -dimout, rows before columns, the reverse of the two fields above.
    const char* dimensions;
  } cases[] = {
      {"2147483647", "2147483647", "24 80\n"},
      {"99999999999999", "99999999999999", "24 80\n"},
      {"4294967377", "4294967308", "24 80\n"},  // atoi: 81 and 12
      {"-2147483649", "-99999999999999", "24 80\n"},
      {"10000", "10000", "24 80\n"},
      {"9999", "9999", "9999 9999\n"},
      {"132", "99999999999999", "24 132\n"},
      {"99999999999999", "50", "50 80\n"},
      {"0100", "+30", "30 100\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("COLUMNS=") + c.columns + " LINES=" + c.lines);
    LicenseSet set;
    RunOptions options;
    options.env["LANG"] = "C.UTF-8";
    options.env["LC_ALL"] = "C.UTF-8";
    options.env["COLUMNS"] = c.columns;
    options.env["LINES"] = c.lines;
    options.input = "\n1\n";
    options.timeoutSeconds = 30;
    RunResult run = runProgram(RUVO_BINARY,
                               set3Arguments(set.licenses(), set.status(),
                                             {"-dimout", set.file("dim")}),
                               options);
    EXPECT_EQ(9, run.exitCode);
    EXPECT_EQ(c.dimensions, readFile(set.file("dim")));
    // Two screens of at most 9999 rows each.
    EXPECT_LT(splitLines(run.out).size(), 2u * 9999u + 10u);
  }
}

// A screen goes out in a few writes, not one per filler row: with 9999 rows
// a screen is almost all filler.
TEST(PipedRun, TallScreensGoOutInFewWrites) {
  if (access("/usr/bin/strace", X_OK) != 0)
    GTEST_SKIP() << "strace is not installed";
  struct Case {
    const char* name;
    bool onTerminal;
  } cases[] = {{"pipe", false}, {"terminal", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LicenseSet set(3, 0);
    const std::string trace = set.file("trace");
    // Traces the write calls and puts the trace into its own file, away from the output of ruvo.
    // With -f the child processes are followed too. What comes after the trace file's name is the
    // command to run.
    std::vector<std::string> args = {"-f",          "-qq", "-e",
                                     "trace=write", "-e",  "signal=none",
                                     "-o",          trace, RUVO_BINARY};
    for (const std::string& arg : set3Arguments(set.licenses(), set.status()))
      args.push_back(arg);
    // The leak check of a sanitizer build cannot run under strace.
    const std::map<std::string, std::string> environment = {
        {"LANG", "C.UTF-8"},
        {"LC_ALL", "C.UTF-8"},
        {"LINES", "9999"},
        {"ASAN_OPTIONS", "detect_leaks=0"}};
    int exitCode = -1;
    // LINES overrides the 24 rows of the terminal, so both cases draw screens of 9999 rows.
    if (c.onTerminal) {
      exitCode = runOnTerminal("/usr/bin/strace", args, environment, 24, 80,
                               {"", "1"}, englishPromptEnds)
                     .exitCode;
    } else {
      RunOptions options;
      options.env = environment;
      options.input = "\n1\n";
      exitCode = runProgram("/usr/bin/strace", args, options).exitCode;
    }
    EXPECT_EQ(9, exitCode);
    int writes = 0;
    for (const std::string& line : splitLines(readFile(trace)))
      if (line.find("write(1,") != std::string::npos)
        ++writes;
    // Two screens of 9999 rows, the echo of the answers, the exit; about a
    // dozen writes where a write a row made 20000.
    EXPECT_GT(writes, 0);
    EXPECT_LT(writes, 40) << readFile(trace).substr(0, 2000);
  }
}

// Sets neither COLUMNS nor LINES, so ruvo has to measure the pseudo-terminal; a test that wants to
// override the size adds them to the returned map.
std::map<std::string, std::string> terminalEnvironment(const char* lang) {
  return {{"LANG", lang}, {"LC_ALL", lang}, {"TERM", "dumb"}};
}

// Twenty lines in pages of 7 give 1-7, 8-14 and 15-20. The 99 on the first screen repeats it,
// three Enters lead to the end and one step past it, and 1 accepts.
TEST(TerminalRun, MeasuresTheTerminalAndFollowsTheDialogToAcceptance) {
  LicenseSet set(20, 0);
  TerminalRunResult run = runOnTerminal(
      RUVO_BINARY,
      set3Arguments(
          set.licenses(), set.status(),
          {"-dimout", set.file("dim"), "-cmdlog", set.file("answers")}),
      terminalEnvironment("C.UTF-8"), 14, 70, {"99", "", "", "", "1"},
      englishPromptEnds);
  EXPECT_EQ(9, run.exitCode) << run.screen;
  EXPECT_EQ("14 70\n", readFile(set.file("dim")));
  EXPECT_TRUE(set.accepted());
  EXPECT_EQ("99\n\n\n\n1\n", readFile(set.file("answers")));
  // The terminal echoes the answers itself; ruvo adds no echo of its own.
  EXPECT_EQ(std::string::npos, run.screen.find(echo));
  std::vector<std::string> rows = terminalRows(run.screen);
  for (const std::string& row : rows)
    EXPECT_LT(columnsOf(row), 70) << row;
  // At 70 columns the choice prompt takes 3 rows and the accept message 4:
  // 14 - 4 - 3 = 7 lines a screen, two empty rows, one filler row, the
  // prompt, and the answer row, exactly the terminal's 14 rows.
  ASSERT_GT(rows.size(), 14u);
  EXPECT_EQ("Line 01", rows[0]);
  EXPECT_EQ("Line 07", rows[6]);
  EXPECT_EQ("", rows[7]);
  EXPECT_EQ("", rows[8]);
  EXPECT_EQ("", rows[9]);
  // The three prompt rows start at row 10, after 7 lines, two separators and a filler row. The
  // answer is at row 13, so the next screen starts at 14, its answer is at 27 and the third screen
  // starts at 28.
  EXPECT_EQ(englishChoice, rows[10] + rows[11] + rows[12] + "\n");
  EXPECT_EQ("99", rows[13]);  // the terminal's echo of the answer
  EXPECT_EQ("Line 01", rows[14]);
  EXPECT_EQ("", rows[27]);  // the echo of Enter
  EXPECT_EQ("Line 08", rows[28]);
  EXPECT_NE(std::string::npos, run.screen.find("Line 20"));
}

// The terminal has 30 rows of 120 columns, and the variables ask for 10 by 50. Both the size file
// and the width of the rows must follow the variables.
TEST(TerminalRun, ColumnsAndLinesOverrideTheTerminal) {
  LicenseSet set(20, 0);
  auto environment = terminalEnvironment("C.UTF-8");
  environment["COLUMNS"] = "50";
  environment["LINES"] = "10";
  TerminalRunResult run = runOnTerminal(
      RUVO_BINARY,
      set3Arguments(set.licenses(), set.status(), {"-dimout", set.file("dim")}),
      environment, 30, 120, {"2", "2"}, englishPromptEnds);
  EXPECT_EQ(3, run.exitCode) << run.screen;
  EXPECT_EQ("10 50\n", readFile(set.file("dim")));
  EXPECT_FALSE(set.accepted());
  for (const std::string& row : terminalRows(run.screen))
    EXPECT_LT(columnsOf(row), 50) << row;
}

TEST(TerminalRun, GermanDialogSwitchesToEnglish) {
  LicenseSet set(20, 3);
  TerminalRunResult run =
      runOnTerminal(RUVO_BINARY, set3Arguments(set.licenses(), set.status()),
                    terminalEnvironment("de_DE.UTF-8"), 20, 80, {"5", "1"},
                    {"English.", "Deutsch."});
  EXPECT_EQ(9, run.exitCode) << run.screen;
  size_t german = run.screen.find("\"5\"\u00a0English.");
  size_t english = run.screen.find("\"5\" Deutsch.");
  ASSERT_NE(std::string::npos, german) << run.screen;
  ASSERT_NE(std::string::npos, english) << run.screen;
  EXPECT_LT(german, english);
  EXPECT_LT(run.screen.find("Zeile 01"), run.screen.find("Line 01"));
}

TEST(TerminalRun, EndOfInputOrHangUpEndsTheDialog) {
  {
    // Control-D at the start of a line: end of input on the terminal.
    LicenseSet set;
    TerminalRunResult run =
        runOnTerminal(RUVO_BINARY, set3Arguments(set.licenses(), set.status()),
                      terminalEnvironment("C.UTF-8"), 12, 80, {"", "\x04"},
                      englishPromptEnds);
    EXPECT_EQ(3, run.exitCode) << run.screen;
    EXPECT_FALSE(set.accepted());
  }
  {
    // The terminal goes away: the hang-up ends the run, nothing recorded.
    LicenseSet set;
    TerminalRunResult run = runOnTerminal(
        RUVO_BINARY, set3Arguments(set.licenses(), set.status()),
        terminalEnvironment("C.UTF-8"), 12, 80, {"", ""}, englishPromptEnds, 1);
    // Two outcomes are allowed, depending on what reaches ruvo first: the read comes to an end or
    // fails and the dialog returns 3, or the signal kills the process, reported as 128 plus its
    // number.
    EXPECT_TRUE(run.exitCode == 3 || run.exitCode == 128 + SIGHUP)
        << run.exitCode;
    EXPECT_FALSE(set.accepted());
  }
}

// Installers send standard error (or both outputs) to a log; the terminal
// is then still there on standard output or standard input.
TEST(TerminalRun, MeasuredOnOutputOrInputWhenStandardErrorIsALog) {
  struct Case {
    const char* name;
    const char* redirections;
    bool screenInFile;
  } cases[] = {
      {"standard error to a file", "2>>\"$LOGS/install.log\"", false},
      {"both outputs to files",
       ">\"$LOGS/screen.txt\" 2>>\"$LOGS/install.log\"", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir status;
    auto environment = terminalEnvironment("C.UTF-8");
    environment["LOGS"] = status.path();
    TerminalRunResult run = runOnTerminal(
        "/bin/sh",
        {"-c", std::string("exec \"$0\" \"$@\" ") + c.redirections, RUVO_BINARY,
         "-l", RUVO_SAMPLE_DIR, "-s", status.file("st"), "-dimout",
         status.file("dim")},
        environment, 20, 60, {"", "", "1"},
        // The sample agreement says "Program." itself; with the screens in
        // a file the terminal shows no prompt at all.
        c.screenInFile ? testing_support::readyWhenQuiet
                       : std::vector<std::string>{"terms."});
    EXPECT_EQ(9, run.exitCode) << run.screen;
    EXPECT_EQ("20 60\n", readFile(status.file("dim")));
    std::vector<std::string> rows =
        c.screenInFile ? splitLines(readFile(status.file("screen.txt")))
                       : terminalRows(run.screen);
    ASSERT_GT(rows.size(), 40u);
    for (const std::string& row : rows)
      EXPECT_LT(columnsOf(row), 60) << row;
    // The log stays empty: on a run that is accepted nothing goes to standard error, neither part
    // of the dialog nor a complaint about the measuring.
    EXPECT_EQ("", readFile(status.file("install.log")));
  }
}

TEST(TerminalRun, HungUpTerminalIsAReadErrorNotAnEnd) {
  // With SIGHUP ignored the run sees the hang-up as its read failing.
  LicenseSet set;
  auto environment = terminalEnvironment("C.UTF-8");
  environment["LOG"] = set.file("install.log");
  TerminalRunResult run = runOnTerminal(
      "/bin/sh",
      {"-c", "trap '' HUP; exec \"$0\" \"$@\" 2>\"$LOG\"", RUVO_BINARY, "-l",
       set.licenses(), "-s", set.status(), "-langset", "3"},
      environment, 12, 80, {"", ""}, englishPromptEnds, 1);
  EXPECT_EQ(3, run.exitCode);
  EXPECT_FALSE(set.accepted());
  EXPECT_EQ(
      "ruvo: error reading standard input: Input/output error: the license "
      "agreement was not accepted\n",
      readFile(set.file("install.log")));
}

// Runs the supplied sample agreement instead of a generated one. No size is set and there is no
// terminal, so each screen must have the 24 rows of the default, and the three answers match three
// screens in both languages.
TEST(SampleSet, GermanAndEnglishDialogsRunToAcceptance) {
  for (const char* lang : {"de_DE.UTF-8", "C.UTF-8"}) {
    TempDir status;
    RunOptions options;
    options.env["LANG"] = lang;
    options.env["LC_ALL"] = lang;
    options.input = joinAnswers({"", "", "1"});
    RunResult run = runProgram(
        RUVO_BINARY, {"-l", RUVO_SAMPLE_DIR, "-s", status.file("status")},
        options);
    EXPECT_EQ(9, run.exitCode) << lang << "\n" << run.out;
    EXPECT_TRUE(pathExists(status.file("status/license/status.dat"))) << lang;
    EXPECT_EQ(3u, screensOf(run.out).size()) << lang;
    for (const Screen& screen : screensOf(run.out))
      EXPECT_EQ(24, screen.height()) << lang;
  }
}

}  // namespace
