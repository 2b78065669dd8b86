// breakText on any UTF-16 text (lone surrogates, U+0000, U+FFFF, line feeds
// and carriage returns included) at any width from 1 to 200, in languages
// with and without spaces and with one- and two-column characters.
//
// Input: byte 0 chooses the locale, byte 1 the width, the rest is the text
// as little-endian code units.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include "fuzz_check.h"
#include "text_breaking.h"

namespace {

const char* const localeNames[] = {"en", "de", "ja", "zh", "ko", "th"};
const UChar lineFeed = 0x000A;

icu::UnicodeString withoutLineFeeds(const icu::UnicodeString& text) {
  icu::UnicodeString result;
  for (int i = 0; i < text.length(); ++i)
    if (text.charAt(i) != lineFeed)
      result.append(text.charAt(i));
  return result;
}

// For each position of the text, the number of units before it that are
// not line feeds: where the position lies in the text without line feeds.
std::vector<int> positionsWithoutLineFeeds(const icu::UnicodeString& text) {
  std::vector<int> mapped(text.length() + 1, 0);
  for (int i = 0; i < text.length(); ++i)
    mapped[i + 1] = mapped[i] + (text.charAt(i) != lineFeed);
  return mapped;
}

bool isOneCharacter(const icu::UnicodeString& text) {
  return text.length() == 1 ||
         (text.length() == 2 && U16_IS_LEAD(text.charAt(0)) &&
          U16_IS_TRAIL(text.charAt(1)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2)
    return 0;
  const icu::Locale locale(localeNames[data[0] % 6]);
  const int width = 1 + data[1] % 200;
  icu::UnicodeString text;
  for (size_t i = 2; i + 1 < size; i += 2)
    text.append(static_cast<UChar>(data[i] | data[i + 1] << 8));

  std::unique_ptr<LineList> lines = breakText(locale, text, width);
  if (text.isEmpty()) {
    require(!lines, "an empty text gave lines");
    return 0;
  }
  require(lines && !lines->empty(), "a non-empty text gave no line");

  // Break opportunities of the whole text, as positions in the text without
  // line feeds: a line that is too wide must be a hard cut, a piece of one
  // unit that had no opportunity inside it.
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> iterator(
      icu::BreakIterator::createLineInstance(locale, status));
  require(U_SUCCESS(status) && iterator, "no line-break iterator");
  iterator->setText(text);
  const std::vector<int> mapped = positionsWithoutLineFeeds(text);
  std::vector<int> opportunities;
  for (int p = iterator->first(); p != icu::BreakIterator::DONE;
       p = iterator->next())
    opportunities.push_back(mapped[p]);

  icu::UnicodeString joined;
  int at = 0;  // where the line begins in the text without line feeds
  size_t index = 0;
  for (const icu::UnicodeString& line : *lines) {
    // The list holds its lines as ranges of one buffer: every way of
    // reading a line must give the same units.
    require(index < lines->size() && (*lines)[index] == line,
            "a line read by its index differs from the line iterated");
    ++index;
    require(line.length() >= 1 && line.charAt(line.length() - 1) == lineFeed,
            "a line does not end with a line feed");
    icu::UnicodeString shown(line, 0, line.length() - 1);
    icu::UnicodeString content = withoutLineFeeds(shown);
    joined.append(content);
    int columns = displayWidth(locale, shown);
    if (columns >= width) {
      require(columns <= width || isOneCharacter(shown),
              "a hard cut is wider than the width");
      int to = at + content.length();
      for (int p : opportunities)
        require(p <= at || p >= to,
                "a line too wide for the width holds a break opportunity");
    }
    at += content.length();
  }
  require(index == lines->size(), "the lines iterated are not size() lines");
  require(joined == withoutLineFeeds(text),
          "the lines do not hold the text: something repeated or lost");
  return 0;
}
