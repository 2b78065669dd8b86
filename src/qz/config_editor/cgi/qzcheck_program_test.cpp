// qzcheck.cgi as the configuration editor starts it, linked against the
// stand-in libqzrapi.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

using testing_support::RunOptions;
using testing_support::RunResult;

// The blank before the line feed is part of the program's text, and outputs are compared exactly.
const char complaint[] =
    "This binary should only be invoked from a Quazel process. \n";

RunResult runQzcheck(const std::vector<std::string>& args) {
  RunOptions options;
  options.env = {{"LANG", "C.UTF-8"},
                 {"LC_ALL", "C.UTF-8"},
                 {"RUVO_DEBUG", "\x01unset"},
                 {"COLUMNS", "\x01unset"},
                 {"LINES", "\x01unset"}};
  options.inputFromDevNull = true;
  return testing_support::runProgram(QZCHECK_BINARY, args, options);
}

// Labels a failing run with its arguments, each in brackets and cut after 30 characters, so that a
// 1024-character argument does not flood the report. An empty argument shows as "[]".
std::string describe(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& arg : args)
    text += " [" + arg.substr(0, 30) + (arg.size() > 30 ? "...]" : "]");
  return text;
}

/// An invocation and the whole outcome expected of it.
struct Expectation {
  // Without the program name, so three entries here make the argc of 4 that the "-t" form needs.
  std::vector<std::string> args;
  // The low eight bits of what qzcheckMain returns: -1 arrives as 255 and -2 as 254.
  int exitCode;
  std::string out;
  std::string err;
};

// Each row runs the program anew, so an entry that one run inserts into ConfigTab cannot affect
// the next. The checks do not abort, so one wrong row leaves the others to be tried.
void expectOutcomes(const std::vector<Expectation>& expectations) {
  for (const Expectation& e : expectations) {
    SCOPED_TRACE(describe(e.args));
    RunResult result = runQzcheck(e.args);
    EXPECT_EQ(result.exitCode, e.exitCode);
    EXPECT_EQ(result.out, e.out);
    EXPECT_EQ(result.err, e.err);
  }
}

}  // namespace

TEST(QzcheckProgram, ComplainsAboutWrongInvocations) {
  // "arch=" and 1019 letters make 1024 characters, one too many: the 1024-byte buffer must hold
  // the terminator too.
  const std::string long1024 = "arch=" + std::string(1019, 'x');
  ASSERT_EQ(long1024.size(), 1024u);
  std::vector<Expectation> expectations;
  // The rows fail at different points: a wrong argument count, a first argument other than "-t" in
  // the four-argument form, or a pair that get_string_pair refuses. A lone "-t" is taken as a
  // configuration entry and fails for want of "=".
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{
           {},
           {"arch=x", "arch=y"},
           {"-t", "machine=n1", "central_manager=true", "alias=n"},
           {"-t", "machine=n1", "central_manager=true", "alias=n", "x=y"},
           {"-t"},
           {"arch"},
           {"-x", "machine=n1", "central_manager=true"},
           {"-t", "machine", "central_manager=true"},
           {"-t", "machine=n1", "central_manager"},
           {long1024},
           {"-t", "machine=" + std::string(1016, 'n'), "central_manager=true"},
       })
    expectations.push_back({args, 255, complaint, ""});
  expectOutcomes(expectations);
}

TEST(QzcheckProgram, SplitsAnArgumentOfUpTo1023Characters) {
  const std::string value(1018, 'x');
  ASSERT_EQ(("arch=" + value).size(), 1023u);
  // The 13 characters of "max_starters=" and 1010 digits again make 1023. This keyword is used
  // because its rejection quotes the value, so a shortened one would show; the accepted "arch"
  // value prints nothing.
  const std::string integer = "max_starters=" + std::string(1010, '7');
  ASSERT_EQ(integer.size(), 1023u);
  expectOutcomes({
      {{"arch=" + value}, 0, "", ""},
      // 1010 digits overflow: the value reached the library whole.
      {{integer},
       254,
       "",
       "qzrapi: configuration keyword \"max_starters\" takes an integer, not "
       "\"" +
           std::string(1010, '7') + "\"\n"},
  });
}

