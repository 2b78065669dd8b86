#include "text_breaking.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include <unicode/brkiter.h>
#include <unicode/localpointer.h>
#include <unicode/ustream.h>
#include <unicode/utf16.h>

#include "diagnostics.h"
#include "license_context.h"
#include "option_state.h"

// The breaking walks the break opportunities once. A literal reading would
// copy and measure the whole candidate line at every opportunity and search
// the accepted part for a line feed each time, which is quadratic on text
// without opportunities (one long word, scripts without spaces). Here the
// width of the accepted part is kept as it grows, a candidate is measured
// only over its new units and only until it is known not to fit, and the
// next line feed is found once and reused until the line start passes it.
// The loop and its trace are step for step those of the literal reading.
// The lines are kept as ranges and made into strings at the end, so that
// the list is allocated once and no string is moved.

namespace {

const UChar lineFeed = 0x000A;

bool isWideLanguage(const icu::Locale& locale) {
  const char* language = locale.getLanguage();
  return strcmp(language, icu::Locale::getKorean().getLanguage()) == 0 ||
         strcmp(language, icu::Locale::getJapanese().getLanguage()) == 0 ||
         strcmp(language, icu::Locale::getChinese().getLanguage()) == 0 ||
         strcmp(language,
                icu::Locale::getTraditionalChinese().getLanguage()) == 0;
}

int unitWidth(bool wide, UChar unit) { return wide && unit > 0x007F ? 2 : 1; }

const uint64_t laneOnes = 0x0001000100010001ULL;
const uint64_t laneTops = laneOnes * 0x8000;

// The top bit of every 16-bit lane of `word` that is not zero.
uint64_t nonZeroLanes(uint64_t word) {
  uint64_t lows = laneOnes * 0x7FFF;
  return (((word & lows) + lows) | word) & laneTops;
}

// The number of code units above U+007F among `count`, four at a time.
int countWideUnits(const UChar* units, int count) {
  uint64_t highs = laneOnes * 0xFF80;
  int wideUnits = 0;
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    uint64_t word;
    memcpy(&word, units + i, sizeof word);
    // One bit at the bottom of each lane; the product sums them in the top.
    uint64_t flags = nonZeroLanes(word & highs) >> 15;
    wideUnits += static_cast<int>((flags * laneOnes) >> 48);
  }
  for (; i < count; ++i)
    wideUnits += units[i] > 0x007F;
  return wideUnits;
}

// The state of one breaking: the text, the line being built and the
// lines found so far.
class LineBreaker {
 public:
  LineBreaker(const icu::Locale& locale, const icu::UnicodeString& text,
              int width)
      : units(text.getBuffer()),
        length(units ? text.length() : 0),
        width(width),
        wide(isWideLanguage(locale)) {}

  void run(icu::BreakIterator& iterator);
  // False when a line could not be allocated, after its diagnostic.
  bool fill(LineList& lines) const;

 private:
  // A line as the range of the text it shows, and which step emitted it.
  struct Range {
    int from;
    int to;
    int kind;
  };

  void trace() const;
  int findLineFeed(int from) const;
  bool candidateFits();
  int hardCut() const;
  void emit(int from, int to, int kind);

  const UChar* units;
  int length;
  int width;
  bool wide;
  std::vector<Range> ranges;

  int start = 0;
  int end = 0;
  int nextPos = 0;
  // Columns of the accepted part, start to end.
  int acceptedWidth = 0;
  // The first line feed at or behind start, or the length of the text.
  int nextLineFeed = 0;
  // How far the last measuring of a candidate got, and the columns up to
  // there.
  int scanEnd = 0;
  int scanWidth = 0;
};

void LineBreaker::run(icu::BreakIterator& iterator) {
  start = iterator.first();
  end = start;
  nextPos = iterator.next();
  nextLineFeed = findLineFeed(start);
  while (end != icu::BreakIterator::DONE) {
    if (breakTraceOn())
      trace();
    if (nextLineFeed < end) {
      emit(start, nextLineFeed, 1);
      start = end = nextLineFeed + 1;
      acceptedWidth = 0;
      nextLineFeed = findLineFeed(start);
    } else if (candidateFits()) {
      acceptedWidth = scanWidth;
      end = nextPos;
      nextPos = iterator.next();
    } else {
      if (start == end)
        end = hardCut();
      emit(start, end, 2);
      start = end;
      acceptedWidth = 0;
      // A hard cut may take the line feed that ended the unit with it.
      if (nextLineFeed < start)
        nextLineFeed = findLineFeed(start);
    }
  }
  int last = iterator.last();
  if (last > start)
    emit(start, last, 3);
}

