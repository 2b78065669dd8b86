// The command line of ruvo: how parseOptions fills the option state.
#ifndef RUVO_FRAME_OPTIONS_H_
#define RUVO_FRAME_OPTIONS_H_

#include <string>

#include "option_state.h"

/// Reads the command line into the option state. True when every argument
/// was understood and -l and -s are present (with -check: -l, and none of
/// the options that only a run uses); false with `result` set to 18 (an
/// option error) or 17 (a mandatory option missing or empty).
bool parseOptions(int& result, int argc, char** argv);

/// Writes the version line and the usage text as diagnostics; nothing while
/// diagnostics are off.
void printUsage(const std::string& programName);

/// Answers a command line that is only --help, -h or --version: writes the
/// usage text or the version on standard output. True when it was one of
/// them (the run then ends with status 0); false for every other command
/// line, which parseOptions reads as usual.
bool answerHelpOrVersion(int argc, char** argv);

/// Puts every option back to its value at start-up, so that the command
/// line can be read again in the same process.
void resetOptions();

#endif  // RUVO_FRAME_OPTIONS_H_
