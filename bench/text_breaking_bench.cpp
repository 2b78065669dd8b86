// breakText against one pass of ICU's line iterator over the same text, in
// the same run, over a table of texts of a million code units and more.
// The iterator pass is the floor: breakText must find every break
// opportunity too, so its cost is judged by the ratio of the two. Also
// reports the memory that the lines of each text hold.
//
// A real run breaks a licence once, on memory the process has never
// written, where every new page costs a fault; a loop that breaks the same
// text again and again reuses pages it faulted in before and hides that
// cost. So every figure is taken in a process of its own, forked once the
// heap has given its free pages back, and each of them first writes the
// pages it uses.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <benchmark/benchmark.h>
#include <unicode/brkiter.h>
#include <unicode/localpointer.h>
#include <unicode/unistr.h>

#include "bench_texts.h"
#include "text_breaking.h"

namespace {

const double timeTarget = 1.5;
const double memoryTarget = 2.5;
const int defaultRuns = 15;

struct Case {
  const char* name;
  const char* kind;
  int units;
  const char* locale;
  int width;
};

// Licence prose in the scripts of the 18 languages (Latin, kana and
// kanji, hanzi, Hangul with spaces), at a terminal's width and a narrow
// one; emoji; and the shapes that make many short lines or none at all.
const Case cases[] = {
    {"english_prose/en_US/80", "english_prose", 1000000, "en_US", 80},
    {"english_prose/en_US/20", "english_prose", 1000000, "en_US", 20},
    {"japanese_prose/ja_JP/80", "japanese_prose", 1000000, "ja_JP", 80},
    {"japanese_prose/ja_JP/20", "japanese_prose", 1000000, "ja_JP", 20},
    {"chinese_prose/zh_CN/80", "chinese_prose", 1000000, "zh_CN", 80},
    {"korean_prose/ko_KR/80", "korean_prose", 1000000, "ko_KR", 80},
    {"korean_prose/ko_KR/20", "korean_prose", 1000000, "ko_KR", 20},
    {"emoji_prose/en_US/80", "emoji_prose", 1000000, "en_US", 80},
    {"emoji_prose/ja_JP/20", "emoji_prose", 1000000, "ja_JP", 20},
    {"one_word_lines/en_US/80", "one_word_lines", 1000000, "en_US", 80},
    {"one_word_lines_4M/en_US/80", "one_word_lines", 4000000, "en_US", 80},
    {"blank_lines/en_US/80", "blank_lines", 1000000, "en_US", 80},
    {"unbroken_word/en_US/80", "unbroken_word", 1000000, "en_US", 80},
    {"unbroken_word/ja_JP/80", "unbroken_word", 1000000, "ja_JP", 80},
};

int runs = defaultRuns;

// Create the iterator, give it the text and walk every opportunity: what
// breakText cannot do without.
int iteratorPass(const icu::Locale& locale, const icu::UnicodeString& text) {
  UErrorCode status = U_ZERO_ERROR;
  icu::LocalPointer<icu::BreakIterator> iterator(
      icu::BreakIterator::createLineInstance(locale, status));
  if (U_FAILURE(status))
    return -1;
  iterator->setText(text);
  int count = 0;
  for (int at = iterator->first(); at != icu::BreakIterator::DONE;
       at = iterator->next())
    ++count;
  return count;
}

// Bytes the heap hands out, those in blocks of their own mapping included.
double heapBytes() {
#if defined(__GLIBC__) && __GLIBC_PREREQ(2, 33)
  struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd);
#else
  return 0;
#endif
}

long pageFaults() {
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

double cpuSeconds() {
  struct timespec at;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &at);
  return at.tv_sec + at.tv_nsec / 1e9;
}

// What one process measured: the time on the clock and the time on the
// processor, its own and the kernel's for it (page faults among it), which
// other work on a shared machine changes less.
struct Sample {
  bool ok = false;
  double seconds = 0;
  double cpuSeconds = 0;
  double listBytes = 0;
  long faults = 0;
};

Sample measure(const Case& c, const icu::UnicodeString& text, bool breaking) {
  using Clock = std::chrono::steady_clock;
  icu::Locale locale(c.locale);
  Sample sample;
  double heapBefore = heapBytes();
  long faultsBefore = pageFaults();
  double cpuBefore = cpuSeconds();
  Clock::time_point begin = Clock::now();
  if (breaking) {
    std::unique_ptr<LineList> lines = breakText(locale, text, c.width);
    Clock::time_point done = Clock::now();
    sample.cpuSeconds = cpuSeconds() - cpuBefore;
    sample.ok = lines != nullptr;
    sample.seconds = std::chrono::duration<double>(done - begin).count();
    sample.faults = pageFaults() - faultsBefore;
    sample.listBytes = heapBytes() - heapBefore;
    benchmark::DoNotOptimize(lines.get());
  } else {
    int count = iteratorPass(locale, text);
    Clock::time_point done = Clock::now();
    sample.cpuSeconds = cpuSeconds() - cpuBefore;
    sample.seconds = std::chrono::duration<double>(done - begin).count();
    sample.faults = pageFaults() - faultsBefore;
    sample.ok = count > 0;
    benchmark::DoNotOptimize(count);
  }
  return sample;
}

