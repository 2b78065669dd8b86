// Printing through fake print commands put first on PATH: the temporary
// file's name, place and content, the choice between lp and lpr, the
// diagnostics, and what happens to whatever already stands at the name.
#include "printing.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unicode/unistr.h>

#include "debug_capture.h"
#include "default_locale.h"
#include "file_descriptor.h"
#include "license_context.h"
#include "process_state_guard.h"
#include "terminal_geometry.h"
#include "test_support.h"
#include "text_breaking.h"
#include "text_breaking_reference_test.h"
#include "unicode_text.h"

using namespace testing_support;

namespace {

const char* const allCodes[] = {"cs", "de", "el", "en", "es", "fr",
                                "in", "it", "ja", "ko", "lt", "pl",
                                "pt", "ru", "sl", "tr", "zh", "zh_TW"};

// Where printLicense puts its file in this process.
std::string printFileName(const std::string& code) {
  return "/tmp/ruvodoc_" + std::to_string(getpid()) + "_" + code + ".text";
}

icu::UnicodeString u(const std::string& utf8) {
  return icu::UnicodeString::fromUTF8(utf8);
}

std::string joined(const LineList& lines) {
  icu::UnicodeString text;
  for (const icu::UnicodeString& line : lines)
    text.append(line);
  return utf8(text);
}

std::string withoutLineFeeds(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
  return text;
}

// Only the lines that printing itself writes, so that the loading and the
// breaking may trace what they like.
std::vector<std::string> printingDiagnostics(const std::string& log) {
  static const char* const ours[] = {"Doing print LA",
                                     "Error getting license text",
                                     "Error getting non-Venroth license text",
                                     "Unable to create file ",
                                     "creating temp file ",
                                     "Failed breakText for license text",
                                     "Wrote ",
                                     "Problems writing to ",
                                     "Got lp return code : ",
                                     "Got lpr return code : "};
  std::vector<std::string> lines;
  for (const std::string& line : splitLines(log)) {
    for (const char* start : ours) {
      if (line.compare(0, 7 + strlen(start), std::string("DEBUG: ") + start) ==
          0) {
        lines.push_back(line);
        break;
      }
    }
  }
  return lines;
}

// Sends the process's standard output and error to files while it lives,
// where the print commands started by system() write too.
class OutputCapture {
 public:
  OutputCapture() {
    fflush(stdout);
    fflush(stderr);
    savedOut = FileDescriptor(dup(STDOUT_FILENO));
    savedErr = FileDescriptor(dup(STDERR_FILENO));
    FileDescriptor out(open(dir.file("out").c_str(), O_WRONLY | O_CREAT, 0600));
    FileDescriptor err(open(dir.file("err").c_str(), O_WRONLY | O_CREAT, 0600));
    dup2(out.get(), STDOUT_FILENO);
    dup2(err.get(), STDERR_FILENO);
  }
  ~OutputCapture() { stop(); }
  // Puts the streams back; what was written stays readable.
  void stop() {
    if (!savedOut.valid())
      return;
    fflush(stdout);
    fflush(stderr);
    dup2(savedOut.get(), STDOUT_FILENO);
    dup2(savedErr.get(), STDERR_FILENO);
    savedOut = FileDescriptor();
    savedErr = FileDescriptor();
  }
  std::string out() const { return readFile(dir.file("out")); }
  std::string err() const { return readFile(dir.file("err")); }

 private:
  TempDir dir;
  FileDescriptor savedOut;
  FileDescriptor savedErr;
};

// No command of that name in the fake directory.
const int missing = -1;

// Fake lp and lpr first (and alone) on PATH: each logs its arguments, keeps
// a copy of the file it was given, says something on standard output and
// standard error, and exits with its status. PATH is restored afterwards.
class FakePrinters {
 public:
  FakePrinters(int lpStatus, int lprStatus) {
    const char* path = getenv("PATH");
    savedPath = path ? path : "";
    hadPath = path != nullptr;
    mkdir(bin().c_str(), 0755);
    install("lp", lpStatus);
    install("lpr", lprStatus);
    setenv("PATH", bin().c_str(), 1);
  }
  ~FakePrinters() {
    if (hadPath)
      setenv("PATH", savedPath.c_str(), 1);
    else
      unsetenv("PATH");
  }
  // One line per call: the command and each argument in brackets.
  std::vector<std::string> calls() const {
    return splitLines(readFile(dir.file("calls")));
  }
  // The content of the file as the command saw it.
  std::string copy(const std::string& command) const {
    return readFile(dir.file(command + ".copy"));
  }

