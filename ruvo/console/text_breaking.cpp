#include "text_breaking.h"

#include <algorithm>
#include <cstdint>

#include <unicode/utf16.h>

#include "break_trace.h"
#include "diagnostics.h"
#include "display_width.h"
#include "lazy_lines.h"
#include "license_context.h"
#include "option_state.h"

// The breaking walks the break opportunities once and decides at each one
// what the line rules say, trace included; only the measuring is made
// cheap. Copying and measuring the whole candidate line at every
// opportunity, and searching the accepted part for a line feed each time,
// would be quadratic on text without opportunities (one long word, scripts
// without spaces). Here a candidate too short to reach the width
// even if every unit took two columns is not measured at all, a longer one
// only over the units not measured before for the same line start, and a
// line feed is seen where ICU always puts one: at the end of the stretch
// between two opportunities.
//
// The lines are added to the list as ranges of the text as they are found,
// so that nothing is copied and no intermediate list grows: a long text
// then costs in memory hardly more than the text itself, which matters
// most on fresh memory, where every page first written costs a fault.
//
// While a run goes, the positions of the line being built are locals of
// run(), kept in registers across the calls into ICU; held in the object,
// each would go through memory at every opportunity. They are stored only
// when a run stops.

namespace {

const UChar lineFeed = 0x000A;

}  // namespace

LineBreaker::LineBreaker(const icu::Locale& locale,
                         const icu::UnicodeString& text, int width,
                         LineList& lines)
    : text(text),
      units(this->text.getBuffer()),
      length(units ? this->text.length() : 0),
      // Below one column no line could ever be finished.
      width(width < 1 ? 1 : width),
      wide(isWideLanguage(locale)),
      // Read once: nothing during a breaking switches the trace.
      tracing(breakTraceOn()),
      lines(lines) {}

bool LineBreaker::begin(const icu::Locale& locale, BreakFailure& why) {
  UErrorCode status = U_ZERO_ERROR;
  iterator.adoptInstead(icu::BreakIterator::createLineInstance(locale, status));
  if (status == U_ILLEGAL_ARGUMENT_ERROR) {
    // A locale name ICU cannot take apart (a modifier of thousands of
    // characters from LANG) still has a text to show: the rules of the root
    // locale break every script, only without a language's refinements.
    debugLine("Unable to create a BreakIterator");
    debugLine("UErrorCode = ", status);
    debugLine("Breaking by the rules of the root locale");
    status = U_ZERO_ERROR;
    iterator.adoptInstead(
        icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), status));
  }
  if (U_FAILURE(status) || iterator.isNull()) {
    debugLine("Unable to create a BreakIterator");
    debugLine("UErrorCode = ", status);
    why = BreakFailure(BreakFailure::Kind::noIterator,
                       U_FAILURE(status) ? status : U_MEMORY_ALLOCATION_ERROR);
    return false;
  }
  iterator->setText(text);
  lineStart = iterator->first();
  acceptedEnd = lineStart;
  nextOpportunity = iterator->next();
  return true;
}

bool LineBreaker::breakOn(size_t lineLimit) {
  return wide ? run<true>(lineLimit) : run<false>(lineLimit);
}

template <bool wide>
bool LineBreaker::run(size_t lineLimit) {
  if (finished)
    return true;
  icu::BreakIterator& iterator = *this->iterator;
  // `start` is where the line being built begins, `end` how far it has
  // been accepted, `nextPos` the next break opportunity to try.
  int start = lineStart;
  int end = acceptedEnd;
  int nextPos = nextOpportunity;
  Count count = this->count;
  // ICU always allows a break behind a line feed, so a line feed is the last
  // unit of the stretch it lies in: the accepted part holds one exactly when
  // the part accepted last ended with it, and it is found at once.
  bool lineFeedAccepted = this->lineFeedAccepted;
  bool added = true;
  // The limit is looked at only behind a new line, off the path of the
  // opportunities that only lengthen the candidate.
  bool limitReached = lines.size() >= lineLimit;
  while (end != icu::BreakIterator::DONE && !limitReached) {
    if (tracing)
      traceBreakStep(start, end, nextPos);
    if (lineFeedAccepted) {
      // The line feed of the text ends the line and stays its line feed.
      if (!emit(start, end - 1, end, LineEnd::lineFeed)) {
        added = false;
        break;
      }
      start = end;
      lineFeedAccepted = false;
      limitReached = lines.size() >= lineLimit;
    } else if (candidateFits<wide>(start, nextPos, count)) {
      end = nextPos;
      lineFeedAccepted = end > start && units[end - 1] == lineFeed;
      nextPos = iterator.next();
    } else {
      if (start == end)
        end = hardCut<wide>(start, nextPos);
      if (!emit(start, end, end, LineEnd::wrap)) {
        added = false;
        break;
      }
      start = end;
      limitReached = lines.size() >= lineLimit;
    }
  }
  lineStart = start;
  acceptedEnd = end;
  nextOpportunity = nextPos;
  this->count = count;
  this->lineFeedAccepted = lineFeedAccepted;
  if (!added || end != icu::BreakIterator::DONE)
    return added;
  finished = true;
  int last = iterator.last();
  if (last > start)
    return emit(start, last, last, LineEnd::textEnd);
  return true;
}

