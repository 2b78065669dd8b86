// The record when a run dies or the disk fails under it: killed at every
// call of the record phase, given ENOSPC and EIO at every write, sync and
// close, and cut off by a power loss right after it reported 9. The calls
// are made to fail by strace's fault injection; each file of the record
// must be wholly the earlier one or wholly the new one afterwards.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "file_descriptor.h"
#include "language_set.h"
#include "record_fixture.h"
#include "small_file_system.h"
#include "status_recording.h"
#include "test_support.h"

using namespace testing_support;

namespace {

const char* const strace = "/usr/bin/strace";

bool haveStrace() {
  if (access(strace, X_OK) != 0)
    return false;
  RunOptions options;
  options.inputFromDevNull = true;
  return runProgram(strace, {"-o", "/dev/null", "true"}, options).exitCode == 0;
}

#define SKIP_WITHOUT_STRACE()                                             \
  if (!haveStrace())                                                      \
  GTEST_SKIP() << "strace cannot trace here; the fault injection is not " \
                  "tested"

// Runs ruvo under strace with `straceArgs` (trace and inject options).
RunResult runTraced(const std::vector<std::string>& straceArgs,
                    const std::vector<std::string>& ruvoArgs,
                    RunOptions options = unattendedRun()) {
  std::vector<std::string> args = {"-f", "-qq"};
  args.insert(args.end(), straceArgs.begin(), straceArgs.end());
  args.push_back(RUVO_BINARY);
  args.insert(args.end(), ruvoArgs.begin(), ruvoArgs.end());
  // LeakSanitizer cannot work in a traced process; the sanitizer build's
  // other checks still run.
  options.env["ASAN_OPTIONS"] = "detect_leaks=0";
  return runProgram(strace, args, options);
}

// One traced call, as strace prints it.
struct Call {
  std::string name;
  std::vector<std::string> args;
  long result;
};

std::vector<Call> parseTrace(const std::string& log) {
  std::vector<Call> calls;
  for (std::string text : splitLines(log)) {
    // "[pid ]name(arg, arg, ...) = result[ ERRNO (text)]"
    size_t name = text.find_first_not_of("0123456789 ");
    size_t open = text.find('(');
    size_t equals = text.rfind(" = ");
    size_t close =
        equals == std::string::npos ? equals : text.rfind(')', equals);
    if (name == std::string::npos || open == std::string::npos ||
        close == std::string::npos || open < name || close < open)
      continue;
    Call call;
    call.name = text.substr(name, open - name);
    std::stringstream args(text.substr(open + 1, close - open - 1));
    std::string arg;
    while (std::getline(args, arg, ',')) {
      size_t start = arg.find_first_not_of(' ');
      std::string trimmed = start == std::string::npos ? "" : arg.substr(start);
      if (trimmed.size() >= 2 && trimmed.front() == '"' &&
          trimmed.back() == '"')
        trimmed = trimmed.substr(1, trimmed.size() - 2);
      call.args.push_back(trimmed);
    }
    call.result = std::atol(text.c_str() + equals + 3);
    calls.push_back(call);
  }
  return calls;
}

// The calls `syscall` of the record phase of a run that succeeds, as the
// numbers strace's injection counts them by (1 for the first call of the
// run). The record phase begins where the run makes the record directory;
// `on` says whose descriptors' calls count: any, those of the files the run
// created, or those of the directories it opened to list or sync.
// Which descriptors' calls recordPhaseCalls counts.
enum class CallsOn { anything, createdFiles, directories };

std::vector<int> recordPhaseCalls(const std::string& syscall,
                                  const std::vector<std::string>& ruvoArgs,
                                  const std::string& log,
                                  CallsOn on = CallsOn::anything) {
  runTraced({"-o", log, "-e", "trace=openat,mkdirat,close," + syscall},
            ruvoArgs);
  std::vector<int> numbers;
  std::set<long> created, directories;
  bool recordPhase = false;
  int count = 0;
  for (const Call& call : parseTrace(readFile(log))) {
    if (call.name == "mkdirat" && call.args.size() >= 2 &&
        call.args[1] == "license")
      recordPhase = true;
    // The record directory is looked at when the status path is prepared
    // too; the record itself always begins with its mkdir.
    if (call.name == "openat" && call.args.size() >= 3 && call.result >= 0) {
      const std::string& flags = call.args[2];
      if (flags.find("O_CREAT") != std::string::npos)
        created.insert(call.result);
      if (flags.find("O_DIRECTORY") != std::string::npos &&
          flags.find("O_PATH") == std::string::npos)
        directories.insert(call.result);
    }
    long fd = call.args.empty() ? -1 : std::atol(call.args[0].c_str());
    bool counted = on == CallsOn::anything ||
                   (on == CallsOn::createdFiles && created.count(fd) != 0) ||
                   (on == CallsOn::directories && directories.count(fd) != 0);
    if (call.name == syscall) {
      ++count;
      if (recordPhase && counted)
        numbers.push_back(count);
    }
    // A descriptor number is used again after its close.
    if (call.name == "close") {
      created.erase(fd);
      directories.erase(fd);
    }
  }
  return numbers;
}

// The state of a record directory as name -> content; only final names,
// since temporary files of a killed run are never read by anyone.
std::map<std::string, std::string> finalFiles(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const std::string& name : listDirectory(dir)) {
    if (name[0] != '.')
      files[name] = readFile(dir + "/" + name);
  }
  return files;
}

