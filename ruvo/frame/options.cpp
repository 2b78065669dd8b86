/*
 * Turns the command line into shared option variables and prints the usage text. A lone help or
 * version word is answered by answerHelpOrVersion; other command lines go through parseOptions,
 * which walks the arguments left to right, stores values as it goes and checks the mandatory ones
 * at the end. Its failures leave a debug line and a result code. The variables outlive a parse, so
 * resetOptions has to run before another parse in the same process.
 */
#include "options.h"

#include <cstdlib>
#include <iostream>
#include <vector>

#include "diagnostics.h"
#include "result_codes.h"

namespace {

// The language sets that -langset may name; 5 is the default and cannot be
// given explicitly.
const int allowedLanguageSets[] = {3, 4};

// The options of a run that a check of the licence set has no use for:
// beside -check they show a command line that meant something else.
const char* const runOnlyOptions[] = {"-s",
                                      "-m",
                                      "-t",
                                      "-setlang",
                                      "-cmdlog",
                                      "-dimout",
                                      "-show_exit_code",
                                      "-ask_if_changed"};

// Matches the whole word, so "-sx" is not taken for "-s".
bool isRunOnlyOption(const std::string& arg) {
  for (const char* option : runOnlyOptions)
    if (arg == option)
      return true;
  return false;
}

// Returns false in every case, so that parseOptions can log, set the code and leave in one
// statement.
bool fail(int& result, const std::string& message) {
  debugLine(message);
  result = resultOptionError;
  return false;
}

// -debug and -debugBreakText take the next argument as a file name only when
// it is there and does not look like an option.
bool takesOptionalFile(int i, int argc, char** argv) {
  // The bound is tested first because argv[argc] is null. An empty argument counts as a file name,
  // since its first character is the terminator and not a dash.
  return i + 1 < argc && argv[i + 1][0] != '-';
}

// The usage text, one line per element; the options it leaves out are in
// ruvo(1) only.
std::vector<std::string> usageLines(const std::string& programName) {
  return {
      programName + " version " + toolVersion,
      "Usage: " + programName + " {<option>}",
      "Required options:",
      "  -l <la_path>             = Specify location of input license files",
      "  -s <status_path>         = Specify location of target status file",
      "Optional options:",
      "  -m <master_path>         = Specify master path for group install",
      "  -show_exit_code          = Show exit code on program termination",
      "  -t <status>              = ",
      "  -setlang <language>      = Specify a preferred language",
      "  -version                 = Show version information",
      "  -debug {<filename>}      = Output debug messages to stderr or "
      "specified filename",
      "  -langset <language_set>  = Specify set of required languages (DFLT=" +
          std::to_string(defaultLanguageSet) + ")",
      "  -ask_if_changed          = Ask again when the license texts changed "
      "since they were accepted",
      "  -check                   = Only check the license files of -l",
  };
}

}  // namespace

