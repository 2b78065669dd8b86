// The command line and the frame of a run, driven through the built program.
#include "run_sequence.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ruvo_fixture.h"
#include "test_support.h"

using namespace testing_support;

namespace {

// An empty RUVO_DEBUG switches diagnostics on without naming a file, so they arrive on standard
// error.
RunOptions debugOn() {
  RunOptions options;
  options.env["RUVO_DEBUG"] = "";
  return options;
}

// Compared byte for byte, including the blank after "=" in the -t line, so a change to the
// program's usage has to be made here as well. RUVO_BINARY is joined in as a string literal,
// because the program prints the path it was started by.
const std::string usageText =
    "DEBUG: " RUVO_BINARY
    " version v1.2-0\n"
    "DEBUG: Usage: " RUVO_BINARY
    " {<option>}\n"
    "DEBUG: Required options:\n"
    "DEBUG:   -l <la_path>             = Specify location of input license "
    "files\n"
    "DEBUG:   -s <status_path>         = Specify location of target status "
    "file\n"
    "DEBUG: Optional options:\n"
    "DEBUG:   -m <master_path>         = Specify master path for group "
    "install\n"
    "DEBUG:   -show_exit_code          = Show exit code on program "
    "termination\n"
    "DEBUG:   -t <status>              = \n"
    "DEBUG:   -setlang <language>      = Specify a preferred language\n"
    "DEBUG:   -version                 = Show version information\n"
    "DEBUG:   -debug {<filename>}      = Output debug messages to stderr or "
    "specified filename\n"
    "DEBUG:   -langset <language_set>  = Specify set of required languages "
    "(DFLT=5)\n"
    "DEBUG:   -ask_if_changed          = Ask again when the license texts "
    "changed since they were accepted\n"
    "DEBUG:   -check                   = Only check the license files of -l\n";

// Exit code 18 stands for an argument the parser refuses, 17 for a command line that parses but
// leaves -l or -s absent or empty. Parsing stops at the first refusal: "stray" before -version
// means that no version is printed.
TEST(CommandLine, FailuresGiveTheirCodeMessageAndUsage) {
  // Some rows turn on fine points. In {"-l", "-s", "/tmp/x"} -l takes "-s" as its path, which
  // leaves /tmp/x as the unknown option. -langset lets "3x" and "04" through to the later check
  // for -l and -s but refuses "x3" and "5", while -t refuses "05" and "5 ".
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* message;  // the parser's diagnostic, before the usage
    const char* out;      // standard output besides the exit line
  } cases[] = {
      {{}, 17, "Options -l and -s are mandatory", ""},
      {{"-version"}, 17, "Options -l and -s are mandatory", "v1.2-0\n"},
      {{"-version", "-version"},
       17,
       "Options -l and -s are mandatory",
       "v1.2-0\nv1.2-0\n"},
      {{"-l"}, 18, "Option -l requires a path argument", ""},
      {{"-s"}, 18, "Option -s requires a path argument", ""},
      {{"-m"}, 18, "Option -m requires a path argument", ""},
      {{"-t"}, 18, "Option -t requires an argument", ""},
      {{"-t", "05"}, 18, "Invalid argument for -t option", ""},
      {{"-t", "5 "}, 18, "Invalid argument for -t option", ""},
      {{"-setlang"}, 18, "Option -setlang requires an argument", ""},
      {{"-langset"}, 18, "Option -langset requires an argument", ""},
      {{"-langset", "5"}, 18, "Invalid -langset argument", ""},
      {{"-langset", "x3"}, 18, "Invalid -langset argument", ""},
      {{"-cmdlog"}, 18, "Option -cmdlog requires an argument", ""},
      {{"-dimout"}, 18, "Option -dimout requires an argument", ""},
      {{"-l", "-s", "/tmp/x"}, 18, "Unknown option : /tmp/x", ""},
      {{"-L", "a", "-s", "b"}, 18, "Unknown option : -L", ""},
      {{"--l", "a"}, 18, "Unknown option : --l", ""},
      {{"-l=a", "-s", "b"}, 18, "Unknown option : -l=a", ""},
      {{"-versions"}, 18, "Unknown option : -versions", ""},
      {{"stray", "-version"}, 18, "Unknown option : stray", ""},
      {{"-l", "", "-s", "/tmp/x"}, 17, "Options -l and -s are mandatory", ""},
      {{"-l", "a", "-s", ""}, 17, "Options -l and -s are mandatory", ""},
      {{"-langset", "3x"}, 17, "Options -l and -s are mandatory", ""},
      {{"-langset", "04"}, 17, "Options -l and -s are mandatory", ""},
  };
  for (const Case& c : cases) {
    std::string context = "args:";
    for (const std::string& a : c.args)
      context += " [" + a + "]";
    // Without diagnostics the only trace of the failure is the exit line on standard output; for
    // {"-version"} that makes "v1.2-0\nExited with: 17\n".
    RunResult quiet = runRuvoProgram(c.args);
    EXPECT_EQ(c.code, quiet.exitCode) << context;
    EXPECT_EQ(
        std::string(c.out) + "Exited with: " + std::to_string(c.code) + "\n",
        quiet.out)
        << context;
    EXPECT_EQ("", quiet.err) << context;

    // The same arguments again with diagnostics on: the message must come first and the usage
    // directly after it, with nothing else on standard error.
    RunResult loud = runRuvoProgram(c.args, debugOn());
    EXPECT_EQ(c.code, loud.exitCode) << context;
    EXPECT_EQ("DEBUG: " + std::string(c.message) + "\n" + usageText, loud.err)
        << context;
  }
}