// A status file as ruvo writes it: a date line and the status line.
bool isValidStatusText(const std::string& text) {
  return text.size() > 11 && text[0] == '#' &&
         text.compare(text.size() - 10, 10, "\nStatus=9\n") == 0 &&
         text.find('\n') == text.size() - 10;
}

// A record is sound when every file in it is wholly one of its two
// versions (absent counts as the earlier version of a first record) and a
// valid status file vouches only for a complete new set of copies.
::testing::AssertionResult isSound(
    const std::map<std::string, std::string>& files,
    const TaggedLicenseSet& earlier, bool hadEarlier,
    const TaggedLicenseSet& next) {
  for (const auto& file : files) {
    if (file.first == "status.dat") {
      if (file.second != earlierStatusText() && !isValidStatusText(file.second))
        return ::testing::AssertionFailure() << "status.dat: " << file.second;
      continue;
    }
    if (file.first == "history.jsonl") {
      if (!isWholeLines(file.second))
        return ::testing::AssertionFailure() << "a line of the trail is cut";
      continue;
    }
    auto before = earlier.copies().find(file.first);
    auto after = next.copies().find(file.first);
    bool isEarlier = hadEarlier && before != earlier.copies().end() &&
                     file.second == before->second;
    bool isNext = after != next.copies().end() && file.second == after->second;
    if (!isEarlier && !isNext)
      return ::testing::AssertionFailure()
             << file.first << " is neither version (" << file.second.size()
             << " bytes)";
  }
  auto status = files.find("status.dat");
  bool newStatus =
      status != files.end() && status->second != earlierStatusText();
  if (newStatus) {
    // No acceptance without its line.
    auto trail = files.find("history.jsonl");
    if (trail == files.end() ||
        !lastLineVouchesFor(trail->second, next.copies()))
      return ::testing::AssertionFailure()
             << "a new status.dat without the trail's line for its copies";
    for (const auto& copy : next.copies()) {
      auto found = files.find(copy.first);
      if (found == files.end() || found->second != copy.second)
        return ::testing::AssertionFailure()
               << "a new status.dat vouches for an old or missing "
               << copy.first;
    }
  }
  if (!hadEarlier && status == files.end())
    return ::testing::AssertionSuccess();
  if (hadEarlier && status == files.end())
    return ::testing::AssertionFailure() << "the earlier status.dat is gone";
  return ::testing::AssertionSuccess();
}

struct Scenario {
  const char* name;
  bool earlierRecord;
};

const Scenario scenarios[] = {{"first record", false}, {"re-record", true}};

