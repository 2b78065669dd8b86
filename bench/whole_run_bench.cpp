// Whole runs of ruvo on large licences.
//
// Time to first screen: ruvo shows the first screen of a licence of 1 MB
// and of 4 MB (the agreement file, UTF-16), English and Japanese, and ends
// there because its standard input is at its end (exit 3). The floor is
// `less -F` of the same text as UTF-8: on a pipe it passes the whole text
// through. ruvo reads the whole text before its first screen, and breaks
// it only as far as the screens shown reach. Both write to a pipe that this
// program drains; less also runs with its output on /dev/null, the cheapest
// place it can write to, for a stricter floor. The three take turns at going
// first; the first round only warms the caches.
//
// Peak memory: the largest resident size of an accepting run that pages
// to the end of the text first (Enter on every screen, then 1), so that
// every line is broken and held, of a 16 MB Japanese agreement at 20
// columns and of 4 MB of empty lines, against the size of the agreement
// file.
//
//   whole_run_bench [--runs=N]
//
// Prints the medians and their ratios.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <unicode/unistr.h>

#include "bench_texts.h"

namespace {

namespace fs = std::filesystem;

const double firstScreenTarget = 1.5;
const double memoryTarget = 4.0;
const long megabyte = 1024 * 1024;

// A program to run and where its standard streams go. Standard error is
// always discarded.
struct Command {
  std::vector<std::string> argv;
  std::vector<std::string> environment;
  // Standard input.
  std::string input = "/dev/null";
  // Standard output into a pipe drained here, else to /dev/null.
  bool outputToPipe = true;
  // A process started by posix_spawn shares this one's memory until it
  // runs its program, and the kernel counts the largest resident size of
  // that memory, this program's, as the child's own. Where the child's
  // largest resident size counts, `forked` makes its memory a copy of this
  // program's as it is at that moment instead, small once the texts are
  // freed.
  bool forked = false;
};

// What a finished process left.
struct Outcome {
  bool started = false;
  int exitCode = -1;
  double milliseconds = 0;
  double maxResidentBytes = 0;
  size_t outputBytes = 0;
};

double now() {
  struct timespec at;
  clock_gettime(CLOCK_MONOTONIC, &at);
  return at.tv_sec * 1e3 + at.tv_nsec / 1e6;
}

// Runs `command` to its end: the time from before its start to after its
// end, its exit code and its largest resident size.
Outcome run(const Command& command) {
  Outcome outcome;
  std::vector<char*> args, env;
  for (const std::string& a : command.argv)
    args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : command.environment)
    env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);

  int output[2];
  if (pipe(output) != 0)
    return outcome;
  const char* discard = "/dev/null";
  double start = now();
  pid_t child = -1;
  if (command.forked) {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    child = fork();
    if (child == 0) {
      int in = open(command.input.c_str(), O_RDONLY);
      int out = command.outputToPipe ? output[1] : open(discard, O_WRONLY);
      int err = open(discard, O_WRONLY);
      if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 ||
          dup2(err, 2) < 0)
        _exit(127);
      close(output[0]);
      close(output[1]);
      execvpe(args[0], args.data(), env.data());
      _exit(127);
    }
  } else {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, command.input.c_str(),
                                     O_RDONLY, 0);
    if (command.outputToPipe)
      posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    else
      posix_spawn_file_actions_addopen(&actions, 1, discard, O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    posix_spawn_file_actions_addclose(&actions, output[1]);
    posix_spawn_file_actions_addopen(&actions, 2, discard, O_WRONLY, 0);
    if (posix_spawnp(&child, args[0], &actions, nullptr, args.data(),
                     env.data()) != 0)
      child = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  close(output[1]);
  if (child < 0) {
    close(output[0]);
    return outcome;
  }
  char buffer[65536];
  for (;;) {
    ssize_t got = read(output[0], buffer, sizeof buffer);
    if (got > 0) {
      outcome.outputBytes += static_cast<size_t>(got);
      continue;
    }
    if (got < 0 && errno == EINTR)
      continue;
    break;
  }
  close(output[0]);
  int status = 0;
  struct rusage usage;
  while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  outcome.milliseconds = now() - start;
  outcome.started = true;
  outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  outcome.maxResidentBytes = usage.ru_maxrss * 1024.0;
  return outcome;
}

bool writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return !out.fail();
}

bool readFile(const fs::path& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open())
    return false;
  bytes.assign(std::istreambuf_iterator<char>(in),
               std::istreambuf_iterator<char>());
  return !in.bad();
}

