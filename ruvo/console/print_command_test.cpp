// A print command run through the shell: its wait status as system() gives
// it, the first line it wrote on standard error, and the line that says
// why neither command printed.
#include "print_command.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "file_descriptor.h"
#include "test_support.h"

using namespace testing_support;

namespace {

// Our standard error in a file while it lives.
class ErrorCapture {
 public:
  // The old standard error is duplicated before dup2 replaces it, or nothing would be left to
  // restore. Descriptor 2 keeps the file open by itself, so `file` need not outlive the
  // constructor.
  ErrorCapture() {
    saved = FileDescriptor(dup(STDERR_FILENO));
    FileDescriptor file(
        open(dir.file("err").c_str(), O_WRONLY | O_CREAT, 0600));
    dup2(file.get(), STDERR_FILENO);
  }
  // The body runs before the members are destroyed, so standard error is back in place before the
  // directory goes.
  ~ErrorCapture() { dup2(saved.get(), STDERR_FILENO); }
  ErrorCapture(const ErrorCapture&) = delete;
  ErrorCapture& operator=(const ErrorCapture&) = delete;
  std::string text() const { return readFile(dir.file("err")); }

 private:
  TempDir dir;
  FileDescriptor saved;
};

TEST(RunThroughShell, GivesTheStatusAndTheFirstLineOnStandardError) {
  const struct {
    const char* command;
    // A wait status holds the exit code in its second byte: exit 3 gives 3 << 8, or 768.
    int status;
    // Not compared for the command that is not found. The 300 zeros of the last case come back as
    // 200, the most that is kept of a line.
    std::string firstLine;
  } cases[] = {
      {"echo queued; exit 0", 0, ""},
      {"echo 'lp: Error - No default destination.' >&2; echo more >&2; "
       "exit 1",
       1 << 8, "lp: Error - No default destination."},
      {"printf 'no line feed' >&2; exit 3", 3 << 8, "no line feed"},
      {"no_such_print_command_here x", 127 << 8, ""},
      {"printf '%0300d\\n' 0 >&2; exit 1", 1 << 8, std::string(200, '0')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    ErrorCapture err;
    const CommandRun run = runThroughShell(c.command, false);
    EXPECT_EQ(c.status, run.status);
    EXPECT_EQ(0, run.startError);
    // The wording around "not found" is the shell's own, so only that part is checked.
    if (c.status == 127 << 8) {
      EXPECT_NE(std::string::npos, run.firstErrorLine.find("not found"))
          << run.firstErrorLine;
    } else {
      EXPECT_EQ(c.firstLine, run.firstErrorLine);
    }
    EXPECT_EQ("", err.text());
  }
  // $$ is the shell's own process id, so the shell itself dies by the signal and the status
  // carries a signal number, not an exit code.
  const CommandRun killed = runThroughShell("kill -9 $$", false);
  EXPECT_TRUE(WIFSIGNALED(killed.status));
  EXPECT_EQ(SIGKILL, WTERMSIG(killed.status));
}

TEST(RunThroughShell, PassesEverythingOnWhenAsked) {
  ErrorCapture err;
  const CommandRun run =
      runThroughShell("echo first >&2; echo second >&2; exit 1", true);
  EXPECT_EQ("first", run.firstErrorLine);
  // The line kept in firstErrorLine is passed on as well, not taken out of the stream.
  EXPECT_EQ("first\nsecond\n", err.text());
}

// A process the command leaves behind may hold its standard error open; the
// run ends with the command all the same.
TEST(RunThroughShell, EndsWithTheCommandNotWithWhatItLeftBehind) {
  // The sleep inherits standard error, so reading to end of file would last its full 60 seconds.
  // Its process id comes back as the first line.
  const CommandRun run =
      runThroughShell("sleep 60 & echo $! >&2; exit 0", false);
  EXPECT_EQ(0, run.status);
  const int left = atoi(run.firstErrorLine.c_str());
  // atoi gives 0 for text without a number, and kill(0, ...) would signal the test's own process
  // group, so the test must stop here.
  ASSERT_GT(left, 0) << run.firstErrorLine;
  kill(left, SIGKILL);
}

TEST(PrintFailure, SaysWhatEachCommandDidInOneLine) {
  CommandRun noDestination;
  noDestination.status = 1 << 8;
  noDestination.firstErrorLine = "lp: Error - No default destination.";
  CommandRun lprNoDestination;
  lprNoDestination.status = 1 << 8;
  lprNoDestination.firstErrorLine =
      "lpr: Error - no default destination available.";
  CommandRun notFound;
  notFound.status = 127 << 8;
  notFound.firstErrorLine = "sh: 1: lp: not found";
  CommandRun silent;
  silent.status = 2 << 8;
  CommandRun killed;
  // Death by a signal leaves its number in the low bits, unshifted: 15 here.
  killed.status = SIGTERM;
  CommandRun noShell;
  noShell.status = 127 << 8;
  // The status equals that of notFound; only startError tells the two apart.
  noShell.startError = ENOENT;
  const struct {
    const CommandRun& lp;
    const CommandRun& lpr;
    std::string said;
  } cases[] = {
      {noDestination, lprNoDestination,
       "lp exited with status 1 (lp: Error - No default destination.), then "
       "lpr exited with status 1 (lpr: Error - no default destination "
       "available.)"},
      {notFound, notFound, "neither lp nor lpr was found"},
      {notFound, silent, "lp was not found, then lpr exited with status 2"},
      {killed, notFound, "lp was killed by signal 15, then lpr was not found"},
      {noShell, noShell, "/bin/sh cannot be run: No such file or directory"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.said, printFailure("lp", c.lp, "lpr", c.lpr));
}

}  // namespace
