// --help, -h and --version for a person at a shell, through the built
// program: answered alone, unknown options in any other company.
#include "options.h"

#include <gtest/gtest.h>

#include "ruvo_fixture.h"
#include "test_support.h"

using namespace testing_support;

namespace {

// The usage text as the diagnostics of a failed parse show it, without the
// parser's message and without the prefix of each line.
std::string diagnosticUsage() {
  RunOptions options;
  options.env["RUVO_DEBUG"] = "";
  RunResult failed = runRuvoProgram({}, unattendedRun(options));
  std::string usage;
  std::vector<std::string> lines = splitLines(failed.err);
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string prefix = "DEBUG: ";
    if (lines[i].compare(0, prefix.size(), prefix) != 0)
      return "";
    usage += lines[i].substr(prefix.size()) + "\n";
  }
  return usage;
}

TEST(HelpAndVersion, AloneTheyAnswerOnStandardOutputWithStatusZero) {
  const std::string usage = diagnosticUsage();
  ASSERT_NE("", usage);
  const std::string help =
      usage +
      "  -h, --help               = Show this text (alone)\n"
      "  --version                = Show the version only (alone)\n"
      "See ruvo(1) for three more options, the exit codes and examples.\n";
  struct Case {
    const char* arg;
    std::string out;
  } cases[] = {
      {"--help", help},
      {"-h", help},
      {"--version", "v1.2-0\n"},
  };
  for (const Case& c : cases) {
    RunResult quiet = runRuvoProgram({c.arg}, unattendedRun());
    EXPECT_EQ(0, quiet.exitCode) << c.arg;
    EXPECT_EQ(c.out, quiet.out) << c.arg;
    EXPECT_EQ("", quiet.err) << c.arg;

    // Diagnostics switched on change nothing: there is no run to trace.
    RunOptions debug;
    debug.env["RUVO_DEBUG"] = "";
    RunResult loud = runRuvoProgram({c.arg}, unattendedRun(debug));
    EXPECT_EQ(0, loud.exitCode) << c.arg;
    EXPECT_EQ(c.out, loud.out) << c.arg;
    EXPECT_EQ("", loud.err) << c.arg;
  }
}

TEST(HelpAndVersion, WithAnyOtherArgumentTheyAreUnknownOptions) {
  struct Case {
    std::vector<std::string> args;
    const char* out;  // standard output before the exit line
  } cases[] = {
      {{"--help", "-l", "a", "-s", "b"}, ""},
      {{"-l", "a", "-s", "b", "--help"}, ""},
      {{"-h", "-h"}, ""},
      {{"--version", "--version"}, ""},
      {{"--version", "-version"}, ""},
      {{"-version", "--version"}, "v1.2-0\n"},
      {{"-l", "a", "-s", "b", "-h"}, ""},
      {{"--HELP"}, ""},
      {{"-help"}, ""},
      {{"--help="}, ""},
      {{"--versio"}, ""},
      {{"-H"}, ""},
  };
  for (const Case& c : cases) {
    std::string context = "args:";
    for (const std::string& a : c.args)
      context += " [" + a + "]";
    RunResult result = runRuvoProgram(c.args, unattendedRun());
    EXPECT_EQ(18, result.exitCode) << context;
    EXPECT_EQ(std::string(c.out) + "Exited with: 18\n", result.out) << context;

    RunOptions debug;
    debug.env["RUVO_DEBUG"] = "";
    RunResult loud = runRuvoProgram(c.args, unattendedRun(debug));
    EXPECT_EQ(0u, loud.err.find("DEBUG: Unknown option : ")) << context << "\n"
                                                             << loud.err;
  }
}

}  // namespace