bool LineBreaker::fill(LineList& lines) const {
  lines.reserve(ranges.size());
  for (const Range& range : ranges) {
    int count = range.to - range.from;
    lines.emplace_back();
    icu::UnicodeString& line = lines.back();
    // Written in place: one allocation of the final size, one copy.
    UChar* buffer = line.getBuffer(count + 1);
    if (!buffer) {
      if (range.kind == 1)
        debugLine(
            "Unable to allocate a new UnicodeString in breakText block 1");
      else if (range.kind == 2)
        debugLine(
            "Unable to allocate a new UnicodeString in breakText block 2");
      return false;
    }
    memcpy(buffer, units + range.from, count * sizeof(UChar));
    buffer[count] = lineFeed;
    line.releaseBuffer(count + 1);
  }
  return true;
}

void LineBreaker::trace() const {
  std::ostream& out = debugOut();
  out << debugPrefix() << "-------------------" << std::endl;
  out << debugPrefix() << "start   : " << start << std::endl;
  out << debugPrefix() << "end     : " << end << std::endl;
  out << debugPrefix() << "nextPos : " << nextPos << std::endl;
}

int LineBreaker::findLineFeed(int from) const {
  // Four units at a time: a lane of `word ^ lineFeeds` is zero where a line
  // feed is; the units of the first such word are then looked at one by one.
  const uint64_t lineFeeds = laneOnes * lineFeed;
  int at = from;
  for (; at + 4 <= length; at += 4) {
    uint64_t word;
    memcpy(&word, units + at, sizeof word);
    if (nonZeroLanes(word ^ lineFeeds) != laneTops)
      break;
  }
  for (; at < length; ++at)
    if (units[at] == lineFeed)
      return at;
  return length;
}

// The candidate runs from start to nextPos; at the end of the text it is
// empty. Its columns are those accepted so far plus those of its new units,
// counted only until the width is reached.
bool LineBreaker::candidateFits() {
  if (nextPos == icu::BreakIterator::DONE) {
    scanWidth = 0;
    return 0 < width;
  }
  if (!wide) {
    scanWidth = nextPos - start;
    return scanWidth < width;
  }
  scanWidth = acceptedWidth;
  scanEnd = end;
  while (scanEnd < nextPos) {
    // A block of units that cannot reach the width even if all take two
    // columns is counted without looking for the stop; the rest unit by
    // unit.
    int block = std::min(nextPos - scanEnd, (width - 1 - scanWidth) / 2);
    if (block > 1) {
      scanWidth += block + countWideUnits(units + scanEnd, block);
      scanEnd += block;
      continue;
    }
    scanWidth += unitWidth(true, units[scanEnd++]);
    if (scanWidth >= width)
      return false;
  }
  return scanWidth < width;
}

// Where a unit that is too wide by itself is cut. By code units `width` of
// them make `width` columns. Under the two-column rule the cut is placed
// behind the last code unit that still fits, so that the line stays within
// the width and the cut never passes the candidate's end; the measuring of
// the candidate, which began at start, has just stopped at the unit that
// reached the width. At least one character is taken, so that the breaking
// always advances, and a surrogate pair is never split, in any language,
// which would corrupt its character.
int LineBreaker::hardCut() const {
  int cut = start + width;
  if (wide) {
    cut = scanWidth > width ? scanEnd - 1 : scanEnd;
    if (cut == start)
      ++cut;
  }
  if (cut < length && U16_IS_LEAD(units[cut - 1]) && U16_IS_TRAIL(units[cut]))
    cut += cut - 1 == start ? 1 : -1;
  return cut;
}

void LineBreaker::emit(int from, int to, int kind) {
  if (breakTraceOn())
    debugOut() << debugPrefix() << "Got string " << kind << ": '"
               << icu::UnicodeString(units + from, to - from) << "'"
               << std::endl;
  ranges.push_back(Range{from, to, kind});
}

}  // namespace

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

std::unique_ptr<LineList> breakText(const icu::Locale& locale,
                                    const icu::UnicodeString& text,
                                    int width) {
  UErrorCode status = U_ZERO_ERROR;
  icu::LocalPointer<icu::BreakIterator> iterator(
      icu::BreakIterator::createLineInstance(locale, status));
  if (U_FAILURE(status) || iterator.isNull()) {
    debugLine("Unable to create a BreakIterator");
    debugLine("UErrorCode = ", status);
    return nullptr;
  }
  iterator->setText(text);

  std::unique_ptr<LineList> lines(new (std::nothrow) LineList);
  if (!lines) {
    debugLine("Unable to allocate result in breakText");
    return nullptr;
  }
  // Below one column no line could ever be finished.
  LineBreaker breaker(locale, text, width < 1 ? 1 : width);
  breaker.run(*iterator);
  iterator.adoptInstead(nullptr);
  if (!breaker.fill(*lines))
    return nullptr;

  if (lines->empty()) {
    if (diagnosticsOn())
      debugOut() << debugPrefix()
                 << "Function breakText ended up with a vector of size "
                 << lines->size() << std::endl;
    return nullptr;
  }
  return lines;
}

std::unique_ptr<LineList> breakText(const LicenseContext& context,
                                    const icu::UnicodeString& text,
                                    int width) {
  return breakText(context.getLocale(), text, width);
}
