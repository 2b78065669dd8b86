// The dialog on a terminal whose window the person resizes between screens:
// every screen fits the window as it is then, and the reading goes on where
// it was; a size set by COLUMNS and LINES stays as it is.
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "resource.h"
#include "ruvo_fixture.h"
#include "test_support.h"
#include "text_breaking.h"

using namespace testing_support;

namespace {

// The English agreement: paragraphs of words w0000, w0001, ..., each word
// once, so that a row tells where in the text it stands.
std::string numberedWords(int paragraphs, int wordsEach) {
  std::string text;
  int word = 0;
  for (int p = 0; p < paragraphs; ++p) {
    for (int w = 0; w < wordsEach; ++w, ++word) {
      char token[16];
      snprintf(token, sizeof token, "w%04d", word);
      text += token;
      text += w + 1 < wordsEach ? " " : "\n";
    }
  }
  return text;
}

// The numbers of the words in `row`, in order.
std::vector<int> wordsOf(const std::string& row) {
  std::vector<int> words;
  for (size_t at = row.find('w'); at != std::string::npos;
       at = row.find('w', at + 1))
    words.push_back(atoi(row.c_str() + at + 1));
  return words;
}

// One screen as the terminal received it, without the echo of the answer
// that asked for it.
struct Screen {
  std::vector<std::string> rows;

