// The terminal's size: asked on standard error, standard output or standard
// input, overridden by COLUMNS and LINES, reported in the diagnostics and
// the -dimout file.
#include "terminal_geometry.h"

#include <fcntl.h>
#include <pty.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "debug_capture.h"
#include "file_descriptor.h"
#include "process_state_guard.h"
#include "test_support.h"

using namespace testing_support;

namespace {

// Points a standard descriptor at a new pseudo-terminal of the given size,
// or at a plain file when `rows` is negative, and puts it back on
// destruction.
class DescriptorOn {
 public:
  DescriptorOn(int fd, const TempDir& dir, int rows, int columns)
      : fd(fd), saved(dup(fd)) {
    FileDescriptor target;
    if (rows < 0) {
      std::string name = dir.file("fd" + std::to_string(fd));
      target = FileDescriptor(
          fd == STDIN_FILENO ? open(name.c_str(), O_RDONLY | O_CREAT, 0600)
                             : open(name.c_str(), O_WRONLY | O_CREAT, 0600));
    } else {
      struct winsize size = {};
      size.ws_row = static_cast<unsigned short>(rows);
      size.ws_col = static_cast<unsigned short>(columns);
      int master = -1;
      int terminal = -1;
      if (openpty(&master, &terminal, nullptr, nullptr, &size) == 0) {
        terminalMaster = FileDescriptor(master);
        target = FileDescriptor(terminal);
      }
    }
    if (target.valid())
      dup2(target.get(), fd);
  }
  ~DescriptorOn() { dup2(saved.get(), fd); }
  DescriptorOn(const DescriptorOn&) = delete;
  DescriptorOn& operator=(const DescriptorOn&) = delete;

 private:
  int fd;
  FileDescriptor saved;
  FileDescriptor terminalMaster;
};

// Standard error on a terminal of the given size (or a file for negative
// `rows`), standard output and input on files, so that whatever the tests
// run from is never measured.
class StandardErrorOn {
 public:
  StandardErrorOn(const TempDir& dir, int rows, int columns)
      : input(STDIN_FILENO, dir, -1, 0),
        output(STDOUT_FILENO, dir, -1, 0),
        error(STDERR_FILENO, dir, rows, columns) {}