// One figure in a fresh process. The heap gives back its free pages first,
// so that the child writes pages never written, as a real run does.
Sample measureInChild(const Case& c, const icu::UnicodeString& text,
                      bool breaking) {
  Sample sample;
  int channel[2];
  if (pipe(channel) != 0)
    return sample;
  std::fflush(nullptr);
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
  pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    Sample measured = measure(c, text, breaking);
    ssize_t written = write(channel[1], &measured, sizeof measured);
    _exit(written == static_cast<ssize_t>(sizeof measured) ? 0 : 1);
  }
  close(channel[1]);
  if (child > 0) {
    Sample received;
    if (read(channel[0], &received, sizeof received) ==
        static_cast<ssize_t>(sizeof received))
      sample = received;
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      sample.ok = false;
  }
  close(channel[0]);
  return sample;
}

struct Figures {
  std::string name;
  double breakMs = 0;
  double iteratorMs = 0;
  double ratio = 0;
  double cpuRatio = 0;
  double listBytes = 0;
  double utf16Bytes = 0;
  double faults = 0;
};

std::vector<Figures>& allFigures() {
  static std::vector<Figures> figures;
  return figures;
}

void breakTextAgainstIterator(benchmark::State& state, const Case* c) {
  icu::UnicodeString text;
  if (!makeBenchText(c->kind, c->units, text)) {
    state.SkipWithError("no such text");
    return;
  }
  // ICU loads its rules and dictionaries once per process; the children
  // inherit them, as a run has them before its licence is broken.
  icu::Locale locale(c->locale);
  iteratorPass(locale, text.tempSubString(0, 10000));
  breakText(locale, text.tempSubString(0, 10000), c->width);
  // A first pair that only warms the caches.
  measureInChild(*c, text, false);
  measureInChild(*c, text, true);

  std::vector<double> breakTimes, iteratorTimes, breakCpu, iteratorCpu;
  std::vector<double> listBytes, faults;
  bool iteratorFirst = true;
  for (auto _ : state) {
    // Taking turns at going first, so neither profits more from a warm cache.
    Sample iterator, broken;
    if (iteratorFirst) {
      iterator = measureInChild(*c, text, false);
      broken = measureInChild(*c, text, true);
    } else {
      broken = measureInChild(*c, text, true);
      iterator = measureInChild(*c, text, false);
    }
    iteratorFirst = !iteratorFirst;
    if (!broken.ok || !iterator.ok) {
      state.SkipWithError("breakText or the iterator pass failed");
      return;
    }
    state.SetIterationTime(broken.seconds);
    breakTimes.push_back(broken.seconds);
    iteratorTimes.push_back(iterator.seconds);
    breakCpu.push_back(broken.cpuSeconds);
    iteratorCpu.push_back(iterator.cpuSeconds);
    listBytes.push_back(broken.listBytes);
    faults.push_back(static_cast<double>(broken.faults));
  }
  Figures figures;
  figures.name = c->name;
  figures.breakMs = 1000 * median(breakTimes);
  figures.iteratorMs = 1000 * median(iteratorTimes);
  figures.ratio = figures.breakMs / figures.iteratorMs;
  figures.cpuRatio = median(breakCpu) / median(iteratorCpu);
  figures.utf16Bytes = 2.0 * text.length();
  figures.listBytes = median(listBytes);
  figures.faults = median(faults);
  state.counters["iterator_ms"] = figures.iteratorMs;
  state.counters["ratio"] = figures.ratio;
  state.counters["cpu_ratio"] = figures.cpuRatio;
  state.counters["list_per_utf16"] = figures.listBytes / figures.utf16Bytes;
  state.counters["faults"] = figures.faults;
  allFigures().push_back(figures);
}

void registerCases() {
  for (const Case& c : cases)
    benchmark::RegisterBenchmark(("breakText/" + std::string(c.name)).c_str(),
                                 breakTextAgainstIterator, &c)
        ->Iterations(runs)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

void printSummary() {
  std::printf("\nmedians of %d runs, each figure in a fresh process\n", runs);
  std::printf("\n%-28s %12s %12s %7s %9s %8s  %s\n", "case", "breakText ms",
              "iterator ms", "ratio", "cpu ratio", "faults", "within 1.5x");
  for (const Figures& f : allFigures())
    std::printf("%-28s %12.2f %12.2f %7.2f %9.2f %8.0f  %s\n", f.name.c_str(),
                f.breakMs, f.iteratorMs, f.ratio, f.cpuRatio, f.faults,
                f.ratio <= timeTarget ? "yes" : "NO");
  std::printf("\n%-28s %12s %12s %7s  %s\n", "memory of the lines", "list MB",
              "UTF-16 MB", "ratio", "within 2.5x");
  for (const Figures& f : allFigures()) {
    if (f.listBytes <= 0) {
      std::printf("%-28s %12s\n", f.name.c_str(), "not measured");
      continue;
    }
    double ratio = f.listBytes / f.utf16Bytes;
    std::printf("%-28s %12.3f %12.2f %7.3f  %s\n", f.name.c_str(),
                f.listBytes / 1e6, f.utf16Bytes / 1e6, ratio,
                ratio <= memoryTarget ? "yes" : "NO");
  }
}

// --runs=N, taken out before Google Benchmark reads the arguments.
bool takeRunsOption(int& argc, char** argv) {
  const char* const prefix = "--runs=";
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (strncmp(argv[i], prefix, strlen(prefix)) == 0) {
      runs = atoi(argv[i] + strlen(prefix));
      if (runs < 1) {
        std::fprintf(stderr, "--runs needs a number of 1 or more\n");
        return false;
      }
      continue;
    }
    argv[kept++] = argv[i];
  }
  argc = kept;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (!takeRunsOption(argc, argv))
    return 1;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  registerCases();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  printSummary();
  return 0;
}
