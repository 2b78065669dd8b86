// The acceptance trail as whole runs leave it, and -ask_if_changed: which
// texts were accepted, how, by whom and when, and an earlier acceptance
// that counts only for the texts it accepted.
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "english_prompts.h"
#include "record_fixture.h"
#include "ruvo_fixture.h"
#include "test_support.h"

using namespace testing_support;
using Json = nlohmann::ordered_json;

namespace {

// The lines of a trail, each parsed; a line that is no JSON fails the test.
std::vector<Json> linesOf(const std::string& trail) {
  std::vector<Json> lines;
  for (const std::string& line : splitLines(trail)) {
    // With exceptions off, nlohmann's parse hands back a discarded value for bad text instead of
    // throwing, so the check below can show the offending line.
    Json parsed = Json::parse(line, nullptr, false);
    EXPECT_FALSE(parsed.is_discarded()) << line;
    // A line that failed to parse is kept too, since EXPECT does not stop the test: the number of
    // values stays the number of lines, which the callers check.
    lines.push_back(parsed);
  }
  return lines;
}

// The names of the members of `object`, in order.
std::vector<std::string> membersOf(const Json& object) {
  // The order means something because Json is ordered_json, which keeps members as the text has
  // them. The default nlohmann::json would sort them by name, and a trail with its members in
  // another order would still compare equal.
  std::vector<std::string> names;
  for (auto member = object.begin(); member != object.end(); ++member)
    names.push_back(member.key());
  return names;
}

// What `sha256sum` says of every file of `dir` named in `texts`.
std::map<std::string, std::string> sha256sumOf(const std::string& dir,
                                               const Json& texts) {
  std::vector<std::string> args;
  for (auto text = texts.begin(); text != texts.end(); ++text)
    args.push_back(text.key());
  // The names in a trail are relative to the record directory. Running there resolves them, and
  // sha256sum prints them back unchanged, so they serve as the same keys. With no names at all it
  // would read standard input, which /dev/null ends at once.
  RunOptions options;
  options.inputFromDevNull = true;
  options.workDir = dir;
  RunResult run = runProgram("/usr/bin/sha256sum", args, options);
  // An output line is 64 hex digits, two separator characters and the name, which therefore starts
  // at offset 66. A file that cannot be read gets no such line, so its name is missing from the
  // map and the caller's comparison fails.
  std::map<std::string, std::string> sums;
  for (const std::string& line : splitLines(run.out))
    sums[line.substr(66)] = line.substr(0, 64);
  return sums;
}

// The hashes a line gives, by copy.
std::map<std::string, std::string> hashesIn(const Json& texts) {
  std::map<std::string, std::string> hashes;
  for (auto text = texts.begin(); text != texts.end(); ++text)
    hashes[text.key()] = text.value().get<std::string>();
  return hashes;
}

// Each row reaches exit code 9 by a different way and then checks the last line of the trail
// member by member, against the files on disk and against the master's trail.
TEST(AcceptanceTrail, EveryWayOfAnAcceptanceLeavesItsLine) {
  TaggedLicenseSet licenses("trail", 2000);
  // `extra` and `answers` bring the acceptance about, `lang` goes into both LANG and LC_ALL, and
  // `language` and `locale` are what the line must then say. In the third row the two differ from
  // what `lang` alone would give, because answer 5 changes the language before 1 accepts.
  struct Row {
    const char* way;
    std::vector<std::string> extra;
    std::vector<std::string> answers;  // through a pipe; none: no input
    const char* lang;
    const char* language;
    const char* locale;
  } rows[] = {
      {"option", {"-t", "5"}, {}, "C.UTF-8", "en", "en_US_POSIX"},
      {"dialog", {}, {"1"}, "de_DE.UTF-8", "de", "de_DE"},
      // Switched to English before the acceptance: the language shown last.
      {"dialog", {}, {"5", "1"}, "de_DE.UTF-8", "en", "en"},
      {"earlier", {}, {}, "C.UTF-8", "en", "en_US_POSIX"},
      {"master", {}, {}, "C.UTF-8", "en", "en_US_POSIX"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.way) + " in " + row.lang);
    // New directories for each row: a record left by one row would otherwise count as an earlier
    // acceptance in the next.
    TempDir top;
    const std::string status = top.file("status");
    const std::string master = top.file("master");
    const std::string way = row.way;
    // An earlier trail, whose bytes must stay as they are.
    std::string earlierTrail;
    // A separate run with -t 5 makes the record that this row's own run finds. The other rows
    // leave earlierTrail empty.
    if (way == "earlier") {
      ASSERT_EQ(
          9, runSet3Unattended(licenses.path(), status, {"-t", "5"}).exitCode);
      earlierTrail = readFile(status + "/license/history.jsonl");
    }
    // Only the master holds an acceptance here, as the status directory does not exist yet. The
    // line planted in its trail shows later whether the run appends or overwrites.
    if (way == "master") {
      ASSERT_EQ(0, mkdir(master.c_str(), 0755));
      writeFile(master + "/status.dat", earlierStatusText());
      writeFile(master + "/history.jsonl", "{\"earlier\":true}\n");
    }
    std::vector<std::string> extra = row.extra;
    extra.insert(extra.end(), {"-m", master});
    RunOptions options = unattendedRun();
    options.env["LANG"] = row.lang;
    options.env["LC_ALL"] = row.lang;
    options.env["SUDO_USER"] = "kim";
    // Rows with answers swap /dev/null for a pipe with one answer a line: {"5", "1"} is sent as
    // "5\n1\n".
    if (!row.answers.empty()) {
      options.inputFromDevNull = false;
      for (const std::string& answer : row.answers)
        options.input += answer + "\n";
    }
    RunResult run =
        runRuvoProgram(set3Arguments(licenses.path(), status, extra), options);
    ASSERT_EQ(9, run.exitCode) << run.err;

    const std::string licenseDir = status + "/license";
    const std::string trail = readFile(licenseDir + "/history.jsonl");
    // Position 0 means that the old trail is a prefix of the new one. An empty earlierTrail is
    // found at 0 as well, so the check has force only in the row "earlier".
    EXPECT_EQ(0u, trail.find(earlierTrail)) << "an earlier line changed";
    std::vector<Json> lines = linesOf(trail);
    // Two lines in the row "earlier": one from the preparing run, one from this run, which is the
    // last.
    ASSERT_EQ(way == "earlier" ? 2u : 1u, lines.size());
    const Json& line = lines.back();
    // root, with SUDO_USER set, on no terminal, with a master path.
    EXPECT_EQ((std::vector<std::string>{
                  "time", "way", "language", "locale", "langset", "uid", "user",
                  "sudo_user", "terminal", "version", "master", "texts"}),
              membersOf(line));
    // Twenty characters ending in Z fit a UTC time written YYYY-MM-DDThh:mm:ssZ: 10 for the date,
    // the T, 8 for the time and the Z.
    EXPECT_EQ(20u, line["time"].get<std::string>().size());
    EXPECT_EQ('Z', line["time"].get<std::string>().back());
    EXPECT_EQ(way, line["way"]);
    EXPECT_EQ(row.language, line["language"]);
    EXPECT_EQ(row.locale, line["locale"]);
    EXPECT_EQ(3, line["langset"]);
    EXPECT_EQ(static_cast<long>(geteuid()), line["uid"].get<long>());
    if (geteuid() == 0) {
      EXPECT_EQ("root", line["user"]);
    }
    EXPECT_EQ("kim", line["sudo_user"]);
    // No terminal is written as null with the member present, whereas "master" and "sudo_user" are
    // left out when there is nothing to name.
    EXPECT_TRUE(line["terminal"].is_null());
    EXPECT_EQ("v1.2-0", line["version"]);
    EXPECT_EQ(master, line["master"]);
    // Every copy, and the hash sha256sum gives it.
    const Json& texts = line["texts"];
    // The equal count rules out surplus texts; the loop then finds a missing one, because value()
    // gives "" for an absent name and no hash equals that.
    EXPECT_EQ(licenses.copies().size(), texts.size());
    for (const auto& copy : licenses.copies())
      EXPECT_EQ(sha256Of(copy.second), texts.value(copy.first, ""))
          << copy.first;
    // A second opinion from another program, taken over the files in the record directory itself,
    // so that the hashes describe what was really stored there.
    EXPECT_EQ(hashesIn(texts), sha256sumOf(licenseDir, texts));
    // The master's trail has the same line after what it held.
    std::string masterTrail = readFile(master + "/history.jsonl");
    if (way == "master") {
      EXPECT_EQ(0u, masterTrail.find("{\"earlier\":true}\n"));
    }
    EXPECT_EQ(lastLineOf(trail), lastLineOf(masterTrail));
  }
}

