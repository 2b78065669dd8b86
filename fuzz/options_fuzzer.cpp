// parseOptions on any argument vector, held to what its callers rely on
// rather than to a second parser, so that a misreading of the option table
// cannot pass twice:
// - the result is untouched on success, else 17 (-l or -s missing or empty)
//   or 18 (any other error);
// - on success -l and -s hold non-empty values that stand right after an
//   -l or -s, and every argument is an option or the value of the one before;
//   with -check, -l does and no option that only a run uses was given;
// - every item of the option state comes from an option that was given;
// - an unknown argument after a successful command line gives 18, and so
//   does every command line that begins with one that failed with 18 (unless
//   that one ended on an option still waiting for its value);
// - diagnostics are written only on failure, and only while they are on;
// - the same command line read twice leaves the same state.
//
// Input: byte 0 says whether diagnostics are on before the parse (as with
// RUVO_DEBUG); the rest is the arguments after the program name, separated
// by zero bytes.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "diagnostics.h"
#include "fuzz_check.h"
#include "options.h"

namespace {

std::string workDir;

// The options that take the next argument as their value, whatever it is.
const char* const optionsWithValue[] = {
    "-l", "-s", "-m", "-t", "-setlang", "-langset", "-cmdlog", "-dimout"};
// The options that take the next argument as a file name when it does not
// begin with '-'.
const char* const optionsWithFile[] = {"-debug", "-debugBreakText"};
// The options that stand alone.
const char* const switches[] = {"-show_exit_code", "-version", "-check",
                                "-ask_if_changed"};
// The options that only a run uses, which a check does not take.
const char* const runOnlyOptions[] = {"-s",
                                      "-m",
                                      "-t",
                                      "-setlang",
                                      "-cmdlog",
                                      "-dimout",
                                      "-show_exit_code",
                                      "-ask_if_changed"};

// An argument that no option table holds.
const char* const unknownOption = "-no_such_option";

bool isOneOf(const std::string& arg, const char* const* from,
             const char* const* to) {
  return std::find(from, to, arg) != to;
}
bool takesValue(const std::string& arg) {
  return isOneOf(arg, std::begin(optionsWithValue), std::end(optionsWithValue));
}
bool takesFile(const std::string& arg) {
  return isOneOf(arg, std::begin(optionsWithFile), std::end(optionsWithFile));
}
bool isKnownOption(const std::string& arg) {
  return takesValue(arg) || takesFile(arg) ||
         isOneOf(arg, std::begin(switches), std::end(switches));
}

// True when `value` stands right after an argument `option`.
bool follows(const std::vector<std::string>& args, const std::string& option,
             const std::string& value) {
  for (size_t i = 1; i < args.size(); ++i)
    if (args[i - 1] == option && args[i] == value)
      return true;
  return false;
}
bool given(const std::vector<std::string>& args, const std::string& option) {
  return std::find(args.begin(), args.end(), option) != args.end();
}
// True when an option at `i` of a parse that reached the end was read as an
// option: nothing before it can have taken it as a value. (An argument
// beginning with '-' is never the file of -debug.)
bool readAsOption(const std::vector<std::string>& args, size_t i) {
  return isKnownOption(args[i]) && (i == 0 || !takesValue(args[i - 1]));
}

// What one parse left: its answer, its output and the option state.
struct Parse {
  bool ok = false;
  int result = -1;
  std::string out, err;
  bool toStandardError = false;
  std::string licensePath, statusPath, masterPath, setlang, cmdLog, dimOut;
  bool masterGiven = false, preset = false, showExit = false, check = false;
  bool debug = false, breakTrace = false, nonInteractive = false;
  int langset = 0;