TEST(CommandLine, AcceptedOptionsReachTheRun) {
  TempDir dir;
  // A full command line with every option that takes a value; -t 5 makes
  // the run record at once, so success shows that all were understood.
  RunResult result = runRuvoProgram(
      {"-show_exit_code", "-langset", "3x", "-l", dir.path(), "-s",
       dir.file("status"), "-m", dir.file("master"), "-setlang", "en",
       "-cmdlog", dir.file("cmd"), "-dimout", dir.file("dim"), "-t", "5"});
  // No licence files: the copies fail and the run ends with 15, and the
  // master, written only once the record stands, vouches for nothing.
  EXPECT_EQ(15, result.exitCode);
  EXPECT_EQ("Exited with: 15\n", result.out);
  // The status directory is made before the copies are tried, so it exists although the run
  // failed.
  EXPECT_TRUE(pathExists(dir.file("status")));
  EXPECT_FALSE(pathExists(dir.file("master/status.dat")));
}

TEST(Diagnostics, StartLinesNameTheVersionAndEveryArgument) {
  TempDir dir;
  RunResult result = runRuvoProgram(
      {"-l", dir.path(), "-s", dir.file("st"), "-t", "5"}, debugOn());
  std::vector<std::string> lines = splitLines(result.err);
  // ASSERT rather than EXPECT, since the lines below index the first two entries.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ("DEBUG: Ruvo version v1.2-0 started", lines[0]);
  // The arguments are joined by single blanks, without quotes.
  EXPECT_EQ("DEBUG: Tool invoked as: " RUVO_BINARY " -l " + dir.path() +
                " -s " + dir.file("st") + " -t 5",
            lines[1]);
}

TEST(Diagnostics, DebugOptionChoosesTheFile) {
  TempDir dir;
  std::string first = dir.file("first.log");
  std::string second = dir.file("second.log");
  // The parent directory does not exist, so opening this file fails and the lines fall back to
  // standard error.
  std::string missingDir = dir.file("no/such/dir.log");
  const std::string failure = "DEBUG: Options -l and -s are mandatory\n";

  // The last three fields are the whole contents expected in each place the output can go. The
  // rows show that an option overrides RUVO_DEBUG, and that -debugBreakText only redirects: alone
  // it produces nothing anywhere, with RUVO_DEBUG set it moves the output to the second file.
  struct Case {
    const char* what;
    std::map<std::string, std::string> env;
    std::vector<std::string> args;
    std::string inFirst, inSecond, inErr;
  } cases[] = {
      {"-debug with a file",
       {},
       {"-debug", first},
       failure + usageText,
       "",
       ""},
      {"-debug before an option",
       {},
       {"-debug", "-l"},
       "",
       "",
       "DEBUG: Option -l requires a path argument\n" + usageText},
      {"-debug last", {}, {"-debug"}, "", "", failure + usageText},
      {"RUVO_DEBUG names a file",
       {{"RUVO_DEBUG", first}},
       {},
       failure + usageText,
       "",
       ""},
      {"RUVO_DEBUG in a missing directory",
       {{"RUVO_DEBUG", missingDir}},
       {},
       "",
       "",
       failure + usageText},
      {"-debug with an empty name closes the file",
       {{"RUVO_DEBUG", first}},
       {"-debug", ""},
       "",
       "",
       failure + usageText},
      {"-debug names another file",
       {{"RUVO_DEBUG", first}},
       {"-debug", second},
       "",
       failure + usageText,
       ""},
      {"-debugBreakText moves the file without switching on",
       {},
       {"-debugBreakText", second},
       "",
       "",
       ""},
      {"-debugBreakText moves the file of RUVO_DEBUG",
       {{"RUVO_DEBUG", first}},
       {"-debugBreakText", second},
       "",
       failure + usageText,
       ""},
  };
  for (const Case& c : cases) {
    // Both files are removed before each row, or output of the row before could pass for this
    // one's. Rows that expect "" rely on readFile giving an empty string for a file that is not
    // there.
    unlink(first.c_str());
    unlink(second.c_str());
    RunOptions options;
    options.env = c.env;
    RunResult result = runRuvoProgram(c.args, options);
    // Only {"-debug", "-l"} ends with 18, because its -l lacks a path. The other rows parse and
    // then fail with 17 for want of -l and -s.
    EXPECT_EQ(c.args.size() == 2 && c.args[1] == "-l" ? 18 : 17,
              result.exitCode)
        << c.what;
    EXPECT_EQ(c.inFirst, readFile(first)) << c.what;
    EXPECT_EQ(c.inSecond, readFile(second)) << c.what;
    EXPECT_EQ(c.inErr, result.err) << c.what;
  }
}

