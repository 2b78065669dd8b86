// breakText against one pass of ICU's line iterator over the same text, in
// the same run, on texts of a million code units. The iterator pass is the
// floor: breakText must find every break opportunity too, so its cost is
// judged by the ratio of the two. Also reports the memory that the lines of
// each text hold.

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <benchmark/benchmark.h>
#include <unicode/brkiter.h>
#include <unicode/localpointer.h>
#include <unicode/unistr.h>

#include "text_breaking.h"

namespace {

const int textLength = 1000000;
const double timeTarget = 1.5;
const double memoryTarget = 2.5;

// Licence-like prose: sentences of common words with commas, paragraphs
// separated by blank lines, cut to `textLength` code units.
icu::UnicodeString prose(const std::vector<std::string>& words,
                         const std::string& blank, const std::string& comma,
                         const std::string& stop, unsigned seed) {
  std::mt19937 random(seed);
  auto pick = [&random](int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(random);
  };
  std::string text;
  while (text.size() < 4u * textLength) {
    int sentences = 2 + pick(6);
    for (int s = 0; s < sentences; ++s) {
      int count = 6 + pick(20);
      for (int w = 0; w < count; ++w) {
        text += words[pick(static_cast<int>(words.size()))];
        text += w + 1 == count ? stop : (pick(8) == 0 ? comma : blank);
      }
    }
    text += "\n\n";
  }
  icu::UnicodeString result = icu::UnicodeString::fromUTF8(text);
  result.truncate(textLength);
  return result;
}

const icu::UnicodeString& englishProse() {
  static const icu::UnicodeString text = prose(
      {"the",       "software", "licence",  "agreement", "of",     "and",
       "to",        "you",      "may",      "not",       "use",    "copy",
       "any",       "program",  "Quazel",   "terms",     "shall",  "be",
       "warranty",  "party",    "rights",   "in",        "or",     "for",
       "installed", "machine",  "provided", "liability", "notice", "such",
       "a",         "is",       "by",       "documentation", "limited",
       "whatsoever", "reproduction", "distribution", "authorised"},
      " ", ", ", ". ", 1);
  return text;
}

const icu::UnicodeString& japaneseProse() {
  static const icu::UnicodeString text = prose(
      {"本契約", "ソフトウェア", "の", "使用", "を", "許諾", "します", "は",
       "お客様", "に", "対して", "プログラム", "複製", "保証", "責任", "第三者",
       "権利", "Quazel", "および", "または", "文書", "機械", "提供", "条項"},
      "", "、", "。", 2);
  return text;
}

const icu::UnicodeString& unbrokenWord() {
  static const icu::UnicodeString text = [] {
    icu::UnicodeString word;
    for (int i = 0; i < textLength; ++i)
      word.append(static_cast<UChar>(u'a' + i % 26));
    return word;
  }();
  return text;
}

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

// Bytes that the heap holds for `lines`, the list's own array included.
double heapBytesOf(const icu::Locale& locale, const icu::UnicodeString& text,
                   int width) {
#if defined(__GLIBC__) && __GLIBC_PREREQ(2, 33)
  struct mallinfo2 before = mallinfo2();
  std::unique_ptr<LineList> lines = breakText(locale, text, width);
  struct mallinfo2 after = mallinfo2();
  if (lines && after.uordblks > before.uordblks)
    return static_cast<double>(after.uordblks - before.uordblks);
#endif
  return 0;
}

struct Figures {
  std::string name;
  double breakMs = 0;
  double iteratorMs = 0;
  double ratio = 0;
  double listBytes = 0;
  double utf16Bytes = 0;
};

std::vector<Figures>& allFigures() {
  static std::vector<Figures> figures;
  return figures;
}

void breakTextAgainstIterator(benchmark::State& state, const char* name,
                              const char* localeName,
                              const icu::UnicodeString& (*textOf)(),
                              int width) {
  const icu::UnicodeString& text = textOf();
  icu::Locale locale(localeName);
  using Clock = std::chrono::steady_clock;
  double breakSeconds = 0;
  double iteratorSeconds = 0;
  bool iteratorFirst = true;
  for (auto _ : state) {
    // Taking turns at going first, so neither profits more from a warm cache.
    std::chrono::duration<double> breakTime{};
    std::chrono::duration<double> iteratorTime{};
    std::unique_ptr<LineList> lines;
    for (int turn = 0; turn < 2; ++turn) {
      Clock::time_point begin = Clock::now();
      if ((turn == 0) == iteratorFirst) {
        benchmark::DoNotOptimize(iteratorPass(locale, text));
        iteratorTime = Clock::now() - begin;
      } else {
        lines = breakText(locale, text, width);
        benchmark::DoNotOptimize(lines.get());
        breakTime = Clock::now() - begin;
      }
    }
    iteratorFirst = !iteratorFirst;
    if (!lines) {
      state.SkipWithError("breakText failed");
      return;
    }
    state.SetIterationTime(breakTime.count());
    breakSeconds += breakTime.count();
    iteratorSeconds += iteratorTime.count();
  }
  Figures figures;
  figures.name = name;
  figures.breakMs = 1000 * breakSeconds / state.iterations();
  figures.iteratorMs = 1000 * iteratorSeconds / state.iterations();
  figures.ratio = breakSeconds / iteratorSeconds;
  figures.utf16Bytes = 2.0 * text.length();
  figures.listBytes = heapBytesOf(locale, text, width);
  state.counters["iterator_ms"] = figures.iteratorMs;
  state.counters["ratio"] = figures.ratio;
  state.counters["list_per_utf16"] = figures.listBytes / figures.utf16Bytes;
  // The figures of the last, longest run of this case are kept.
  std::vector<Figures>& all = allFigures();
  for (Figures& known : all)
    if (known.name == figures.name) {
      known = figures;
      return;
    }
  all.push_back(figures);
}

void registerCases() {
  struct Case {
    const char* name;
    const char* locale;
    const icu::UnicodeString& (*text)();
    int width;
  };
  static const Case cases[] = {
      {"english_prose/en_US/80", "en_US", englishProse, 80},
      {"english_prose/en_US/20", "en_US", englishProse, 20},
      {"japanese_prose/ja_JP/80", "ja_JP", japaneseProse, 80},
      {"unbroken_word/en_US/80", "en_US", unbrokenWord, 80},
      {"unbroken_word/ja_JP/80", "ja_JP", unbrokenWord, 80},
  };
  for (const Case& c : cases)
    benchmark::RegisterBenchmark(("breakText/" + std::string(c.name)).c_str(),
                                 breakTextAgainstIterator, c.name, c.locale,
                                 c.text, c.width)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

void printSummary() {
  std::printf("\n%-26s %12s %12s %7s  %s\n", "case (1,000,000 code units)",
              "breakText ms", "iterator ms", "ratio", "within 1.5x");
  for (const Figures& f : allFigures())
    std::printf("%-26s %12.2f %12.2f %7.2f  %s\n", f.name.c_str(), f.breakMs,
                f.iteratorMs, f.ratio, f.ratio <= timeTarget ? "yes" : "NO");
  std::printf("\n%-26s %12s %12s %7s  %s\n", "memory of the lines",
              "list MB", "UTF-16 MB", "ratio", "within 2.5x");
  for (const Figures& f : allFigures()) {
    if (f.listBytes <= 0) {
      std::printf("%-26s %12s\n", f.name.c_str(), "not measured");
      continue;
    }
    double ratio = f.listBytes / f.utf16Bytes;
    std::printf("%-26s %12.2f %12.2f %7.2f  %s\n", f.name.c_str(),
                f.listBytes / 1e6, f.utf16Bytes / 1e6, ratio,
                ratio <= memoryTarget ? "yes" : "NO");
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  registerCases();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  printSummary();
  return 0;
}
