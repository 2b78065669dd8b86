// The option state of a run: what the command line and the environment set,
// read by every part of ruvo. Filled by the command-line parser above.
#ifndef RUVO_BASE_OPTION_STATE_H_
#define RUVO_BASE_OPTION_STATE_H_

#include <string>

/// Byte 0: diagnostics on; byte 1: standard input is not interactive;
/// byte 2: text-breaking trace on. Read through the accessors below.
extern char ruvoOptions[3];

/// The byte of ruvoOptions that holds each switch.
enum OptionByte {
  diagnosticsByte = 0,
  nonInteractiveInputByte = 1,
  breakTraceByte = 2,
};

/// True while diagnostics are on.
inline bool diagnosticsOn() { return ruvoOptions[diagnosticsByte] != 0; }
/// Switches diagnostics on or off.
inline void setDiagnosticsOn(bool on) { ruvoOptions[diagnosticsByte] = on; }
/// True when standard input is no terminal (a file or a pipe), so that
/// answers are echoed.
inline bool inputIsNonInteractive() {
  return ruvoOptions[nonInteractiveInputByte] != 0;
}
/// Records whether standard input is no terminal.
inline void setInputNonInteractive(bool nonInteractive) {
  ruvoOptions[nonInteractiveInputByte] = nonInteractive;
}
/// True while the trace of the text breaking is on.
inline bool breakTraceOn() { return ruvoOptions[breakTraceByte] != 0; }
/// Switches the trace of the text breaking on or off.
inline void setBreakTraceOn(bool on) { ruvoOptions[breakTraceByte] = on; }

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
/// True when an earlier acceptance counts only for the texts it accepted
/// (-ask_if_changed).
extern bool askIfChanged;
/// True when the run only checks the licence set of -l and reports on it
/// (-check): no dialog, no record.
extern bool licenseSetCheck;
/// Number of the language set a run uses when -langset gives none.
const int defaultLanguageSet = 5;
/// Number of the language set (-langset); defaultLanguageSet unless 3 or 4
/// was given.
extern int langsetArg;
/// Answer log of the dialog (-cmdlog); empty when none.
extern std::string cmdOutputFilename;
/// File that receives the terminal dimensions (-dimout); empty when none.
extern std::string dimOutputFilename;

#endif  // RUVO_BASE_OPTION_STATE_H_
