#include "text_breaking.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>

#include <unicode/brkiter.h>
#include <unicode/localpointer.h>
#include <unicode/ustream.h>
#include <unicode/utf16.h>

#include "diagnostics.h"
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

namespace {

const UChar lineFeed = 0x000A;

bool isWideLanguage(const icu::Locale& locale) {
  const char* language = locale.getLanguage();
  return strcmp(language, icu::Locale::getKorean().getLanguage()) == 0 ||
         strcmp(language, icu::Locale::getJapanese().getLanguage()) == 0 ||
         strcmp(language, icu::Locale::getChinese().getLanguage()) == 0 ||
         strcmp(language, icu::Locale::getTraditionalChinese().getLanguage()) ==
             0;
}

int unitWidth(bool wide, UChar unit) { return wide && unit > 0x007F ? 2 : 1; }

// The number of code units above U+007F among `count`. A plain loop: the
// compiler makes it run on vectors.
int countWideUnits(const UChar* units, int count) {
  int wideUnits = 0;
  for (int i = 0; i < count; ++i)
    wideUnits += units[i] > 0x007F;
  return wideUnits;
}

}  // namespace

// The state of one breaking: the text, its iterator, its width rule, the
// list the lines go to, and how far it has come, so that it can stop behind
// any line and go on from there later. While it runs, the positions of the
// line being built are locals of run(), kept in registers across the calls
// into ICU; held in the object, each would go through memory at every
// opportunity. They are stored only when a run stops.
class LineBreaker {
 public:
  LineBreaker(const icu::Locale& locale, const icu::UnicodeString& text,
              int width, LineList& lines)
      : text(text),
        units(this->text.getBuffer()),
        length(units ? this->text.length() : 0),
        // Below one column no line could ever be finished.
        width(width < 1 ? 1 : width),
        wide(isWideLanguage(locale)),
        // Read once: nothing during a breaking switches the trace.
        tracing(breakTraceOn()),
        lines(lines) {}

  // Makes the iterator and puts it at the start of the text; false, after
  // its diagnostic, when ICU cannot make one.
  bool begin(const icu::Locale& locale);
  // Breaks on until the list holds `lineLimit` lines or the text is done;
  // false when a line could not be added, after its diagnostic.
  bool breakOn(size_t lineLimit) {
    return wide ? run<true>(lineLimit) : run<false>(lineLimit);
  }
  // True once the last line of the text is in the list.
  bool done() const { return finished; }

 private:
  // Under the two-column rule: the units from `from` to `to` have been
  // measured, and `wideUnits` of them take two columns. The count serves
  // the candidates of one line start.
  struct Count {
    int from = -1;
    int to = 0;
    int wideUnits = 0;
  };

  // `wide` chooses the width rule, so that the one-column rule counts
  // nothing.
  template <bool wide>
  bool run(size_t lineLimit);
  void trace(int start, int end, int nextPos) const;
  template <bool wide>
  bool candidateFits(int start, int nextPos, Count& count) const;
  template <bool wide>
  int hardCut(int start, int nextPos) const;
  // How a line came to its end; the trace names it by its number.
  enum class LineEnd {
    lineFeed = 1,  // at a line feed of the text, which it keeps
    wrap = 2,      // at the width, at a break opportunity or a hard cut
    textEnd = 3,   // at the end of the text
  };

  bool emit(int start, int shownEnd, int rangeEnd, LineEnd end);
  void traceLine(int start, int shownEnd, LineEnd end) const;
  static bool reportFailure(LineEnd end);

  // A copy that shares the buffer of the caller's text, held here because
  // the iterator reads the string it was given for as long as it runs.
  const icu::UnicodeString text;
  icu::LocalPointer<icu::BreakIterator> iterator;
  const UChar* units;
  int length;
  int width;
  bool wide;
  bool tracing;
  LineList& lines;

  // Where a stopped run goes on: where the line being built begins, how
  // far it has been accepted, the next break opportunity to try.
  int lineStart = 0;
  int acceptedEnd = 0;
  int nextOpportunity = 0;
  Count count;
  bool lineFeedAccepted = false;
  bool finished = false;
};

// The addition of a line, small enough to be part of the loop that finds
// the lines. The checks of addRange are the loop's own invariants there.
inline bool LineList::appendRange(int32_t to, bool appendLineFeed) {
  if (pendingCount == groupSize && !makeRoom())
    return false;
  const size_t bit = lineCount % 64;
  pendingLineFeeds |= static_cast<uint64_t>(appendLineFeed) << bit;
  if (bit == 63) {
    appendedLineFeeds.pushReserved(pendingLineFeeds);
    pendingLineFeeds = 0;
  }
  pending[pendingCount++] = static_cast<uint32_t>(to);
  ++lineCount;
  return true;
}

