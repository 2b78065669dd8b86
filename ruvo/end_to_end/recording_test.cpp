// The record of an acceptance as whole runs write it: a copy of the
// licence in every language of the set and the status file, an earlier
// acceptance or a master's taken as one, the failures that keep the older
// record, and the trace of every directory made on the way.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "record_fixture.h"
#include "ruvo_fixture.h"
#include "test_support.h"

using namespace testing_support;

namespace {

// Index i pairs this array with names5: set5[i] is the suffix of the LA_ and LI_ input files,
// names5[i] the name of the copy made from them. An entry added or moved in one array must be
// added or moved in the other, and the count of 18 in the first test follows both.
const char* const set5[] = {"cs", "de", "el", "en", "es", "fr",
                            "in", "it", "ja", "ko", "lt", "pl",
                            "pt", "ru", "sl", "tr", "zh", "zh_TW"};
// Display names without the .txt ending, in the order of set5. For example index 1 ties LA_de and
// LI_de to German.txt.
const char* const names5[] = {
    "Czech",      "German",     "Greek",      "English",  "Spanish",
    "French",     "Indonesian", "Italian",    "Japanese", "Korean",
    "Lithuanian", "Polish",     "Portuguese", "Russian",  "Slovenian",
    "Turkish",    "Chinese",    "Chinese_TW"};

// The code in the text makes a copy filled from the wrong language compare unequal. The escapes
// are a two-byte and a three-byte UTF-8 sequence, so output in a codepage other than UTF-8 does
// not match either.
std::string agreementOf(const std::string& code) {
  return "Agreement " + code + " \xC3\xA4\xE6\x97\xA5\n";
}
// Begins with another word than the agreement, so a comparison with both texts joined also checks
// their order in the copy: agreement first, information after it.
std::string informationOf(const std::string& code) {
  return "Information " + code + " \xC5\xA1\n";
}

// A licence set with every language of set 5, alternating byte orders.
void writeLicenseSet(const TempDir& dir) {
  int i = 0;
  for (const char* code : set5) {
    // The counter moves once per language, so LA_ and LI_ of one language share a byte order: cs
    // is little endian, de big endian, el little endian again. One run over the set thus reads
    // both orders.
    ByteOrder order = i++ % 2 ? ByteOrder::bigEndian : ByteOrder::littleEndian;
    writeUtf16File(dir.file(std::string("LA_") + code), agreementOf(code),
                   order);
    writeUtf16File(dir.file(std::string("LI_") + code), informationOf(code),
                   order);
  }
}

// A record directory in `status` that holds the status file `text` alone.
void writeEarlierStatus(const TempDir& status, const std::string& text) {
  // The directory has to exist before the file can be put in it. No language copy is made here, so
  // any copy a test finds later was written by the run.
  mkdir(status.file("license").c_str(), 0755);
  writeFile(status.file("license/status.dat"), text);
}

// Runs the same 18-language input with three values of -langset and checks that the option alone
// decides how many copies are made.
TEST(Recording, PresetAcceptanceWritesEveryCopyAndTheStatus) {
  TempDir licenses;
  writeLicenseSet(licenses);
  writeUtf16File(licenses.file("non_venroth_license"), "Third \xC3\xA9\n");
  writeUtf16File(licenses.file("notices"), "Notices\n", ByteOrder::bigEndian);
  // A null langset leaves the option out, and then the whole set of 18 is expected. With 3 or 4
  // the input files of the remaining languages are still there but must not be copied.
  struct Case {
    const char* langset;
    size_t count;
  } cases[] = {{nullptr, 18}, {"3", 13}, {"4", 17}};
  for (const Case& c : cases) {
    // A fresh status path for each case: copies left from the 18-language run would otherwise be
    // counted in the runs that expect 13 and 17.
    TempDir status;
    std::vector<std::string> args = {
        "-l", licenses.path(), "-s", status.path(), "-t", "5"};
    if (c.langset) {
      args.push_back("-langset");
      args.push_back(c.langset);
    }
    RunResult result = runRuvoProgram(args, unattendedRun());
    EXPECT_EQ(9, result.exitCode);
    // Neither -show_exit_code nor a failure is in play, so the exit line must be absent. The
    // failing runs below print it without the option.
    EXPECT_EQ("", result.out);
    std::string dir = status.file("license");
    size_t copies = 0;
    // Goes through all 18 names and skips the absent ones; the count after the loop catches a
    // missing or surplus copy, while the content is compared only for those present.
    for (size_t i = 0; i < 18; ++i) {
      std::string copy = dir + "/" + names5[i] + ".txt";
      if (!pathExists(copy))
        continue;
      ++copies;
      // ICU writes UTF-8 as the default codepage on Linux.
      EXPECT_EQ(agreementOf(set5[i]) + informationOf(set5[i]), readFile(copy))
          << copy;
    }
    EXPECT_EQ(c.count, copies);
    EXPECT_EQ("Third \xC3\xA9\n", readFile(dir + "/non_venroth_license.txt"));
    EXPECT_EQ("Notices\n", readFile(dir + "/notices.txt"));
    EXPECT_TRUE(isWellFormedStatus(readFile(dir + "/status.dat")));
    // The probe of the status path does not stay behind.
    EXPECT_FALSE(pathExists(status.file("status.dat")));
  }
}

// The locale names a codepage that is not UTF-8, yet the copy is compared with UTF-8 bytes and its
// file keeps the English name Japanese.txt.
TEST(Recording, LocaleVariablesChooseTheLanguageNotTheCodepage) {
  TempDir licenses, status;
  writeLicenseSet(licenses);
  RunOptions japanese;
  japanese.env["LANG"] = "ja_JP.EUC-JP";
  japanese.env["LC_ALL"] = "ja_JP.EUC-JP";
  RunResult result =
      runRuvoProgram({"-l", licenses.path(), "-s", status.path(), "-t", "5"},
                     unattendedRun(japanese));
  EXPECT_EQ(9, result.exitCode);
  EXPECT_EQ(agreementOf("ja") + informationOf("ja"),
            readFile(status.file("license/Japanese.txt")));
  EXPECT_TRUE(isWellFormedStatus(readFile(status.file("license/status.dat"))));
}

// There is no -t here and nobody to answer a dialog, so the result 9 has to come from the planted
// status file. English.txt was not planted, so its presence shows that the run wrote the record
// again.
TEST(Recording, EarlierAcceptanceIsRecognisedAndRewritten) {
  TempDir licenses, status;
  writeLicenseSet(licenses);
  writeEarlierStatus(status, "#old\nStatus=9\n");
  RunResult result = runRuvoProgram(
      {"-l", licenses.path(), "-s", status.path()}, unattendedRun());
  EXPECT_EQ(9, result.exitCode);
  EXPECT_EQ("", result.out);
  EXPECT_TRUE(isWellFormedStatus(readFile(status.file("license/status.dat"))));
  EXPECT_TRUE(pathExists(status.file("license/English.txt")));
}

// The status path holds no record and -t is not given, so 9 can only come from the master's file.
// That file lies directly in the master path, while the run's own record goes into the license
// directory below the status path.
TEST(Recording, MasterStatusCountsOnlyWithTheMasterOption) {
  TempDir licenses, status, master;
  writeLicenseSet(licenses);
  writeFile(master.file("status.dat"), "Status=9\n");
  RunResult with = runRuvoProgram({"-l", licenses.path(), "-s", status.path(),
                                   "-m", master.path(), "-show_exit_code"},
                                  unattendedRun());
  EXPECT_EQ(9, with.exitCode);
  EXPECT_EQ("Exited with: 9\n", with.out);
  EXPECT_TRUE(isWellFormedStatus(readFile(master.file("status.dat"))));
  EXPECT_TRUE(isWellFormedStatus(readFile(status.file("license/status.dat"))));
}

TEST(Recording, UnwritableMasterPathDoesNotStopTheRecord) {
  TempDir licenses, status;
  writeLicenseSet(licenses);
  // A regular file used as a path component: no directory can be made below it, not even by root,
  // so the master path fails whoever runs the test.
  writeFile(status.file("plain"), "x");
  RunResult result =
      runRuvoProgram({"-l", licenses.path(), "-s", status.path(), "-m",
                      status.file("plain/master"), "-t", "5"},
                     unattendedRun());
  EXPECT_EQ(9, result.exitCode);
  EXPECT_TRUE(isWellFormedStatus(readFile(status.file("license/status.dat"))));
}

TEST(Recording, FailedCopyKeepsTheOlderStatus) {
  TempDir licenses, status;
  writeLicenseSet(licenses);
  // The first line marks this file as the older one. The byte-for-byte comparison below would
  // notice a rewrite even if the new file also said Status=9.
  writeEarlierStatus(status, "#older\nStatus=9\n");
  // A directory where a copy must go makes that copy fail.
  mkdir(status.file("license/German.txt").c_str(), 0755);
  RunResult result = runRuvoProgram(
      {"-l", licenses.path(), "-s", status.path(), "-t", "5"}, unattendedRun());
  EXPECT_EQ(15, result.exitCode);
  EXPECT_EQ("Exited with: 15\n", result.out);
  EXPECT_EQ("#older\nStatus=9\n", readFile(status.file("license/status.dat")));
  // Copies before the failing language were written, later ones were not.
  EXPECT_TRUE(pathExists(status.file("license/Czech.txt")));
  EXPECT_FALSE(pathExists(status.file("license/Greek.txt")));
}

// The same missing file has two outcomes: 11 when the licence would have to be shown, and 9 when
// -t reports the acceptance and only copies are needed.
TEST(Recording, MissingInformationFile) {
  TempDir licenses, status;
  writeLicenseSet(licenses);
  unlink(licenses.file("LI_de").c_str());
  // Without the information file the licence check fails before a dialog.
  RunOptions debug;
  debug.env["LANG"] = "C.UTF-8";
  debug.env["RUVO_DEBUG"] = "";
  debug.inputFromDevNull = true;
  RunResult check = runProgram(
      RUVO_BINARY, {"-l", licenses.path(), "-s", status.path()}, debug);
  EXPECT_EQ(11, check.exitCode);
  // The message for the user and the exit line go to standard output, while the name of the
  // missing file appears only in the trace on standard error.
  EXPECT_EQ(
      "Error: License agreement file missing. Aborted.\nExited with: 11\n",
      check.out);
  EXPECT_NE(std::string::npos, check.err.find("DEBUG: Missing license file " +
                                              licenses.file("LI_de") + "\n"));
  // The check fails before the record directory is made, so a run ending with 11 leaves nothing
  // that a later run could take for a record.
  EXPECT_FALSE(pathExists(status.file("license")));
  // A reported acceptance copies the agreement alone.
  RunResult preset = runRuvoProgram(
      {"-l", licenses.path(), "-s", status.path(), "-t", "5"}, unattendedRun());
  EXPECT_EQ(9, preset.exitCode);
  // Compared with the agreement alone: the copy must hold no remains or filler for the absent
  // information text.
  EXPECT_EQ(agreementOf("de"), readFile(status.file("license/German.txt")));
}

// Separates two failures: 20 when the status path cannot be made, here because a component is a
// regular file, and 21 when it exists as a directory but no file can be created in it.
TEST(Recording, StatusPathProblemsStopTheRunFirst) {
  TempDir licenses, status;
  writeLicenseSet(licenses);
  writeFile(status.file("plain"), "x");
  RunResult throughFile = runRuvoProgram(
      {"-l", licenses.path(), "-s", status.file("plain/st"), "-t", "5"},
      unattendedRun());
  EXPECT_EQ(20, throughFile.exitCode);
  EXPECT_EQ("Exited with: 20\n", throughFile.out);
  // Even root cannot create a file in /proc/1.
  RunResult unwritable = runRuvoProgram(
      {"-l", licenses.path(), "-s", "/proc/1", "-t", "5"}, unattendedRun());
  EXPECT_EQ(21, unwritable.exitCode);
  EXPECT_EQ("Exited with: 21\n", unwritable.out);
}

TEST(Recording, TrailingSlashInTheStatusPath) {
  TempDir licenses, status;
  writeLicenseSet(licenses);
  RunOptions options;
  options.env["RUVO_DEBUG"] = "";
  options.inputFromDevNull = true;
  RunResult result = runProgram(
      RUVO_BINARY,
      {"-l", licenses.path() + "/", "-s", status.path() + "/new/", "-t", "5"},
      options);
  // The trace shows the path as it was joined: the given slash stays and another is added before
  // license, hence the double slash. 493 is the mode 0755 in decimal, 7*64 + 5*8 + 5. The status
  // file is still found under the plain spelling.
  EXPECT_EQ(9, result.exitCode);
  EXPECT_NE(std::string::npos,
            result.err.find("Calling mkdir(" + status.path() +
                            "/new//license, 493);"));
  EXPECT_TRUE(
      isWellFormedStatus(readFile(status.file("new/license/status.dat"))));
}

// The "Calling mkdir" lines of makeDirectories(path), one per component.
std::string mkdirTrace(const std::string& path) {
  // Takes the prefix before each slash except a leading one, then the whole path. For /a/b the
  // slash at 0 is skipped, the one at 2 gives /a, and the return adds /a/b. A doubled or trailing
  // slash would add further lines, so callers pass paths without them.
  std::string lines;
  for (size_t p = path.find('/'); p != std::string::npos;
       p = path.find('/', p + 1)) {
    if (p != 0)
      lines += "DEBUG: Calling mkdir(" + path.substr(0, p) + ", 493);\n";
  }
  return lines + "DEBUG: Calling mkdir(" + path + ", 493);\n";
}

// Both runs use one status path. The second finds it already made and still has to trace all its
// components, so the trace tells which calls were made, not which directories were new.
TEST(Recording, TraceNamesEveryComponentOfTheRecordDirectory) {
  TempDir licenses, top;
  writeLicenseSet(licenses);
  const std::string status = top.file("new/status");
  const std::string master = top.file("group/master");
  RunOptions options;
  options.env["RUVO_DEBUG"] = "";
  options.inputFromDevNull = true;
  // A run without a record looks for one and shows the dialog: only the
  // missing status file is traced.
  RunResult dialog =
      runProgram(RUVO_BINARY, {"-l", licenses.path(), "-s", status}, options);
  // Ends with 3 because the dialog gets no answer from its empty input. The status path has been
  // made by then, but no record.
  EXPECT_EQ(3, dialog.exitCode);
  // The expected lines are joined into one string, so the search also fails if another line comes
  // between the last mkdir and the missing status file.
  EXPECT_NE(
      std::string::npos,
      dialog.err.find(mkdirTrace(status) + "DEBUG: No status.dat found at " +
                      status + "/license/status.dat\n"))
      << dialog.err;
  EXPECT_EQ(std::string::npos, dialog.err.find("Unable to open")) << dialog.err;

  RunResult preset = runProgram(
      RUVO_BINARY,
      {"-l", licenses.path(), "-s", status, "-m", master, "-t", "5"}, options);
  EXPECT_EQ(9, preset.exitCode);
  // The record directory, component by component, and once the record
  // stands the master.
  EXPECT_NE(std::string::npos,
            preset.err.find(mkdirTrace(status + "/license") +
                            "DEBUG: Writing license files...\n"))
      << preset.err;
  // The success line stands before the master's mkdir lines in one joined string, which fixes the
  // order: the master is touched only after the record is complete.
  EXPECT_NE(std::string::npos,
            preset.err.find("DEBUG: All status and license files written "
                            "successfully\n" +
                            mkdirTrace(master) +
                            "DEBUG: Master status.dat written successfully "
                            "to " +
                            master + "/status.dat\n"))
      << preset.err;
}

// The trace of a record, line by line: every copy of set 3 with the
// shared texts, then a master path that is a regular file.
const char* const recordTrace = R"(DEBUG: Ruvo version v1.2-0 started
DEBUG: Tool invoked as: @RUVO@ -l L -s S -m M -langset 3 -t 5 -debug
DEBUG: Using resource for language en
DEBUG: Locale information:
DEBUG:   isBogus        : no
DEBUG:   language       : en
DEBUG:   country        : US
DEBUG:   variant        : POSIX
DEBUG:   name           : en_US_POSIX
DEBUG:   base name      : en_US_POSIX
DEBUG:   ISO 3 language : eng
DEBUG:   ISO 3 country  : USA
DEBUG: Calling mkdir(S, 493);
DEBUG: Calling mkdir(S, 493);
DEBUG: Calling mkdir(S/license, 493);
DEBUG: Writing license files...
@COPIES@DEBUG: input file L/non_venroth_license is in codepage UTF-16
DEBUG: output file S/license/non_venroth_license.txt is in codepage UTF-8
DEBUG: input file L/notices is in codepage UTF-16
DEBUG: output file S/license/notices.txt is in codepage UTF-8
DEBUG: All status and license files written successfully
DEBUG: Calling mkdir(M, 493);
DEBUG: Unable to open output file M/status.dat
DEBUG: Unable to write the master status.dat to M/status.dat
)";