 private:
  std::string bin() const { return dir.file("bin"); }
  void install(const std::string& command, int status) {
    if (status == missing)
      return;
    std::string script =
        "#!/bin/sh\n"
        "printf '%s' " +
        command + " >> " + dir.file("calls") +
        "\n"
        "for a in \"$@\"; do printf ' [%s]' \"$a\" >> " +
        dir.file("calls") +
        "; done\n"
        "echo >> " +
        dir.file("calls") +
        "\n"
        "/bin/cat \"$1\" > " +
        dir.file(command + ".copy") +
        "\n"
        "echo \"" +
        command +
        " says: request queued\"\n"
        "echo \"" +
        command +
        " complains\" >&2\n"
        "exit " +
        std::to_string(status) + "\n";
    std::string path = bin() + "/" + command;
    writeFile(path, script);
    chmod(path.c_str(), 0755);
  }

  TempDir dir;
  std::string savedPath;
  bool hadPath = false;
};

// A licence directory, English by default, and nothing of this process left
// at the temporary names before or after.
class PrintingTest : public ::testing::Test {
 protected:
  void SetUp() override { removeLeftovers(); }
  void TearDown() override { removeLeftovers(); }
  void removeLeftovers() {
    for (const char* code : allCodes)
      removeTree(printFileName(code));
  }

  void writeLicense(const std::string& code, const std::string& agreement,
                    const std::string& information) {
    ASSERT_TRUE(writeUtf16File(licenses.file("LA_" + code), agreement));
    ASSERT_TRUE(writeUtf16File(licenses.file("LI_" + code), information));
  }
  void writeTerms(const std::string& terms) {
    ASSERT_TRUE(writeUtf16File(licenses.file("non_venroth_license"), terms));
  }

  // The default locale `locale` and a context of set 3 over the licence
  // directory, both until the next call or the end of the test.
  LicenseContext& contextIn(const char* locale) {
    currentContext.reset();
    defaultLocale.emplace(locale);
    currentContext.reset(new LicenseContext(licenses.path(), status.path(), 3));
    return *currentContext;
  }

  ProcessStateGuard processState;
  TempDir licenses;
  TempDir status;
  // The lines printing says on the dialog's error stream.
  std::ostringstream said;

