// A plain transcription of the breaking steps, cost and all, that the tests
// hold the fast breaking against.
#ifndef RUVO_CONSOLE_TEXT_BREAKING_REFERENCE_TEST_H_
#define RUVO_CONSOLE_TEXT_BREAKING_REFERENCE_TEST_H_

#include <string>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "line_list.h"

/// What the reference breaking produced.
struct ReferenceBreak {
  /// False when a hard cut in Korean, Japanese or Chinese text cut `width`
  /// code units that are wider than the width: the steps do not say what to
  /// do then, and the reference stops there.
  bool defined = true;
  /// False when the steps give no list (an empty text).
  bool succeeded = false;
  /// The lines, each with its line feed, up to where the steps stopped.
  LineList lines;
  /// The trace lines the steps write, each with prefix and newline.
  std::string trace;
};

/// Breaks `text` by copying and measuring the candidate at every break
/// opportunity and searching the accepted part for a line feed each time.
ReferenceBreak referenceBreakText(const icu::Locale& locale,
                                  const icu::UnicodeString& text, int width);

#endif  // RUVO_CONSOLE_TEXT_BREAKING_REFERENCE_TEST_H_
