/*
 * Breaks a text into display lines on demand: start lets the list share the text's buffer, sets a
 * LineBreaker to fill it and breaks the first line, and hasLine drives that breaker on to any
 * further line. breakAll, lineHolding and takeAll all advance through hasLine. The breaker lives
 * only while there may be more to break; once it is gone, breakFailed tells a failure from the end
 * of the text.
 */
#include "lazy_lines.h"

#include <new>
#include <utility>

#include "diagnostics.h"
#include "text_breaking.h"

namespace {

// A line index no text reaches: asked for, it breaks the whole text.
const size_t beyondEveryLine = SIZE_MAX;

}  // namespace

LazyLines::LazyLines() = default;

// Defined here because the unique_ptr needs the complete LineBreaker to delete it.
LazyLines::~LazyLines() = default;

std::unique_ptr<LazyLines> LazyLines::start(const icu::Locale& locale,
                                            const icu::UnicodeString& text,
                                            int width, BreakFailure* why) {
  BreakFailure failure;
  std::unique_ptr<LazyLines> lines(new (std::nothrow) LazyLines);
  if (lines && lines->list.shareUnits(text))
    lines->breaker.reset(new (std::nothrow)
                             LineBreaker(locale, text, width, lines->list));
  if (!lines || !lines->breaker) {
    debugLine("Unable to allocate result in breakText");
    failure = BreakFailure(BreakFailure::Kind::noMemory);
  } else if (lines->breaker->begin(locale, failure)) {
    if (lines->hasLine(0))
      return lines;
    if (lines->failed()) {
      failure = BreakFailure(BreakFailure::Kind::noMemory);
    } else {
      debugLine("Function breakText ended up with a vector of size ",
                lines->list.size());
      failure = BreakFailure(BreakFailure::Kind::emptyText);
    }
  }
  if (why)
    *why = failure;
  return nullptr;
}

bool LazyLines::hasLine(size_t index) {
  if (index < list.size())
    return true;
  if (!breaker)
    return false;
  // breakOn takes a number of lines, so index 3 asks for 4; adding one to SIZE_MAX would wrap to
  // 0.
  const size_t limit = index == beyondEveryLine ? beyondEveryLine : index + 1;
  if (!breaker->breakOn(limit)) {
    breakFailed = true;
    breaker.reset();
    return false;
  }
  if (breaker->done()) {
    // Nothing more to break: the iterator and its copy of the text go.
    breaker.reset();
    list.compact();
  }
  return index < list.size();
}

bool LazyLines::breakAll() {
  hasLine(beyondEveryLine);
  return !breakFailed;
}

size_t LazyLines::lineHolding(int32_t unit) {
  // Broken on one line at a time until a line ends behind the unit.
  while (list.startOf(list.size()) <= unit && hasLine(list.size())) {
  }
  return list.lineHolding(unit);
}

std::unique_ptr<LineList> LazyLines::takeAll() {
  if (!breakAll())
    return nullptr;
  // The lines move only once the memory is there: a failed allocation leaves them in list.
  std::unique_ptr<LineList> all(new (std::nothrow) LineList(std::move(list)));
  if (!all)
    debugLine("Unable to allocate result in breakText");
  return all;
}
