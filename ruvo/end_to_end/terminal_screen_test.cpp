// What the person at the terminal sees: ruvo run in a tmux window of a set
// size, and the window's rows read back whenever ruvo waits for an answer.
// The byte stream alone cannot show this: a screen one row too tall looks
// right in the stream and still scrolls its first line away.
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "english_prompts.h"
#include "ruvo_fixture.h"
#include "test_support.h"

using namespace testing_support;

namespace {

// Single quotes for /bin/sh, which tmux runs the window's command with.
std::string shellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

// Everything a command wrote on standard output.
std::string outputOf(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
      output.append(buffer, got);
    pclose(pipe);
  }
  return output;
}

// One program in a window of its own tmux server (its own socket, so tests
// that run at the same time never meet), removed with the server on
// destruction. A shell between tmux and the program keeps its exit status
// in a file: tmux does not always collect it.
class TmuxWindow {
 public:
  TmuxWindow(int rows, int columns) : rows_(rows), columns_(columns) {
    static int serial = 0;
    socket_ = "ruvo_screen_" + std::to_string(getpid()) + "_" +
              std::to_string(++serial);
    // No status line, so the window is the whole size; the window stays
    // after the program ends so that its last screen can be read.
    writeFile(dir_.file("tmux.conf"),
              "set -g status off\nset -g remain-on-exit on\n");
  }
  ~TmuxWindow() { tmux("kill-server"); }
  TmuxWindow(const TmuxWindow&) = delete;
  TmuxWindow& operator=(const TmuxWindow&) = delete;

  // Starts `args` with exactly the environment `env` ("NAME=value" each).
  bool start(const std::vector<std::string>& env,
             const std::vector<std::string>& args) {
    std::string command = "exec env -i";
    for (const std::string& item : env)
      command += " " + shellQuoted(item);
    command += " /bin/sh -c " + shellQuoted("\"$0\" \"$@\"; echo $? >" +
                                            shellQuoted(dir_.file("status")));
    for (const std::string& arg : args)
      command += " " + shellQuoted(arg);
    std::string started =
        outputOf(base() + " -f " + shellQuoted(dir_.file("tmux.conf")) +
                 " new-session -d -x " + std::to_string(columns_) + " -y " +
                 std::to_string(rows_) + " -P -F '#{pane_pid}' " +
                 shellQuoted(command) + " 2>&1");
    int shell = atoi(started.c_str());
    if (shell <= 0)
      return false;
    // The program is the shell's one child.
    std::string children = "/proc/" + std::to_string(shell) + "/task/" +
                           std::to_string(shell) + "/children";
    long long deadline = nowMillis() + 10000;
    while (pid_ <= 0 && nowMillis() < deadline) {
      pid_ = atoi(readFile(children).c_str());
      if (pid_ <= 0)
        sleepMillis(10);
    }
    return pid_ > 0;
  }

  // Waits until the program blocks reading an answer from the terminal and
  // the window has taken in everything it wrote. False after the timeout or
  // when the program ended.
  bool waitForAnswer(int timeoutMillis = 15000) {
    long long deadline = nowMillis() + timeoutMillis;
    std::string last;
    int stable = 0;
    while (nowMillis() < deadline) {
      if (isDead())
        return false;
      std::string screen = outputOf(base() + " capture-pane -p");
      long reads = readCount();
      bool reading = readsStandardInput() && (reads < 0 || reads > answeredAt_);
      stable = reading && screen == last ? stable + 1 : 0;
      last = screen;
      // Where the system does not tell what the program does, the window
      // must stay unchanged for longer.
      if (stable >= (reads < 0 ? 15 : 3))
        return true;
      sleepMillis(30);
    }
    return false;
  }

  // The window's rows as they are now, exactly `rows` of them.
  std::vector<std::string> rows() {
    std::vector<std::string> lines =
        splitLines(outputOf(base() + " capture-pane -p"));
    lines.resize(rows_);
    return lines;
  }

  // Types `answer` and Enter; the next waitForAnswer waits for the read
  // that takes it.
  void answer(const std::string& answer) {
    answeredAt_ = readCount();
    if (!answer.empty())
      tmux("send-keys -l " + shellQuoted(answer));
    tmux("send-keys Enter");
  }

  // The row the cursor is on.
  int cursorRow() {
    return atoi(outputOf(base() + " display -p '#{cursor_y}'").c_str());
  }