// The candidate runs from start to nextPos; at the end of the text it is
// empty, and an empty candidate fits any width of one column or more.
template <bool wide>
inline bool LineBreaker::candidateFits(int start, int nextPos,
                                       Count& count) const {
  if (nextPos == icu::BreakIterator::DONE)
    return true;
  int64_t columns = nextPos - start;
  // Counted only when the count decides, so never over more than `width`
  // units a line.
  if (!wide || 2 * columns < width || columns >= width)
    return columns < width;
  if (count.from != start) {
    count.from = start;
    count.to = start;
    count.wideUnits = 0;
  }
  count.wideUnits += countWideUnits(units + count.to, nextPos - count.to);
  count.to = nextPos;
  return columns + count.wideUnits < width;
}

// Where a unit that is too wide by itself, the candidate from start to
// nextPos, is cut. By code units `width` of them make `width` columns.
// Under the two-column rule the cut is placed behind the last code unit
// that still fits, so that the line stays within the width and the cut
// never passes the candidate's end. At least one character is taken, so
// that the breaking always advances, and a surrogate pair is never split,
// in any language, which would corrupt its character.
template <bool wide>
int LineBreaker::hardCut(int start, int nextPos) const {
  int cut = start + width;
  // Under the two-column rule, `width` units of ASCII (the usual unit too
  // wide: a long word, a path, a URL) still make the cut of `width` units.
  if (wide &&
      (nextPos - start < width || countWideUnits(units + start, width) != 0)) {
    // The candidate is at least `width` columns wide, so the count stops
    // inside it. A block of units that cannot reach the width even if all
    // take two columns is counted without looking for the stop; the rest
    // unit by unit.
    cut = start;
    int columns = 0;
    for (;;) {
      int block = std::min(nextPos - cut, (width - 1 - columns) / 2);
      if (block > 1) {
        columns += block + countWideUnits(units + cut, block);
        cut += block;
        continue;
      }
      columns += wideRuleColumns(units[cut++]);
      if (columns >= width || cut == nextPos)
        break;
    }
    if (columns > width)
      --cut;
    if (cut == start)
      ++cut;
  }
  if (cut < length && U16_IS_LEAD(units[cut - 1]) && U16_IS_TRAIL(units[cut]))
    cut += cut - 1 == start ? 1 : -1;
  return cut;
}

// A line that ends at a line feed shows the units from `start` to
// `shownEnd` and holds its line feed in its range, which runs to
// `rangeEnd`; the others show their whole range and get a line feed
// appended. Kept small, as it runs for every line; the trace and the
// failure are out of its way.
inline bool LineBreaker::emit(int start, int shownEnd, int rangeEnd,
                              LineEnd end) {
  if (tracing)
    traceBrokenLine(static_cast<int>(end), units + start, shownEnd - start);
  return lines.addRange(rangeEnd, end == LineEnd::lineFeed
                                      ? LineList::LineFeed::inRange
                                      : LineList::LineFeed::appended) ||
         reportFailure(end);
}

// Always false, after the diagnostic of the way the line ended.
bool LineBreaker::reportFailure(LineEnd end) {
  if (end == LineEnd::lineFeed)
    debugLine("Unable to allocate a new UnicodeString in breakText block 1");
  else if (end == LineEnd::wrap)
    debugLine("Unable to allocate a new UnicodeString in breakText block 2");
  return false;
}

// A whole text is the lazy breaking asked for every line at once: one loop
// serves both, so the two cannot come to different lines.
std::unique_ptr<LineList> breakText(const icu::Locale& locale,
                                    const icu::UnicodeString& text, int width,
                                    BreakFailure* why) {
  std::unique_ptr<LazyLines> lines = LazyLines::start(locale, text, width, why);
  if (!lines)
    return nullptr;
  std::unique_ptr<LineList> all = lines->takeAll();
  // Once started, only memory fails a breaking.
  if (!all && why)
    *why = BreakFailure(BreakFailure::Kind::noMemory);
  return all;
}

std::unique_ptr<LineList> breakText(const LicenseContext& context,
                                    const icu::UnicodeString& text, int width) {
  return breakText(context.getLocale(), text, width);
}