  bool operator==(const Parse& o) const {
    return ok == o.ok && result == o.result && out == o.out && err == o.err &&
           toStandardError == o.toStandardError &&
           licensePath == o.licensePath && statusPath == o.statusPath &&
           masterPath == o.masterPath && setlang == o.setlang &&
           cmdLog == o.cmdLog && dimOut == o.dimOut &&
           masterGiven == o.masterGiven && preset == o.preset &&
           showExit == o.showExit && check == o.check && debug == o.debug &&
           breakTrace == o.breakTrace && nonInteractive == o.nonInteractive &&
           langset == o.langset;
  }
};

// Removes the debug files that -debug and -debugBreakText created.
void emptyWorkDir() {
  if (DIR* dir = opendir(workDir.c_str())) {
    while (struct dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..")
        unlink((workDir + "/" + name).c_str());
    }
    closedir(dir);
  }
}

// Runs parseOptions on `args` from the state of start-up, in the work
// directory, and puts that state back afterwards.
Parse parse(std::vector<std::string> args, bool debugOn) {
  std::string program = "ruvo";
  std::vector<char*> argv = argumentVector(program, args);
  std::ostringstream out, err;
  std::streambuf* oldOut = std::cout.rdbuf(out.rdbuf());
  std::streambuf* oldErr = std::cerr.rdbuf(err.rdbuf());
  int here = open(".", O_RDONLY | O_DIRECTORY);
  require(here >= 0 && chdir(workDir.c_str()) == 0,
          "cannot enter the work directory");
  resetOptions();
  setDiagnosticsOn(debugOn);
  Parse p;
  p.ok = parseOptions(p.result, static_cast<int>(argv.size()) - 1, argv.data());
  p.toStandardError = &debugOut() == &std::cerr;
  std::cout.rdbuf(oldOut);
  std::cerr.rdbuf(oldErr);
  p.out = out.str();
  p.err = err.str();
  p.licensePath = licensePathArg;
  p.statusPath = statusPathArg;
  p.masterPath = masterPathArg;
  p.setlang = setlangArg;
  p.cmdLog = cmdOutputFilename;
  p.dimOut = dimOutputFilename;
  p.masterGiven = masterPathGiven;
  p.preset = statusPreset;
  p.showExit = showExitCode;
  p.check = licenseSetCheck;
  p.debug = diagnosticsOn();
  p.breakTrace = breakTraceOn();
  p.nonInteractive = inputIsNonInteractive();
  p.langset = langsetArg;

  openDebugFile("");
  resetOptions();
  emptyWorkDir();
  require(fchdir(here) == 0, "cannot go back to the first directory");
  close(here);
  return p;
}

// What holds of one parse by itself.
void checkParse(const std::vector<std::string>& args, bool debugOn,
                const Parse& p) {
  if (p.ok)
    require(p.result == -1, "a successful parse touched the result");
  else
    require(p.result == 17 || p.result == 18, "a failure is neither 17 nor 18");
  if (p.result == 17)
    require(p.licensePath.empty() || (!p.check && p.statusPath.empty()),
            "17 with both -l and -s, or a check with -l");

  if (p.ok) {
    require(!p.licensePath.empty() && follows(args, "-l", p.licensePath),
            "a successful parse without a value of -l");
    if (p.check) {
      for (size_t i = 0; i < args.size(); ++i)
        require(!readAsOption(args, i) ||
                    !isOneOf(args[i], std::begin(runOnlyOptions),
                             std::end(runOnlyOptions)),
                "a check took an option that only a run uses");
    } else {
      require(!p.statusPath.empty() && follows(args, "-s", p.statusPath),
              "a successful parse without a value of -s");
    }
    for (size_t i = 0; i < args.size(); ++i) {
      bool value =
          i > 0 &&
          (takesValue(args[i - 1]) ||
           (takesFile(args[i - 1]) && (args[i].empty() || args[i][0] != '-')));
      require(isKnownOption(args[i]) || value,
              "an argument that is neither an option nor a value was taken");
    }
  }

  // Each item of the state is the default or comes from its option.
  require(p.licensePath.empty() || follows(args, "-l", p.licensePath),
          "licensePathArg from nowhere");
  require(p.statusPath.empty() || follows(args, "-s", p.statusPath),
          "statusPathArg from nowhere");
  require(!p.masterGiven || follows(args, "-m", p.masterPath),
          "masterPathGiven without a value of -m");
  require(p.masterGiven || p.masterPath.empty(),
          "masterPathArg without masterPathGiven");
  require(p.setlang.empty() || follows(args, "-setlang", p.setlang),
          "setlangArg from nowhere");
  require(p.cmdLog.empty() || follows(args, "-cmdlog", p.cmdLog),
          "cmdOutputFilename from nowhere");
  require(p.dimOut.empty() || follows(args, "-dimout", p.dimOut),
          "dimOutputFilename from nowhere");
  require(!p.preset || follows(args, "-t", "5"), "statusPreset without -t 5");
  require(!p.showExit || given(args, "-show_exit_code"),
          "showExitCode without -show_exit_code");
  require(!p.check || given(args, "-check"), "a check without -check");
  require(p.langset == 5 || given(args, "-langset"),
          "a language set other than 5 without -langset");
  require(!p.ok || p.langset == 3 || p.langset == 4 || p.langset == 5,
          "a successful parse with a language set other than 3, 4 or 5");
  require(!p.debug || debugOn || given(args, "-debug"),
          "diagnostics on without -debug");
  require(!p.breakTrace || given(args, "-debugBreakText"),
          "the breaking trace on without -debugBreakText");
  // Conversely, a successful parse has read every switch that no option
  // before it could take as its value.
  if (p.ok) {
    for (size_t i = 0; i < args.size(); ++i) {
      if (!readAsOption(args, i))
        continue;
      require(args[i] != "-m" || p.masterGiven, "-m was not read");
      require(args[i] != "-show_exit_code" || p.showExit,
              "-show_exit_code was not read");
      require(args[i] != "-check" || p.check, "-check was not read");
      require(args[i] != "-debug" || p.debug, "-debug was not read");
      require(args[i] != "-debugBreakText" || p.breakTrace,
              "-debugBreakText was not read");
    }
  }
  require(!p.nonInteractive, "the parser set the input switch");

  // Standard output: one version line for each -version that was read as
  // an option, which at least every -version after no option with a value
  // was, and at most every one.
  size_t lines = 0;
  for (size_t at = 0; (at = p.out.find("v1.2-0\n", at)) != std::string::npos;
       at += 7)
    ++lines;
  require(p.out.size() == 7 * lines, "standard output is not version lines");
  size_t versions = std::count(args.begin(), args.end(), "-version");
  require(lines <= versions, "more version lines than -version arguments");
  if (p.ok) {
    size_t surely = 0;
    for (size_t i = 0; i < args.size(); ++i)
      if (args[i] == "-version" && readAsOption(args, i))
        ++surely;
    require(lines >= surely, "a -version option went unanswered");
  }

  // The parser writes a diagnostic only to give the reason of a failure.
  if (p.ok || !p.debug || !p.toStandardError) {
    require(p.err.empty(), "diagnostics without a failure to report");
  } else {
    // The reason may quote an argument, line feeds and all.
    size_t quoted = 0;
    for (const std::string& arg : args)
      quoted += std::count(arg.begin(), arg.end(), '\n');
    size_t lineFeeds = std::count(p.err.begin(), p.err.end(), '\n');
    require(p.err.compare(0, 7, "DEBUG: ") == 0 && p.err.back() == '\n' &&
                lineFeeds >= 1 && lineFeeds <= 1 + quoted,
            "a failure reported other than in one diagnostic line");
  }
}

void removeWorkDir() {
  emptyWorkDir();
  rmdir(workDir.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // -debug creates the file it names: the names are made plain file names
  // below, and the files land here.
  workDir = makeWorkDirectory("options_fuzzer");
  atexit(removeWorkDir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1)
    return 0;
  std::vector<std::string> args = splitArguments(data + 1, size - 1, 64);
  for (std::string& arg : args)
    std::replace(arg.begin(), arg.end(), '/', '_');
  const bool debugOn = data[0] & 1;

  const Parse p = parse(args, debugOn);
  checkParse(args, debugOn, p);
  require(parse(args, debugOn) == p, "the same command line parsed otherwise");

  if (p.ok) {
    std::vector<std::string> more = args;
    more.push_back(unknownOption);
    require(parse(more, debugOn).result == 18,
            "an unknown option after a good command line was accepted");
    // A word without a dash is no option either, unless it is the file of
    // a last -debug or -debugBreakText.
    if (args.empty() || !takesFile(args.back())) {
      more.back() = "stray";
      require(parse(more, debugOn).result == 18,
              "a stray word after a good command line was accepted");
    }
  }

  // The first wrong option ends the parse: whatever follows it cannot
  // mend it. Only an option still waiting for its value at the end of the
  // shorter line is wrong there and mended by what follows.
  for (size_t k = 1; k < args.size(); ++k) {
    std::vector<std::string> prefix(args.begin(), args.begin() + k);
    if (takesValue(prefix.back()))
      continue;
    if (parse(prefix, debugOn).result == 18) {
      require(p.result == 18,
              "arguments after a wrong option mended the command line");
      break;
    }
  }
  return 0;
}
