// One print command run through the shell, as system() runs it, and what it
// said on standard error: the reason a print failed, in one line.
#ifndef RUVO_CONSOLE_PRINT_COMMAND_H_
#define RUVO_CONSOLE_PRINT_COMMAND_H_

#include <string>

/// What one command did.
struct CommandRun {
  /// The wait status, as system() returns it: 0 when the command took the
  /// job, 32512 (exit status 127) when the shell found no such command or
  /// could not be started itself.
  int status = 0;
  /// The errno of a shell that could not be started, else 0.
  int startError = 0;
  /// The first line the command wrote on standard error, without its line
  /// feed; empty when it wrote none.
  std::string firstErrorLine;
};

/// Runs `commandLine` with /bin/sh -c and waits for it, as system() does
/// (SIGINT and SIGQUIT reach the command alone). Its standard error is read
/// as it runs: the first line is kept, and everything is passed on to our
/// standard error when `passOn`, else dropped.
CommandRun runThroughShell(const std::string& commandLine, bool passOn);

/// Why neither of two commands printed, for "ruvo: cannot print: ...": each
/// command named with its exit status and its first line on standard
/// error, or that it was not found; that neither was found, or that the
/// shell could not be started, in a few words.
std::string printFailure(const char* first, const CommandRun& firstRun,
                         const char* second, const CommandRun& secondRun);

#endif  // RUVO_CONSOLE_PRINT_COMMAND_H_