TEST(CrashDuringRecord, EveryFileIsWhollyOldOrWhollyNewAfterAKillAnywhere) {
#if defined(__SANITIZE_ADDRESS__)
  // A killed run executes none of its own code after the kill, so the
  // sanitizers have nothing to find here; the release build runs it.
  GTEST_SKIP() << "runs in the build without sanitizers";
#endif
  SKIP_WITHOUT_STRACE();
  TaggedLicenseSet earlier("earlier", 5000), next("next", 6000);
  TempDir work;
  for (const Scenario& scenario : scenarios) {
    for (const char* syscall :
         {"openat", "write", "fsync", "close", "renameat", "mkdirat"}) {
      TempDir status(TempDir::memoryParent());
      std::vector<std::string> args = set3Arguments(
          next.path(), status.path(), {"-t", "5", "-m", status.file("m")});
      if (scenario.earlierRecord)
        earlier.writeRecord(status.file("license"));
      std::vector<int> calls =
          recordPhaseCalls(syscall, args, work.file("calls.log"));
      EXPECT_FALSE(calls.empty());
      for (int n : calls) {
        SCOPED_TRACE(std::string(scenario.name) + ", killed at " + syscall +
                     " #" + std::to_string(n));
        TempDir run(TempDir::memoryParent());
        if (scenario.earlierRecord)
          earlier.writeRecord(run.file("license"));
        std::vector<std::string> runArgs = set3Arguments(
            next.path(), run.path(), {"-t", "5", "-m", run.file("m")});
        RunResult killed = runTraced(
            {"-o", "/dev/null", "-e", std::string("trace=") + syscall, "-e",
             std::string("inject=") + syscall +
                 ":signal=KILL:when=" + std::to_string(n)},
            runArgs);
        ASSERT_EQ(128 + 9, killed.exitCode) << killed.out << killed.err;
        EXPECT_TRUE(isSound(finalFiles(run.file("license")), earlier,
                            scenario.earlierRecord, next));
        // The master's status is wholly old (absent) or wholly new.
        if (pathExists(run.file("m/status.dat"))) {
          EXPECT_TRUE(isValidStatusText(readFile(run.file("m/status.dat"))));
        }
        // A record that was there is still an acceptance for the next run.
        if (scenario.earlierRecord) {
          EXPECT_TRUE(isValidStatusFile(run.file("license/status.dat")));
        }
      }
    }
  }
}

TEST(FailingDisk, ErrorsAtEveryWriteSyncAndCloseKeepTheEarlierRecord) {
  SKIP_WITHOUT_STRACE();
  TaggedLicenseSet earlier("earlier", 5000), next("next", 6000);
  TempDir work;
  struct Fault {
    const char* syscall;
    const char* error;
    CallsOn on;
    int exitCode;
  } faults[] = {
      {"write", "ENOSPC", CallsOn::createdFiles, 15},
      {"write", "EIO", CallsOn::createdFiles, 15},
      {"fsync", "EIO", CallsOn::anything, 15},
      {"fsync", "ENOSPC", CallsOn::anything, 15},
      {"close", "EIO", CallsOn::createdFiles, 15},
      {"renameat", "EIO", CallsOn::anything, 15},
      // A file system that cannot sync a directory has no stronger promise
      // to wait for; one that fails the sync has lost what it was given.
      {"fsync", "EINVAL", CallsOn::directories, 9},
      {"fsync", "EIO", CallsOn::directories, 15},
  };
  for (const Fault& fault : faults) {
    TempDir status(TempDir::memoryParent());
    earlier.writeRecord(status.file("license"));
    std::vector<std::string> args =
        set3Arguments(next.path(), status.path(), {"-t", "5"});
    // A failed close of a licence file that was only read loses nothing,
    // and the sanitizers' own writes are not ruvo's.
    std::vector<int> calls =
        recordPhaseCalls(fault.syscall, args, work.file("calls.log"), fault.on);
    ASSERT_FALSE(calls.empty());
    for (int n : calls) {
      SCOPED_TRACE(std::string(fault.error) + " at " + fault.syscall + " #" +
                   std::to_string(n));
      TempDir run(TempDir::memoryParent());
      earlier.writeRecord(run.file("license"));
      RunResult failed = runTraced(
          {"-o", "/dev/null", "-e", std::string("trace=") + fault.syscall, "-e",
           std::string("inject=") + fault.syscall + ":error=" + fault.error +
               ":when=" + std::to_string(n)},
          set3Arguments(next.path(), run.path(), {"-t", "5"}));
      auto files = finalFiles(run.file("license"));
      EXPECT_TRUE(isSound(files, earlier, true, next));
      // 15, with the earlier status.dat in place. Only a fault after its
      // rename, when nothing can be taken back, leaves the new one (and
      // the complete new record it vouches for).
      EXPECT_EQ(fault.exitCode, failed.exitCode) << failed.out << failed.err;
      if (fault.exitCode == 9) {
        EXPECT_TRUE(holdsCompleteRecord(run.file("license"), next));
      } else if (files["status.dat"] != earlierStatusText()) {
        EXPECT_EQ(calls.back(), n) << "the new status.dat replaced the "
                                      "earlier one before the last call";
      }
      for (const std::string& name : listDirectory(run.file("license")))
        EXPECT_NE('.', name[0]) << "left over: " << name;
    }
  }
}