bool LineBreaker::begin(const icu::Locale& locale) {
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
    return false;
  }
  iterator->setText(text);
  lineStart = iterator->first();
  acceptedEnd = lineStart;
  nextOpportunity = iterator->next();
  return true;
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
      trace(start, end, nextPos);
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

void LineBreaker::trace(int start, int end, int nextPos) const {
  std::ostream& out = debugOut();
  out << debugPrefix() << "-------------------" << std::endl;
  out << debugPrefix() << "start   : " << start << std::endl;
  out << debugPrefix() << "end     : " << end << std::endl;
  out << debugPrefix() << "nextPos : " << nextPos << std::endl;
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
      columns += unitWidth(true, units[cut++]);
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
    traceLine(start, shownEnd, end);
  return lines.appendRange(rangeEnd, end != LineEnd::lineFeed) ||
         reportFailure(end);
}

void LineBreaker::traceLine(int start, int shownEnd, LineEnd end) const {
  debugOut() << debugPrefix() << "Got string " << static_cast<int>(end) << ": '"
             << icu::UnicodeString(units + start, shownEnd - start) << "'"
             << std::endl;
}

// Always false, after the diagnostic of the way the line ended.
bool LineBreaker::reportFailure(LineEnd end) {
  if (end == LineEnd::lineFeed)
    debugLine("Unable to allocate a new UnicodeString in breakText block 1");
  else if (end == LineEnd::wrap)
    debugLine("Unable to allocate a new UnicodeString in breakText block 2");
  return false;
}

namespace {

// Which array of offsets a group uses, in the top bits of its slot.
const uint32_t slotFormatShift = 30;
const uint32_t slotPlaceMask = (1u << slotFormatShift) - 1;
enum OffsetFormat : uint32_t { oneByte = 0, twoBytes = 1, fourBytes = 2 };

}  // namespace

// --- LineList ---------------------------------------------------------------

template <typename T>
bool LineList::PlainArray<T>::reserveMore(size_t more) {
  static_assert(std::is_trivially_copyable<T>::value,
                "moved by realloc, so copied bytewise");
  if (more <= capacity - count)
    return true;
  const size_t most = std::numeric_limits<size_t>::max() / sizeof(T);
  if (more > most - count)
    return false;
  // Doubling keeps the cost of growth linear; the start keeps small lists
  // (a prompt) in one small block.
  size_t grown = std::max<size_t>(capacity <= most / 2 ? capacity * 2 : most,
                                  std::max<size_t>(count + more, 16));
  void* moved = std::realloc(values.get(), grown * sizeof(T));
  if (!moved)
    return false;
  values.release();
  values.reset(static_cast<T*>(moved));
  capacity = grown;
  return true;
}

template <typename T>
void LineList::PlainArray<T>::shrink() {
  if (count == capacity)
    return;
  if (count == 0) {
    clear();
    return;
  }
  // Shrinking in place may still fail; the larger block then stays.
  void* moved = std::realloc(values.get(), count * sizeof(T));
  if (!moved)
    return;
  values.release();
  values.reset(static_cast<T*>(moved));
  capacity = count;
}

template <typename T>
void LineList::PlainArray<T>::clear() {
  values.reset();
  count = 0;
  capacity = 0;
}

LineList::LineList() = default;

LineList::LineList(LineList&& other) noexcept
    : units(std::move(other.units)),
      groups(std::move(other.groups)),
      offsets8(std::move(other.offsets8)),
      offsets16(std::move(other.offsets16)),
      offsets32(std::move(other.offsets32)),
      appendedLineFeeds(std::move(other.appendedLineFeeds)),
      pendingCount(other.pendingCount),
      pendingLineFeeds(other.pendingLineFeeds),
      lineCount(other.lineCount),
      unitCount(other.unitCount) {
  std::copy(other.pending, other.pending + pendingCount, pending);
  other.clear();
}

LineList& LineList::operator=(LineList&& other) noexcept {
  if (this != &other) {
    units = std::move(other.units);
    groups = std::move(other.groups);
    offsets8 = std::move(other.offsets8);
    offsets16 = std::move(other.offsets16);
    offsets32 = std::move(other.offsets32);
    appendedLineFeeds = std::move(other.appendedLineFeeds);
    pendingCount = other.pendingCount;
    pendingLineFeeds = other.pendingLineFeeds;
    lineCount = other.lineCount;
    unitCount = other.unitCount;
    std::copy(other.pending, other.pending + pendingCount, pending);
    other.clear();
  }
  return *this;
}