 private:
  std::optional<DefaultLocale> defaultLocale;
  std::unique_ptr<LicenseContext> currentContext;
};

const std::string longWord(70, 'x');

// Five words of nine letters and their blanks fill 50 columns; a sixth
// would reach 60, which is not below the width.
const std::string paragraph =
    "Caf\xC3\xA9 terms\n"
    "abcdefghi abcdefghi abcdefghi abcdefghi abcdefghi abcdefghi abcdefghi\n" +
    longWord + "\n";
const std::string paragraphLines =
    "Caf\xC3\xA9 terms\n"
    "abcdefghi abcdefghi abcdefghi abcdefghi abcdefghi \n"
    "abcdefghi abcdefghi\n" +
    std::string(60, 'x') + "\n" + std::string(10, 'x') + "\n";

TEST_F(PrintingTest, WritesTheBrokenTextInUtf8AndHandsItToLp) {
  struct Case {
    const char* what;
    bool terms;
    std::string expected;
  } cases[] = {
      {"with the terms of other parties", true,
       paragraphLines + "Information.\n\nTerms of others.\n"},
      {"without them", false, paragraphLines + "Information.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeLicense("en", paragraph, "Information.\n");
    remove(licenses.file("non_venroth_license").c_str());
    if (c.terms)
      writeTerms("Terms of others.\n");
    LicenseContext& context = contextIn("en_US");
    FakePrinters printers(0, 0);
    DebugCapture debug(false);
    OutputCapture output;

    EXPECT_TRUE(printLicense(context, said));
    output.stop();

    std::string name = printFileName("en");
    ASSERT_EQ(std::vector<std::string>{"lp [" + name + "]"}, printers.calls());
    EXPECT_EQ(c.expected, printers.copy("lp"));
    // Kept after a successful print.
    EXPECT_EQ(c.expected, readFile(name));
    struct stat st;
    ASSERT_EQ(0, lstat(name.c_str(), &st));
    EXPECT_TRUE(S_ISREG(st.st_mode));
    // Diagnostics off: the commands' output is discarded, nothing traced.
    EXPECT_EQ("", output.out());
    EXPECT_EQ("", output.err());
    EXPECT_EQ("", debug.text());
    removeLeftovers();
  }
}

TEST_F(PrintingTest, LprIsTriedWhenLpFailsAndTheFileGoesWhenBothFail) {
  const std::string name = printFileName("en");
  const std::string expected = paragraphLines + "Information.\n";
  const std::string lp = "lp [" + name + "]";
  const std::string lpr = "lpr [" + name + "]";
  struct Case {
    int lpStatus;
    int lprStatus;
    bool printed;
    std::vector<std::string> calls;
    std::vector<std::string> statusLines;
    // Said on the error stream when neither command printed.
    std::string failure;
  } cases[] = {
      {0, 0, true, {lp}, {}, ""},
      {0, missing, true, {lp}, {}, ""},
      {1, 0, true, {lp, lpr}, {"DEBUG: Got lp return code : 256"}, ""},
      {missing, 0, true, {lpr}, {"DEBUG: Got lp return code : 32512"}, ""},
      {1,
       1,
       false,
       {lp, lpr},
       {"DEBUG: Got lp return code : 256", "DEBUG: Got lpr return code : 256"},
       "ruvo: cannot print: lp exited with status 1 (lp complains), then lpr "
       "exited with status 1 (lpr complains)\n"},
      {2,
       3,
       false,
       {lp, lpr},
       {"DEBUG: Got lp return code : 512", "DEBUG: Got lpr return code : 768"},
       "ruvo: cannot print: lp exited with status 2 (lp complains), then lpr "
       "exited with status 3 (lpr complains)\n"},
      {missing,
       missing,
       false,
       {},
       {"DEBUG: Got lp return code : 32512",
        "DEBUG: Got lpr return code : 32512"},
       "ruvo: cannot print: neither lp nor lpr was found\n"},
  };
  writeLicense("en", paragraph, "Information.\n");
  LicenseContext& context = contextIn("en_US");
  // UTF-16 code units written: the file's characters, line feeds included.
  const int written = u(expected).length();
  for (const Case& c : cases) {
    SCOPED_TRACE("lp " + std::to_string(c.lpStatus) + ", lpr " +
                 std::to_string(c.lprStatus));
    FakePrinters printers(c.lpStatus, c.lprStatus);
    DebugCapture debug;
    OutputCapture output;
    said.str("");

    EXPECT_EQ(c.printed, printLicense(context, said));
    output.stop();
    EXPECT_EQ(c.failure, said.str());

    EXPECT_EQ(c.calls, printers.calls());
    for (const std::string& call : c.calls)
      EXPECT_EQ(expected, printers.copy(call.substr(0, call.find(' '))));
    EXPECT_EQ(c.printed, pathExists(name));
    if (c.printed) {
      EXPECT_EQ(expected, readFile(name));
    }
    // ICU on Linux takes UTF-8 as the local codepage.
    std::vector<std::string> lines = {
        "DEBUG: Doing print LA",
        "DEBUG: creating temp file " + name + " in codepage UTF-8",
        "DEBUG: Wrote " + std::to_string(written) + " characters to temp file"};
    lines.insert(lines.end(), c.statusLines.begin(), c.statusLines.end());
    EXPECT_EQ(lines, printingDiagnostics(debug.text()));
    removeLeftovers();
  }
}

TEST_F(PrintingTest, OnlyDiagnosticsLetThePrintCommandsSpeak) {
  writeLicense("en", "Agreement.\n", "");
  LicenseContext& context = contextIn("en_US");
  {
    SCOPED_TRACE("diagnostics off");
    FakePrinters printers(missing, 0);
    DebugCapture debug(false);
    OutputCapture output;
    EXPECT_TRUE(printLicense(context, said));
    output.stop();
    EXPECT_EQ("", output.out());
    EXPECT_EQ("", output.err());
  }
  {
    SCOPED_TRACE("diagnostics on");
    FakePrinters printers(missing, 0);
    DebugCapture debug;
    OutputCapture output;
    EXPECT_TRUE(printLicense(context, said));
    output.stop();
    // lpr's own words reach ruvo's standard output and error, and so does
    // the shell's complaint about the missing lp.
    EXPECT_EQ("lpr says: request queued\n", output.out());
    EXPECT_NE(std::string::npos, output.err().find("lpr complains\n"))
        << output.err();
    EXPECT_NE(std::string::npos, output.err().find("lp: not found"))
        << output.err();
  }
}

TEST_F(PrintingTest, PrintingTwiceReplacesTheFileLeftByTheFirst) {
  writeLicense("en", "First text.\n", "");
  LicenseContext& context = contextIn("en_US");
  FakePrinters printers(0, 0);
  const std::string name = printFileName("en");

  ASSERT_TRUE(printLicense(context, said));
  EXPECT_EQ("First text.\n", readFile(name));
  // The text is read again for every print, and the old file is not
  // appended to.
  writeLicense("en", "Second.\n", "");
  ASSERT_TRUE(printLicense(context, said));
  EXPECT_EQ("Second.\n", readFile(name));
  EXPECT_EQ("Second.\n", printers.copy("lp"));
  EXPECT_EQ(2u, printers.calls().size());
}

TEST_F(PrintingTest, ALanguageSwitchPrintsTheEnglishTextUnderEn) {
  writeLicense("de", "Lizenzvertrag f\xC3\xBCr Sie.\n", "Information.\n");
  writeLicense("en", "Licence agreement.\n", "Information.\n");
  LicenseContext& context = contextIn("de_DE");
  ASSERT_STREQ("de", context.getResource()->getLanguageCode());
  FakePrinters printers(0, 0);

  ASSERT_TRUE(printLicense(context, said));
  ASSERT_TRUE(context.setLocale(icu::Locale::getEnglish()));
  ASSERT_TRUE(printLicense(context, said));

  EXPECT_EQ((std::vector<std::string>{"lp [" + printFileName("de") + "]",
                                      "lp [" + printFileName("en") + "]"}),
            printers.calls());
  EXPECT_EQ("Lizenzvertrag f\xC3\xBCr Sie.\nInformation.\n",
            readFile(printFileName("de")));
  EXPECT_EQ("Licence agreement.\nInformation.\n",
            readFile(printFileName("en")));
}

TEST_F(PrintingTest, PrintedLinesStayBelowSixtyColumnsWhateverTheTerminal) {
  std::string text;
  for (int i = 0; i < 40; ++i)
    text += "Clause " + std::to_string(i) + " binds the Licensee and " +
            std::string(static_cast<size_t>(i % 9), 'a') + " others. ";
  text += "\n" + std::string(130, 'y') + " end\n";
  writeLicense("en", text, "");
  terminalWidth = 200;
  setenv("COLUMNS", "200", 1);
  LicenseContext& context = contextIn("en_US");
  FakePrinters printers(0, 0);

  ASSERT_TRUE(printLicense(context, said));
  terminalWidth = 80;
  unsetenv("COLUMNS");

  std::vector<std::string> lines = splitLines(readFile(printFileName("en")));
  ASSERT_LT(20u, lines.size());
  int hardCuts = 0;
  for (const std::string& line : lines) {
    if (line.size() == 60 && line.find(' ') == std::string::npos)
      ++hardCuts;  // a piece of the 130 letters that no line could hold
    else
      EXPECT_GT(60u, line.size()) << line;
  }
  EXPECT_EQ(2, hardCuts);
  EXPECT_EQ(withoutLineFeeds(text),
            withoutLineFeeds(readFile(printFileName("en"))));
}

// Accented Latin letters take two columns each in Japanese and allow no
// break between them: a word of 45 takes 90 columns and is cut where it
// still fits, nothing repeated or lost.
TEST_F(PrintingTest, AHardCutInJapaneseStaysWithinSixtyColumns) {
  std::string word;
  for (int i = 0; i < 45; ++i)
    word += "\xC3\xA9";
  const std::string text = "\xE5\x88\xA9\xE7\x94\xA8 " + word + "\n";
  writeLicense("ja", text, "");
  LicenseContext& context = contextIn("ja_JP");
  ASSERT_STREQ("ja", context.getResource()->getLanguageCode());
  FakePrinters printers(0, 0);

  ASSERT_TRUE(printLicense(context, said));

  std::string printed = readFile(printFileName("ja"));
  EXPECT_EQ(withoutLineFeeds(text), withoutLineFeeds(printed));
  std::vector<std::string> lines = splitLines(printed);
  EXPECT_LE(3u, lines.size()) << printed;
  for (const std::string& line : lines) {
    EXPECT_GE(60, displayWidth(context, u(line))) << line;
    EXPECT_LT(0, displayWidth(context, u(line))) << line;
  }
}

// The product's sample agreements in every language: the file is the text
// broken at 60 columns by the line rules of the language, in UTF-8.
TEST_F(PrintingTest, EverySampleLanguagePrintsItsTextAtSixtyColumns) {
  struct Case {
    const char* locale;
    const char* code;
  } cases[] = {
      {"cs_CZ", "cs"}, {"de_DE", "de"}, {"el_GR", "el"}, {"en_US", "en"},
      {"es_ES", "es"}, {"fr_FR", "fr"}, {"id_ID", "in"}, {"it_IT", "it"},
      {"ja_JP", "ja"}, {"ko_KR", "ko"}, {"lt_LT", "lt"}, {"pl_PL", "pl"},
      {"pt_BR", "pt"}, {"ru_RU", "ru"}, {"sl_SI", "sl"}, {"tr_TR", "tr"},
      {"zh_CN", "zh"},
  };
  FakePrinters printers(0, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    DefaultLocale locale(c.locale);
    LicenseContext context(RUVO_SAMPLE_DIR, status.path(), 5);
    ASSERT_STREQ(c.code, context.getResource()->getLanguageCode());
    ASSERT_TRUE(context.hasNonVenrothLicense());
    icu::UnicodeString text, terms;
    ASSERT_TRUE(context.getLicenseText(text));
    ASSERT_TRUE(context.getNonVenrothLicenseText(terms));
    text.append(static_cast<UChar>(0x000A)).append(terms);

    ASSERT_TRUE(printLicense(context, said));

    std::string printed = readFile(printFileName(c.code));
    ReferenceBreak reference =
        referenceBreakText(context.getLocale(), text, 60);
    // The samples never cut wide units hard, so the transcription of the
    // breaking steps says what every file must hold.
    EXPECT_TRUE(reference.defined);
    if (reference.defined) {
      ASSERT_TRUE(reference.succeeded);
      EXPECT_EQ(joined(reference.lines), printed);
    }
    EXPECT_EQ(withoutLineFeeds(utf8(text)), withoutLineFeeds(printed));
    for (const std::string& line : splitLines(printed))
      EXPECT_GE(60, displayWidth(context, u(line))) << line;
  }
}

TEST_F(PrintingTest, NothingIsCreatedWithoutALicenceText) {
  LicenseContext& context = contextIn("en_US");
  FakePrinters printers(0, 0);
  DebugCapture debug;

  EXPECT_FALSE(printLicense(context, said));

  EXPECT_EQ((std::vector<std::string>{"DEBUG: Doing print LA",
                                      "DEBUG: Error getting license text"}),
            printingDiagnostics(debug.text()));
  EXPECT_FALSE(pathExists(printFileName("en")));
  EXPECT_TRUE(printers.calls().empty());
}

TEST_F(PrintingTest, AnEmptyTextIsNotPrintedAndItsEmptyFileStays) {
  writeLicense("en", "", "");
  remove(licenses.file("LI_en").c_str());
  LicenseContext& context = contextIn("en_US");
  FakePrinters printers(0, 0);
  DebugCapture debug;

  EXPECT_FALSE(printLicense(context, said));

  const std::string name = printFileName("en");
  EXPECT_EQ((std::vector<std::string>{
                "DEBUG: Doing print LA",
                "DEBUG: creating temp file " + name + " in codepage UTF-8",
                "DEBUG: Failed breakText for license text"}),
            printingDiagnostics(debug.text()));
  struct stat st;
  ASSERT_EQ(0, lstat(name.c_str(), &st));
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(0, st.st_size);
  EXPECT_TRUE(printers.calls().empty());
}

TEST_F(PrintingTest, AFileCutShortIsNeverPrinted) {
  std::string text;
  for (int i = 0; i < 2000; ++i)
    text += "Line " + std::to_string(i) + " of a long agreement.\n";
  writeLicense("en", text, "");
  LicenseContext& context = contextIn("en_US");
  FakePrinters printers(0, 0);
  DebugCapture debug;

  // A file size limit stands in for a full /tmp: writes past it fail.
  struct rlimit saved;
  ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &saved));
  struct rlimit small = saved;
  small.rlim_cur = 8192;
  sighandler_t oldHandler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
  bool printed = printLicense(context, said);
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(printed);
  const std::string name = printFileName("en");
  std::vector<std::string> lines = printingDiagnostics(debug.text());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ("DEBUG: Problems writing to " + name, lines.back());
  EXPECT_FALSE(pathExists(name));
  EXPECT_TRUE(printers.calls().empty());
}