// strace's path filter for every file of `licenses`: with it, the calls
// that an injection counts are only those on the licence files.
std::vector<std::string> licenseFileFilter(const TaggedLicenseSet& licenses) {
  std::vector<std::string> filter;
  for (const std::string& name : listDirectory(licenses.path())) {
    filter.push_back("-P");
    filter.push_back(licenses.path() + "/" + name);
  }
  return filter;
}

// The number of `syscall` calls on the licence files of a run with `args`.
int callsOnLicenseFiles(const TaggedLicenseSet& licenses,
                        const std::string& syscall,
                        const std::vector<std::string>& args,
                        const RunOptions& options, const std::string& log) {
  std::vector<std::string> trace = licenseFileFilter(licenses);
  trace.insert(trace.end(), {"-o", log, "-e", "trace=" + syscall});
  EXPECT_EQ(9, runTraced(trace, args, options).exitCode);
  int count = 0;
  for (const Call& call : parseTrace(readFile(log)))
    count += call.name == syscall;
  return count;
}

TEST(FailingDisk, AReadErrorNeverEndsALicenceText) {
  SKIP_WITHOUT_STRACE();
  // Agreements of several blocks, so that reads fail in the middle of a
  // text as well as at its end.
  TaggedLicenseSet earlier("earlier", 5000), next("next", 6000);
  TempDir work;
  RunOptions answered = unattendedRun();
  answered.inputFromDevNull = false;
  answered.input = "1\n";
  struct Scenario {
    const char* name;
    bool earlierRecord;
    std::vector<std::string> extra;
    RunOptions options;
  } scenarios[] = {
      // Recording an acceptance given with -t 5 reads every file of the set.
      {"record", true, {"-t", "5"}, unattendedRun()},
      // The dialog loads the text, then the acceptance is recorded.
      {"dialog", false, {}, answered},
  };
  for (const Scenario& scenario : scenarios) {
    TempDir probe(TempDir::memoryParent());
    if (scenario.earlierRecord)
      earlier.writeRecord(probe.file("license"));
    int reads = callsOnLicenseFiles(
        next, "read", set3Arguments(next.path(), probe.path(), scenario.extra),
        scenario.options, work.file("reads.log"));
    ASSERT_GT(reads, 40) << scenario.name;
    for (int n = 1; n <= reads; ++n) {
      SCOPED_TRACE(std::string(scenario.name) + ": EIO at read #" +
                   std::to_string(n));
      TempDir run(TempDir::memoryParent());
      if (scenario.earlierRecord)
        earlier.writeRecord(run.file("license"));
      std::vector<std::string> trace = licenseFileFilter(next);
      trace.insert(trace.end(),
                   {"-o", "/dev/null", "-e", "trace=read", "-e",
                    "inject=read:error=EIO:when=" + std::to_string(n)});
      RunResult result = runTraced(
          trace, set3Arguments(next.path(), run.path(), scenario.extra),
          scenario.options);
      auto files = finalFiles(run.file("license"));
      EXPECT_TRUE(isSound(files, earlier, scenario.earlierRecord, next));
      if (scenario.earlierRecord) {
        EXPECT_EQ(15, result.exitCode) << result.out << result.err;
        EXPECT_EQ(earlierStatusText(), files["status.dat"]);
      } else if (result.exitCode == 11) {
        // Failed while loading: not one screen of a shortened text.
        EXPECT_EQ(std::string::npos, result.out.find("Agreement en"))
            << result.out;
        EXPECT_EQ(0u, files.count("status.dat"));
      } else {
        EXPECT_EQ(15, result.exitCode) << result.out << result.err;
        EXPECT_EQ(0u, files.count("status.dat"));
      }
    }
  }
}