TEST(Diagnostics, DebugFileIsTruncated) {
  TempDir dir;
  std::string log = dir.file("old.log");
  // The old content is longer than the new output, so a file opened without truncation would still
  // show x's after the usage.
  writeFile(log, std::string(5000, 'x') + "\n");
  RunOptions options;
  options.env["RUVO_DEBUG"] = log;
  runRuvoProgram({}, options);
  EXPECT_EQ("DEBUG: Options -l and -s are mandatory\n" + usageText,
            readFile(log));
}

TEST(Diagnostics, UnwritableDebugFileChangesNothing) {
  TempDir dir;
  RunOptions full;
  // /dev/full opens normally and fails each write with ENOSPC, which tests a file that breaks
  // during the run rather than one that cannot be opened.
  full.env["RUVO_DEBUG"] = "/dev/full";
  RunResult withFull = runRuvoProgram(
      {"-l", dir.path(), "-s", dir.file("st"), "-show_exit_code"}, full);
  // The same command without the file gives the values to compare with, so the test does not
  // depend on which exit code this command line yields.
  RunResult without = runRuvoProgram(
      {"-l", dir.path(), "-s", dir.file("st"), "-show_exit_code"});
  EXPECT_EQ(without.exitCode, withFull.exitCode);
  EXPECT_EQ(without.out, withFull.out);
  // Once the file has failed, the lines go to standard error instead.
  EXPECT_NE(std::string::npos, withFull.err.find("DEBUG: "));
}

TEST(ExitLine, WrittenUnlessDeclinedOrAcceptedOrAsked) {
  TempDir dir;
  mkdir(dir.file("st").c_str(), 0755);
  mkdir(dir.file("st/license").c_str(), 0755);
  // Plants the record of an earlier acceptance. The command line has no -t, so it is this record
  // that takes the run past the dialog and on to the copies.
  writeFile(dir.file("st/license/status.dat"), "Status=9\n");
  std::vector<std::string> args = {"-langset", "3",  "-l",
                                   dir.path(), "-s", dir.file("st")};
  // An earlier acceptance is recorded again; without licence files the
  // copies fail, so the run reports 15 with its exit line.
  RunResult result = runRuvoProgram(args);
  EXPECT_EQ(15, result.exitCode);
  EXPECT_EQ("Exited with: 15\n", result.out);
}