LineList::~LineList() = default;

void LineList::clear() {
  units.remove();
  groups.clear();
  offsets8.clear();
  offsets16.clear();
  offsets32.clear();
  appendedLineFeeds.clear();
  pendingCount = 0;
  pendingLineFeeds = 0;
  lineCount = 0;
  unitCount = 0;
}

bool LineList::appendedLineFeed(size_t line) const {
  size_t word = line / 64;
  uint64_t bits = word < appendedLineFeeds.size() ? appendedLineFeeds[word]
                                                  : pendingLineFeeds;
  return (bits >> (line % 64) & 1) != 0;
}

uint32_t LineList::position(size_t index) const {
  size_t group = index / groupSize;
  size_t member = index % groupSize;
  if (group == groups.size())
    return pending[member];
  const Group& found = groups[group];
  size_t at = (found.slot & slotPlaceMask) * groupSize + member;
  switch (found.slot >> slotFormatShift) {
    case oneByte:
      return found.base + offsets8[at];
    case twoBytes:
      return found.base + offsets16[at];
    default:
      return found.base + offsets32[at];
  }
}

// A full group leaves `pending` for the array of the narrowest offsets that
// hold its span: a run of empty or very short lines takes one byte a line,
// lines of up to a terminal's width two.
bool LineList::flushGroup() {
  const uint32_t base = pending[0];
  const uint32_t span = pending[groupSize - 1] - base;
  if (!groups.reserveMore(1))
    return false;
  uint32_t format;
  size_t place;
  if (span <= std::numeric_limits<uint8_t>::max()) {
    format = oneByte;
    place = offsets8.size() / groupSize;
    if (!offsets8.reserveMore(groupSize))
      return false;
    // Made apart and copied: bytes written through a pointer might be any
    // object, `pending` among them, which would keep the loop from running
    // on vectors.
    uint8_t offsets[groupSize];
    for (size_t i = 0; i < groupSize; ++i)
      offsets[i] = static_cast<uint8_t>(pending[i] - base);
    memcpy(offsets8.appendReserved(groupSize), offsets, sizeof offsets);
  } else if (span <= std::numeric_limits<uint16_t>::max()) {
    format = twoBytes;
    place = offsets16.size() / groupSize;
    if (!offsets16.reserveMore(groupSize))
      return false;
    uint16_t* offsets = offsets16.appendReserved(groupSize);
    for (size_t i = 0; i < groupSize; ++i)
      offsets[i] = static_cast<uint16_t>(pending[i] - base);
  } else {
    format = fourBytes;
    place = offsets32.size() / groupSize;
    if (!offsets32.reserveMore(groupSize))
      return false;
    uint32_t* offsets = offsets32.appendReserved(groupSize);
    for (size_t i = 0; i < groupSize; ++i)
      offsets[i] = pending[i] - base;
  }
  // Units are counted in 31 bits, so no array holds more groups than the
  // place bits can name.
  groups.pushReserved(
      Group{base, format << slotFormatShift | static_cast<uint32_t>(place)});
  pendingCount = 0;
  return true;
}

bool LineList::shareUnits(const icu::UnicodeString& text) {
  clear();
  if (!text.isBogus()) {
    units = text;
    if (units.isBogus())
      return false;
  }
  unitCount = units.length();
  pending[0] = 0;
  pendingCount = 1;
  return true;
}

// Room for the next line: its position follows a full group, and its bit
// fills a word, at the same line, since the positions begin with the start
// of the first line. The word first, as a group once flushed stays so.
bool LineList::makeRoom() {
  static_assert(groupSize == 64, "a group's lines fill one word of bits");
  return appendedLineFeeds.reserveMore(1) && flushGroup();
}

bool LineList::addRange(int32_t to, bool appendLineFeed) {
  if (pendingCount == 0 || to < 0 ||
      static_cast<uint32_t>(to) < pending[pendingCount - 1] || to > unitCount)
    return false;
  return appendRange(to, appendLineFeed);
}

bool LineList::push_back(const icu::UnicodeString& line) {
  if (pendingCount == 0) {
    pending[0] = static_cast<uint32_t>(units.length());
    pendingCount = 1;
  }
  const int32_t before = units.length();
  if (line.length() > std::numeric_limits<int32_t>::max() - before) {
    clear();
    return false;
  }
  units.append(line);
  unitCount = units.length();
  // ICU leaves a string it could not grow bogus, its units lost.
  if (units.isBogus() || !addRange(unitCount, false)) {
    clear();
    return false;
  }
  return true;
}