TEST(FailingDisk, AnEarlierRecordThatCannotBeReadIsNeitherAcceptedNorAsked) {
  SKIP_WITHOUT_STRACE();
  TaggedLicenseSet licenses("set", 64);
  // A status file that is there but fails to open or to read leaves the
  // acceptance unknown: 15 and one line, nothing shown, nothing rewritten.
  // One that is not there, or not readable for lack of permission, is no
  // record: the dialog starts and meets the end of input.
  // The master of a group install is consulted only when there is no
  // record here, never in place of one that cannot be read.
  enum class Master { none, valid, absent };
  struct Row {
    const char* syscall;
    const char* error;
    int exitCode;
    Master master;
  } rows[] = {
      {"openat", "EIO", 15, Master::none},
      {"openat", "EMFILE", 15, Master::none},
      {"openat", "ENFILE", 15, Master::none},
      {"read", "EIO", 15, Master::none},
      {"read", "EIO", 15, Master::valid},
      {"read", "EIO", 15, Master::absent},
      {"openat", "ENOENT", 3, Master::none},
      {"openat", "EACCES", 3, Master::none},
  };
  TempDir work;
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.error) + " at " + row.syscall + ", master " +
                 std::to_string(static_cast<int>(row.master)));
    TempDir run(TempDir::memoryParent());
    const std::string statusFile = run.file("license/status.dat");
    std::vector<std::string> extra;
    if (row.master != Master::none)
      extra = {"-m", run.file("master")};
    if (row.master == Master::valid) {
      mkdir(run.file("master").c_str(), 0755);
      writeFile(run.file("master/status.dat"), earlierStatusText());
    }
    const std::vector<std::string> args =
        set3Arguments(licenses.path(), run.path(), extra);
    const std::string fault = std::string(":error=") + row.error + ":when=";
    RunResult result;
    if (std::string(row.syscall) == "read") {
      // A read is filtered by the path of its descriptor.
      licenses.writeRecord(run.file("license"));
      result = runTraced({"-o", "/dev/null", "-P", statusFile, "-e",
                          "trace=read", "-e", "inject=read" + fault + "1"},
                         args);
    } else {
      // strace's path filter does not see a name opened beneath a directory
      // descriptor, so the open is found by its number among all opens, in
      // a trace that shows the paths of descriptors. The sanitizers' own
      // opens may shift that number from one run to the next: the injected
      // call is checked, and the run made again when it missed.
      const std::string log = work.file("calls.log");
      auto injectedAtStatusFile = [&]() {
        for (const std::string& line : splitLines(readFile(log))) {
          if (line.find("(INJECTED)") != std::string::npos)
            return line.find(run.path() + "/license>, \"status.dat\"") !=
                   std::string::npos;
        }
        return false;
      };
      bool hit = false;
      for (int attempt = 0; attempt < 5 && !hit; ++attempt) {
        licenses.writeRecord(run.file("license"));
        runTraced({"-y", "-o", log, "-e", "trace=openat"}, args);
        int number = 0, count = 0;
        for (const Call& call : parseTrace(readFile(log))) {
          if (call.name != "openat")
            continue;
          ++count;
          if (number == 0 && call.args.size() > 1 &&
              call.args[0].find(run.path() + "/license>") !=
                  std::string::npos &&
              call.args[1] == "status.dat")
            number = count;
        }
        ASSERT_NE(0, number) << readFile(log);
        // The counting run recorded the acceptance anew.
        licenses.writeRecord(run.file("license"));
        result = runTraced({"-y", "-o", log, "-e", "trace=openat", "-e",
                            "inject=openat" + fault + std::to_string(number)},
                           args);
        hit = injectedAtStatusFile();
      }
      ASSERT_TRUE(hit) << readFile(log);
    }
    EXPECT_EQ(row.exitCode, result.exitCode) << result.out << result.err;
    EXPECT_EQ(earlierStatusText(), readFile(statusFile));
    if (row.exitCode == 15) {
      EXPECT_EQ("Exited with: 15\n", result.out);
      EXPECT_EQ(1u, splitLines(result.err).size()) << result.err;
      EXPECT_EQ(0u, result.err.find("ruvo: cannot read " + statusFile + ": "))
          << result.err;
    } else {
      EXPECT_NE(std::string::npos, result.out.find("Agreement en"));
    }
  }
}