// The same trace from the status path on, for a record directory the user
// may not make.
const char* const uncreatableTrace = R"(DEBUG: Calling mkdir(S, 493);
DEBUG: Calling mkdir(S, 493);
DEBUG: Calling mkdir(S/license, 493);
DEBUG: Function mkdir returned -1
DEBUG: errno = 13
DEBUG: Problem writing status files, errno = 13
)";

// `text` with every `from` replaced by `to`.
std::string replaced(std::string text, const std::string& from,
                     const std::string& to) {
  // The search goes on behind the inserted text, so a `to` that contains `from` ends too: X to XX
  // in aXb gives aXXb and continues at index 3. `from` must not be empty, since an empty string is
  // found at each position and the loop would not end.
  for (size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

TEST(Recording, TheTraceOfARecordIsLineForLineTheSame) {
  TempDir top;
  // The second half runs as another user, who must be able to pass through this directory to reach
  // L and S.
  chmod(top.path().c_str(), 0755);
  ASSERT_EQ(0, mkdir(top.file("L").c_str(), 0755));
  ASSERT_TRUE(writeLicenseSet3(top.file("L")));
  writeUtf16File(top.file("L/non_venroth_license"), "Third\n");
  writeUtf16File(top.file("L/notices"), "Notices\n");
  // M is a file where a directory is needed. The master's status cannot be written, but the run
  // still ends with 9 and only adds a warning.
  writeFile(top.file("M"), "a file\n");
  RunOptions options = unattendedRun();
  // The run starts inside the temporary directory and gets the relative names L, S and M, so the
  // expected trace can be a fixed text without the changing directory name.
  options.workDir = top.path();
  RunResult run = runRuvoProgram(
      {"-l", "L", "-s", "S", "-m", "M", "-langset", "3", "-t", "5", "-debug"},
      options);
  EXPECT_EQ(9, run.exitCode);
  std::string copies;
  // Builds three lines per language in the order of languageTable3. The comparison covers the
  // whole text, so the copies must be made in that order.
  for (const LanguageEntry& entry : languageTable3) {
    const std::string code = entry.code;
    copies += "DEBUG: creating output file S/license/" +
              std::string(entry.displayName) + ".txt in codepage UTF-8\n" +
              "DEBUG: Reading LA file L/LA_" + code + " in codepage UTF-16\n" +
              "DEBUG: Reading LI file L/LI_" + code + " in codepage UTF-16\n";
  }
  // The warning follows the last trace line and carries no DEBUG prefix, because it is addressed
  // to the user and not part of the trace.
  std::string expected =
      replaced(replaced(recordTrace, "@RUVO@", RUVO_BINARY), "@COPIES@",
               copies) +
      "ruvo: warning: M is not a directory; the master path holds no record "
      "of this acceptance\n";
  EXPECT_EQ(expected, run.err);

  // As a user who may not make the record directory in a status path of
  // root's that holds the status file of a finished install.
  if (geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0)
    GTEST_SKIP() << "needs root and setpriv to run as another user";
  // Moves the finished record aside so that the second run starts with a status path that has no
  // license directory and has to try making it.
  ASSERT_EQ(0, rename(top.file("S").c_str(), top.file("S.done").c_str()));
  // Root owns the new directory and its mode lets others enter and read but not create, so mkdir
  // of S/license fails with errno 13, permission denied.
  ASSERT_EQ(0, mkdir(top.file("S").c_str(), 0755));
  writeFile(top.file("S/status.dat"), "#earlier\nStatus=9\n");
  // Lets the other user read the licence files whatever mode they were created with. Without that
  // the run could fail on its input instead of on the record directory.
  for (const std::string& name : listDirectory(top.file("L")))
    chmod(top.file("L/" + name).c_str(), 0644);
  chmod(top.file("L").c_str(), 0755);
  // User, group and supplementary groups are all given up, so no right of root's is left that
  // would allow the mkdir.
  RunResult refused = runProgram(
      "/usr/bin/setpriv",
      {"--reuid=65534", "--regid=65534", "--clear-groups", RUVO_BINARY, "-l",
       "L", "-s", "S", "-langset", "3", "-t", "5", "-debug"},
      options);
  // The result is 15, a record that failed, and not the 20 or 21 of a bad status path: S itself
  // exists, and the failure comes one level below it.
  EXPECT_EQ(15, refused.exitCode);
  // Starts at the last locale line, so the lines from there to the final message must follow one
  // another without a gap. The message for the user gives the reason in words where the trace has
  // the number.
  EXPECT_NE(std::string::npos,
            refused.err.find(std::string("DEBUG:   ISO 3 country  : USA\n") +
                             uncreatableTrace +
                             "ruvo: cannot create the directory S/license: "
                             "Permission denied; the acceptance was not "
                             "recorded\n"))
      << refused.err;
}

}  // namespace
