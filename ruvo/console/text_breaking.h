// The breaking of text into display lines by ICU's line-break rules.
#ifndef RUVO_CONSOLE_TEXT_BREAKING_H_
#define RUVO_CONSOLE_TEXT_BREAKING_H_

#include <memory>
#include <vector>

#include <unicode/locid.h>
#include <unicode/unistr.h>

class LicenseContext;

/// Display lines in text order, each ending with one line feed.
typedef std::vector<icu::UnicodeString> LineList;

/// Columns that `text` takes under `locale`: 2 per code unit above U+007F
/// in Korean, Japanese and Chinese, 1 per code unit otherwise.
int displayWidth(const icu::Locale& locale, const icu::UnicodeString& text);
/// displayWidth under the context's current locale.
int displayWidth(const LicenseContext& context,
                 const icu::UnicodeString& text);

/// Breaks `text` into lines narrower than `width` columns under the line
/// rules of `locale`, cutting hard only a unit too wide by itself (by
/// `width` code units; in Korean, Japanese and Chinese behind the last code
/// unit that fits, at least one character, never inside a surrogate pair).
/// A width below 1 counts as 1. Null on failure (an empty text yields no
/// line); the cost grows linearly with the text.
std::unique_ptr<LineList> breakText(const icu::Locale& locale,
                                    const icu::UnicodeString& text, int width);
/// breakText under the context's current locale.
std::unique_ptr<LineList> breakText(const LicenseContext& context,
                                    const icu::UnicodeString& text, int width);

#endif  // RUVO_CONSOLE_TEXT_BREAKING_H_
