// ruvo -check as an installer author runs it before a licence set ships:
// the built program over the sample set and over copies of it broken in one
// place each, through a pipe, as a release pipeline runs it.
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "language_set.h"
#include "ruvo_fixture.h"
#include "test_support.h"

using namespace testing_support;

namespace {

// The report's last line for a set without a finding.
std::string cleanSummary(const std::string& dir, int languages, int files) {
  return "Checked " + dir + " (" + std::to_string(languages) + " languages, " +
         std::to_string(files) +
         " files): no faults, no differences from English\n";
}

// The extra arguments go behind -l and its directory. Options are taken by value, so a test can
// pass its own working directory or output without affecting other runs.
RunResult runCheck(const std::string& dir,
                   const std::vector<std::string>& extra = {},
                   RunOptions options = unattendedRun()) {
  std::vector<std::string> args = {"-check", "-l", dir};
  args.insert(args.end(), extra.begin(), extra.end());
  return runRuvoProgram(args, options);
}

// A copy of the built sample set, to be broken in one place.
class SampleCopy {
 public:
  // Each object fills its own temporary directory, so damage done to one copy reaches neither the
  // built sample set nor another case.
  SampleCopy() {
    for (const std::string& name : listDirectory(RUVO_SAMPLE_DIR))
      writeFile(dir_.file(name), readFile(sample(name)));
  }
  const std::string& path() const { return dir_.path(); }
  std::string file(const std::string& name) const { return dir_.file(name); }

  /// The UTF-8 source of the file `name` of the sample set.
  static std::string source(const std::string& name) {
    return readFile(std::string(RUVO_SOURCE_DIR) + "/examples/licenses/src/" +
                    name + ".txt");
  }
  /// Writes `utf8` as the file `name`, in the byte order the sample set
  /// gives it (big-endian for German, Japanese and Russian).
  void rewrite(const std::string& name, const std::string& utf8,
               bool withMark = true) const {
    // ASSERT_TRUE needs a function returning void and leaves only this function on failure: the
    // test is marked as failed, but its caller goes on.
    ASSERT_TRUE(writeUtf16File(file(name), utf8, orderOf(name), withMark));
  }
  /// Inserts `bytes` into the file `name` at the byte offset `at`.
  void insertBytes(const std::string& name, size_t at,
                   const std::string& bytes) const {
    // The offset counts the byte-order mark, so 2 is the place right behind it. Offset and length
    // must both be even to keep the later characters whole: 202 lies 100 UTF-16 units behind the
    // mark.
    std::string content = readFile(file(name));
    ASSERT_LT(at, content.size());
    ASSERT_TRUE(writeFile(file(name), content.insert(at, bytes)));
  }
  /// The byte order of the file `name` in the sample set.
  static ByteOrder orderOf(const std::string& name) {
    for (const char* code : {"_de", "_ja", "_ru"}) {
      // The code is compared with all that follows the first two letters: LA_de gives _de and is
      // big-endian, while notices gives tices and stays little-endian. The length test comes first
      // because substr throws when the name is shorter than its start position.
      if (name.size() > 3 && name.substr(2) == code)
        return ByteOrder::bigEndian;
    }
    return ByteOrder::littleEndian;
  }