  // Rows on the terminal, the answer row included.
  int height() const { return static_cast<int>(rows.size()) + 1; }
  // The licence rows at the top, up to the first empty row.
  std::vector<std::string> text() const { return textRows(rows); }
  int firstWord() const { return wordsOf(text().front()).front(); }
  int lastWord() const { return wordsOf(text().back()).back(); }
};

std::vector<Screen> screensOf(const SteppedTerminalRun& run) {
  std::vector<Screen> screens;
  for (size_t i = 0; i < run.outputs.size(); ++i) {
    Screen screen;
    screen.rows = terminalRows(run.outputs[i]);
    if (i > 0 && !screen.rows.empty())
      screen.rows.erase(screen.rows.begin());
    screens.push_back(screen);
  }
  return screens;
}

// Set 3 with the numbered English agreement.
class ResizedTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(writeLicenseSet3(
        licenses.path(),
        [](const std::string& code) {
          return code == "en" ? numberedWords(40, 30)
                              : "Agreement " + code + "\n";
        },
        [](const std::string&) { return std::string("Information\n"); }));
  }
  std::vector<std::string> arguments() const {
    return set3Arguments(licenses.path(), status.file("st"),
                         {"-dimout", status.file("dim")});
  }
  std::map<std::string, std::string> environment() const {
    return {{"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}, {"TERM", "dumb"}};
  }
  bool accepted() const {
    return pathExists(status.file("st/license/status.dat"));
  }

  // The last word of each prompt, on its last row: the screen is complete.
  const std::vector<std::string> promptEnds = {"Print.", "Program."};
  TempDir licenses, status;
};

// 80x24, then 110x30, then 60x20: each screen has the rows of the window
// at that moment and no row reaches its width; after a new width the next
// screen begins with the line that holds the word the next screen would
// have begun with; 99 goes back a screen across a resize.
TEST_F(ResizedTerminal, EveryScreenFollowsTheWindowAndTheReadingGoesOn) {
  const std::vector<TerminalStep> steps = {{"", 0, 0}, {"", 30, 110},
                                           {"", 0, 0}, {"99", 20, 60},
                                           {"", 0, 0}, {"1", 0, 0}};
  SteppedTerminalRun run = runOnTerminalSteps(
      RUVO_BINARY, arguments(), environment(), 24, 80, steps, promptEnds);
  EXPECT_EQ(9, run.exitCode);
  EXPECT_TRUE(accepted());
  // The -dimout file keeps the size at the start.
  EXPECT_EQ("24 80\n", readFile(status.file("dim")));
  std::vector<Screen> screens = screensOf(run);
  ASSERT_EQ(7u, screens.size());
  screens.pop_back();  // the echo of 1 and nothing more
  const struct {
    int rows, columns;
  } windows[] = {{24, 80}, {24, 80}, {30, 110}, {30, 110}, {20, 60}, {20, 60}};
  for (size_t i = 0; i < screens.size(); ++i) {
    SCOPED_TRACE("screen " + std::to_string(i) + ":\n" + run.outputs[i]);
    EXPECT_EQ(windows[i].rows, screens[i].height());
    for (const std::string& row : screens[i].rows)
      EXPECT_LT(columnsOf(row), windows[i].columns) << row;
    ASSERT_FALSE(screens[i].text().empty());
  }
  // The same width: on exactly where the last screen ended.
  EXPECT_EQ(screens[0].lastWord() + 1, screens[1].firstWord());
  EXPECT_EQ(screens[2].lastWord() + 1, screens[3].firstWord());
  EXPECT_EQ(screens[4].lastWord() + 1, screens[5].firstWord());
  // Wider: the first row holds the word the screen would have begun with,
  // and no word is left out ahead of it.
  const std::vector<int> wider = wordsOf(screens[2].text().front());
  EXPECT_LE(wider.front(), screens[1].lastWord() + 1);
  EXPECT_GE(wider.back(), screens[1].lastWord() + 1);
  // Narrower, after 99: back at the screen before, from its first word.
  const std::vector<int> narrower = wordsOf(screens[4].text().front());
  EXPECT_LE(narrower.front(), screens[2].firstWord());
  EXPECT_GE(narrower.back(), screens[2].firstWord());
}

// With COLUMNS and LINES set the installer chose the size: resizing the
// window changes no screen.
TEST_F(ResizedTerminal, ColumnsAndLinesKeepTheirSize) {
  std::map<std::string, std::string> env = environment();
  env["COLUMNS"] = "80";
  env["LINES"] = "24";
  const std::vector<TerminalStep> steps = {
      {"", 30, 110}, {"", 0, 0}, {"99", 20, 60}, {"1", 0, 0}};
  SteppedTerminalRun run = runOnTerminalSteps(RUVO_BINARY, arguments(), env, 24,
                                              80, steps, promptEnds);
  EXPECT_EQ(9, run.exitCode);
  EXPECT_EQ("24 80\n", readFile(status.file("dim")));
  std::vector<Screen> screens = screensOf(run);
  ASSERT_EQ(5u, screens.size());
  screens.pop_back();
  for (size_t i = 0; i < screens.size(); ++i) {
    SCOPED_TRACE("screen " + std::to_string(i) + ":\n" + run.outputs[i]);
    EXPECT_EQ(24, screens[i].height());
    for (const std::string& row : screens[i].rows)
      EXPECT_LT(columnsOf(row), 80) << row;
  }
  EXPECT_EQ(screens[0].lastWord() + 1, screens[1].firstWord());
  EXPECT_EQ(screens[1].lastWord() + 1, screens[2].firstWord());
  EXPECT_EQ(screens[1].firstWord(), screens[3].firstWord());
}

// The pager of the terms of other parties follows the window as well: each
// page the window's rows, on from where the last page ended.
TEST_F(ResizedTerminal, ThePagerFollowsTheWindow) {
  ASSERT_TRUE(testing_support::writeUtf16File(
      licenses.file("non_venroth_license"),
      testing_support::numberedLines("Term", 1, 99)));
  const std::vector<TerminalStep> steps = {
      {"4", 0, 0}, {"", 12, 60}, {"", 30, 110}, {"q", 0, 0}, {"1", 0, 0}};
  SteppedTerminalRun run =
      runOnTerminalSteps(RUVO_BINARY, arguments(), environment(), 24, 80, steps,
                         {"terms.", "Program.", "-- More"});
  EXPECT_EQ(9, run.exitCode);
  ASSERT_EQ(6u, run.outputs.size());
  const struct {
    int rows, columns;
    const char* first;
  } pages[] = {{24, 80, "Term 01"}, {12, 60, "Term 21"}, {30, 110, "Term 29"}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE("page " + std::to_string(i) + ":\n" + run.outputs[i + 1]);
    std::vector<std::string> rows = terminalRows(run.outputs[i + 1]);
    ASSERT_FALSE(rows.empty());
    rows.erase(rows.begin());  // the echo of the answer
    EXPECT_EQ(pages[i].rows, static_cast<int>(rows.size()) + 1);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(pages[i].first, rows.front());
    for (const std::string& row : rows)
      EXPECT_LT(columnsOf(row), pages[i].columns) << row;
  }
}

// The rows a screen needs at `width`: the taller English prompt of set 3
// without terms, a licence line and the answer row.
int rowsNeeded(int width) {
  Resource_en english;
  icu::UnicodeString choices = english.getContinueMessage().unescape();
  choices.remove(choices.length() - 2, 2);
  choices.append(UNICODE_STRING_SIMPLE(", \"3\" "))
      .append(english.getPrintLabel().unescape())
      .append(UNICODE_STRING_SIMPLE(".\n"));
  const icu::Locale locale("en");
  std::unique_ptr<LineList> accept =
      breakText(locale, english.getAcceptMessage().unescape(), width);
  std::unique_ptr<LineList> choice = breakText(locale, choices, width);
  if (!accept || !choice)
    return -1;
  return static_cast<int>(std::max(accept->size(), choice->size())) + 2;
}

// A window too small for a screen is said once, with the rows the dialog
// needs at its width and at 80 columns, broken to the window's width and
// before the screen it is about: the dialog waits for Enter, so that the
// whole line is read, and the person may enlarge the window meanwhile; the
// screen that follows fills it. A size from COLUMNS and LINES is not the
// person's to change: no line, and no wait.
TEST_F(ResizedTerminal, TooSmallAWindowIsSaidOnceWithTheSizeNeeded) {
  const std::string line =
      "ruvo: window too small: needs " + std::to_string(rowsNeeded(30)) +
      " rows at 30 columns, or " + std::to_string(rowsNeeded(80)) + " at 80";
  ASSERT_EQ(6, rowsNeeded(80));
  std::vector<std::string> marks = promptEnds;
  marks.push_back("at 80");
  for (bool setByEnvironment : {false, true}) {
    SCOPED_TRACE(setByEnvironment ? "COLUMNS and LINES" : "the window");
    testing_support::removeTree(status.file("st"));
    std::map<std::string, std::string> env = environment();
    if (setByEnvironment) {
      env["COLUMNS"] = "30";
      env["LINES"] = "5";
    }
    const std::vector<TerminalStep> steps = {{"", 24, 80}, {"1", 0, 0}};
    SteppedTerminalRun run =
        runOnTerminalSteps(RUVO_BINARY, arguments(), env, 5, 30, steps, marks);
    EXPECT_EQ(9, run.exitCode);
    std::string all;
    for (const std::string& output : run.outputs)
      all += output;
    ASSERT_EQ(3u, run.outputs.size());
    if (setByEnvironment) {
      EXPECT_EQ(std::string::npos, all.find("too small")) << all;
      // The first screen, at the size that was set.
      EXPECT_NE(std::string::npos, run.outputs[0].find("w0000"));
      continue;
    }
    // Alone before the first screen, each row narrower than the window,
    // the rows as many as leave the answer row free.
    const std::vector<std::string> rows = terminalRows(run.outputs[0]);
    EXPECT_LT(rows.size(), 5u) << run.outputs[0];
    std::string joined;
    for (const std::string& row : rows) {
      EXPECT_LT(columnsOf(row), 30) << row;
      joined += row;
    }
    EXPECT_EQ(line, joined);
    EXPECT_EQ(std::string::npos, all.find("too small", run.outputs[0].size()));
    // Enlarged before Enter: the first screen fills the new window.
    std::vector<Screen> screens = screensOf(run);
    EXPECT_EQ(24, screens[1].height()) << run.outputs[1];
    EXPECT_EQ(0, screens[1].firstWord());
  }
}

}  // namespace