// A nearly full disk gives a short write: a write takes what space is left
// and reports less than it was given, and only the next one fails. Each
// copy here is one write (a single block of units, and no information
// file), so that a short write taken as complete would leave a cut copy
// that nothing else fails.
TEST(FailingDisk, ShortWriteOfANearlyFullDiskKeepsTheEarlierRecord) {
  TaggedLicenseSet earlier("earlier", 64);
  TempDir licenses;
  for (const LanguageEntry& entry : languageTable3) {
    std::string text = std::string("Agreement ") + entry.code + "\n";
    for (int i = 0; i < 3000; ++i)
      text += "\xE6\x97\xA5";  // 3 bytes of UTF-8, 1 unit
    ASSERT_TRUE(writeUtf16File(licenses.file(std::string("LA_") + entry.code),
                               text + "\n"));
  }
  for (unsigned long blocksLeft : {1ul, 2ul}) {
    SCOPED_TRACE(std::to_string(blocksLeft) + " blocks left");
    SmallFileSystem fs("256k");
    SKIP_UNLESS_MOUNTED(fs);
    earlier.writeRecord(fs.file("license"));
    auto before = finalFiles(fs.file("license"));
    fs.fillLeaving(blocksLeft);
    ASSERT_EQ(blocksLeft, fs.freeBlocks());

    RunResult run = runSet3Unattended(licenses.path(), fs.path(), {"-t", "5"});
    EXPECT_EQ(15, run.exitCode) << run.out << run.err;
    auto after = finalFiles(fs.file("license"));
    EXPECT_EQ(before.size(), after.size());
    for (const auto& file : before) {
      EXPECT_TRUE(after[file.first] == file.second)
          << file.first << " changed: " << after[file.first].size() << " of "
          << file.second.size() << " bytes";
    }
    for (const std::string& name : listDirectory(fs.file("license")))
      EXPECT_NE('.', name[0]) << "left over: " << name;
  }
}

std::string parentOf(const std::string& path) {
  return path.substr(0, path.rfind('/'));
}

TEST(FailingDisk, InformationFileThatFailsToOpenFailsTheRecord) {
  SKIP_WITHOUT_STRACE();
  // Out of descriptors, out of memory, an I/O error: the information file is
  // there but cannot be read, and a copy without it would be silently short.
  // Without permission to read it, it counts as not there, like a missing
  // one: the copy holds the agreement alone.
  TaggedLicenseSet earlier("earlier", 64), next("next", 64);
  struct Row {
    const char* error;
    int exitCode;
  } rows[] = {{"EMFILE", 15},
              {"ENFILE", 15},
              {"ENOMEM", 15},
              {"EIO", 15},
              {"EACCES", 9}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.error);
    TempDir run(TempDir::memoryParent());
    earlier.writeRecord(run.file("license"));
    RunResult result = runTraced(
        {"-o", "/dev/null", "-P", next.path() + "/LI_de", "-e", "trace=openat",
         "-e", std::string("inject=openat:error=") + row.error},
        set3Arguments(next.path(), run.path(), {"-t", "5"}));
    EXPECT_EQ(row.exitCode, result.exitCode) << result.out << result.err;
    auto files = finalFiles(run.file("license"));
    if (row.exitCode == 15) {
      EXPECT_EQ(earlierStatusText(), files["status.dat"]);
      EXPECT_EQ(earlier.copies().at("German.txt"), files["German.txt"]);
    } else {
      const std::string& full = next.copies().at("German.txt");
      EXPECT_EQ(full.substr(0, full.rfind("Information de")),
                files["German.txt"]);
      EXPECT_EQ(next.copies().at("English.txt"), files["English.txt"]);
    }
  }

  // The same information file when the dialog loads the text it shows,
  // after the check that it is there: the text cannot be shown (11), and
  // not a screen of it without its information.
  RunOptions answered = unattendedRun();
  answered.inputFromDevNull = false;
  answered.input = "1\n";
  TempDir run(TempDir::memoryParent());
  RunResult dialog =
      runTraced({"-o", "/dev/null", "-P", next.path() + "/LI_en", "-e",
                 "trace=openat", "-e", "inject=openat:error=EIO:when=2+"},
                set3Arguments(next.path(), run.path()), answered);
  EXPECT_EQ(11, dialog.exitCode) << dialog.out << dialog.err;
  EXPECT_EQ(std::string::npos, dialog.out.find("Agreement en")) << dialog.out;
  EXPECT_NE(std::string::npos,
            dialog.err.find("cannot open " + next.path() + "/LI_en: "))
      << dialog.err;
  EXPECT_FALSE(pathExists(run.file("license/status.dat")));
}

