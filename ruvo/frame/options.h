// The command line of ruvo: the option state that parseOptions fills and
// that the run sequence and the console presentation read.
#ifndef RUVO_FRAME_OPTIONS_H_
#define RUVO_FRAME_OPTIONS_H_

#include <string>

/// Byte 0: diagnostics on; byte 1: standard input is not interactive;
/// byte 2: text-breaking trace on.
extern char ruvoOptions[3];

/// The one version of the tool, "v1.2-0".
extern const std::string toolVersion;

/// Directory of the licence text files (-l).
extern std::string licensePathArg;
/// Directory of the installation's status (-s).
extern std::string statusPathArg;
/// Master path of a group install (-m).
extern std::string masterPathArg;
/// True once -m was given.
extern bool masterPathGiven;
/// Preferred language as an ICU locale name (-setlang).
extern std::string setlangArg;
/// True when the caller reported an acceptance with -t 5.
extern bool statusPreset;
/// True when the exit line is always written (-show_exit_code).
extern bool showExitCode;
/// Number of the language set (-langset); 5 unless 3 or 4 was given.
extern int langsetArg;
/// Answer log of the dialog (-cmdlog); empty when none.
extern std::string cmdOutputFilename;
/// File that receives the terminal dimensions (-dimout); empty when none.
extern std::string dimOutputFilename;

/// Reads the command line into the option state. True when every argument
/// was understood and -l and -s are present; false with `result` set to 18
/// (an option error) or 17 (a mandatory option missing or empty).
bool parseOptions(int& result, int argc, char** argv);

/// Writes the version line and the usage text as diagnostics; nothing while
/// diagnostics are off.
void printUsage(const std::string& programName);

/// Puts every option back to its value at start-up (for in-process tests).
void resetOptions();

#endif  // RUVO_FRAME_OPTIONS_H_