// /tmp belongs to everybody: whatever another process left at the name is
// taken away, and the new file is made afresh, so nothing else is written.
TEST_F(PrintingTest, APlantedLinkIsRemovedAndItsTargetLeftAlone) {
  writeLicense("en", "Agreement.\n", "");
  LicenseContext& context = contextIn("en_US");
  FakePrinters printers(0, 0);
  const std::string name = printFileName("en");
  TempDir victims;
  const std::string precious = victims.file("precious");
  const std::string absent = victims.file("absent");
  ASSERT_TRUE(writeFile(precious, "keep me\n"));
  chmod(precious.c_str(), 0666);

  for (const std::string& target : {precious, absent}) {
    SCOPED_TRACE(target);
    ASSERT_EQ(0, symlink(target.c_str(), name.c_str()));
    EXPECT_TRUE(printLicense(context, said));
    struct stat st;
    ASSERT_EQ(0, lstat(name.c_str(), &st));
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ("Agreement.\n", readFile(name));
    removeLeftovers();
  }
  EXPECT_EQ("keep me\n", readFile(precious));
  EXPECT_FALSE(pathExists(absent));
}

TEST_F(PrintingTest, ADirectoryAtTheNameIsRemovedOnlyWhenEmpty) {
  writeLicense("en", "Agreement.\n", "");
  LicenseContext& context = contextIn("en_US");
  FakePrinters printers(0, 0);
  const std::string name = printFileName("en");

  {
    SCOPED_TRACE("a directory with something in it");
    ASSERT_EQ(0, mkdir(name.c_str(), 0755));
    ASSERT_TRUE(writeFile(name + "/inside", "inside\n"));
    DebugCapture debug;
    EXPECT_FALSE(printLicense(context, said));
    EXPECT_EQ(
        (std::vector<std::string>{"DEBUG: Doing print LA",
                                  "DEBUG: Unable to create file " + name}),
        printingDiagnostics(debug.text()));
    EXPECT_EQ("inside\n", readFile(name + "/inside"));
    EXPECT_TRUE(printers.calls().empty());
    removeLeftovers();
  }
  {
    // remove() takes an empty directory like any other entry.
    SCOPED_TRACE("an empty directory");
    ASSERT_EQ(0, mkdir(name.c_str(), 0755));
    EXPECT_TRUE(printLicense(context, said));
    EXPECT_EQ("Agreement.\n", readFile(name));
  }
}