// Only the first "=" splits, so "max_starters=5=5" is judged with the value "5=5", and "=4"
// reaches the library with an empty keyword. A rejection makes qzcheckMain return -2, seen here as
// 254.
TEST(QzcheckProgram, JudgesConfigurationEntriesThroughTheLibrary) {
  expectOutcomes({
      {{"max_starters=4"}, 0, "", ""},
      {{"schedd_runs_here=true"}, 0, "", ""},
      {{"arch="}, 0, "", ""},
      {{"max_starters=four"},
       254,
       "",
       "qzrapi: configuration keyword \"max_starters\" takes an integer, not "
       "\"four\"\n"},
      {{"max_starters="},
       254,
       "",
       "qzrapi: configuration keyword \"max_starters\" takes an integer, not "
       "\"\"\n"},
      {{"max_starters=5=5"},
       254,
       "",
       "qzrapi: configuration keyword \"max_starters\" takes an integer, not "
       "\"5=5\"\n"},
      {{"machprio=a=b"}, 0, "", ""},
      {{"=4"}, 254, "", "qzrapi: configuration keyword \"\" is unknown\n"},
      {{"MAX_STARTERS=4"},
       254,
       "",
       "qzrapi: configuration keyword \"MAX_STARTERS\" is unknown\n"},
  });
}

// File keywords are let through before the stanza type is looked up, which is why "bogus=x" does
// not fail with 255 here. Variable references return just as early, in both command-line forms.
TEST(QzcheckProgram, LeavesFileKeywordsAndVariablesUnjudged) {
  expectOutcomes({
      {{"spool=not a path?"}, 0, "", ""},
      {{"ckpt_excute_dir="}, 0, "", ""},
      {{"-t", "bogus=x", "schedd_coredump_dir=y"}, 0, "", ""},
      {{"max_starters=$(cpus)"}, 0, "", ""},
      {{"-t", "class=small", "maxjobs=$(limit)"}, 0, "", ""},
      // Not a reference: judged, and rejected.
      {{"max_starters=$cpus"},
       254,
       "",
       "qzrapi: configuration keyword \"max_starters\" takes an integer, not "
       "\"$cpus\"\n"},
  });
}

// "class;user" is judged as a user stanza. An empty name, as in "machine=", is passed to the
// library as a null pointer, and the message then names no stanza; "cluster=c=1" keeps "c=1" as
// its name.
TEST(QzcheckProgram, JudgesAdministrationEntriesThroughTheLibrary) {
  expectOutcomes({
      {{"-t", "machine=n1", "central_manager=true"}, 0, "", ""},
      {{"-t", "class;user=ann", "default_class=small"}, 0, "", ""},
      {{"-t", "region=r1", "machine_list=n1 n2"}, 0, "", ""},
      {{"-t", "user=ann", "maxjobs=lots"},
       254,
       "",
       "qzrapi: user stanza \"ann\": keyword \"maxjobs\" takes an integer, "
       "not \"lots\"\n"},
      {{"-t", "machine=", "central_manager=maybe"},
       254,
       "",
       "qzrapi: machine stanza: keyword \"central_manager\" takes a boolean, "
       "not \"maybe\"\n"},
      {{"-t", "cluster=c=1", "local=no=yes"},
       254,
       "",
       "qzrapi: cluster stanza \"c=1\": keyword \"local\" takes a boolean, "
       "not \"no=yes\"\n"},
      {{"-t", "group=staff", "central_manager=true"},
       254,
       "",
       "qzrapi: group stanza \"staff\": keyword \"central_manager\" does not "
       "belong in a group stanza\n"},
  });
}

// Both return 0 ahead of stanzaTypeOf. The order matters for machine_group, which is not in the
// type table and would otherwise end in 255; its keyword is not judged either, so an unknown one
// passes.
TEST(QzcheckProgram, SkipsLabelsAndMachineGroups) {
  expectOutcomes({
      {{"-t", "user=ann", "label=anything at all"}, 0, "", ""},
      {{"-t", "machine_group=g1", "no_such_keyword=x"}, 0, "", ""},
  });
}

// Type names are compared exactly, so other capitals are unknown, and "Machine_Group" misses the
// exemption for machine_group as well. The exit code equals that of a wrong invocation; only the
// empty output tells them apart. The last row passes "=n1", a well-formed pair with an empty type.
TEST(QzcheckProgram, RefusesUnknownTypeNamesWithoutAWord) {
  std::vector<Expectation> expectations;
  for (const char* type :
       {"Machine", "USER", "Class;User", "Machine_Group", "stanza", ""})
    expectations.push_back(
        {{"-t", std::string(type) + "=n1", "maxjobs=1"}, 255, "", ""});
  expectOutcomes(expectations);
}