// A licence file as ruvo reads them: a byte-order mark and UTF-16LE.
std::string utf16File(const icu::UnicodeString& text) {
  std::string bytes = "\xFF\xFE";
  bytes.reserve(2 + 2 * static_cast<size_t>(text.length()));
  for (int i = 0; i < text.length(); ++i) {
    UChar unit = text.charAt(i);
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

// A licence set: the sample set with the agreement of `language` replaced
// by a file of `megabytes` of text of `kind`; `shown` gets the text ruvo
// shows for it, agreement and information, in UTF-8.
bool makeLicenseSet(const fs::path& directory, const std::string& language,
                    const std::string& kind, long megabytes,
                    std::string& shown) {
  std::error_code error;
  fs::create_directories(directory, error);
  for (fs::directory_iterator entry(RUVO_SAMPLE_DIR, error), end;
       !error && entry != end; entry.increment(error))
    fs::copy_file(entry->path(), directory / entry->path().filename(),
                  fs::copy_options::overwrite_existing, error);
  if (error) {
    std::fprintf(stderr, "cannot copy the sample set %s to %s: %s\n",
                 RUVO_SAMPLE_DIR, directory.c_str(), error.message().c_str());
    return false;
  }
  icu::UnicodeString text;
  std::string information;
  // The file's size in bytes, its byte-order mark included.
  if (!makeBenchText(kind, static_cast<int>(megabytes * megabyte / 2 - 1),
                     text) ||
      !writeFile(directory / ("LA_" + language), utf16File(text)) ||
      !readFile(directory / ("LI_" + language), information)) {
    std::fprintf(stderr, "cannot make the licence set in %s\n",
                 directory.c_str());
    return false;
  }
  text.append(icu::UnicodeString(
      information.data(), static_cast<int32_t>(information.size()), "UTF-16"));
  shown.clear();
  text.toUTF8String(shown);
  return true;
}

std::vector<std::string> baseEnvironment() {
  const char* path = getenv("PATH");
  return {std::string("PATH=") + (path ? path : "/usr/bin:/bin"),
          "LANG=C.UTF-8"};
}

Command ruvoCommand(const fs::path& set, const fs::path& status,
                    const std::string& language) {
  Command ruvo;
  ruvo.argv = {RUVO_BINARY, "-l", set.string(), "-s", status.string()};
  if (language != "en")
    ruvo.argv.insert(ruvo.argv.end(), {"-setlang", language});
  ruvo.environment = baseEnvironment();
  return ruvo;
}

struct FirstScreen {
  std::string name;
  double ruvoMs = 0;
  double lessMs = 0;
  double lessToNullMs = 0;
};

bool timeFirstScreen(const fs::path& work, const std::string& language,
                     const std::string& kind, long megabytes, int runs,
                     FirstScreen& figures) {
  fs::path set = work / ("set_" + language + std::to_string(megabytes));
  std::string shown;
  fs::path utf8 = work / ("shown_" + language + ".txt");
  if (!makeLicenseSet(set, language, kind, megabytes, shown) ||
      !writeFile(utf8, shown))
    return false;

  Command ruvo = ruvoCommand(set, work / "status", language);
  Command less;
  less.argv = {"less", "-F", utf8.string()};
  // No input preprocessor or options from the environment, no history.
  less.environment = baseEnvironment();
  less.environment.push_back("LESSHISTFILE=-");
  Command lessToNull = less;
  lessToNull.outputToPipe = false;
  const Command* commands[] = {&ruvo, &less, &lessToNull};

  std::vector<double> times[3];
  for (int round = 0; round <= runs; ++round) {
    Outcome outcomes[3];
    for (int turn = 0; turn < 3; ++turn) {
      int which = (round + turn) % 3;
      outcomes[which] = run(*commands[which]);
    }
    if (!outcomes[0].started || outcomes[0].exitCode != 3 ||
        !outcomes[1].started || outcomes[1].exitCode != 0 ||
        outcomes[1].outputBytes != shown.size() || !outcomes[2].started ||
        outcomes[2].exitCode != 0) {
      std::fprintf(stderr,
                   "%s %ld MB: ruvo ended with %d, less with %d after %zu of "
                   "%zu bytes and %d\n",
                   language.c_str(), megabytes, outcomes[0].exitCode,
                   outcomes[1].exitCode, outcomes[1].outputBytes, shown.size(),
                   outcomes[2].exitCode);
      return false;
    }
    if (round > 0)
      for (int i = 0; i < 3; ++i)
        times[i].push_back(outcomes[i].milliseconds);
  }
  figures.name = language + " " + std::to_string(megabytes) + " MB";
  figures.ruvoMs = median(times[0]);
  figures.lessMs = median(times[1]);
  figures.lessToNullMs = median(times[2]);
  fs::remove_all(set);
  fs::remove(utf8);
  return true;
}

struct PeakMemory {
  std::string name;
  double utf16Bytes = 0;
  double maxResidentBytes = 0;
  double milliseconds = 0;
};

bool measureAcceptingRun(const fs::path& work, const std::string& language,
                         const std::string& kind, long megabytes, int columns,
                         int runs, PeakMemory& figures) {
  fs::path set = work / "set_peak";
  fs::path answer = work / "answer";
  // Screens of `rows` rows hold well over rowsOfText lines each whatever
  // the prompts take, and every line holds a code unit at least: Enter as
  // often as the text could need screens reaches its end; the Enters past
  // it show the decision again.
  const int rows = 1000;
  const long rowsOfText = 900;
  {
    std::string shown;
    const long units = megabytes * megabyte / 2;
    if (!makeLicenseSet(set, language, kind, megabytes, shown) ||
        !writeFile(
            answer,
            std::string(static_cast<size_t>(units / rowsOfText + 2), '\n') +
                "1\n"))
      return false;
  }
  std::vector<double> resident, times;
  for (int i = 0; i < runs; ++i) {
    // A fresh status directory, or the acceptance on record would end the
    // run before the dialog.
    fs::path status = work / "status_peak";
    fs::remove_all(status);
    Command ruvo = ruvoCommand(set, status, language);
    ruvo.environment.push_back("COLUMNS=" + std::to_string(columns));
    ruvo.environment.push_back("LINES=" + std::to_string(rows));
    ruvo.input = answer.string();
    ruvo.forked = true;
    Outcome accepted = run(ruvo);
    if (!accepted.started || accepted.exitCode != 9) {
      std::fprintf(stderr, "the accepting run ended with %d\n",
                   accepted.exitCode);
      return false;
    }
    resident.push_back(accepted.maxResidentBytes);
    times.push_back(accepted.milliseconds);
    fs::remove_all(status);
  }
  figures.name = language + " " + std::to_string(megabytes) + " MB " + kind +
                 " at " + std::to_string(columns);
  figures.utf16Bytes = static_cast<double>(megabytes * megabyte);
  figures.maxResidentBytes = median(resident);
  figures.milliseconds = median(times);
  fs::remove_all(set);
  return true;
}

void printFigures(int runs, int peakRuns,
                  const std::vector<FirstScreen>& screens,
                  const std::vector<PeakMemory>& peaks) {
  std::printf("time to first screen, medians of %d runs\n\n", runs);
  std::printf("%-10s %8s %8s %7s  %-11s %13s %7s\n", "licence", "ruvo ms",
              "less ms", "ratio", "within 1.5x", "less>null ms", "ratio");
  for (const FirstScreen& f : screens)
    std::printf("%-10s %8.1f %8.1f %7.2f  %-11s %13.1f %7.2f\n", f.name.c_str(),
                f.ruvoMs, f.lessMs, f.ruvoMs / f.lessMs,
                f.ruvoMs / f.lessMs <= firstScreenTarget ? "yes" : "NO",
                f.lessToNullMs, f.ruvoMs / f.lessToNullMs);
  std::printf("\ngrowth from 1 MB to 4 MB (4.00 is linear)\n");
  // The 4 MB figures follow the 1 MB ones in the same order of languages.
  for (size_t i = 0; i + 2 < screens.size(); ++i)
    std::printf("%-10s ruvo %5.2f  less %5.2f\n",
                screens[i].name.substr(0, 2).c_str(),
                screens[i + 2].ruvoMs / screens[i].ruvoMs,
                screens[i + 2].lessMs / screens[i].lessMs);
  std::printf(
      "\npeak resident size of a run paged to the end and accepted, medians "
      "of %d runs\n\n",
      peakRuns);
  std::printf("%-36s %9s %9s %7s %9s  %s\n", "licence", "UTF-16 MB", "peak MB",
              "ratio", "run ms", "within 4x");
  for (const PeakMemory& p : peaks) {
    double ratio = p.maxResidentBytes / p.utf16Bytes;
    std::printf("%-36s %9.1f %9.1f %7.2f %9.0f  %s\n", p.name.c_str(),
                p.utf16Bytes / megabyte, p.maxResidentBytes / megabyte, ratio,
                p.milliseconds, ratio <= memoryTarget ? "yes" : "NO");
  }
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 21;
  for (int i = 1; i < argc; ++i) {
    if (strncmp(argv[i], "--runs=", 7) == 0 && atoi(argv[i] + 7) > 0) {
      runs = atoi(argv[i] + 7);
    } else {
      std::fprintf(stderr, "usage: whole_run_bench [--runs=N]\n");
      return 2;
    }
  }
  const char* temporary = getenv("TMPDIR");
  std::string pattern =
      std::string(temporary && *temporary ? temporary : "/tmp") +
      "/whole_run_bench.XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!mkdtemp(name.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  const fs::path work(name.data());

  bool ok = true;
  std::vector<FirstScreen> screens;
  for (long megabytes : {1L, 4L})
    for (const char* language : {"en", "ja"}) {
      FirstScreen figures;
      const char* kind =
          strcmp(language, "en") == 0 ? "english_prose" : "japanese_prose";
      ok =
          ok && timeFirstScreen(work, language, kind, megabytes, runs, figures);
      screens.push_back(figures);
    }
  const int peakRuns = std::max(1, std::min(runs, 5));
  std::vector<PeakMemory> peaks(2);
  ok = ok && measureAcceptingRun(work, "ja", "japanese_prose", 16, 20, peakRuns,
                                 peaks[0]);
  ok = ok && measureAcceptingRun(work, "en", "blank_lines", 4, 80, peakRuns,
                                 peaks[1]);
  std::error_code error;
  fs::remove_all(work, error);
  if (!ok)
    return 1;
  printFigures(runs, peakRuns, screens, peaks);
  return 0;
}
