#include "text_paragraphs.h"

#include <algorithm>

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

namespace {

const UChar lineFeed = 0x0A;

bool isBlank(const icu::UnicodeString& text, int32_t from, int32_t to) {
  for (int32_t i = from; i < to;) {
    UChar32 c;
    U16_NEXT(text.getBuffer(), i, to, c);
    if (!u_isUWhiteSpace(c))
      return false;
  }
  return true;
}

}  // namespace

std::vector<Paragraph> paragraphsOf(const icu::UnicodeString& text) {
  std::vector<Paragraph> paragraphs;
  const int32_t length = text.length();
  bool open = false;
  int line = 1;
  for (int32_t from = 0; from <= length; ++line) {
    int32_t to = text.indexOf(lineFeed, from);
    if (to < 0)
      to = length;
    if (isBlank(text, from, to)) {
      open = false;
    } else if (open) {
      paragraphs.back().end = to;
      paragraphs.back().lastLine = line;
    } else {
      paragraphs.push_back({from, to, line, line});
      open = true;
    }
    from = to + 1;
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