// Stops at the first bad argument while the options before it stay stored, so a false return can
// leave a partly filled set. On success result is not touched. A value option given twice keeps
// the later value.
bool parseOptions(int& result, int argc, char** argv) {
  std::string runOnlyOption;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // With argc 3, an option at i = 1 has a value and one at i = 2 has none. The value is taken
    // whatever it looks like: "-s -m" makes "-m" the status path.
    bool hasValue = i + 1 < argc;
    // Only the first one is kept, for the message. Values are stepped over by ++i, so a path
    // spelled "-m" is not counted here.
    if (runOnlyOption.empty() && isRunOnlyOption(arg))
      runOnlyOption = arg;
    if (arg == "-l") {
      if (!hasValue)
        return fail(result, "Option -l requires a path argument");
      licensePathArg = argv[++i];
    } else if (arg == "-s") {
      if (!hasValue)
        return fail(result, "Option -s requires a path argument");
      statusPathArg = argv[++i];
    } else if (arg == "-m") {
      if (!hasValue)
        return fail(result, "Option -m requires a path argument");
      masterPathArg = argv[++i];
      // Tells an empty -m argument from no -m at all, as masterPathArg is empty in both cases.
      masterPathGiven = true;
    } else if (arg == "-t") {
      if (!hasValue)
        return fail(result, "Option -t requires an argument");
      if (std::string(argv[++i]) != "5")
        return fail(result, "Invalid argument for -t option");
      statusPreset = true;
    } else if (arg == "-setlang") {
      if (!hasValue)
        return fail(result, "Option -setlang requires an argument");
      setlangArg = argv[++i];
    } else if (arg == "-show_exit_code") {
      showExitCode = true;
    } else if (arg == "-ask_if_changed") {
      askIfChanged = true;
    } else if (arg == "-version") {
      // Parsing goes on after the version is printed, so the mandatory options are still checked.
      std::cout << toolVersion << std::endl;
    } else if (arg == "-debug") {
      setDiagnosticsOn(true);
      if (takesOptionalFile(i, argc, argv))
        openDebugFile(argv[++i]);
    } else if (arg == "-langset") {
      if (!hasValue)
        return fail(result, "Option -langset requires an argument");
      // Text that does not start with a number gives 0, which the list refuses.
      langsetArg = atoi(argv[++i]);
      bool allowed = false;
      for (int set : allowedLanguageSets)
        allowed = allowed || set == langsetArg;
      if (!allowed)
        return fail(result, "Invalid -langset argument");
    } else if (arg == "-debugBreakText") {
      setBreakTraceOn(true);
      if (takesOptionalFile(i, argc, argv))
        openDebugFile(argv[++i]);
    } else if (arg == "-cmdlog") {
      if (!hasValue)
        return fail(result, "Option -cmdlog requires an argument");
      cmdOutputFilename = argv[++i];
    } else if (arg == "-dimout") {
      if (!hasValue)
        return fail(result, "Option -dimout requires an argument");
      dimOutputFilename = argv[++i];
    } else if (arg == "-check") {
      licenseSetCheck = true;
    } else {
      return fail(result, "Unknown option : " + arg);
    }
  }
  // Tested after the loop so that order does not matter: "-t 5 -check" and "-check -t 5" both
  // fail, naming -t. A check needs no status path and returns before that test.
  if (licenseSetCheck) {
    if (!runOnlyOption.empty())
      return fail(result,
                  "Option " + runOnlyOption + " cannot be used with -check");
    if (licensePathArg.empty()) {
      debugLine("Option -l is mandatory with -check");
      result = resultMandatoryMissing;
      return false;
    }
    return true;
  }
  if (licensePathArg.empty() || statusPathArg.empty()) {
    debugLine("Options -l and -s are mandatory");
    result = resultMandatoryMissing;
    return false;
  }
  return true;
}

void printUsage(const std::string& programName) {
  // Diagnostics go on only when -debug is reached: "-debug -x" can show the usage, while "-x
  // -debug" fails before that.
  if (!diagnosticsOn())
    return;
  for (const std::string& line : usageLines(programName))
    debugLine(line);
}

bool answerHelpOrVersion(int argc, char** argv) {
  // Only a command line of exactly one of these words is answered here: in
  // any other company they stay unknown options, as the installers that
  // call ruvo expect.
  if (argc != 2)
    return false;
  const std::string arg = argv[1];
  if (arg == "--version") {
    std::cout << toolVersion << std::endl;
    return true;
  }
  if (arg != "--help" && arg != "-h")
    return false;
  for (const std::string& line : usageLines(argv[0]))
    std::cout << line << '\n';
  std::cout << "  -h, --help               = Show this text (alone)\n"
            << "  --version                = Show the version only (alone)\n"
            << "See ruvo(1) for three more options, the exit codes and "
               "examples."
            << std::endl;
  return true;
}

void resetOptions() {
  setDiagnosticsOn(false);
  setInputNonInteractive(false);
  setBreakTraceOn(false);
  licensePathArg.clear();
  statusPathArg.clear();
  masterPathArg.clear();
  masterPathGiven = false;
  setlangArg.clear();
  statusPreset = false;
  showExitCode = false;
  askIfChanged = false;
  licenseSetCheck = false;
  // Back to the default and not to zero, because -langset cannot name the default itself.
  langsetArg = defaultLanguageSet;
  cmdOutputFilename.clear();
  dimOutputFilename.clear();
}