TEST(DurableRecord, FilesAreSyncedBeforeTheirRenameAndDirectoriesBeforeExit) {
  SKIP_WITHOUT_STRACE();
  TaggedLicenseSet licenses("new", 20000);
  TempDir top, work;
  RunResult run = runTraced(
      {"-o", work.file("trace.log"), "-s", "256", "-e",
       "trace=openat,write,fsync,close,renameat,mkdir,mkdirat,exit_group"},
      set3Arguments(licenses.path(), top.file("new/status"),
                    {"-t", "5", "-m", top.file("master")}));
  ASSERT_EQ(9, run.exitCode) << run.err;
  std::vector<Call> calls = parseTrace(readFile(work.file("trace.log")));
  ASSERT_FALSE(calls.empty());

  std::map<long, std::string> openNames;  // descriptor -> name it opened
  std::map<long, long> reopened;          // "." opened from -> that one
  std::map<long, bool> synced;            // descriptor -> synced since write
  std::set<long> unsyncedDirectories;     // renamed or made into, not synced
  std::set<std::string> unsyncedParents;  // of directories made by path
  int renames = 0;
  int temporaries = 0;
  for (const Call& call : calls) {
    SCOPED_TRACE(call.name);
    if (call.name == "openat" && call.result >= 0) {
      const std::string& name = call.args[1];
      openNames[call.result] = name;
      synced[call.result] = true;
      // A directory held by a path descriptor is synced through one
      // opened for reading from it.
      if (name == ".")
        reopened[call.result] = std::stol(call.args[0]);
      // Every hidden name is a temporary file: made exclusively, never
      // through a link.
      if (name[0] == '.' && name != ".") {
        ++temporaries;
        std::set<std::string> flags;
        std::stringstream words(call.args[2]);
        for (std::string flag; std::getline(words, flag, '|');)
          flags.insert(flag);
        for (const char* flag : {"O_CREAT", "O_EXCL", "O_NOFOLLOW"})
          EXPECT_TRUE(flags.count(flag)) << name << " without " << flag;
        // Created as fopen would: the umask alone takes bits away.
        EXPECT_EQ("0666", call.args.size() > 3 ? call.args[3] : "") << name;
      }
    } else if (call.name == "write") {
      synced[std::stol(call.args[0])] = false;
    } else if (call.name == "fsync") {
      long fd = std::stol(call.args[0]);
      synced[fd] = true;
      if (reopened.count(fd))
        fd = reopened[fd];
      unsyncedDirectories.erase(fd);
      unsyncedParents.erase(openNames[fd]);
    } else if (call.name == "close") {
      long fd = std::stol(call.args[0]);
      const std::string& name = openNames[fd];
      reopened.erase(fd);
      if (!name.empty() && name[0] == '.' && name != ".") {
        EXPECT_TRUE(synced[fd]) << name << " closed before it was synced";
      }
      EXPECT_FALSE(unsyncedDirectories.count(fd)) << name;
      openNames.erase(fd);
    } else if (call.name == "renameat") {
      ++renames;
      const std::string& temporary = call.args[1];
      EXPECT_EQ('.', temporary[0]) << temporary;
      for (const auto& open : openNames)
        EXPECT_NE(temporary, open.second) << "renamed while still open";
      // A status file is renamed into place only when everything renamed
      // before it (the copies it vouches for) is on record.
      if (call.args[3] == "status.dat") {
        EXPECT_TRUE(unsyncedDirectories.empty()) << "status.dat too early";
      }
      unsyncedDirectories.insert(std::stol(call.args[0]));
    } else if (call.name == "mkdirat" && call.result == 0) {
      unsyncedDirectories.insert(std::stol(call.args[0]));
    } else if (call.name == "mkdir" && call.result == 0) {
      unsyncedParents.insert(parentOf(call.args[0]));
    } else if (call.name == "exit_group") {
      EXPECT_TRUE(unsyncedDirectories.empty()) << "exit before a sync";
      EXPECT_TRUE(unsyncedParents.empty())
          << "exit before " << *unsyncedParents.begin() << " was synced";
    }
  }
  EXPECT_EQ(13 + 2 + 1 + 1, renames);  // copies, status.dat, the master's
  // The same files, and the probe of the status path.
  EXPECT_EQ(13 + 2 + 1 + 1 + 1, temporaries);
}

