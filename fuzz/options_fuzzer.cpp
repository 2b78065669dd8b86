// parseOptions on any argument vector, held against the option table: the
// result on failure is 17 or 18, and every item of the option state comes
// from the options given and from nothing else.
//
// Input: byte 0 says whether diagnostics are on before the parse (as with
// RUVO_DEBUG); the rest is the arguments after the program name, separated
// by zero bytes.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "diagnostics.h"
#include "fuzz_check.h"
#include "options.h"

namespace {

std::string workDir;

// The option state as the table of options describes it.
struct Expected {
  bool ok = true;
  int result = -1;
  std::string message;
  bool debug = false;
  bool breakTrace = false;
  std::string licensePath, statusPath, masterPath, setlang, cmdLog, dimOut;
  bool masterGiven = false, preset = false, showExit = false;
  int langset = 5;
  int versions = 0;
  std::vector<std::string> debugFiles;
};

Expected parseByTable(const std::vector<std::string>& args, bool debugOn) {
  Expected e;
  e.debug = debugOn;
  auto fail = [&e](const std::string& message) {
    e.ok = false;
    e.result = 18;
    e.message = message;
    return e;
  };
  const size_t n = args.size();
  for (size_t i = 0; i < n; ++i) {
    const std::string& a = args[i];
    bool next = i + 1 < n;
    if (a == "-l") {
      if (!next) return fail("Option -l requires a path argument");
      e.licensePath = args[++i];
    } else if (a == "-s") {
      if (!next) return fail("Option -s requires a path argument");
      e.statusPath = args[++i];
    } else if (a == "-m") {
      if (!next) return fail("Option -m requires a path argument");
      e.masterPath = args[++i];
      e.masterGiven = true;
    } else if (a == "-t") {
      if (!next) return fail("Option -t requires an argument");
      if (args[++i] != "5") return fail("Invalid argument for -t option");
      e.preset = true;
    } else if (a == "-setlang") {
      if (!next) return fail("Option -setlang requires an argument");
      e.setlang = args[++i];
    } else if (a == "-show_exit_code") {
      e.showExit = true;
    } else if (a == "-version") {
      ++e.versions;
    } else if (a == "-debug" || a == "-debugBreakText") {
      (a == "-debug" ? e.debug : e.breakTrace) = true;
      if (next && (args[i + 1].empty() || args[i + 1][0] != '-'))
        e.debugFiles.push_back(args[++i]);
    } else if (a == "-langset") {
      if (!next) return fail("Option -langset requires an argument");
      e.langset = atoi(args[++i].c_str());
      if (e.langset != 3 && e.langset != 4)
        return fail("Invalid -langset argument");
    } else if (a == "-cmdlog") {
      if (!next) return fail("Option -cmdlog requires an argument");
      e.cmdLog = args[++i];
    } else if (a == "-dimout") {
      if (!next) return fail("Option -dimout requires an argument");
      e.dimOut = args[++i];
    } else {
      return fail("Unknown option : " + a);
    }
  }
  if (e.licensePath.empty() || e.statusPath.empty()) {
    e.ok = false;
    e.result = 17;
    e.message = "Options -l and -s are mandatory";
  }
  return e;
}

void removeWorkDir() { rmdir(workDir.c_str()); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // -debug creates the file it names: the names are made plain file names
  // below, and the files land here.
  const char* tmp = getenv("TMPDIR");
  std::string pattern =
      std::string(tmp && *tmp ? tmp : "/tmp") + "/options_fuzzer_XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  require(mkdtemp(name.data()) != nullptr, "no work directory");
  workDir = name.data();
  atexit(removeWorkDir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1)
    return 0;
  std::vector<std::string> args;
  if (size > 1) {
    std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    for (char& c : rest)
      if (c == '/')
        c = '_';
    size_t from = 0;
    for (;;) {
      size_t zero = rest.find('\0', from);
      args.push_back(rest.substr(from, zero - from));
      if (zero == std::string::npos || args.size() >= 64)
        break;
      from = zero + 1;
    }
  }
  const bool debugOn = data[0] & 1;
  Expected e = parseByTable(args, debugOn);

  std::vector<char*> argv;
  std::string program = "ruvo";
  argv.push_back(&program[0]);
  for (std::string& arg : args)
    argv.push_back(&arg[0]);
  argv.push_back(nullptr);

  std::ostringstream out, err;
  std::streambuf* oldOut = std::cout.rdbuf(out.rdbuf());
  std::streambuf* oldErr = std::cerr.rdbuf(err.rdbuf());
  int here = open(".", O_RDONLY | O_DIRECTORY);
  require(here >= 0 && chdir(workDir.c_str()) == 0,
          "cannot enter the work directory");
  resetOptions();
  setDiagnosticsOn(debugOn);
  int result = -1;
  bool ok = parseOptions(result, static_cast<int>(argv.size()) - 1,
                         argv.data());
  bool toStandardError = &debugOut() == &std::cerr;
  std::cout.rdbuf(oldOut);
  std::cerr.rdbuf(oldErr);

  require(ok == e.ok, "parseOptions succeeded or failed against the table");
  if (ok)
    require(result == -1, "a successful parse touched the result");
  else
    require(result == 17 || result == 18, "a failure is neither 17 nor 18");
  require(result == e.result, "the result is not the table's");
  if (ok) {
    require(!licensePathArg.empty() && !statusPathArg.empty(),
            "a successful parse without -l or -s");
  }
  std::string versions;
  for (int i = 0; i < e.versions; ++i)
    versions += "v1.2-0\n";
  require(out.str() == versions, "standard output is not the versions");
  std::string complaint;
  if (!ok && e.debug && toStandardError)
    complaint = "DEBUG: " + e.message + "\n";
  require(err.str() == complaint, "the diagnostics are not the complaint");

  require(licensePathArg == e.licensePath, "licensePathArg");
  require(statusPathArg == e.statusPath, "statusPathArg");
  require(masterPathArg == e.masterPath, "masterPathArg");
  require(masterPathGiven == e.masterGiven, "masterPathGiven");
  require(setlangArg == e.setlang, "setlangArg");
  require(statusPreset == e.preset, "statusPreset");
  require(showExitCode == e.showExit, "showExitCode");
  require(langsetArg == e.langset, "langsetArg");
  require(cmdOutputFilename == e.cmdLog, "cmdOutputFilename");
  require(dimOutputFilename == e.dimOut, "dimOutputFilename");
  require(diagnosticsOn() == e.debug, "diagnosticsOn()");
  require(!inputIsNonInteractive(), "the parser set the input switch");
  require(breakTraceOn() == e.breakTrace, "breakTraceOn()");

  openDebugFile("");
  resetOptions();
  for (const std::string& name : e.debugFiles)
    if (!name.empty())
      unlink(name.c_str());
  require(fchdir(here) == 0, "cannot go back to the first directory");
  close(here);
  return 0;
}
