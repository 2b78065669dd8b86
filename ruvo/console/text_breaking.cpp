#include "text_breaking.h"

#include <cstring>
#include <new>

#include <unicode/brkiter.h>
#include <unicode/localpointer.h>
#include <unicode/ustring.h>
#include <unicode/ustream.h>
#include <unicode/utf16.h>

#include "diagnostics.h"
#include "license_context.h"
#include "options.h"

// The breaking walks the break opportunities once. A literal reading would
// copy and measure the whole candidate line at every opportunity and search
// the accepted part for a line feed each time, which is quadratic on text
// without opportunities (one long word, scripts without spaces). Here the
// width of the accepted part is kept as it grows, a candidate is measured
// only over its new units and only until it is known not to fit, and the
// next line feed is found once and reused until the line start passes it.
// The loop and its trace are step for step those of the literal reading.

namespace {

const UChar lineFeed = 0x000A;

void diagnostic(const char* message) {
  if (ruvoOptions[0])
    debugOut() << debugPrefix() << message << std::endl;
}

bool isWideLanguage(const icu::Locale& locale) {
  const char* language = locale.getLanguage();
  return strcmp(language, icu::Locale::getKorean().getLanguage()) == 0 ||
         strcmp(language, icu::Locale::getJapanese().getLanguage()) == 0 ||
         strcmp(language, icu::Locale::getChinese().getLanguage()) == 0 ||
         strcmp(language,
                icu::Locale::getTraditionalChinese().getLanguage()) == 0;
}

int unitWidth(bool wide, UChar unit) { return wide && unit > 0x007F ? 2 : 1; }

// The state of one breaking: the text, the line being built and the list.
class LineBreaker {
 public:
  LineBreaker(const icu::Locale& locale, const icu::UnicodeString& text,
              int width, LineList& lines)
      : units(text.getBuffer()),
        length(units ? text.length() : 0),
        width(width),
        wide(isWideLanguage(locale)),
        lines(lines) {}

  // True when the whole text was broken; false when a line could not be
  // allocated (after its diagnostic).
  bool run(icu::BreakIterator& iterator);

 private:
  void trace() const;
  int findLineFeed(int from) const;
  bool candidateFits(int& candidateWidth) const;
  int hardCut() const;
  bool emit(int from, int to, int kind);

  const UChar* units;
  int length;
  int width;
  bool wide;
  LineList& lines;

  int start = 0;
  int end = 0;
  int nextPos = 0;
  // Columns of the accepted part, start to end.
  int acceptedWidth = 0;
  // The first line feed at or behind start, or the length of the text.
  int nextLineFeed = 0;
};

bool LineBreaker::run(icu::BreakIterator& iterator) {
  start = iterator.first();
  end = start;
  nextPos = iterator.next();
  nextLineFeed = findLineFeed(start);
  while (end != icu::BreakIterator::DONE) {
    if (ruvoOptions[2])
      trace();
    int candidateWidth = 0;
    if (nextLineFeed < end) {
      if (!emit(start, nextLineFeed, 1)) {
        diagnostic(
            "Unable to allocate a new UnicodeString in breakText block 1");
        return false;
      }
      start = end = nextLineFeed + 1;
      acceptedWidth = 0;
      nextLineFeed = findLineFeed(start);
    } else if (candidateFits(candidateWidth)) {
      acceptedWidth = candidateWidth;
      end = nextPos;
      nextPos = iterator.next();
    } else {
      if (start == end)
        end = hardCut();
      if (!emit(start, end, 2)) {
        diagnostic(
            "Unable to allocate a new UnicodeString in breakText block 2");
        return false;
      }
      start = end;
      acceptedWidth = 0;
      // A hard cut may take the line feed that ended the unit with it.
      if (nextLineFeed < start)
        nextLineFeed = findLineFeed(start);
    }
  }
  int last = iterator.last();
  return last <= start || emit(start, last, 3);
}

void LineBreaker::trace() const {
  std::ostream& out = debugOut();
  out << debugPrefix() << "-------------------" << std::endl;
  out << debugPrefix() << "start   : " << start << std::endl;
  out << debugPrefix() << "end     : " << end << std::endl;
  out << debugPrefix() << "nextPos : " << nextPos << std::endl;
}

int LineBreaker::findLineFeed(int from) const {
  if (from >= length)
    return length;
  const UChar* found = u_memchr(units + from, lineFeed, length - from);
  return found ? static_cast<int>(found - units) : length;
}

// The candidate runs from start to nextPos; at the end of the text it is
// empty. Its columns are those accepted so far plus those of its new units,
// counted only until the width is reached.
bool LineBreaker::candidateFits(int& candidateWidth) const {
  if (nextPos == icu::BreakIterator::DONE) {
    candidateWidth = 0;
    return 0 < width;
  }
  if (!wide) {
    candidateWidth = nextPos - start;
    return candidateWidth < width;
  }
  candidateWidth = acceptedWidth;
  for (int i = end; i < nextPos; ++i) {
    candidateWidth += unitWidth(true, units[i]);
    if (candidateWidth >= width)
      return false;
  }
  return candidateWidth < width;
}

// Where a unit that is too wide by itself is cut. By code units `width` of
// them make `width` columns; under the two-column rule the cut is placed
// behind the last code unit that still fits, so that the line stays within
// the width and the cut never passes the candidate's end. At least one
// character is taken, so that the breaking always advances, and a surrogate
// pair is never split, which would corrupt its character.
int LineBreaker::hardCut() const {
  if (!wide)
    return start + width;
  int cut = start;
  int columns = 0;
  while (cut < nextPos && columns + unitWidth(true, units[cut]) <= width) {
    columns += unitWidth(true, units[cut]);
    ++cut;
  }
  if (cut == start)
    ++cut;
  if (cut < length && U16_IS_LEAD(units[cut - 1]) && U16_IS_TRAIL(units[cut]))
    cut += cut - 1 == start ? 1 : -1;
  return cut;
}

bool LineBreaker::emit(int from, int to, int kind) {
  // Sized for the line feed too, so that appending it does not reallocate.
  icu::UnicodeString line(to - from + 1, 0, 0);
  line.append(units + from, to - from);
  if (line.isBogus())
    return false;
  if (ruvoOptions[2])
    debugOut() << debugPrefix() << "Got string " << kind << ": '" << line
               << "'" << std::endl;
  line.append(lineFeed);
  if (line.isBogus())
    return false;
  lines.push_back(std::move(line));
  return true;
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
    diagnostic("Unable to create a BreakIterator");
    if (ruvoOptions[0])
      debugOut() << debugPrefix() << "UErrorCode = " << status << std::endl;
    return nullptr;
  }
  iterator->setText(text);

  std::unique_ptr<LineList> lines(new (std::nothrow) LineList);
  if (!lines) {
    diagnostic("Unable to allocate result in breakText");
    return nullptr;
  }
  // Below one column no line could ever be finished.
  LineBreaker breaker(locale, text, width < 1 ? 1 : width, *lines);
  if (!breaker.run(*iterator))
    return nullptr;

  if (lines->empty()) {
    if (ruvoOptions[0])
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