 private:
  static std::string sample(const std::string& name) {
    return std::string(RUVO_SAMPLE_DIR) + "/" + name;
  }
  TempDir dir_;
};

// `text` with the first `from` replaced by `to`; fails the test when
// `from` is not there.
std::string replacedOnce(std::string text, const std::string& from,
                         const std::string& to) {
  // A function that returns a value cannot use ASSERT, so a missing text is recorded as a failure
  // and the input comes back unchanged.
  const size_t at = text.find(from);
  EXPECT_NE(std::string::npos, at) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// `text` without its paragraph `n` (from 1) and the empty line behind it.
std::string withoutParagraph(const std::string& text, int n) {
  // Each pass moves start behind the next empty line, so n = 1 starts at 0. For "a\n\nb\n\nc" and
  // n = 2, start is 3 and end is 4, which leaves "a\n\nc". Paragraph n must exist and have an
  // empty line behind it.
  size_t start = 0;
  for (int i = 1; i < n; ++i)
    start = text.find("\n\n", start) + 2;
  const size_t end = text.find("\n\n", start);
  return text.substr(0, start) + text.substr(end + 2);
}

TEST(LicenseSetCheck, TheSampleSetPassesInEverySet) {
  const std::string dir = RUVO_SAMPLE_DIR;
  struct Case {
    std::vector<std::string> extra;
    int languages;
    // Two files for each language and two that belong to no language: 18 languages give 38, 17
    // give 36 and 13 give 28.
    int files;
  } cases[] = {
      {{}, 18, 38}, {{"-langset", "4"}, 17, 36}, {{"-langset", "3"}, 13, 28}};
  for (const Case& c : cases) {
    RunResult result = runCheck(dir, c.extra);
    EXPECT_EQ(0, result.exitCode) << result.out << result.err;
    EXPECT_EQ(cleanSummary(dir, c.languages, c.files), result.out);
    EXPECT_EQ("", result.err);
  }
}

TEST(LicenseSetCheck, ASetOfLanguageSet3NeedsNoneOfTheLanguagesItLacks) {
  SampleCopy set;
  // These five are the difference between the 18 languages of set 5 and the 13 of set 3. Each
  // unlink is asserted, because a file left behind would make the first check pass without proving
  // anything.
  for (const char* code : {"el", "in", "lt", "ru", "sl"}) {
    ASSERT_EQ(0, unlink(set.file(std::string("LA_") + code).c_str()));
    ASSERT_EQ(0, unlink(set.file(std::string("LI_") + code).c_str()));
  }
  RunResult set3 = runCheck(set.path(), {"-langset", "3"});
  EXPECT_EQ(0, set3.exitCode) << set3.out;
  EXPECT_EQ(cleanSummary(set.path(), 13, 28), set3.out);

  // Set 5, the default, needs them.
  RunResult set5 = runCheck(set.path());
  EXPECT_EQ(1, set5.exitCode) << set5.out;
  std::vector<std::string> lines = splitLines(set5.out);
  // Five languages with two files each give ten lines, and the summary is the eleventh. The
  // assertion also guards the fixed indexes below.
  ASSERT_EQ(11u, lines.size()) << set5.out;
  EXPECT_EQ(
      "LA_el: " + set.file("LA_el") + " is missing: No such file or directory",
      lines[0]);
  // The counts are those the language set calls for, not those found: 38 files are reported
  // although ten are gone.
  EXPECT_EQ("Checked " + set.path() +
                " (18 languages, 38 files): 10 faults, no differences from "
                "English",
            lines[10]);
}

// One set broken in one place, and what the report says of it.
struct BrokenSet {
  const char* what;
  // The copy can be const because its methods change files on disk, not the object.
  std::function<void(const SampleCopy&)> breakIt;
  // 1 stands for faults and 2 for mere differences from English; it also selects the wording
  // expected in the summary.
  int exitCode;
  // The files whose lines the report holds, the first named by `line`.
  std::vector<std::string> files;
  // A line of the report begins with the first file's name, ": " and this
  // (DIR stands for the set's directory).
  std::string line;
};

std::string withDirectory(std::string text, const std::string& dir) {
  // The search begins again at the start after each replacement, so the directory's own path must
  // not contain DIR, or the loop would not end.
  for (size_t at; (at = text.find("DIR")) != std::string::npos;)
    text.replace(at, 3, dir);
  return text;
}

TEST(LicenseSetCheck, EachBrokenSetGivesItsStatusAndALineNamingItsFile) {
  // Built by count, since a string made from the literal "\0" would be empty.
  const std::string zero(1, '\0');
  const std::string noncharacter = "\xEF\xBF\xBF";  // U+FFFF in UTF-8
  const BrokenSet cases[] = {
      // Faults: 1.
      {"a missing agreement",
       [](const SampleCopy& s) { unlink(s.file("LA_fr").c_str()); },
       1,
       {"LA_fr"},
       "DIR/LA_fr is missing: No such file or directory"},
      {"a directory in place of an information",
       [](const SampleCopy& s) {
         // The file has to go first: mkdir fails on a name that exists.
         unlink(s.file("LI_ja").c_str());
         mkdir(s.file("LI_ja").c_str(), 0755);
       },
       1,
       {"LI_ja"},
       "DIR/LI_ja is not a regular file"},
      {"no byte-order mark, big-endian",
       [](const SampleCopy& s) {
         // Without the mark only the bytes tell the order. German is written big-endian here and
         // the Czech file of the next case little-endian, so both guesses are covered.
         s.rewrite("LA_de", SampleCopy::source("LA_de"), false);
       },
       1,
       {"LA_de"},
       "no byte-order mark: ruvo reads the file as big-endian UTF-16, which "
       "its bytes look like"},
      {"no byte-order mark, little-endian",
       [](const SampleCopy& s) {
         s.rewrite("LI_cs", SampleCopy::source("LI_cs"), false);
       },
       1,
       {"LI_cs"},
       "no byte-order mark, and the bytes are little-endian"},
      {"saved as UTF-8",
       [](const SampleCopy& s) {
         writeFile(s.file("LA_es"), SampleCopy::source("LA_es"));
       },
       1,
       {"LA_es"},
       "no byte-order mark, and the bytes are UTF-8"},
      {"an odd byte, little-endian",
       [](const SampleCopy& s) {
         // One byte more makes the size odd, 10124 + 1 = 10125. The expected size and position
         // follow from the sample text, so an edit to LI_it changes them too.
         writeFile(s.file("LI_it"), readFile(s.file("LI_it")) + "!");
       },
       1,
       {"LI_it"},
       "paragraph 20, line 47, column 1: 10125 bytes, an odd number: the last "
       "byte "
       "is half a character, which ruvo shows as U+FFFD"},
      {"an odd byte, big-endian",
       [](const SampleCopy& s) {
         std::string bytes = readFile(s.file("LA_ru"));
         writeFile(s.file("LA_ru"), bytes.substr(0, bytes.size() - 1));
       },
       1,
       {"LA_ru"},
       "paragraph "},
      {"a lone surrogate, little-endian",
       [](const SampleCopy& s) { s.insertBytes("LA_pl", 202, "\x3D\xD8"); },
       1,
       {"LA_pl"},
       "paragraph "},
      {"a lone surrogate, big-endian",
       [](const SampleCopy& s) {
         // The length is given because the second byte is zero and would otherwise end the string.
         // Read big-endian, DC 00 is the low surrogate U+DC00 with no high one before it, and
         // offset 2 makes it the first character of the text.
         s.insertBytes("LI_de", 2, std::string("\xDC\x00", 2));
       },
       1,
       {"LI_de"},
       "paragraph 1, line 1, column 1: a lone surrogate (U+DC00), which "
       "ruvo shows as U+FFFD"},
      {"U+0000 in an agreement, little-endian",
       [zero](const SampleCopy& s) {
         s.rewrite("LA_ko", replacedOnce(SampleCopy::source("LA_ko"), "\n\n2. ",
                                         "\n\n" + zero + "2. "));
       },
       1,
       {"LA_ko"},
       "paragraph "},
      {"U+0000 in an information, big-endian",
       [zero](const SampleCopy& s) {
         s.rewrite("LI_ja", SampleCopy::source("LI_ja") + zero + "\n");
       },
       1,
       {"LI_ja"},
       "paragraph "},
      {"U+FFFF in an agreement",
       [noncharacter](const SampleCopy& s) {
         s.rewrite("LA_cs", replacedOnce(SampleCopy::source("LA_cs"), "\n\n",
                                         "\n\n" + noncharacter));
       },
       1,
       {"LA_cs"},
       "paragraph 2, line 3, column 1: U+FFFF ends the reading "
       "of the file here: the dialog and the record lose the "},
      {"U+FFFF in the notices",
       [noncharacter](const SampleCopy& s) {
         s.rewrite("notices", noncharacter + SampleCopy::source("notices"));
       },
       1,
       {"notices"},
       "paragraph 1, line 1, column 1: U+FFFF ends the "
       "reading of the file here: the record loses "},
      {"an information of only its mark",
       [](const SampleCopy& s) { s.rewrite("LI_tr", ""); },
       1,
       {"LI_tr"},
       "the file holds no text, only its byte-order mark"},
      {"an agreement of no byte",
       [](const SampleCopy& s) { writeFile(s.file("LA_el"), ""); },
       1,
       {"LA_el"},
       "the file is empty (0 bytes)"},
      {"terms of only blank lines",
       [](const SampleCopy& s) { s.rewrite("non_venroth_license", "\n \n"); },
       1,
       {"non_venroth_license"},
       "the file holds no text, only blanks and line ends"},
      {"a language whose dialog would end with 23",
       [](const SampleCopy& s) {
         // Both files are emptied, as the dialog is made from the pair. The report may then name
         // either file, so both are listed.
         s.rewrite("LA_sl", "");
         s.rewrite("LI_sl", "");
       },
       1,
       {"LA_sl", "LI_sl"},
       "the text of the dialog (LA_sl with LI_sl) cannot be broken into "
       "display lines for the locale sl: the dialog would end with 23"},
      // Differences from English: 2.
      {"a dropped paragraph, big-endian",
       [](const SampleCopy& s) {
         s.rewrite("LA_de", withoutParagraph(SampleCopy::source("LA_de"), 20));
       },
       2,
       {"LA_de"},
       "after paragraph 19, line 37: LA_en paragraph 20 (line 39) has no "
       "counterpart here; its numbers: 2.4"},
      {"a dropped paragraph, little-endian",
       [](const SampleCopy& s) {
         // Here the report gives a range instead of the one lost paragraph: 4 to 10 are seven,
         // against the eight from 4 to 11 in English.
         s.rewrite("LI_pt", withoutParagraph(SampleCopy::source("LI_pt"), 5));
       },
       2,
       {"LI_pt"},
       "paragraphs 4 to 10, lines 9 to 21: 7 paragraphs for 8 of LI_en "
       "paragraphs 4 to 11 (lines 9 to 23)"},
      {"a changed period, little-endian",
       [](const SampleCopy& s) {
         // The section number 7.3 stays in place, so 90 is the only number that differs.
         s.rewrite("LA_fr", replacedOnce(SampleCopy::source("LA_fr"), "7.3 ",
                                         "7.3 (90 jours) "));
       },
       2,
       {"LA_fr"},
       "paragraph 41, line 81: numbers differ from LA_en "
       "paragraph 41 (line 81): 90 only here"},
      {"a changed section number, big-endian",
       [](const SampleCopy& s) {
         // The leading line end ties the match to a number at the start of a line, not to a
         // reference within a sentence. One changed number is reported from both sides.
         s.rewrite("LA_ja", replacedOnce(SampleCopy::source("LA_ja"), "\n2.3 ",
                                         "\n2.4 "));
       },
       2,
       {"LA_ja"},
       "paragraph 19, line 37: numbers differ from LA_en "
       "paragraph 19 (line 37): 2.4 only here, 2.3 only in English"},
      {"a split paragraph, big-endian",
       [](const SampleCopy& s) {
         // The first sentence end becomes a paragraph end, so the Russian text has one paragraph
         // more than before. The expected word fits both "paragraph" and "paragraphs".
         s.rewrite("LI_ru",
                   replacedOnce(SampleCopy::source("LI_ru"), ". ", ".\n\n"));
       },
       2,
       {"LI_ru"},
       "paragraph"},
  };
  for (const BrokenSet& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case keeps the damage of one out of the report of the next.
    SampleCopy set;
    c.breakIt(set);
    RunResult result = runCheck(set.path());
    EXPECT_EQ(c.exitCode, result.exitCode) << result.out;
    EXPECT_EQ("", result.err);
    std::vector<std::string> lines = splitLines(result.out);
    // A finding and the summary are the least a broken set can give; the loop and lines.back()
    // below rely on it.
    ASSERT_GE(lines.size(), 2u) << result.out;
    const std::string expected =
        c.files[0] + ": " + withDirectory(c.line, set.path());
    bool named = false;
    // The bound leaves out the last line, which is the summary and names no file.
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
      named = named || lines[i].compare(0, expected.size(), expected) == 0;
      bool ofItsFiles = false;
      for (const std::string& file : c.files)
        ofItsFiles = ofItsFiles ||
                     lines[i].compare(0, file.size() + 2, file + ": ") == 0;
      // Damage in one place must not cause findings elsewhere, so each line has to begin with a
      // file of this case.
      EXPECT_TRUE(ofItsFiles) << lines[i];
    }
    EXPECT_TRUE(named) << "no line begins with " << expected << ":\n"
                       << result.out;
    // For status 2 the closing bracket is part of the text, which ties "no faults" to the place
    // right behind the counts.
    const std::string verdict = c.exitCode == 1 ? "fault" : "): no faults, ";
    EXPECT_NE(std::string::npos, lines.back().find(verdict)) << lines.back();
    EXPECT_EQ(0u, lines.back().find("Checked " + set.path() + " ("))
        << lines.back();
  }
}

TEST(LicenseSetCheck, WritesNothingButTheReport) {
  SampleCopy set;
  TempDir work;
  RunOptions options = unattendedRun();
  // The program starts in an empty directory, so a stray file written under a relative name would
  // show up there.
  options.workDir = work.path();
  RunResult result = runCheck(set.path(), {}, options);
  EXPECT_EQ(0, result.exitCode);
  EXPECT_EQ(cleanSummary(set.path(), 18, 38), result.out);
  EXPECT_EQ("", result.err);
  EXPECT_TRUE(listDirectory(work.path()).empty());
  // Compares the names only: nothing was added to the checked directory or removed from it.
  EXPECT_EQ(listDirectory(RUVO_SAMPLE_DIR), listDirectory(set.path()));
}

TEST(LicenseSetCheck, TheStatusStaysWhenTheReportsReaderHasGone) {
  SampleCopy set;
  // The emptied file is a fault, so the status to be kept is 1, which cannot be mistaken for plain
  // success.
  set.rewrite("LI_en", "");
  RunOptions options = unattendedRun();
  // Writing to a pipe without a reader raises SIGPIPE or fails with EPIPE; neither may end the
  // program early or replace the status of the check.
  options.output = RunOptions::Output::pipeWithoutReader;
  EXPECT_EQ(1, runCheck(set.path(), {}, options).exitCode);
}

TEST(LicenseSetCheck, TheCommandLineTakesOnlyTheLicenceSetAndItsLanguages) {
  TempDir status;
  const std::string dir = RUVO_SAMPLE_DIR;
  const std::string s = status.file("status");
  struct Case {
    std::vector<std::string> args;
    // 17 is a missing or empty -l, 18 an option or value that -check does not accept. Naming set 5
    // is refused as well, although it is the default.
    int exitCode;
    const char* diagnostic;  // the parser's, with RUVO_DEBUG set
  } cases[] = {
      {{"-check"}, 17, "Option -l is mandatory with -check"},
      {{"-check", "-l", ""}, 17, "Option -l is mandatory with -check"},
      {{"-check", "-l", dir, "-s", s},
       18,
       "Option -s cannot be used with -check"},
      {{"-s", s, "-l", dir, "-check"},
       18,
       "Option -s cannot be used with -check"},
      {{"-check", "-l", dir, "-t", "5"},
       18,
       "Option -t cannot be used with -check"},
      {{"-check", "-l", dir, "-setlang", "de", "-m", s},
       18,
       "Option -setlang cannot be used with -check"},
      {{"-check", "-l", dir, "-show_exit_code"},
       18,
       "Option -show_exit_code cannot be used with -check"},
      {{"-check", "-l", dir, "-langset", "5"}, 18, "Invalid -langset argument"},
      {{"-check", "-l", dir, "-checks"}, 18, "Unknown option : -checks"},
  };
  for (const Case& c : cases) {
    // Each command line runs twice. Without RUVO_DEBUG the user sees only the exit line on stdout;
    // with it, the parser's reason must be the very first text on stderr.
    RunResult quiet = runRuvoProgram(c.args, unattendedRun());
    EXPECT_EQ(c.exitCode, quiet.exitCode) << c.diagnostic;
    EXPECT_EQ("Exited with: " + std::to_string(c.exitCode) + "\n", quiet.out);
    EXPECT_EQ("", quiet.err);
    RunOptions debug = unattendedRun();
    debug.env["RUVO_DEBUG"] = "";
    RunResult loud = runRuvoProgram(c.args, debug);
    EXPECT_EQ(0u, loud.err.find(std::string("DEBUG: ") + c.diagnostic + "\n"))
        << loud.err;
    // A refused command line must not have created the path given to -s or -m. No case creates it,
    // so the test holds for all of them in turn.
    EXPECT_FALSE(pathExists(s));
  }
  // Diagnostics and -version stand beside it.
  RunOptions debug = unattendedRun();
  debug.env["RUVO_DEBUG"] = "";
  // Here -version does not end the run: its line comes first and the report follows. The
  // diagnostics go to stderr, so stdout can still be compared exactly.
  RunResult traced = runRuvoProgram({"-version", "-check", "-l", dir}, debug);
  EXPECT_EQ(0, traced.exitCode);
  EXPECT_EQ("v1.2-0\n" + cleanSummary(dir, 18, 38), traced.out);
  EXPECT_NE(std::string::npos, traced.err.find("DEBUG: Ruvo version v1.2-0"));
}

const char* const strace = "/usr/bin/strace";

bool haveStrace() {
  RunOptions options;
  options.inputFromDevNull = true;
  // An executable strace is not enough, since a system may forbid tracing. A trial run on the
  // command true settles it, and is made only if the file is there.
  return access(strace, X_OK) == 0 &&
         runProgram(strace, {"-o", "/dev/null", "true"}, options).exitCode == 0;
}

TEST(LicenseSetCheck, AFileThatFailsToOpenOrToReadIsAFault) {
  if (!haveStrace())
    GTEST_SKIP() << "strace cannot trace here; the failed read is not tested";
  SampleCopy set;
  const std::string file = set.file("LA_it");
  struct Case {
    // In strace's form: the system call, a colon and the error it is to return.
    const char* inject;
    const char* line;
  } cases[] = {
      {"openat:error=EMFILE", "cannot open DIR/LA_it: Too many open files"},
      {"read:error=EIO", "cannot read DIR/LA_it: Input/output error"},
  };
  for (const Case& c : cases) {
    // LeakSanitizer cannot work in a traced process.
    RunOptions options = unattendedRun();
    options.env["ASAN_OPTIONS"] = "detect_leaks=0";
    // The part before the colon, such as openat, is also the call to trace; the injection acts on
    // calls within that set.
    const std::string syscall =
        std::string(c.inject).substr(0, std::string(c.inject).find(':'));
    // -P limits the injection to calls on this one file, and when=1 to the first of them, so the
    // program's other files open and read normally. The trace goes to /dev/null to keep it out of
    // the captured output.
    RunResult result = runProgram(
        strace,
        {"-f", "-qq", "-o", "/dev/null", "-P", file, "-e", "trace=" + syscall,
         "-e", std::string("inject=") + c.inject + ":when=1", RUVO_BINARY,
         "-check", "-l", set.path()},
        options);
    // strace exits with the status of the program it traced, so this is the verdict of the check
    // itself.
    EXPECT_EQ(1, result.exitCode) << result.out << result.err;
    const std::vector<std::string> lines = splitLines(result.out);
    // One finding and the summary: a failed open or read gives a single line and no further
    // findings about the same file.
    ASSERT_EQ(2u, lines.size()) << result.out;
    EXPECT_EQ("LA_it: " + withDirectory(c.line, set.path()), lines[0]);
  }
}

}  // namespace