  // The program's exit status once it has ended, or -1 after the timeout.
  int exitStatus(int timeoutMillis = 15000) {
    long long deadline = nowMillis() + timeoutMillis;
    while (nowMillis() < deadline) {
      std::string status = readFile(dir_.file("status"));
      if (!status.empty() && status.back() == '\n')
        return atoi(status.c_str());
      sleepMillis(30);
    }
    return -1;
  }

 private:
  std::string base() const { return "tmux -L " + socket_; }
  void tmux(const std::string& command) {
    outputOf(base() + " " + command + " 2>&1");
  }
  bool isDead() { return !readFile(dir_.file("status")).empty(); }
  // Blocked in read() on descriptor 0.
  // Blocked in read() on descriptor 0; true also where the system does
  // not tell.
  bool readsStandardInput() {
    std::string call = readFile("/proc/" + std::to_string(pid_) + "/syscall");
    if (call.empty())
      return true;
    const std::string readOfInput = std::to_string(SYS_read) + " 0x0 ";
    return call.compare(0, readOfInput.size(), readOfInput) == 0;
  }
  // Read calls the program has completed, its answers among them; -1 where
  // the system does not tell.
  long readCount() {
    std::istringstream io(readFile("/proc/" + std::to_string(pid_) + "/io"));
    std::string name;
    long value = 0;
    while (io >> name >> value)
      if (name == "syscr:")
        return value;
    return -1;
  }

  TempDir dir_;
  int rows_;
  int columns_;
  std::string socket_;
  int pid_ = 0;
  long answeredAt_ = -1;
};

bool tmuxAvailable() { return system("tmux -V >/dev/null 2>&1") == 0; }

// The number of a row "<word> NN", or 0 for any other row.
int numberOf(const std::string& word, const std::string& row) {
  if (row.compare(0, word.size() + 1, word + " ") != 0)
    return 0;
  return atoi(row.c_str() + word.size() + 1);
}

// A licence set of language set 3 whose every agreement is `lines`
// numbered lines, with `terms` lines of non-Venroth terms (none for 0).
void writeLicenseSet(const TempDir& dir, int lines, int terms) {
  writeLicenseSet3(
      dir.path(),
      [&](const std::string&) { return numberedLines("Line", 1, lines); },
      [](const std::string&) { return std::string(); });
  if (terms > 0)
    writeUtf16File(dir.file("non_venroth_license"),
                   numberedLines("Term", 1, terms));
}

std::vector<std::string> ruvoEnvironment(const std::string& lang) {
  return {"PATH=/usr/bin:/bin", "HOME=/tmp", "LANG=" + lang, "LC_ALL=" + lang,
          "TERM=screen"};
}

std::string shown(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows)
    text += "|" + row + "\n";
  return text;
}

struct SmallTerminal {
  const char* language;  // for the test's name
  const char* lang;
  int columns, rows;
};

class SmallTerminalScreens : public ::testing::TestWithParam<SmallTerminal> {};

// The prompt alone nearly fills such a terminal; every screen must still
// start with licence lines, and none may scroll away unseen.
TEST_P(SmallTerminalScreens, FitAndShowEveryLicenceLineAtTheirTop) {
  if (!tmuxAvailable())
    GTEST_SKIP() << "tmux is not installed";
  const SmallTerminal& terminal = GetParam();
  const int lineCount = 6;
  TempDir licenses, status;
  writeLicenseSet(licenses, lineCount, 0);
  TmuxWindow window(terminal.rows, terminal.columns);
  ASSERT_TRUE(
      window.start(ruvoEnvironment(terminal.lang),
                   {RUVO_BINARY, "-l", licenses.path(), "-s", status.file("st"),
                    "-langset", "3", "-dimout", status.file("dim")}));
  // A window without room for the taller prompt, a licence line and the
  // answer row is said first, and Enter goes on (TooSmallWindowLine).
  ASSERT_TRUE(window.waitForAnswer());
  if (window.rows()[0].compare(0, 6, "ruvo: ") == 0)
    window.answer("");
  int seen = 0;
  for (int screen = 0; seen < lineCount; ++screen) {
    ASSERT_LT(screen, lineCount) << "the dialog does not advance";
    ASSERT_TRUE(window.waitForAnswer()) << "screen " << screen;
    std::vector<std::string> rows = window.rows();
    SCOPED_TRACE("screen " + std::to_string(screen) + "\n" + shown(rows));
    // The licence lines at the top continue where the last screen ended.
    ASSERT_EQ(seen + 1, numberOf("Line", rows[0]));
    for (const std::string& row : rows) {
      if (numberOf("Line", row) != seen + 1)
        break;
      ++seen;
    }
    // The screen ends on the last row, where the answer is typed (on a row
    // of its own or behind the prompt): with its first row at the top, all
    // of it is in view.
    EXPECT_EQ(terminal.rows - 1, window.cursorRow());
    EXPECT_NE("", rows[terminal.rows - 2]);
    window.answer(seen < lineCount ? "" : "1");
  }
  EXPECT_EQ(9, window.exitStatus());
  EXPECT_EQ(std::to_string(terminal.rows) + " " +
                std::to_string(terminal.columns) + "\n",
            readFile(status.file("dim")));
}