void LineList::compact() {
  groups.shrink();
  offsets8.shrink();
  offsets16.shrink();
  offsets32.shrink();
  appendedLineFeeds.shrink();
}

int32_t LineList::startOf(size_t index) const {
  if (lineCount == 0)
    return 0;
  return static_cast<int32_t>(position(index < lineCount ? index : lineCount));
}

size_t LineList::lineHolding(int32_t unit) const {
  if (lineCount == 0 || startOf(lineCount) <= unit)
    return lineCount;
  // The last line that begins at or before the unit.
  size_t low = 0, high = lineCount - 1;
  while (low < high) {
    const size_t middle = low + (high - low + 1) / 2;
    if (startOf(middle) <= unit)
      low = middle;
    else
      high = middle - 1;
  }
  return low;
}

bool LineList::copyLine(size_t index, icu::UnicodeString& line) const {
  // A string left bogus by an earlier failure takes no buffer until emptied.
  if (line.isBogus())
    line.remove();
  if (index >= size()) {
    line.remove();
    return false;
  }
  const int32_t from = static_cast<int32_t>(position(index));
  const int32_t count = static_cast<int32_t>(position(index + 1)) - from;
  const int appended = appendedLineFeed(index) ? 1 : 0;
  // Written in place: at most one allocation, of the final size, and none
  // at all once the buffer is large enough.
  UChar* buffer = line.getBuffer(count + appended);
  if (!buffer)
    return false;
  if (count > 0)
    memcpy(buffer, units.getBuffer() + from, count * sizeof(UChar));
  if (appended)
    buffer[count] = lineFeed;
  line.releaseBuffer(count + appended);
  return true;
}

icu::UnicodeString LineList::operator[](size_t index) const {
  icu::UnicodeString line;
  copyLine(index, line);
  return line;
}

icu::UnicodeString& LineList::const_iterator::operator*() const {
  if (madeIndex != index) {
    list->copyLine(index, line);
    madeIndex = index;
  }
  return line;
}

// --- Measuring and breaking -------------------------------------------------

int displayWidth(const icu::Locale& locale, const icu::UnicodeString& text) {
  if (!isWideLanguage(locale))
    return text.length();
  int width = 0;
  for (int i = 0; i < text.length(); ++i)
    width += unitWidth(true, text.charAt(i));
  return width;
}

int displayWidth(const LicenseContext& context,
                 const icu::UnicodeString& text) {
  return displayWidth(context.getLocale(), text);
}

// --- Breaking on demand -----------------------------------------------------

LazyLines::LazyLines() = default;

LazyLines::~LazyLines() = default;

std::unique_ptr<LazyLines> LazyLines::start(const icu::Locale& locale,
                                            const icu::UnicodeString& text,
                                            int width) {
  std::unique_ptr<LazyLines> lines(new (std::nothrow) LazyLines);
  if (lines && lines->list.shareUnits(text))
    lines->breaker.reset(new (std::nothrow)
                             LineBreaker(locale, text, width, lines->list));
  if (!lines || !lines->breaker) {
    debugLine("Unable to allocate result in breakText");
    return nullptr;
  }
  if (!lines->breaker->begin(locale))
    return nullptr;
  if (!lines->hasLine(0)) {
    if (!lines->failed())
      debugLine("Function breakText ended up with a vector of size ",
                lines->list.size());
    return nullptr;
  }
  return lines;
}

bool LazyLines::hasLine(size_t index) {
  if (index < list.size())
    return true;
  if (!breaker)
    return false;
  const size_t limit = index == SIZE_MAX ? SIZE_MAX : index + 1;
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

size_t LazyLines::lineHolding(int32_t unit) {
  // Broken on one line at a time until a line ends behind the unit.
  while (list.startOf(list.size()) <= unit && hasLine(list.size())) {
  }
  return list.lineHolding(unit);
}

std::unique_ptr<LineList> LazyLines::takeAll() {
  if (!hasLine(SIZE_MAX) && breakFailed)
    return nullptr;
  std::unique_ptr<LineList> all(new (std::nothrow) LineList(std::move(list)));
  if (!all)
    debugLine("Unable to allocate result in breakText");
  return all;
}

std::unique_ptr<LineList> breakText(const icu::Locale& locale,
                                    const icu::UnicodeString& text, int width) {
  std::unique_ptr<LazyLines> lines = LazyLines::start(locale, text, width);
  return lines ? lines->takeAll() : nullptr;
}

std::unique_ptr<LineList> breakText(const LicenseContext& context,
                                    const icu::UnicodeString& text, int width) {
  return breakText(context.getLocale(), text, width);
}
