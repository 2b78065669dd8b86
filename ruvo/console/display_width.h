// How many terminal columns a text takes.
#ifndef RUVO_CONSOLE_DISPLAY_WIDTH_H_
#define RUVO_CONSOLE_DISPLAY_WIDTH_H_

#include <unicode/locid.h>
#include <unicode/unistr.h>

class LicenseContext;

/// True when `locale` counts two columns for every code unit above U+007F:
/// its language is Korean, Japanese or Chinese.
bool isWideLanguage(const icu::Locale& locale);

/// The columns of one code unit under the two-column rule.
inline int wideRuleColumns(UChar unit) { return unit > 0x007F ? 2 : 1; }

/// The number of code units above U+007F among the `count` from `units`,
/// that is the columns they take beyond one each under the two-column rule.
inline int countWideUnits(const UChar* units, int count) {
  // A plain loop: the compiler makes it run on vectors.
  int wideUnits = 0;
  for (int i = 0; i < count; ++i)
    wideUnits += units[i] > 0x007F;
  return wideUnits;
}

/// Columns that `text` takes under `locale`: 2 per code unit above U+007F
/// in Korean, Japanese and Chinese, 1 per code unit otherwise.
int displayWidth(const icu::Locale& locale, const icu::UnicodeString& text);
/// displayWidth under the context's current locale.
int displayWidth(const LicenseContext& context, const icu::UnicodeString& text);

#endif  // RUVO_CONSOLE_DISPLAY_WIDTH_H_
