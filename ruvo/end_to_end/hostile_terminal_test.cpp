// The dialog's surroundings gone wrong: standard input closed, at its end,
// or a terminal that hangs up; diagnostics into a file that takes nothing;
// and a print file name that someone else has taken first. Each run must
// end with a clear result, record no acceptance it was not given, and leave
// alone what others planted.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "english_prompts.h"
#include "ruvo_fixture.h"
#include "test_support.h"

using namespace testing_support;

namespace {

// Set 3 of "Agreement <code> of the product." and "Information.".
bool writeProductSet3(const TempDir& dir) {
  return writeLicenseSet3(
      dir.path(),
      [](const std::string& code) {
        return "Agreement " + code + " of the product.\n";
      },
      [](const std::string&) { return std::string("Information.\n"); });
}

// LANG and LC_ALL of C.UTF-8, and a limit of 30 seconds.
RunOptions english() {
  RunOptions options;
  options.timeoutSeconds = 30;
  return inUtf8Locale(options);
}

class DialogInput : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(writeProductSet3(licenses)); }
  std::string statusFile() const {
    return status.file("st/license/status.dat");
  }

  TempDir licenses;
  TempDir status;
};

TEST_F(DialogInput, ClosedOrEndedInputDeclinesWithoutARecord) {
  struct Case {
    const char* name;
    bool closed;
    std::string input;
    std::vector<std::string> extra;
  } cases[] = {
      {"closed", true, "", {}},
      {"closed, with an answer log", true, "", {"-cmdlog", "answers.log"}},
      {"empty", false, "", {}},
      {"ended after paging", false, "\n\n99\n", {}},
      {"ended in the decline confirmation", false, "2\n", {}},
      {"ended in the terms pager", false, "4\n", {}},
  };
  ASSERT_TRUE(writeUtf16File(licenses.file("non_venroth_license"),
                             "Terms of other parties.\n"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunOptions options = english();
    options.inputClosed = c.closed;
    options.input = c.input;
    options.workDir = status.path();
    std::vector<std::string> args =
        set3Arguments(licenses.path(), status.file("st"), c.extra);
    RunResult run = runRuvoProgram(args, options);
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_FALSE(pathExists(statusFile()));
  }
}

TEST_F(DialogInput, TerminalThatHangsUpEndsTheRunWithoutARecord) {
  for (int answered : {0, 1, 2}) {
    SCOPED_TRACE(answered);
    TerminalRunResult run = runOnTerminal(
        RUVO_BINARY, set3Arguments(licenses.path(), status.file("st")),
        {{"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}}, 24, 80, {"", "2"},
        englishPromptEnds, answered);
    // Either the hang-up signal ends it, or the failed read does.
    EXPECT_TRUE(run.exitCode == 3 || run.exitCode == 128 + SIGHUP)
        << run.exitCode;
    EXPECT_FALSE(pathExists(statusFile()));
  }
}

TEST_F(DialogInput, TermsThatAreAFifoAreNotOffered) {
  ASSERT_EQ(mkfifo(licenses.file("non_venroth_license").c_str(), 0644), 0);
  RunOptions options = english();
  options.input = "4\n1\n";
  RunResult run = runRuvoProgram(
      set3Arguments(licenses.path(), status.file("st")), options);
  EXPECT_EQ(run.exitCode, 9);
  EXPECT_EQ(run.out.find("\"4\""), std::string::npos);
  EXPECT_NE(readFile(statusFile()).find("Status=9\n"), std::string::npos);
}

// Standard output that takes nothing: the agreement reaches no one, so an
// answer of 1 accepts nothing. The run ends like a failed read, with 3 and
// one line on standard error; the exit line, when asked for, fails alone.
class DialogOutput : public DialogInput {};

TEST_F(DialogOutput, ThatCannotBeWrittenDeclinesWithoutARecord) {
  using Output = RunOptions::Output;
  struct Case {
    const char* name;
    Output output;
    // Shell redirections of standard output instead, when not empty.
    const char* redirection;
    std::vector<std::string> extra;
    const char* reason;
  } cases[] = {
      {"a pipe whose reader has gone",
       Output::pipeWithoutReader,
       "",
       {},
       "Broken pipe"},
      {"a pipe whose reader has gone, exit line asked for",
       Output::pipeWithoutReader,
       "",
       {"-show_exit_code"},
       "Broken pipe"},
      {"/dev/full", Output::full, "", {}, "No space left on device"},
      {"closed", Output::closed, "", {}, "Bad file descriptor"},
      {"closed, exit line asked for",
       Output::closed,
       "",
       {"-show_exit_code"},
       "Bad file descriptor"},
      {"open for reading only",
       Output::pipe,
       "1</dev/null",
       {},
       "Bad file descriptor"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    removeTree(status.file("st"));
    RunOptions options = english();
    options.input = "1\n";
    options.output = c.output;
    std::vector<std::string> args =
        set3Arguments(licenses.path(), status.file("st"), c.extra);
    RunResult run;
    if (*c.redirection == '\0') {
      run = runRuvoProgram(args, options);
    } else {
      args.insert(args.begin(),
                  {"-c", std::string("exec \"$0\" \"$@\" ") + c.redirection,
                   RUVO_BINARY});
      run = runProgram("/bin/sh", args, options);
    }
    EXPECT_EQ(3, run.exitCode);
    EXPECT_EQ(std::string("ruvo: error writing standard output: ") + c.reason +
                  ": the license agreement was not accepted\n",
              run.err);
    EXPECT_FALSE(pathExists(status.file("st/license")));
  }
}

// Every write of the dialog failing in turn, by injection: the first
// screen, an answer's echo, a prompt again, a page of the terms, the
// confirmation, the screen after it. Each ends the run with 3 and its line,
// and nothing is recorded; without a failure the answers accept.
TEST_F(DialogOutput, AnyFailedWriteEndsTheDialogWithoutARecord) {
  if (access("/usr/bin/strace", X_OK) != 0)
    GTEST_SKIP() << "strace is not installed";
  ASSERT_TRUE(writeUtf16File(licenses.file("non_venroth_license"),
                             "Terms of other parties.\n"));
  const std::string trace = status.file("trace");
  auto runInjected = [&](int failingWrite) {
    removeTree(status.file("st"));
    RunOptions options = english();
    options.input = "\n4\n\nq\n2\n\n1\n";
    // The leak check of a sanitizer build cannot run under strace.
    options.env["ASAN_OPTIONS"] = "detect_leaks=0";
    std::vector<std::string> args = {"-qq",         "-e", "trace=write", "-e",
                                     "signal=none", "-o", trace};
    if (failingWrite > 0)
      args.push_back("-einject=write:error=EIO:when=" +
                     std::to_string(failingWrite));
    args.push_back(RUVO_BINARY);
    for (const std::string& arg :
         set3Arguments(licenses.path(), status.file("st")))
      args.push_back(arg);
    return runProgram("/usr/bin/strace", args, options);
  };
  RunResult clean = runInjected(0);
  ASSERT_EQ(9, clean.exitCode) << clean.err;
  // The dialog's writes are those on standard output; the record's go to
  // its files, and a sanitizer build writes to a descriptor of its own.
  // Injection counts every write, so each is failed by its place among all.
  std::vector<int> dialogWrites;
  int writes = 0;
  for (const std::string& line : testing_support::splitLines(readFile(trace))) {
    if (line.compare(0, 6, "write(") != 0)
      continue;
    ++writes;
    if (line.compare(0, 8, "write(1,") == 0)
      dialogWrites.push_back(writes);
  }
  ASSERT_GE(dialogWrites.size(), 12u) << readFile(trace);
  for (int failing : dialogWrites) {
    SCOPED_TRACE(failing);
    RunResult run = runInjected(failing);
    bool injectedIntoTheDialog = false;
    for (const std::string& line : testing_support::splitLines(readFile(trace)))
      if (line.find("(INJECTED)") != std::string::npos)
        injectedIntoTheDialog = line.compare(0, 8, "write(1,") == 0;
    ASSERT_TRUE(injectedIntoTheDialog) << readFile(trace);
    EXPECT_EQ(3, run.exitCode);
    EXPECT_EQ(
        "ruvo: error writing standard output: Input/output error: the "
        "license agreement was not accepted\n",
        run.err);
    EXPECT_FALSE(pathExists(status.file("st/license")));
  }
}

TEST(DiagnosticsIntoAFullDevice, LeaveTheResultAsWithout) {
  TempDir licenses;
  ASSERT_TRUE(writeProductSet3(licenses));
  struct Case {
    const char* name;
    std::vector<std::string> extra;
    std::string input;
    bool withLicenses;
  } cases[] = {
      {"preset", {"-t", "5"}, "", true},
      {"accepted", {}, "\n1\n", true},
      {"declined", {}, "2\n2\n", true},
      {"input ended", {}, "\n", true},
      {"licence files missing", {}, "", false},
      {"command-line error", {"-langset", "5"}, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir empty;
    const TempDir& source = c.withLicenses ? licenses : empty;
    RunResult plain, full;
    for (bool diagnostics : {false, true}) {
      TempDir status;
      RunOptions options = english();
      options.input = c.input;
      if (diagnostics)
        options.env["RUVO_DEBUG"] = "/dev/full";
      std::vector<std::string> args =
          set3Arguments(source.path(), status.file("st"), c.extra);
      (diagnostics ? full : plain) = runRuvoProgram(args, options);
    }
    EXPECT_EQ(full.exitCode, plain.exitCode);
    EXPECT_EQ(full.out, plain.out);
  }
}

// What stands at the print file's name before ruvo starts.
struct Planted {
  const char* name;
  // Shell commands run with the name in $f and another user's file in $t.
  const char* commands;
  // True when the print must still succeed, with a fresh file.
  bool printed;
};

class PlantedPrintFile : public ::testing::TestWithParam<Planted> {};

TEST_P(PlantedPrintFile, IsNeverWrittenThrough) {
  const Planted& planted = GetParam();
  TempDir licenses, status, bin, foreign;
  ASSERT_TRUE(writeProductSet3(licenses));
  // The print command keeps a copy of what it was given.
  ASSERT_TRUE(
      writeFile(bin.file("lp"), "#!/bin/sh\ncp \"$1\" \"$PRINTED\"\nexit 0\n"));
  ASSERT_EQ(chmod(bin.file("lp").c_str(), 0755), 0);
  // A file of another user that the planted entry points at.
  const std::string target = foreign.file("private");
  const std::string secret = "another user's file\n";
  ASSERT_TRUE(writeFile(target, secret));
  ASSERT_EQ(chown(target.c_str(), 65534, 65534), 0);
  ASSERT_EQ(chmod(foreign.path().c_str(), 0755), 0);

  // The name holds ruvo's process id: the shell plants it under its own
  // and then becomes ruvo. A successful print leaves its file in /tmp, so
  // an earlier run of the same process id may have left one there.
  std::string script = std::string("f=/tmp/ruvodoc_$$_en.text; t=") + target +
                       "; echo \"$f\" >&2; rm -rf \"$f\"; " + planted.commands +
                       " || exit 99; exec \"$0\" \"$@\"";
  std::vector<std::string> args = {"-c", script, RUVO_BINARY};
  for (const std::string& arg :
       set3Arguments(licenses.path(), status.file("st")))
    args.push_back(arg);
  RunOptions options = english();
  options.env["PATH"] = bin.path() + ":/usr/bin:/bin";
  options.env["PRINTED"] = status.file("printed");
  options.input = "3\n1\n";
  RunResult run = runProgram("/bin/sh", args, options);
  const std::string name = run.err.substr(0, run.err.find('\n'));

  EXPECT_EQ(run.exitCode, 9) << run.err;
  EXPECT_EQ(readFile(target), secret);
  struct stat st;
  ASSERT_EQ(lstat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  if (planted.printed) {
    EXPECT_EQ(run.out.find(printerError), std::string::npos);
    EXPECT_EQ(readFile(status.file("printed")),
              "Agreement en of the product.\nInformation.\n");
    ASSERT_EQ(lstat(name.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_uid, geteuid());
  } else {
    EXPECT_NE(run.out.find(printerError), std::string::npos);
    EXPECT_FALSE(pathExists(status.file("printed")));
  }
  // Whatever is left at the name goes, and with it what was planted.
  ASSERT_TRUE(removeTree(name));
}

INSTANTIATE_TEST_SUITE_P(
    Entries, PlantedPrintFile,
    ::testing::Values(
        Planted{"LinkToAnotherUsersFile", "ln -s \"$t\" \"$f\"", true},
        Planted{"AnotherUsersFile",
                "cp \"$t\" \"$f\" && chown 65534:65534 \"$f\"", true},
        Planted{"Fifo", "mkfifo \"$f\"", true},
        Planted{"EmptyDirectory", "mkdir \"$f\"", true},
        Planted{"DirectoryWithALinkInside",
                "mkdir \"$f\" && ln -s \"$t\" \"$f/x\"", false}),
    [](const ::testing::TestParamInfo<Planted>& info) {
      return std::string(info.param.name);
    });

}  // namespace
