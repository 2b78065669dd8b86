// Texts of the kinds a licence holds, and of the kinds that stress the
// breaking, made the same on every run for the benchmarks.
#ifndef RUVO_BENCH_BENCH_TEXTS_H_
#define RUVO_BENCH_BENCH_TEXTS_H_

#include <string>
#include <vector>

#include <unicode/unistr.h>

/// The kinds of text, by the names the benchmarks use: english_prose,
/// japanese_prose, chinese_prose, korean_prose, emoji_prose,
/// one_word_lines, blank_lines, unbroken_word.
std::vector<std::string> benchTextKinds();

/// Makes `units` code units of text of `kind` into `text`, which is grown
/// once to its final size, so that making it frees nothing. False for a
/// kind that benchTextKinds does not name.
bool makeBenchText(const std::string& kind, int units,
                   icu::UnicodeString& text);

/// The median of `values` (the mean of the middle two for an even count);
/// 0 for none.
double median(std::vector<double> values);

#endif  // RUVO_BENCH_BENCH_TEXTS_H_