INSTANTIATE_TEST_SUITE_P(
    EnglishGermanJapanese, SmallTerminalScreens,
    ::testing::Values(SmallTerminal{"English", "C.UTF-8", 40, 10},
                      SmallTerminal{"English", "C.UTF-8", 30, 12},
                      SmallTerminal{"German", "de_DE.UTF-8", 40, 10},
                      SmallTerminal{"German", "de_DE.UTF-8", 30, 12},
                      SmallTerminal{"Japanese", "ja_JP.UTF-8", 40, 10},
                      SmallTerminal{"Japanese", "ja_JP.UTF-8", 30, 12}),
    [](const ::testing::TestParamInfo<SmallTerminal>& info) {
      return std::string(info.param.language) + "_" +
             std::to_string(info.param.columns) + "x" +
             std::to_string(info.param.rows);
    });

// True when `text` is `pattern`, where each # of the pattern stands for a
// number.
bool matchesWithNumbers(const std::string& text, const std::string& pattern) {
  size_t at = 0;
  for (char p : pattern) {
    if (p != '#') {
      if (at >= text.size() || text[at] != p)
        return false;
      ++at;
      continue;
    }
    const size_t start = at;
    while (at < text.size() && isdigit(static_cast<unsigned char>(text[at])))
      ++at;
    if (at == start)
      return false;
  }
  return at == text.size();
}

struct TooSmallWindow {
  const char* language;  // for the test's name
  const char* lang;
  int columns, rows;
  bool terms;        // the terms of other parties, which choice 4 reads
  const char* line;  // the line as the window shows it, its rows joined
};

class TooSmallWindowLine : public ::testing::TestWithParam<TooSmallWindow> {};

// A window too small for the dialog is said in the dialog's language, the
// whole line in view: broken to the window's width, alone before the
// screen it is about, the dialog waiting on the row below it. Enter goes
// on to the screen, and the line is not said again.
TEST_P(TooSmallWindowLine, IsWhollyInViewBeforeTheScreenItIsAbout) {
  if (!tmuxAvailable())
    GTEST_SKIP() << "tmux is not installed";
  const TooSmallWindow& terminal = GetParam();
  TempDir licenses, status;
  writeLicenseSet(licenses, 6, terminal.terms ? 3 : 0);
  TmuxWindow window(terminal.rows, terminal.columns);
  ASSERT_TRUE(window.start(ruvoEnvironment(terminal.lang),
                           {RUVO_BINARY, "-l", licenses.path(), "-s",
                            status.file("st"), "-langset", "3"}));
  ASSERT_TRUE(window.waitForAnswer());
  std::vector<std::string> rows = window.rows();
  SCOPED_TRACE(shown(rows));
  size_t first = 0;
  while (first < rows.size() && rows[first].compare(0, 6, "ruvo: ") != 0)
    ++first;
  ASSERT_LT(first, rows.size()) << "no line in view";
  // Everything above the line is empty: no screen came before it.
  for (size_t row = 0; row < first; ++row)
    EXPECT_EQ("", rows[row]);
  const int cursor = window.cursorRow();
  std::string joined;
  for (int row = static_cast<int>(first); row < cursor; ++row) {
    EXPECT_NE("", rows[row]) << "row " << row;
    joined += (joined.empty() ? "" : " ") + rows[row];
  }
  EXPECT_TRUE(matchesWithNumbers(joined, terminal.line)) << joined;
  // The dialog waits on the row below the line, which is in the window.
  EXPECT_LT(cursor, terminal.rows);
  EXPECT_EQ("", rows[cursor]);
  window.answer("");
  ASSERT_TRUE(window.waitForAnswer());
  const std::vector<std::string> screen = window.rows();
  EXPECT_NE("", screen[terminal.rows - 2]) << shown(screen);
  window.answer("1");
  EXPECT_EQ(9, window.exitStatus());
}

