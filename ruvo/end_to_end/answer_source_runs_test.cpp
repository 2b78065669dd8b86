// Whole runs of ruvo with its standard streams attached every way an
// installer attaches them: the line that says the answers come from
// standard input appears once, before the first screen, exactly when due,
// and an input that ends repeats its advice.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "english_prompts.h"
#include "ruvo_fixture.h"
#include "test_support.h"

using namespace testing_support;

namespace {

// The warning as a log keeps it: one line.
const std::string warningLine =
    "ruvo: the answers are read from standard input, not from the terminal; "
    "run ruvo with </dev/tty to answer at the terminal\n";
// The warning as a terminal of 80 columns shows it: broken between words.
const std::string warningOnTerminal =
    "ruvo: the answers are read from standard input, not from the terminal; "
    "run \r\nruvo with </dev/tty to answer at the terminal\r\n";

size_t occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos;
       at = text.find(part, at + part.size()))
    ++count;
  return count;
}

// A pseudo-terminal runs a shell that attaches ruvo's standard streams as
// each case says; ruvo declines with "2" twice, typed or read.
TEST(AnswerSource, WholeRunsWarnOnceBeforeTheFirstScreenExactlyWhenDue) {
  enum class Input { terminal, pipe, file, devNull };
  struct Case {
    const char* name;
    Input input;
    bool outputOnTerminal, errorOnTerminal;
    bool warned;
  } cases[] = {
      {"all on the terminal", Input::terminal, true, true, false},
      {"terminal input, output to a file", Input::terminal, false, true, false},
      {"terminal input, errors to a log", Input::terminal, true, false, false},
      {"terminal input, both to files", Input::terminal, false, false, false},
      {"a pipe answers", Input::pipe, true, true, true},
      {"a pipe answers, output to a file", Input::pipe, false, true, true},
      {"a pipe answers, errors to a log", Input::pipe, true, false, true},
      {"a pipe answers, both to files", Input::pipe, false, false, false},
      {"a file answers", Input::file, true, true, true},
      {"a file answers, output to a file", Input::file, false, true, true},
      {"a file answers, errors to a log", Input::file, true, false, true},
      {"a file answers, both to files", Input::file, false, false, false},
      {"/dev/null answers", Input::devNull, true, true, true},
      {"/dev/null answers, both to files", Input::devNull, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ASSERT_TRUE(writeLicenseSet3(dir.path()));
    ASSERT_TRUE(writeFile(dir.file("answers"), "2\n2\n"));
    // Descriptor 3 holds the terminal open when no stream is on it.
    std::string command = "exec \"$0\" \"$@\" 3<>/dev/tty";
    std::vector<std::string> typed;
    switch (c.input) {
      case Input::terminal:
        typed = {"2", "2"};
        break;
      case Input::pipe:
        command = "printf '2\\n2\\n' | " + command;
        break;
      case Input::file:
        command += " <\"$DIR/answers\"";
        break;
      case Input::devNull:
        command += " </dev/null";
        break;
    }
    if (!c.outputOnTerminal)
      command += " >\"$DIR/out\"";
    if (!c.errorOnTerminal)
      command += " 2>\"$DIR/err\"";
    std::vector<std::string> args = {"-c", command, RUVO_BINARY};
    for (const std::string& arg : set3Arguments(dir.path(), dir.file("status")))
      args.push_back(arg);
    TerminalRunResult run = runOnTerminal(
        "/bin/sh", args,
        {{"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}, {"DIR", dir.path()}}, 24,
        80, typed,
        // Screens in a file leave the terminal no prompt to wait for.
        c.outputOnTerminal ? englishPromptEnds : readyWhenQuiet);

    // Nothing else changes: the answers decline, or /dev/null ends them.
    EXPECT_EQ(3, run.exitCode) << run.screen;
    // /dev/null ends the answers at once; where the person was told that
    // they come from standard input, the advice is repeated.
    std::string endOfInput;
    if (c.input == Input::devNull)
      endOfInput = std::string(
                       "ruvo: end of standard input: the license "
                       "agreement was not accepted") +
                   (c.warned ? "; run ruvo with </dev/tty to answer at the "
                               "terminal\n"
                             : "\n");
    if (c.errorOnTerminal) {
      EXPECT_EQ(c.warned ? 1u : 0u, occurrences(run.screen, warningOnTerminal))
          << run.screen;
    } else {
      EXPECT_EQ((c.warned ? warningLine : "") + endOfInput,
                readFile(dir.file("err")));
    }
    const std::string screens =
        c.outputOnTerminal ? run.screen : readFile(dir.file("out"));
    size_t firstScreen = screens.find("Agreement en");
    EXPECT_NE(std::string::npos, firstScreen) << screens;
    // Both on the terminal: the warning comes before the first screen.
    if (c.warned && c.outputOnTerminal && c.errorOnTerminal) {
      EXPECT_LT(run.screen.find(warningOnTerminal), firstScreen);
    }
  }
}

// An installer that runs ruvo without </dev/tty, started as `cat
// installer | bash` on a terminal of 24 rows: its standard input is the
// pipe, which has nothing left once bash has read the whole script. The
// first screen leaves room for the warning, so that the person sees both;
// then the input ends, ruvo says so with the advice again, and the
// installer's own message says that the licence was not accepted and why.
TEST(AnswerSource,
     APipedInstallerWithoutTheTerminalShowsTheWarningWithTheScreen) {
  TempDir dir;
  ASSERT_TRUE(writeLicenseSet3(dir.path()));
  // Read whole before it runs, as installers meant for a pipe often are.
  const std::string installer =
      "main() {\n"
      "  set -eu\n"
      "  rc=0\n"
      "  ruvo -langset 3 -l \"$DIR\" -s \"$DIR/status\" || rc=$?\n"
      "  case $rc in\n"
      "    9)  echo \"Installing.\" ;;\n"
      "    3)  echo \"Licence not accepted (declined, or no answer could be "
      "read).\" >&2\n"
      "        exit 1 ;;\n"
      "    *)  echo \"ruvo failed with status $rc.\" >&2\n"
      "        exit 2 ;;\n"
      "  esac\n"
      "}\n"
      "main \"$@\"\n";
  ASSERT_TRUE(writeFile(dir.file("installer"), installer));
  const std::string bin = RUVO_BINARY;
  TerminalRunResult run = runOnTerminal(
      "/bin/sh", {"-c", "cat \"$DIR/installer\" | bash"},
      {{"LANG", "C.UTF-8"},
       {"LC_ALL", "C.UTF-8"},
       {"DIR", dir.path()},
       {"PATH", bin.substr(0, bin.rfind('/')) + ":/usr/bin:/bin"}},
      24, 80, {}, readyWhenQuiet);
  EXPECT_EQ(1, run.exitCode) << run.screen;
  EXPECT_FALSE(pathExists(dir.file("status/license/status.dat")));

  // The window as the dialog left it when it read the answer: the warning
  // at its top, the first screen below it up to the row of the answer.
  const size_t ended = run.screen.find("ruvo: end of standard input");
  ASSERT_NE(std::string::npos, ended) << run.screen;
  const std::vector<std::string> dialog =
      visibleRows(run.screen.substr(0, ended), 24, 80);
  EXPECT_EQ(
      "ruvo: the answers are read from standard input, not from the "
      "terminal; run",
      dialog[0]);
  EXPECT_EQ("ruvo with </dev/tty to answer at the terminal", dialog[1]);
  EXPECT_EQ("Agreement en", dialog[2]);
  EXPECT_NE(std::string::npos, dialog[22].find("Program.")) << dialog[22];
  EXPECT_EQ("", dialog[23]);

  // The window at the end: why the dialog ended, and the installer's word.
  const std::vector<std::string> last = visibleRows(run.screen, 24, 80);
  std::string shown;
  for (const std::string& row : last)
    shown += row + "\n";
  EXPECT_NE(std::string::npos,
            shown.find("ruvo: end of standard input: the license agreement "
                       "was not accepted; run ruvo\nwith </dev/tty to answer "
                       "at the terminal\n"))
      << shown;
  EXPECT_NE(std::string::npos,
            shown.find("Licence not accepted (declined, or no answer could be "
                       "read).\n"))
      << shown;
}

TEST(AnswerSource, NoWarningWhenNoDialogIsShown) {
  // -t 5 and an acceptance on record read no answers at all.
  TempDir dir;
  ASSERT_TRUE(writeLicenseSet3(dir.path()));
  for (int run = 0; run < 2; ++run) {
    std::vector<std::string> args = {"-c", "printf '1\\n' | exec \"$0\" \"$@\"",
                                     RUVO_BINARY};
    for (const std::string& arg :
         set3Arguments(dir.path(), dir.file("status"),
                       run == 0 ? std::vector<std::string>{"-t", "5"}
                                : std::vector<std::string>{}))
      args.push_back(arg);
    TerminalRunResult result = runOnTerminal(
        "/bin/sh", args, {{"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}}, 24, 80,
        {}, englishPromptEnds);
    EXPECT_EQ(9, result.exitCode) << result.screen;
    EXPECT_EQ("", result.screen);
  }
}

}  // namespace