TEST_F(PrintingTest, AnotherUsersFileIsReplacedNotWrittenThrough) {
  if (geteuid() != 0)
    GTEST_SKIP() << "needs root to give a file to another user";
  writeLicense("en", "Agreement.\n", "");
  LicenseContext& context = contextIn("en_US");
  FakePrinters printers(0, 0);
  const std::string name = printFileName("en");
  // A second link keeps the other user's file, so that its content can be
  // read after the name has been taken away.
  TempDir other;
  const std::string held = other.file("held");
  ASSERT_TRUE(writeFile(held, "someone else's\n"));
  ASSERT_EQ(0, chown(held.c_str(), 65534, 65534));
  chmod(held.c_str(), 0666);
  ASSERT_EQ(0, link(held.c_str(), name.c_str()));
  struct stat before;
  ASSERT_EQ(0, stat(held.c_str(), &before));

  EXPECT_TRUE(printLicense(context, said));

  EXPECT_EQ("someone else's\n", readFile(held));
  struct stat after;
  ASSERT_EQ(0, lstat(name.c_str(), &after));
  EXPECT_NE(before.st_ino, after.st_ino);
  EXPECT_EQ(geteuid(), after.st_uid);
  EXPECT_EQ(0u, after.st_mode & 0022);
  EXPECT_EQ("Agreement.\n", readFile(name));
  ASSERT_EQ(0, stat(held.c_str(), &before));
  EXPECT_EQ(1u, before.st_nlink);
}

}  // namespace
