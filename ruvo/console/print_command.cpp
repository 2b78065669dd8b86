#include "print_command.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "file_descriptor.h"

extern char** environ;

namespace {

// The exit status of a shell that found no such command, and what system()
// gives for a shell that could not be started.
const int notFoundExit = 127;
// The first line on standard error is kept up to this many bytes: it goes
// into a line of our own.
const size_t firstLineLimit = 200;

// While a command runs, SIGINT and SIGQUIT from the terminal are its own, as
// under system(): ruvo ignores them and the command gets the dispositions
// ruvo had.
class SignalsOfTheCommand {
 public:
  SignalsOfTheCommand() {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    savedInt = sigaction(SIGINT, &ignore, &previousInt) == 0;
    savedQuit = sigaction(SIGQUIT, &ignore, &previousQuit) == 0;
    posix_spawnattr_init(&attributes);
    sigset_t reset;
    sigemptyset(&reset);
    if (savedInt && previousInt.sa_handler != SIG_IGN)
      sigaddset(&reset, SIGINT);
    if (savedQuit && previousQuit.sa_handler != SIG_IGN)
      sigaddset(&reset, SIGQUIT);
    posix_spawnattr_setsigdefault(&attributes, &reset);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  }
  ~SignalsOfTheCommand() {
    posix_spawnattr_destroy(&attributes);
    if (savedInt)
      sigaction(SIGINT, &previousInt, nullptr);
    if (savedQuit)
      sigaction(SIGQUIT, &previousQuit, nullptr);
  }
  SignalsOfTheCommand(const SignalsOfTheCommand&) = delete;
  SignalsOfTheCommand& operator=(const SignalsOfTheCommand&) = delete;

  const posix_spawnattr_t* spawnAttributes() const { return &attributes; }

 private:
  struct sigaction previousInt = {};
  struct sigaction previousQuit = {};
  bool savedInt = false;
  bool savedQuit = false;
  posix_spawnattr_t attributes;
};

// Takes `bytes` of the command's standard error: the first line into
// `run`, everything on to our standard error when `passOn`.
void takeErrorOutput(const char* bytes, size_t count, bool passOn,
                     bool& firstLineDone, CommandRun& run) {
  if (passOn) {
    // Best effort, as the command's own writes to a terminal would be.
    for (size_t done = 0; done < count;) {
      ssize_t written = write(STDERR_FILENO, bytes + done, count - done);
      if (written <= 0 && errno != EINTR)
        break;
      if (written > 0)
        done += static_cast<size_t>(written);
    }
  }
  for (size_t i = 0; i < count && !firstLineDone; ++i) {
    if (bytes[i] == '\n' || run.firstErrorLine.size() >= firstLineLimit)
      firstLineDone = true;
    else
      run.firstErrorLine += bytes[i];
  }
}

}  // namespace

CommandRun runThroughShell(const std::string& commandLine, bool passOn) {
  CommandRun run;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    run.startError = errno;
    run.status = notFoundExit << 8;
    return run;
  }
  FileDescriptor readEnd(ends[0]);
  FileDescriptor writeEnd(ends[1]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), STDERR_FILENO);
  pid_t child = -1;
  int started = 0;
  {
    SignalsOfTheCommand signals;
    const char* argv[] = {"sh", "-c", commandLine.c_str(), nullptr};
    started =
        posix_spawn(&child, "/bin/sh", &actions, signals.spawnAttributes(),
                    const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    writeEnd = FileDescriptor();
    if (started != 0) {
      run.startError = started;
      run.status = notFoundExit << 8;
      return run;
    }
    // Read until the command has ended and nothing more is there: a
    // process it left behind that holds the pipe open must not hold the
    // dialog too.
    bool exited = false;
    bool firstLineDone = false;
    int status = 0;
    char buffer[4096];
    for (;;) {
      struct pollfd ready = {readEnd.get(), POLLIN, 0};
      const int events = poll(&ready, 1, exited ? 0 : 100);
      if (events > 0) {
        const ssize_t got = read(readEnd.get(), buffer, sizeof buffer);
        if (got > 0) {
          takeErrorOutput(buffer, static_cast<size_t>(got), passOn,
                          firstLineDone, run);
          continue;
        }
        if (got < 0 && errno == EINTR)
          continue;
        break;
      }
      if (events < 0 && errno == EINTR)
        continue;
      if (exited)
        break;
      const pid_t waited = waitpid(child, &status, WNOHANG);
      if (waited == child || (waited < 0 && errno != EINTR))
        exited = true;
    }
    if (!exited) {
      while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
    }
    run.status = status;
  }
  return run;
}

namespace {

bool notFound(const CommandRun& run) {
  return run.startError == 0 && WIFEXITED(run.status) &&
         WEXITSTATUS(run.status) == notFoundExit;
}

// What `command` did, after its name.
std::string outcome(const CommandRun& run) {
  if (run.startError != 0)
    return std::string("could not be run: /bin/sh: ") +
           strerror(run.startError);
  if (notFound(run))
    return "was not found";
  std::string said;
  if (WIFSIGNALED(run.status))
    said = "was killed by signal " + std::to_string(WTERMSIG(run.status));
  else
    said = "exited with status " + std::to_string(WEXITSTATUS(run.status));
  if (!run.firstErrorLine.empty())
    said += " (" + run.firstErrorLine + ")";
  return said;
}

}  // namespace

std::string printFailure(const char* first, const CommandRun& firstRun,
                         const char* second, const CommandRun& secondRun) {
  if (firstRun.startError != 0 && secondRun.startError == firstRun.startError)
    return std::string("/bin/sh cannot be run: ") +
           strerror(firstRun.startError);
  if (notFound(firstRun) && notFound(secondRun))
    return std::string("neither ") + first + " nor " + second + " was found";
  return std::string(first) + " " + outcome(firstRun) + ", then " + second +
         " " + outcome(secondRun);
}
