// The breaking of text into display lines by ICU's line-break rules.
#ifndef RUVO_CONSOLE_TEXT_BREAKING_H_
#define RUVO_CONSOLE_TEXT_BREAKING_H_

#include <memory>

#include <unicode/locid.h>
#include <unicode/unistr.h>

// The lines come as a LineList and are measured by displayWidth.
#include "display_width.h"
#include "line_list.h"

class LicenseContext;

/// Breaks `text` into lines narrower than `width` columns under the line
/// rules of `locale`, cutting hard only a unit too wide by itself (by
/// `width` code units; in Korean, Japanese and Chinese behind the last code
/// unit that fits, at least one character, never inside a surrogate pair).
/// A width below 1 counts as 1. Null on failure (an empty text yields no
/// line); the cost grows linearly with the text. The lines share the
/// buffer of `text` (which stays as it is): they keep it alive, and a later
/// change to `text` makes it a copy of its own first.
std::unique_ptr<LineList> breakText(const icu::Locale& locale,
                                    const icu::UnicodeString& text, int width);
/// breakText under the context's current locale.
std::unique_ptr<LineList> breakText(const LicenseContext& context,
                                    const icu::UnicodeString& text, int width);

#endif  // RUVO_CONSOLE_TEXT_BREAKING_H_