 private:
  DescriptorOn input;
  DescriptorOn output;
  DescriptorOn error;
};

void setOrUnset(const char* name, const char* value) {
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
}

class TerminalGeometry : public ::testing::Test {
 protected:
  void SetUp() override {
    terminalWidth = 80;
    terminalHeight = 24;
  }
  ProcessStateGuard processState;
  TempDir dir;
};

TEST_F(TerminalGeometry, EnvironmentOverTerminalOverInitialValue) {
  struct Case {
    int rows, columns;  // of the terminal on standard error; rows < 0: a file
    const char* columnsVar;
    const char* linesVar;
    int height, width;
  } cases[] = {
      {-1, 0, nullptr, nullptr, 24, 80},
      {30, 100, nullptr, nullptr, 30, 100},
      {5, 20, nullptr, nullptr, 5, 20},
      {0, 100, nullptr, nullptr, 24, 100},  // a terminal that reports 0 rows
      {40, 0, nullptr, nullptr, 40, 80},
      {0, 0, nullptr, nullptr, 24, 80},
      {24, 80, nullptr, "50", 50, 80},
      {30, 100, "132", "10", 10, 132},
      {-1, 0, "132x", nullptr, 24, 132},
      {-1, 0, " 90", "7 rows", 7, 90},
      {-1, 0, "0", "0", 24, 80},
      {-1, 0, "-5", "-3", 24, 80},
      {-1, 0, "wide", "tall", 24, 80},
      {-1, 0, "", "", 24, 80},
      {30, 100, "0", "-1", 30, 100},
      {30, 100, "x132", "abc", 30, 100},
      {0, 100, nullptr, "12", 12, 100},
      // Numbers no terminal has, or beyond an int, are unusable.
      {30, 100, "2147483647", "2147483647", 30, 100},
      {30, 100, "99999999999999", "99999999999999", 30, 100},
      {-1, 0, "4294967377", "4294967308", 24, 80},  // atoi: 81 and 12
      {-1, 0, "-4294967295", "-99999999999999", 24, 80},
      {-1, 0, "10000", "10000", 24, 80},
      {-1, 0, "9999", "9999", 9999, 9999},
      {-1, 0, "9999x", "1", 1, 9999},
  };
  for (const Case& c : cases) {
    std::string context =
        "terminal " + std::to_string(c.rows) + "x" + std::to_string(c.columns) +
        ", COLUMNS=" + (c.columnsVar ? c.columnsVar : "(unset)") +
        ", LINES=" + (c.linesVar ? c.linesVar : "(unset)");
    terminalWidth = 80;
    terminalHeight = 24;
    setOrUnset("COLUMNS", c.columnsVar);
    setOrUnset("LINES", c.linesVar);
    {
      StandardErrorOn terminal(dir, c.rows, c.columns);
      measureTerminal();
    }
    EXPECT_EQ(c.height, terminalHeight) << context;
    EXPECT_EQ(c.width, terminalWidth) << context;
  }
}

TEST_F(TerminalGeometry, StandardErrorThenOutputThenInputIsMeasured) {
  struct Case {
    // Rows and columns of the terminal on each; rows < 0: a file.
    int errorRows, errorColumns;
    int outputRows, outputColumns;
    int inputRows, inputColumns;
    int height, width;
  } cases[] = {
      {30, 100, 20, 60, 10, 40, 30, 100},
      {-1, 0, 20, 60, 10, 40, 20, 60},  // 2>>install.log
      {-1, 0, -1, 0, 10, 40, 10, 40},   // both outputs captured
      {-1, 0, -1, 0, -1, 0, 24, 80},
      {30, 100, -1, 0, -1, 0, 30, 100},
      {-1, 0, 20, 60, -1, 0, 20, 60},
      // The first terminal counts even when it reports no size.
      {0, 0, 20, 60, 10, 40, 24, 80},
      {-1, 0, 0, 70, 10, 40, 24, 70},
  };
  for (const Case& c : cases) {
    std::string context = "error " + std::to_string(c.errorRows) + ", output " +
                          std::to_string(c.outputRows) + ", input " +
                          std::to_string(c.inputRows);
    terminalWidth = 80;
    terminalHeight = 24;
    {
      DescriptorOn input(STDIN_FILENO, dir, c.inputRows, c.inputColumns);
      DescriptorOn output(STDOUT_FILENO, dir, c.outputRows, c.outputColumns);
      DescriptorOn error(STDERR_FILENO, dir, c.errorRows, c.errorColumns);
      measureTerminal();
    }
    EXPECT_EQ(c.height, terminalHeight) << context;
    EXPECT_EQ(c.width, terminalWidth) << context;
  }
}

TEST_F(TerminalGeometry, DiagnosticNamesHeightThenWidthOnlyWhenOn) {
  {
    DebugCapture capture;
    StandardErrorOn terminal(dir, 30, 100);
    measureTerminal();
    EXPECT_EQ("DEBUG: height=30, width=100\n", capture.text());
  }
  {
    DebugCapture capture(false);
    StandardErrorOn terminal(dir, 30, 100);
    measureTerminal();
    EXPECT_EQ("", capture.text());
  }
}

TEST_F(TerminalGeometry, DimoutFileIsReplacedByHeightBlankWidth) {
  dimOutputFilename = dir.file("dim");
  ASSERT_TRUE(writeFile(dimOutputFilename, "old content\nsecond line\n"));
  setenv("LINES", "33", 1);
  setenv("COLUMNS", "101", 1);
  measureTerminal();
  EXPECT_EQ("33 101\n", readFile(dimOutputFilename));
}

TEST_F(TerminalGeometry, UnwritableDimoutFileIsPassedOverInSilence) {
  DebugCapture capture;
  dimOutputFilename = dir.file("missing/dim");
  {
    StandardErrorOn terminal(dir, -1, 0);
    measureTerminal();
  }
  EXPECT_FALSE(pathExists(dimOutputFilename));
  EXPECT_EQ("DEBUG: height=24, width=80\n", capture.text());
  EXPECT_EQ("", readFile(dir.file("fd2")));
}

// The dialog asks again before every screen: the terminal's new size is
// taken, with a diagnostic when it changed, while the -dimout file keeps the
// size at the start; a size that COLUMNS or LINES set is never asked again.
TEST_F(TerminalGeometry, MeasuredAgainOnlyWhileTheTerminalAloneSetsTheSize) {
  struct Case {
    const char* columns;
    const char* lines;
    bool follows;
    int height, width;  // after the terminal went from 30x100 to 40x120
  } cases[] = {
      {nullptr, nullptr, true, 40, 120},
      {"90", nullptr, false, 30, 90},
      {nullptr, "20", false, 20, 100},
      {"abc", nullptr, false, 30, 100},
  };
  for (const Case& c : cases) {
    std::string context = std::string("COLUMNS ") +
                          (c.columns ? c.columns : "unset") + ", LINES " +
                          (c.lines ? c.lines : "unset");
    setOrUnset("COLUMNS", c.columns);
    setOrUnset("LINES", c.lines);
    dimOutputFilename = dir.file("dim");
    DebugCapture capture;
    {
      StandardErrorOn terminal(dir, 30, 100);
      measureTerminal();
    }
    const std::string first = readFile(dimOutputFilename);
    EXPECT_EQ(c.follows, followsWindow()) << context;
    {
      StandardErrorOn terminal(dir, 40, 120);
      measureWindowAgain();
      measureWindowAgain();
    }
    EXPECT_EQ(c.height, terminalHeight) << context;
    EXPECT_EQ(c.width, terminalWidth) << context;
    EXPECT_EQ(first, readFile(dimOutputFilename)) << context;
    const std::string expected =
        c.follows ? "DEBUG: height=30, width=100\nDEBUG: height=40, width=120\n"
                  : std::string("DEBUG: height=") + std::to_string(c.height) +
                        ", width=" + std::to_string(c.width) + "\n";
    EXPECT_EQ(expected, capture.text()) << context;
  }
}

}  // namespace