TEST(AcceptanceTrail, NamesTheTerminalAndLeavesOutWhatIsNotThere) {
  TaggedLicenseSet licenses("terminal", 64);
  TempDir top;
  TerminalRunResult run = runOnTerminal(
      RUVO_BINARY, set3Arguments(licenses.path(), top.file("status")),
      {{"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}}, 24, 80, {"1"},
      englishPromptEnds);
  ASSERT_EQ(9, run.exitCode) << run.screen;
  std::vector<Json> lines =
      linesOf(readFile(top.file("status/license/history.jsonl")));
  ASSERT_EQ(1u, lines.size());
  // If the member were null, get<std::string>() would throw and the test would fail here too.
  EXPECT_EQ(0u, lines[0]["terminal"].get<std::string>().find("/dev/pts/"));
  // No master path and no SUDO_USER: neither member.
  EXPECT_FALSE(lines[0].contains("master"));
  EXPECT_FALSE(lines[0].contains("sudo_user"));
}

// A run that fails writes no line; a trail that cannot take its line fails
// the record with 15, the earlier status.dat kept and no line cut short.
TEST(AcceptanceTrail, NoAcceptanceWithoutItsLine) {
  TaggedLicenseSet earlier("earlier", 64), next("next", 64);
  {
    // With LA_cs gone the run fails with 15, and the trail must not even have been created.
    TempDir status;
    TempDir broken;
    ASSERT_TRUE(writeLicenseSet3(broken.path()));
    ASSERT_EQ(0, unlink(broken.file("LA_cs").c_str()));
    EXPECT_EQ(
        15,
        runSet3Unattended(broken.path(), status.path(), {"-t", "5"}).exitCode);
    EXPECT_FALSE(pathExists(status.file("license/history.jsonl")));
  }
  // The skip comes after the part above, which needs no strace and so is checked everywhere.
  if (access("/usr/bin/strace", X_OK) != 0)
    GTEST_SKIP() << "strace is needed to fail the trail's writes";
  for (const char* fault : {"write:error=ENOSPC", "write:error=EIO",
                            "fsync:error=EIO", "fsync:error=ENOSPC"}) {
    SCOPED_TRACE(fault);
    TempDir status(TempDir::memoryParent());
    earlier.writeRecord(status.file("license"));
    const std::string trail = status.file("license/history.jsonl");
    writeFile(trail, "{\"earlier\":true}\n");
    // The call to trace is the part of the fault before the colon: "fsync:error=EIO" gives fsync,
    // "write:error=ENOSPC" gives write.
    const std::string call =
        std::string(fault).substr(0, 5) == "fsync" ? "fsync" : "write";
    // -P restricts strace to calls on the trail, so writes to other files succeed and the failure
    // is the trail's alone. Its own output goes to /dev/null to keep run.err to what ruvo says.
    std::vector<std::string> args = {
        "-o",       "/dev/null",     "-P", trail,
        "-e",       "trace=" + call, "-e", std::string("inject=") + fault,
        RUVO_BINARY};
    for (const std::string& arg :
         set3Arguments(next.path(), status.path(), {"-t", "5"}))
      args.push_back(arg);
    RunOptions options = unattendedRun();
    // LeakSanitizer does not work under ptrace, which strace uses; in a sanitizer build it could
    // replace the exit code checked below.
    options.env["ASAN_OPTIONS"] = "detect_leaks=0";
    RunResult run = runProgram("/usr/bin/strace", args, options);
    EXPECT_EQ(15, run.exitCode) << run.err;
    EXPECT_EQ(earlierStatusText(), readFile(status.file("license/status.dat")));
    // With an fsync fault the write itself had succeeded, so the new line has to be taken out
    // again for the trail to equal its old text.
    EXPECT_EQ("{\"earlier\":true}\n", readFile(trail));
    EXPECT_NE(std::string::npos, run.err.find("cannot write " + trail))
        << run.err;
  }
}

TEST(AskIfChanged, AnEarlierAcceptanceCountsOnlyForTheTextsItAccepted) {
  TaggedLicenseSet accepted("accepted", 2000);
  struct Row {
    const char* what;
    bool askIfChanged;
    bool masterOnly;
    // Applied to the licence directory between the accepting run and the run under test.
    std::function<void(const std::string& licenses)> change;
    int exitCode;  // 9: taken as accepted; 3: the dialog, at its end of input
  } rows[] = {
      {"the same set", true, false, [](const std::string&) {}, 9},
      {"a changed agreement", true, false,
       [](const std::string& dir) {
         // The German text alone changes, while the screen expected below is the English one: the
         // comparison is not limited to the language shown.
         writeUtf16File(dir + "/LA_de", "Vertrag: 90 Tage\n");
       },
       3},
      {"a changed information file", true, false,
       [](const std::string& dir) {
         writeUtf16File(dir + "/LI_ja", "Information changed\n");
       },
       3},
      {"a set without the notices", true, false,
       [](const std::string& dir) { unlink((dir + "/notices").c_str()); }, 3},
      {"the same texts in the other byte order", true, false,
       [](const std::string& dir) {
         // The same characters in other bytes still count as accepted, so the source files' raw
         // bytes cannot be what is compared.
         writeUtf16File(dir + "/LI_en", "Information en accepted\n",
                        ByteOrder::bigEndian);
       },
       9},
      {"only a master acceptance", true, true, [](const std::string&) {}, 3},
      {"a changed agreement, without the option", false, false,
       [](const std::string& dir) {
         writeUtf16File(dir + "/LA_de", "Vertrag: 90 Tage\n");
       },
       9},
      {"only a master acceptance, without the option", false, true,
       [](const std::string&) {}, 9},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Each row changes a copy of its own, because the accepted set serves all the rows.
    TempDir top, licenses;
    // The set as accepted, then as this run finds it.
    for (const std::string& name : listDirectory(accepted.path()))
      writeFile(licenses.file(name), readFile(accepted.path() + "/" + name));
    const std::string status = top.file("status");
    const std::string master = top.file("master");
    // For masterOnly the acceptance is recorded under "other" with the same -m, which leaves a
    // record in the master and none in `status`.
    ASSERT_EQ(9, runSet3Unattended(licenses.path(),
                                   row.masterOnly ? top.file("other") : status,
                                   {"-t", "5", "-m", master})
                     .exitCode);
    row.change(licenses.path());
    // -debug takes a following word as its file unless it is an option. Last, or before
    // -ask_if_changed, it therefore writes to standard error, where the reason is looked for.
    std::vector<std::string> extra = {"-m", master, "-debug"};
    if (row.askIfChanged)
      extra.push_back("-ask_if_changed");
    RunResult run = runSet3Unattended(licenses.path(), status, extra);
    EXPECT_EQ(row.exitCode, run.exitCode) << run.err;
    if (row.exitCode == 3) {
      // Asked again: the dialog's first screen, and the reason in the trace.
      EXPECT_NE(std::string::npos, run.out.find("Agreement en accepted"));
      EXPECT_NE(std::string::npos,
                run.err.find("DEBUG: The texts changed since their "
                             "acceptance: "))
          << run.err;
    } else {
      EXPECT_EQ("", run.out);
    }
  }
}

}  // namespace