// An ext4 file system in an image file on a loop device, for the object's
// lifetime; unmounted and detached on destruction.
class LoopFileSystem {
 public:
  LoopFileSystem() {
    RunOptions quiet;
    quiet.inputFromDevNull = true;
    FileDescriptor fd(
        open(image().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600));
    if (!fd.valid() || ftruncate(fd.get(), 32 << 20) != 0) {
      problem_ = "cannot make the image file";
      return;
    }
    fd.close(image());
    if (runProgram("/sbin/mkfs.ext4", {"-q", "-F", image()}, quiet).exitCode) {
      problem_ = "mkfs.ext4 failed";
      return;
    }
    RunResult loop =
        runProgram("/sbin/losetup", {"--find", "--show", image()}, quiet);
    if (loop.exitCode != 0 || loop.out.empty()) {
      problem_ = "loop devices are missing here (losetup: " + loop.err + ")";
      return;
    }
    device_ = loop.out.substr(0, loop.out.find('\n'));
    mkdir(mountPoint().c_str(), 0755);
    if (mount(device_.c_str(), mountPoint().c_str(), "ext4", 0, "") != 0) {
      problem_ = "cannot mount " + device_;
      return;
    }
    mounted_ = true;
  }
  ~LoopFileSystem() {
    if (mounted_)
      umount2(mountPoint().c_str(), MNT_DETACH);
    if (!device_.empty()) {
      RunOptions quiet;
      quiet.inputFromDevNull = true;
      runProgram("/sbin/losetup", {"-d", device_}, quiet);
    }
  }
  LoopFileSystem(const LoopFileSystem&) = delete;
  LoopFileSystem& operator=(const LoopFileSystem&) = delete;

  /// Empty when the file system is mounted, else why not.
  const std::string& problem() const { return problem_; }
  std::string image() const { return work_.file("fs.img"); }
  std::string mountPoint() const { return work_.file("mnt"); }
  std::string file(const std::string& name) const { return work_.file(name); }

 private:
  TempDir work_;
  std::string device_;
  std::string problem_;
  bool mounted_ = false;
};

TEST(PowerLoss, ImageTakenRightAfterAnAcceptanceHoldsTheWholeRecord) {
  if (geteuid() != 0)
    GTEST_SKIP() << "needs root for a loop device";
  LoopFileSystem fs;
  if (!fs.problem().empty()) {
    std::printf("PowerLoss: %s; the power-loss test did not run\n",
                fs.problem().c_str());
    GTEST_SKIP() << fs.problem() << "; the power-loss test did not run";
  }
  TaggedLicenseSet licenses("new", 20000);
  RunResult run = runSet3Unattended(
      licenses.path(), fs.mountPoint() + "/new/status", {"-t", "5"});
  ASSERT_EQ(9, run.exitCode) << run.err;
  // What a power cut leaves: the blocks the loop device has received, read
  // from the image at once, before the kernel writes back anything else.
  ASSERT_TRUE(writeFile(fs.file("copy.img"), readFile(fs.image())));

  RunOptions quiet;
  quiet.inputFromDevNull = true;
  RunResult check =
      runProgram("/sbin/e2fsck", {"-fy", fs.file("copy.img")}, quiet);
  EXPECT_LE(check.exitCode, 1) << check.out << check.err;
  auto fileInImage = [&](const std::string& name) {
    return runProgram(
               "/sbin/debugfs",
               {"-R", "cat /new/status/license/" + name, fs.file("copy.img")},
               quiet)
        .out;
  };
  EXPECT_TRUE(isValidStatusText(fileInImage("status.dat")));
  for (const auto& copy : licenses.copies()) {
    std::string found = fileInImage(copy.first);
    EXPECT_TRUE(found == copy.second)
        << copy.first << ": " << found.size() << " of " << copy.second.size()
        << " bytes survive";
  }
}

}  // namespace