// A loop device over a file, for the object's lifetime; empty path when
// loop devices cannot be had here (no root, no loop driver).
class LoopDevice {
 public:
  // losetup picks a free device, attaches the image and prints the device's name, which is kept
  // without its newline. On failure path_ stays empty, and that is how both the caller and the
  // destructor know that there is no device.
  explicit LoopDevice(const std::string& image) {
    RunOptions quiet;
    quiet.inputFromDevNull = true;
    RunResult loop =
        runProgram("/sbin/losetup", {"--find", "--show", image}, quiet);
    if (loop.exitCode == 0)
      path_ = loop.out.substr(0, loop.out.find('\n'));
  }
  // Detaches the device, which would otherwise stay attached to the image after the test program
  // has ended.
  ~LoopDevice() {
    if (path_.empty())
      return;
    RunOptions quiet;
    quiet.inputFromDevNull = true;
    runProgram("/sbin/losetup", {"-d", path_}, quiet);
  }
  // The object owns its device; a copy would detach the same one a second time.
  LoopDevice(const LoopDevice&) = delete;
  LoopDevice& operator=(const LoopDevice&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Standard input from a file or a pipe is not interactive, so the dialog
// echoes the answers it reads; /dev/null is a character device and a block
// device counts the same, so both are interactive. A closed standard input
// reads as one at its end.
TEST(StandardInput, ClassifiedByItsFileType) {
  TempDir dir;
  writeFile(dir.file("answers"), "1\n");
  // A loop device needs whole sectors.
  writeFile(dir.file("sector"), "1\n" + std::string(510, '\n'));
  // The image is 2 + 510 = 512 bytes, one sector. `block` is declared after `dir` and so destroyed
  // before it, which detaches the device while its image still exists.
  LoopDevice block(dir.file("sector"));
  // The paths go into a shell command unquoted, so they must hold no blanks or characters special
  // to the shell.
  const std::string command = std::string(RUVO_BINARY) + " -l " +
                              RUVO_SAMPLE_DIR + " -s " + dir.file("st");
  struct Case {
    const char* what;
    std::string shell;
    int code;
    bool echoed;
  };
  std::vector<Case> cases = {
      {"regular file", command + " <" + dir.file("answers"), 9, true},
      {"pipe", "echo 1 | " + command, 9, true},
      {"/dev/null", command + " </dev/null", 3, false},
      {"closed", command + " <&-", 3, false},
  };
  // Only this row is dropped, instead of skipping the test, so the other kinds of input are
  // checked without root as well.
  if (block.path().empty())
    std::cout << "[ NOTE ] no loop device here; the block device row is "
                 "left out\n";
  else
    cases.push_back({"block device", command + " <" + block.path(), 9, false});
  for (const Case& c : cases) {
    RunOptions options;
    options.env["LANG"] = "C.UTF-8";
    options.env["LC_ALL"] = "C.UTF-8";
    // A shell is needed for the redirections, above all for <&-, which starts ruvo with descriptor
    // 0 closed.
    RunResult result = runProgram("/bin/sh", {"-c", c.shell}, options);
    EXPECT_EQ(c.code, result.exitCode) << c.what;
    // Compares two truth values: the echo must be there in the rows that expect it and absent in
    // the others, even where the answer 1 was read, as from the block device.
    EXPECT_EQ(c.echoed, result.out.find("[INPUT] ==> 1\n") != std::string::npos)
        << c.what;
    EXPECT_EQ(c.code == 9, pathExists(dir.file("st/license/status.dat")))
        << c.what;
    // The rows share one status directory. A record left behind would count as an earlier
    // acceptance, and the next row would never read its input.
    unlink(dir.file("st/license/status.dat").c_str());
  }
}

}  // namespace

// Every failure of a run says in one line on standard error which path
// failed and why, with diagnostics off and with them in a file; standard
// output and the exit code stay what they were.
TEST(FailureLines, EachNamesThePathAndTheReason) {
  TempDir dir;
  const std::string licenses = dir.file("licenses");
  mkdir(licenses.c_str(), 0755);
  ASSERT_TRUE(writeLicenseSet3(licenses));
  const std::string lacking = dir.file("lacking");
  mkdir(lacking.c_str(), 0755);
  ASSERT_TRUE(writeLicenseSet3(lacking));
  ASSERT_EQ(0, unlink((lacking + "/LI_de").c_str()));
  const std::string empty = dir.file("empty");
  mkdir(empty.c_str(), 0755);
  // Both callbacks give empty text, so the files are all present and the run gets as far as laying
  // out the licence before it fails.
  ASSERT_TRUE(writeLicenseSet3(
      empty, [](const std::string&) { return std::string(); },
      [](const std::string&) { return std::string(); }));
  // A regular file used where a directory is needed: as the status path itself, and as a parent of
  // the status and master paths.
  const std::string file = dir.file("file");
  ASSERT_TRUE(writeFile(file, "x"));
  const std::string exitLine = "Exited with: ";
  // An agreement whose first unit is U+0000: the text ends before it has
  // begun.
  const std::string zeroFirst = dir.file("zero");
  mkdir(zeroFirst.c_str(), 0755);
  ASSERT_TRUE(writeLicenseSet3(zeroFirst));
  // The length is given because a plain literal would end at its first zero: 1 for the U+0000, 12
  // for "Agreement en" and 1 for the newline make 14.
  ASSERT_TRUE(writeUtf16File(zeroFirst + "/LA_en",
                             std::string("\0Agreement en\n", 14)));
  // The status directory itself is fine, but the name of its record directory is taken by a file.
  const std::string fileAtRecord = dir.file("s5");
  mkdir(fileAtRecord.c_str(), 0755);
  ASSERT_TRUE(writeFile(fileAtRecord + "/license", "x"));

  // `line` is written without the "ruvo: " in front and the newline at the end, which the
  // comparison adds. The last case is a warning only: the run still ends with 9 and prints no exit
  // line.
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int code;
    std::string out;
    std::string line;
  } cases[] = {
      {"a missing licence directory under -t 5",
       {"-l", dir.file("none"), "-s", dir.file("s1"), "-t", "5"},
       15,
       exitLine + "15\n",
       dir.file("none") + "/LA_cs is missing: No such file or directory; "
                          "the acceptance was not recorded"},
      {"a missing LI file",
       {"-l", lacking, "-s", dir.file("s2")},
       11,
       "Error: License agreement file missing. Aborted.\n" + exitLine + "11\n",
       lacking + "/LI_de is missing: No such file or directory"},
      {"a status path where no file can be made",
       {"-l", licenses, "-s", "/proc/self", "-t", "5"},
       21,
       exitLine + "21\n",
       "cannot create /proc/self/status.dat: No such file or directory; no "
       "file can be made in the status directory"},
      {"a status path below a file",
       {"-l", licenses, "-s", file + "/status", "-t", "5"},
       20,
       exitLine + "20\n",
       "cannot create the directory " + file +
           "/status: Not a directory; the status directory cannot be made"},
      {"an empty licence",
       {"-l", empty, "-s", dir.file("s3"), "-setlang", "en"},
       23,
       exitLine + "23\n",
       "cannot break the licence text into display lines for the locale en: "
       "the text is empty; the licence agreement cannot be shown"},
      {"an agreement that begins with U+0000",
       {"-l", zeroFirst, "-s", dir.file("s6"), "-setlang", "en"},
       23,
       exitLine + "23\n",
       "cannot break the licence text into display lines for the locale en: "
       "the text is empty; the licence agreement cannot be shown"},
      {"a status path that is a file",
       {"-l", licenses, "-s", file, "-t", "5"},
       21,
       exitLine + "21\n",
       file + " is not a directory; no file can be made in the status "
              "directory"},
      // Said before the dialog, which would only ask for an acceptance that
      // could not be kept.
      {"a file at the record directory",
       {"-l", licenses, "-s", fileAtRecord},
       15,
       exitLine + "15\n",
       fileAtRecord +
           "/license is not a directory; the acceptance was not recorded"},
      {"a master path through a file",
       {"-l", licenses, "-s", dir.file("s4"), "-m", file + "/master", "-t",
        "5"},
       9,
       "",
       "warning: cannot create the directory " + file +
           "/master: Not a directory; the master path holds no record of "
           "this acceptance"},
  };
  for (const Case& c : cases) {
    // Both passes of a case use the same paths, so the second meets what the first left behind,
    // such as the acceptance recorded in s4. A new case must give the same result twice running.
    for (bool diagnostics : {false, true}) {
      std::vector<std::string> args = {"-langset", "3"};
      args.insert(args.end(), c.args.begin(), c.args.end());
      RunOptions options = unattendedRun();
      // The diagnostics go to a file, so standard error must hold the same single line in both
      // passes.
      if (diagnostics)
        options.env["RUVO_DEBUG"] = dir.file("debug");
      RunResult result = runRuvoProgram(args, options);
      EXPECT_EQ(c.code, result.exitCode) << c.what;
      EXPECT_EQ(c.out, result.out) << c.what;
      // Equality with the whole of standard error, not a search in it, so a second message or a
      // repeated one fails the case.
      EXPECT_EQ("ruvo: " + c.line + "\n", result.err)
          << c.what << (diagnostics ? ", diagnostics on" : "");
    }
  }
}
