// The command line read in-process into the option state. The codes, the
// messages and the usage text of whole runs are in
// end_to_end/command_line_test.cpp and end_to_end/help_and_version_test.cpp.
#include "options.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "debug_capture.h"
#include "diagnostics.h"
#include "process_state_guard.h"
#include "test_support.h"

using namespace testing_support;

namespace {

// The options in their start-up state before and after each test; the
// arguments of a command line as main receives them.
class OptionsTest : public ::testing::Test {
 protected:
  // Puts "ruvo" in front as argv[0], so the lists in the tests hold only what a user would type
  // after the program name.
  bool parse(const std::vector<std::string>& args) {
    arguments = args;
    arguments.insert(arguments.begin(), "ruvo");
    // A test may parse more than once; the pointers of the last command line lead into strings
    // that have just been replaced.
    pointers.clear();
    for (std::string& argument : arguments)
      pointers.push_back(&argument[0]);
    // argv ends with a null pointer, as main receives it. The argument count is taken from the
    // strings, so the null is not counted.
    pointers.push_back(nullptr);
    // Cleared so that a code left by an earlier parse cannot pass for the code of this one.
    result = 0;
    return parseOptions(result, static_cast<int>(arguments.size()),
                        pointers.data());
  }

  ProcessStateGuard processState;
  TempDir dir;
  // Owns the characters that the pointers lead to. Both are members, so they outlive the call to
  // parseOptions.
  std::vector<std::string> arguments;
  std::vector<char*> pointers;
  int result = 0;
};

TEST_F(OptionsTest, EveryValueReachesTheOptionState) {
  // The parse itself writes the version line when it reads -version, so the capture has to begin
  // before it.
  testing::internal::CaptureStdout();
  ASSERT_TRUE(parse({"-l", "L", "-s", "S", "-m", "M", "-t", "5", "-setlang",
                     "fr_CA", "-show_exit_code", "-langset", "4", "-cmdlog",
                     "C", "-dimout", "D", "-version"}));
  EXPECT_EQ("v1.2-0\n", testing::internal::GetCapturedStdout());
  EXPECT_EQ(0, result);
  EXPECT_EQ("L", licensePathArg);
  EXPECT_EQ("S", statusPathArg);
  EXPECT_EQ("M", masterPathArg);
  EXPECT_TRUE(masterPathGiven);
  EXPECT_TRUE(statusPreset);
  EXPECT_EQ("fr_CA", setlangArg);
  EXPECT_TRUE(showExitCode);
  EXPECT_EQ(4, langsetArg);
  EXPECT_EQ("C", cmdOutputFilename);
  EXPECT_EQ("D", dimOutputFilename);
  EXPECT_FALSE(diagnosticsOn());
  EXPECT_FALSE(breakTraceOn());

  // The parse gave each option below a value other than its start-up value, so one that the reset
  // missed would show.
  resetOptions();
  EXPECT_EQ("", licensePathArg);
  EXPECT_EQ("", statusPathArg);
  EXPECT_EQ("", masterPathArg);
  EXPECT_FALSE(masterPathGiven);
  EXPECT_FALSE(statusPreset);
  EXPECT_EQ("", setlangArg);
  EXPECT_FALSE(showExitCode);
  EXPECT_EQ(defaultLanguageSet, langsetArg);
  EXPECT_EQ("", cmdOutputFilename);
  EXPECT_EQ("", dimOutputFilename);
}

// The value of an option is the next argument, whatever it looks like; the
// last one given counts.
TEST_F(OptionsTest, AValueIsTheNextArgumentWhateverItLooksLike) {
  // Read in pairs: -l takes "-s", -s takes "-l", and the second -l takes "again", which replaces
  // "-s".
  ASSERT_TRUE(parse({"-l", "-s", "-s", "-l", "-l", "again"}));
  EXPECT_EQ("again", licensePathArg);
  EXPECT_EQ("-l", statusPathArg);
}

// The code tells the kind of error: 18 for an unknown option or a refused value, 17 when -l or -s
// is missing or empty. In the first row -x stops the parse before -show_exit_code is reached, so
// that option stays off.
TEST_F(OptionsTest, TheFirstWrongOptionEndsTheParse) {
  const struct {
    std::vector<std::string> args;
    int code;
    bool exitLineAsked;  // -show_exit_code was read before the parse ended
  } cases[] = {
      {{"-x", "-show_exit_code", "-l", "a", "-s", "b"}, 18, false},
      {{"-show_exit_code", "-t", "05", "-l", "a", "-s", "b"}, 18, true},
      {{"-show_exit_code", "-langset", "5"}, 18, true},
      {{"-show_exit_code", "-l", "a", "-s", ""}, 17, true},
      {{"-l", "a"}, 17, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    // Row four leaves showExitCode on and row five expects it off, so each row has to start from
    // the reset.
    resetOptions();
    EXPECT_FALSE(parse(c.args));
    EXPECT_EQ(c.code, result);
    EXPECT_EQ(c.exitLineAsked, showExitCode);
  }
}

// -langset takes the number its value begins with, 3 or 4 only.
TEST_F(OptionsTest, LanguageSetIsTheLeadingNumberOfItsValue) {
  const struct {
    const char* value;
    bool taken;
    // Expected in langsetArg even when the value is refused: "5" leaves 5 there, and a value that
    // begins with no number leaves 0.
    int set;
  } cases[] = {
      {"3", true, 3},   {"4", true, 4},  {"3x", true, 3},
      {"04", true, 4},  {" 4", true, 4}, {"5", false, 5},
      {"x3", false, 0}, {"2", false, 2}, {"", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    resetOptions();
    // -l and -s are given as well, so that only the value of -langset decides whether the parse
    // succeeds.
    EXPECT_EQ(c.taken, parse({"-langset", c.value, "-l", "a", "-s", "b"}));
    EXPECT_EQ(c.set, langsetArg);
  }
}

// -debug and -debugBreakText take the next argument as their file unless it
// begins with "-"; the diagnostics of the parse go there.
TEST_F(OptionsTest, DiagnosticsTakeAFileThatIsNoOption) {
  const std::string file = dir.file("debug.txt");
  EXPECT_FALSE(parse({"-debug", file}));
  EXPECT_TRUE(diagnosticsOn());
  // The file was taken as the value of -debug, and the complaint about the missing options already
  // goes into it.
  EXPECT_EQ("DEBUG: Options -l and -s are mandatory\n", readFile(file));

  resetOptions();
  openDebugFile("");
  EXPECT_FALSE(parse({"-debug", "-l"}));
  // Still only the line of the first parse: "-l" was not taken as a file, and this parse added
  // nothing here.
  EXPECT_EQ("DEBUG: Options -l and -s are mandatory\n", readFile(file));
  // -l is read as an option with no argument left for its value. That is an option error, 18, and
  // not the 17 of a missing option.
  EXPECT_EQ(18, result);

  resetOptions();
  const std::string trace = dir.file("trace.txt");
  EXPECT_TRUE(parse({"-debugBreakText", trace, "-l", "a", "-s", "b"}));
  EXPECT_TRUE(breakTraceOn());
  EXPECT_FALSE(diagnosticsOn());
  // The parse makes the trace file at once, though nothing has been written to it yet.
  EXPECT_TRUE(pathExists(trace));
  EXPECT_EQ("", readFile(trace));
}

TEST_F(OptionsTest, UsageIsWrittenOnlyAsDiagnostics) {
  {
    // The block ends this capture before the next one starts, so the two never overlap.
    DebugCapture debug(false);
    printUsage("ruvo");
    EXPECT_EQ("", debug.text());
  }
  DebugCapture debug;
  printUsage("/opt/bin/ruvo");
  const std::vector<std::string> lines = splitLines(debug.text());
  // The thirteen lines of the usage, then the options added since.
  ASSERT_EQ(15u, lines.size());
  // The program name appears as it was passed, directory included.
  EXPECT_EQ("DEBUG: /opt/bin/ruvo version v1.2-0", lines[0]);
  EXPECT_EQ("DEBUG: Usage: /opt/bin/ruvo {<option>}", lines[1]);
  EXPECT_EQ(
      "DEBUG:   -langset <language_set>  = Specify set of required "
      "languages (DFLT=5)",
      lines[12]);
  EXPECT_EQ(
      "DEBUG:   -ask_if_changed          = Ask again when the license texts "
      "changed since they were accepted",
      lines[13]);
  EXPECT_EQ(
      "DEBUG:   -check                   = Only check the license files of -l",
      lines[14]);
}

TEST_F(OptionsTest, HelpAndVersionAreAnsweredOnlyAlone) {
  const struct {
    std::vector<std::string> args;
    bool answered;
    const char* begins;  // of standard output
  } cases[] = {
      {{"ruvo", "--version"}, true, "v1.2-0\n"},
      {{"ruvo", "--help"}, true, "ruvo version v1.2-0\nUsage: ruvo"},
      {{"ruvo", "-h"}, true, "ruvo version v1.2-0\nUsage: ruvo"},
      {{"ruvo", "-help"}, false, ""},
      {{"ruvo", "--version", "-l"}, false, ""},
      {{"ruvo", "-l", "--help"}, false, ""},
      {{"ruvo"}, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    // The table is const, while argv needs pointers to characters that may be written, so each row
    // is copied first.
    std::vector<std::string> args = c.args;
    // No null pointer ends this argv, so the count alone tells where it stops.
    std::vector<char*> argv;
    for (std::string& arg : args)
      argv.push_back(&arg[0]);
    testing::internal::CaptureStdout();
    EXPECT_EQ(c.answered,
              answerHelpOrVersion(static_cast<int>(argv.size()), argv.data()));
    const std::string out = testing::internal::GetCapturedStdout();
    // An empty `begins` is found at 0 in whatever was written, so for the rows not answered this
    // check proves nothing; the next one shows that they wrote nothing.
    EXPECT_EQ(0u, out.find(c.begins)) << out;
    EXPECT_EQ(c.answered, !out.empty()) << out;
  }
}

}  // namespace
