#include "text_breaking_reference_test.h"

#include <sstream>

#include <unicode/brkiter.h>
#include <unicode/localpointer.h>

#include "codepage_stream.h"
#include "display_width.h"

namespace {

const icu::UnicodeString lineFeed(static_cast<UChar>(0x000A));

// Kept apart from the library's displayWidth so that a fault there shows;
// which languages take two columns is the library's isWideLanguage, which
// its own test holds against the language codes.
int columns(bool wide, const icu::UnicodeString& text) {
  int width = 0;
  for (int i = 0; i < text.length(); ++i)
    width += wide && text.charAt(i) > 0x007F ? 2 : 1;
  return width;
}

void emit(ReferenceBreak& result, const icu::UnicodeString& text, int a, int b,
          int kind) {
  icu::UnicodeString line(text, a, b - a);
  std::ostringstream trace;
  trace << "DEBUG: Got string " << kind << ": '";
  writeInDefaultCodepage(trace, line);
  trace << "'\n";
  result.trace += trace.str();
  line.append(lineFeed);
  result.lines.push_back(line);
}

// The steps leave open a hard cut whose `width` code units are wider than
// the width; every other cut they settle, except one that would fall between
// the two halves of a surrogate pair, which the breaking never makes.
bool cutIsDefined(bool wide, const icu::UnicodeString& text, int start,
                  int width) {
  int cut = start + width;
  if (cut > 0 && cut < text.length() && U16_IS_LEAD(text.charAt(cut - 1)) &&
      U16_IS_TRAIL(text.charAt(cut)))
    return false;
  if (!wide)
    return true;
  for (int i = start; i < start + width; ++i)
    if (i >= text.length() || text.charAt(i) > 0x007F)
      return false;
  return true;
}

}  // namespace

ReferenceBreak referenceBreakText(const icu::Locale& locale,
                                  const icu::UnicodeString& text, int width) {
  ReferenceBreak result;
  const bool wide = isWideLanguage(locale);
  UErrorCode status = U_ZERO_ERROR;
  icu::LocalPointer<icu::BreakIterator> iterator(
      icu::BreakIterator::createLineInstance(locale, status));
  if (U_FAILURE(status) || iterator.isNull())
    return result;
  iterator->setText(text);
  int start = iterator->first();
  int end = iterator->first();
  int nextPos = iterator->next();
  while (end != icu::BreakIterator::DONE) {
    std::ostringstream trace;
    trace << "DEBUG: -------------------\n"
          << "DEBUG: start   : " << start << "\n"
          << "DEBUG: end     : " << end << "\n"
          << "DEBUG: nextPos : " << nextPos << "\n";
    result.trace += trace.str();
    icu::UnicodeString candidate;
    text.extract(start, nextPos - start, candidate);
    int nl = text.indexOf(lineFeed, 0, 1, start, end - start);
    if (nl >= 0) {
      emit(result, text, start, nl, 1);
      start = nl + 1;
      end = nl + 1;
    } else if (columns(wide, candidate) < width) {
      end = nextPos;
      nextPos = iterator->next();
    } else {
      if (start == end) {
        if (!cutIsDefined(wide, text, start, width)) {
          result.defined = false;
          return result;
        }
        end = start + width;
      }
      emit(result, text, start, end, 2);
      start = end;
    }
  }
  if (iterator->last() > start)
    emit(result, text, start, iterator->last(), 3);
  result.succeeded = !result.lines.empty();
  return result;
}
