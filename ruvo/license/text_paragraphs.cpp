#include "text_paragraphs.h"

#include <algorithm>

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

namespace {

const UChar lineFeed = 0x0A;

// True when the code point that begins at `i` is white space; most of a
// licence text is ASCII, which needs no look at the properties.
bool isWhiteSpaceAt(const UChar* units, int32_t i, int32_t length) {
  const UChar unit = units[i];
  if (unit < 0x80)
    return unit == ' ' || (unit >= 0x09 && unit <= 0x0D);
  UChar32 c;
  U16_NEXT(units, i, length, c);
  return u_isUWhiteSpace(c);
}

}  // namespace

std::vector<Paragraph> paragraphsOf(const icu::UnicodeString& text) {
  // One pass: a line is blank until its first unit that is no white
  // space, and a paragraph opens at a line that is not.
  std::vector<Paragraph> paragraphs;
  const UChar* units = text.getBuffer();
  const int32_t length = text.length();
  bool open = false;
  bool blank = true;
  int line = 1;
  int32_t lineStart = 0;
  for (int32_t i = 0; i <= length; ++i) {
    if (i < length && units[i] != lineFeed) {
      if (blank && !isWhiteSpaceAt(units, i, length))
        blank = false;
      continue;
    }
    if (blank) {
      open = false;
    } else if (open) {
      paragraphs.back().end = i;
      paragraphs.back().lastLine = line;
    } else {
      paragraphs.push_back({lineStart, i, line, line});
      open = true;
    }
    ++line;
    lineStart = i + 1;
    blank = true;
  }
  return paragraphs;
}

TextPosition positionOf(const icu::UnicodeString& text,
                        const std::vector<Paragraph>& paragraphs,
                        int32_t offset) {
  offset = std::min(std::max(offset, 0), text.length());
  TextPosition position;
  const UChar* units = text.getBuffer();
  int32_t lineStart = 0;
  for (int32_t i = 0; i < offset; ++i) {
    if (units[i] == lineFeed) {
      ++position.line;
      lineStart = i + 1;
    }
  }
  position.column = 1 + u_countChar32(units + lineStart, offset - lineStart);
  // The paragraphs are in order: the last that begins at or before the
  // unit holds it when it ends behind it.
  auto after = std::upper_bound(
      paragraphs.begin(), paragraphs.end(), offset,
      [](int32_t at, const Paragraph& p) { return at < p.start; });
  if (after != paragraphs.begin() && offset < (after - 1)->end)
    position.paragraph = static_cast<int>(after - paragraphs.begin());
  return position;
}

std::string describePosition(const TextPosition& position) {
  std::string where;
  if (position.paragraph > 0)
    where = "paragraph " + std::to_string(position.paragraph) + ", ";
  return where + "line " + std::to_string(position.line) + ", column " +
         std::to_string(position.column);
}

int32_t charactersFrom(const icu::UnicodeString& text, int32_t offset) {
  offset = std::min(std::max(offset, 0), text.length());
  return u_countChar32(text.getBuffer() + offset, text.length() - offset);
}