INSTANTIATE_TEST_SUITE_P(
    EnglishGerman, TooSmallWindowLine,
    ::testing::Values(
        TooSmallWindow{"English", "C.UTF-8", 20, 5, false,
                       "ruvo: window too small: needs # rows at 20 columns, "
                       "or # at 80"},
        TooSmallWindow{"English", "C.UTF-8", 40, 8, true,
                       "ruvo: window too small: needs # rows at 40 columns, "
                       "or # at 80"},
        TooSmallWindow{"German", "de_DE.UTF-8", 20, 5, false,
                       "ruvo: Fenster zu klein: braucht # Zeilen bei 20 "
                       "Spalten"},
        TooSmallWindow{"German", "de_DE.UTF-8", 40, 10, true,
                       "ruvo: Fenster zu klein: braucht # Zeilen bei 40 "
                       "Spalten oder # bei 80"}),
    [](const ::testing::TestParamInfo<TooSmallWindow>& info) {
      return std::string(info.param.language) + "_" +
             std::to_string(info.param.columns) + "x" +
             std::to_string(info.param.rows) +
             (info.param.terms ? "_WithTerms" : "");
    });

// At 40x10 the English prompts leave room for a licence line: nothing is
// said, and the first screen shows at once.
TEST(TooSmallWindowLine, IsNotSaidWhereAScreenFits) {
  if (!tmuxAvailable())
    GTEST_SKIP() << "tmux is not installed";
  TempDir licenses, status;
  writeLicenseSet(licenses, 6, 3);
  TmuxWindow window(10, 40);
  ASSERT_TRUE(window.start(ruvoEnvironment("C.UTF-8"),
                           {RUVO_BINARY, "-l", licenses.path(), "-s",
                            status.file("st"), "-langset", "3"}));
  ASSERT_TRUE(window.waitForAnswer());
  const std::vector<std::string> rows = window.rows();
  EXPECT_EQ(1, numberOf("Line", rows[0])) << shown(rows);
  window.answer("1");
  EXPECT_EQ(9, window.exitStatus());
}

class PagerScreens : public ::testing::TestWithParam<int> {};

// Every page of the terms fills the terminal exactly: its first line at the
// top, the More line right above the answer row.
TEST_P(PagerScreens, ShowTheFirstLineOfEveryPage) {
  if (!tmuxAvailable())
    GTEST_SKIP() << "tmux is not installed";
  const int height = GetParam();
  const int termCount = 30;
  TempDir licenses, status;
  writeLicenseSet(licenses, 3, termCount);
  TmuxWindow window(height, 80);
  ASSERT_TRUE(window.start(ruvoEnvironment("C.UTF-8"),
                           {RUVO_BINARY, "-l", licenses.path(), "-s",
                            status.file("st"), "-langset", "3"}));
  ASSERT_TRUE(window.waitForAnswer());
  window.answer("4");
  int seen = 0;
  for (int page = 0; seen < termCount; ++page) {
    ASSERT_LT(page, termCount) << "the pager does not advance";
    ASSERT_TRUE(window.waitForAnswer()) << "page " << page;
    std::vector<std::string> rows = window.rows();
    SCOPED_TRACE("page " + std::to_string(page) + "\n" + shown(rows));
    ASSERT_EQ(seen + 1, numberOf("Term", rows[0]));
    int row = 0;
    while (row < height && numberOf("Term", rows[row]) == seen + 1) {
      ++seen;
      ++row;
    }
    // A full page holds the terminal's height less the two empty rows, the
    // More line and the answer row.
    if (seen < termCount) {
      EXPECT_EQ(height - 4, row);
    }
    for (; row < height - 2; ++row)
      EXPECT_EQ("", rows[row]) << "row " << row;
    EXPECT_EQ(moreLine, rows[height - 2]);
    EXPECT_EQ("", rows[height - 1]);
    window.answer(seen < termCount ? "" : "q");
  }
  ASSERT_TRUE(window.waitForAnswer());
  window.answer("1");
  EXPECT_EQ(9, window.exitStatus());
}

INSTANTIATE_TEST_SUITE_P(Heights, PagerScreens, ::testing::Values(12, 24),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::to_string(info.param) + "Rows";
                         });

}  // namespace
